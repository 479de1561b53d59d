// Connection strings as the databases store them (con, quorvane): read
// into keys, and resolved into what the ODBC driver is given.
#include "FuzzCheck.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/backend/OdbcBackend.h"

#include <cstdint>
#include <map>
#include <string>

using namespace tpv::db;

namespace {

using Keys = std::map<std::string, std::string>;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string valueOf(const Keys& keys, const char* name, const char* otherName)
{
    auto it = keys.find(name);
    if (it == keys.end() || it->second.empty())
        it = keys.find(otherName);
    return it == keys.end() ? std::string() : it->second;
}

// The driver's string holds the keys it is meant to and no others, each
// with the value it came from: no value can end its key or start another.
void checkResolved(const Keys& keys)
{
    // The driver reads it as a C string.
    const auto resolved = parseConnectionString(odbcConnectionString(keys, "FreeTDS").c_str());
    FUZZ_CHECK(resolved);
    std::string server = valueOf(keys, "server", "data source");
    std::string port;
    if (const auto comma = server.find(','); comma != std::string::npos) {
        port = server.substr(comma + 1);
        server.resize(comma);
    }
    // FreeTDS needs a port or an instance name.
    if (port.empty() && server.find('\\') == std::string::npos)
        port = "1433";
    Keys expected { { "driver", "FreeTDS" }, { "server", server },
        { "database", valueOf(keys, "database", "initial catalog") }, { "uid", valueOf(keys, "uid", "user id") },
        { "pwd", valueOf(keys, "pwd", "password") }, { "tds_version", "7.3" }, { "clientcharset", "UTF-8" } };
    if (!port.empty())
        expected.emplace("port", port);
    FUZZ_CHECK(*resolved == expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    // Any text, written as a value, reads back as itself; but a zero byte
    // makes any string malformed.
    const auto one = parseConnectionString("Pwd=" + odbcValue(text) + ";");
    if (text.find('\0') == std::string::npos)
        FUZZ_CHECK(one && one->size() == 1 && one->at("pwd") == text);
    else
        FUZZ_CHECK(!one);

    const auto keys = parseConnectionString(text);
    if (!keys)
        return 0;
    std::string written;
    for (const auto& [key, value] : *keys) {
        FUZZ_CHECK(!key.empty() && !isBlank(key.front()) && !isBlank(key.back()));
        for (char c : key)
            FUZZ_CHECK(!(c >= 'A' && c <= 'Z') && c != '=' && c != ';');
        written += key + "=" + odbcValue(value) + ";";
    }
    // Written back, the keys read the same.
    const auto again = parseConnectionString(written);
    FUZZ_CHECK(again && *again == *keys);
    checkResolved(*keys);
    return 0;
}
