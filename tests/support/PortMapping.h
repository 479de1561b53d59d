#pragma once

#include "platform/hardware/Ports.h"

#include <QString>
#include <vector>

namespace tpv::test {

/// Port names mapped to devices for one test; the defaults come back after it.
class PortMapping {
public:
    PortMapping() = default;
    ~PortMapping()
    {
        for (const QString& key : m_keys)
            hardware::mapPort(key, {});
    }
    PortMapping(const PortMapping&) = delete;
    PortMapping& operator=(const PortMapping&) = delete;

    void map(const QString& key, const QString& device)
    {
        hardware::mapPort(key, device);
        m_keys.push_back(key);
    }

private:
    std::vector<QString> m_keys;
};

} // namespace tpv::test
