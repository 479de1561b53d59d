/*
 * Maps port names to devices for one test; on destruction, each key it mapped is mapped back to an
 * empty device.
 */
#include "support/PortMapping.h"

#include "platform/hardware/Ports.h"

namespace tpv::test {

PortMapping::~PortMapping()
{
    for (const QString& key : m_keys)
        hardware::mapPort(key, {});
}

void PortMapping::map(const QString& key, const QString& device)
{
    hardware::mapPort(key, device);
    m_keys.push_back(key);
}

} // namespace tpv::test
