#pragma once

#include <QString>
#include <vector>

namespace tpv::test {

/// Port names mapped to devices for one test; the defaults come back after it.
class PortMapping {
public:
    PortMapping() = default;
    ~PortMapping();
    PortMapping(const PortMapping&) = delete;
    PortMapping& operator=(const PortMapping&) = delete;

    void map(const QString& key, const QString& device);

private:
    std::vector<QString> m_keys;
};

} // namespace tpv::test
