// What comes back from the network when SQL Servers are looked for: the
// answer datagrams of the SQL Server Browser, and the --browse targets.
#include "FuzzCheck.h"
#include "platform/net/Discovery.h"
#include "platform/db/ConnectionString.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

using namespace tpv::net;

namespace {

std::size_t occurrences(std::string_view text, std::string_view what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// Each name becomes a server of a connection string and an entry of the
// list: one server, at most one instance, nothing that could end the key.
void checkName(const std::string& name)
{
    const std::size_t slash = name.find('\\');
    FUZZ_CHECK(name.find('\\', slash == std::string::npos ? name.size() : slash + 1) == std::string::npos);
    const std::string server = name.substr(0, slash);
    FUZZ_CHECK(!server.empty() && server.size() <= 255);
    if (slash != std::string::npos) {
        const std::string instance = name.substr(slash + 1);
        FUZZ_CHECK(!instance.empty() && instance.size() <= 255);
    }
    FUZZ_CHECK(tpv::db::isPlainValue(name));
    FUZZ_CHECK(isValidUtf8(name)); // shown in the list as it came
    FUZZ_CHECK(name.find(',') == std::string::npos);
}

// An answer datagram: its kind, the length of what follows, and that.
std::string framed(const std::string& payload)
{
    return std::string(1, '\x05') + static_cast<char>(payload.size() & 0xFF) + static_cast<char>(payload.size() >> 8)
        + payload;
}

void checkAnswer(const std::string& datagram)
{
    const auto names = parseBrowserAnswer(datagram);
    const bool wellFramed = datagram.size() >= 3 && static_cast<unsigned char>(datagram[0]) == 0x05
        && datagram.size() - 3
            == (static_cast<unsigned char>(datagram[1])
                | (static_cast<std::size_t>(static_cast<unsigned char>(datagram[2])) << 8));
    if (!wellFramed)
        FUZZ_CHECK(names.empty());
    // Every instance ends with ";;".
    FUZZ_CHECK(names.size() <= occurrences(datagram, ";;"));
    for (const auto& name : names)
        checkName(name);
    if (names.empty())
        return;

    // The names announced again, as a server would, read the same.
    std::string payload;
    for (const auto& name : names) {
        const std::size_t slash = name.find('\\');
        payload += "ServerName;" + name.substr(0, slash) + ";InstanceName;"
            + (slash == std::string::npos ? std::string("MSSQLSERVER") : name.substr(slash + 1))
            + ";IsClustered;No;Version;16.0.1000.6;tcp;1433;;";
    }
    if (payload.size() <= 0xFFFF)
        FUZZ_CHECK(parseBrowserAnswer(framed(payload)) == names);
}

void checkTargets(const std::string& text)
{
    const auto targets = parseBrowseTargets(text);
    if (!targets)
        return;
    FUZZ_CHECK(!targets->empty());
    std::string written;
    for (const auto& target : *targets) {
        FUZZ_CHECK(!target.host.empty() && target.port != 0);
        FUZZ_CHECK(target.host.find(',') == std::string::npos && target.host.find(':') == std::string::npos);
        written += (written.empty() ? "" : ",") + target.host + ":" + std::to_string(target.port);
    }
    // Written back as HOST:PORT, the targets read the same.
    const auto again = parseBrowseTargets(written);
    FUZZ_CHECK(again && again->size() == targets->size());
    for (std::size_t i = 0; i < targets->size(); ++i)
        FUZZ_CHECK((*again)[i].host == (*targets)[i].host && (*again)[i].port == (*targets)[i].port);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    checkAnswer(input);
    // The same bytes as the payload of a well-framed answer.
    if (size <= 0xFFFF)
        checkAnswer(framed(input));
    checkTargets(input);
    return 0;
}
