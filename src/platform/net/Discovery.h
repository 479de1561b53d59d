#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tpv::net {

/// Where the enumeration request is sent: the SQL Server Browser listens
/// on UDP port 1434 of each server.
struct BrowseTarget {
    std::string host;
    std::uint16_t port = 1434;
};

/// The broadcast address of the local network, port 1434.
std::vector<BrowseTarget> defaultBrowseTargets();

/// "HOST[:PORT],HOST[:PORT],..."; nothing when the text is not of that
/// form. An empty text gives the default targets.
std::optional<std::vector<BrowseTarget>> parseBrowseTargets(const std::string& text);

/// How long discovery listens: at most firstAnswerMs for a first answer,
/// then until quietMs pass without one, and never more than totalMs.
struct BrowseTiming {
    int firstAnswerMs = 500;
    int quietMs = 100;
    int totalMs = 1500;
};

/// The server names one answer datagram announces, as HOST\INSTANCE, or
/// HOST for the default instance. A malformed answer announces nothing.
std::vector<std::string> parseBrowserAnswer(const std::string& datagram);

/// The SQL Server instances that answer the enumeration request, in the
/// order found and without duplicates. Never fails: with none found (or on
/// any error) the result is one empty name.
std::vector<std::string> AvailibleSQLServers(const std::vector<BrowseTarget>& targets, const BrowseTiming& timing = {});

/// Discovery started early: the request goes out at once and the answers
/// are gathered on a thread of their own while the program goes on (the
/// databases open meanwhile); names() waits for what is left of the
/// listening time and gives the servers found. Ended without being asked
/// (a start-up that stopped), it stops listening at once.
class Discovery {
public:
    Discovery(std::vector<BrowseTarget> targets, BrowseTiming timing = {});
    ~Discovery();
    Discovery(const Discovery&) = delete;
    Discovery& operator=(const Discovery&) = delete;

    /// What AvailibleSQLServers gives; the first call waits for it.
    const std::vector<std::string>& names();

private:
    struct Search;
    std::unique_ptr<Search> m_search;
};

} // namespace tpv::net
