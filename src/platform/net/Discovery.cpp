/*
 * Finds database server instances on the network by sending a one-byte enumeration request over
 * UDP to each target and collecting the names carried by the answer datagrams. parseBrowseTargets
 * turns configured text into targets, parseBrowserAnswer decodes one datagram into names, and
 * search sends the requests and does the timed listening for both AvailibleSQLServers and
 * Discovery. Discovery runs search on its own thread from construction: names() joins that thread,
 * and the destructor writes to a pipe that search polls, so listening stops early. Names are
 * deduplicated without regard to case, and an empty result becomes one empty name.
 */
#include "platform/net/Discovery.h"

#include "platform/db/ConnectionString.h"
#include "platform/db/Text.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <chrono>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <unordered_set>

namespace tpv::net {
namespace {

constexpr unsigned char kEnumerateRequest = 0x02; // CLNT_BCAST_EX
constexpr unsigned char kAnswer = 0x05; // SVR_RESP
constexpr std::size_t kMaxName = 255;
constexpr std::size_t kMaxServers = 1000;

// A name that can be listed and put in a connection string as it came: a
// name that is not UTF-8 would only show as replacement characters.
bool isName(const std::string& s)
{
    if (s.empty() || s.size() > kMaxName || !db::isUtf8(s))
        return false;
    return std::none_of(s.begin(), s.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        // Besides control characters and DEL, a backslash is refused because it is the
        // HOST\INSTANCE separator built below, and a comma is refused as well.
        return u < 0x20 || u == 0x7F || c == '\\' || c == ',';
    }) && db::isPlainValue(s);
}

// Owns a non-blocking, close-on-exec UDP socket and closes it when destroyed; fd() is negative
// when socket() failed, and search checks this before any use.
class Socket {
public:
    Socket()
        : m_fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0))
    {
    }
    ~Socket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Resolves the host as IPv4 and sends the single request byte to the first address returned; false
// when the name does not resolve or the byte does not go out.
bool send(int fd, const BrowseTarget& target)
{
    addrinfo hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(target.host.c_str(), std::to_string(target.port).c_str(), &hints, &found) != 0 || !found)
        return false;
    const bool sent = ::sendto(fd, &kEnumerateRequest, 1, 0, found->ai_addr, found->ai_addrlen) == 1;
    freeaddrinfo(found);
    return sent;
}

} // namespace

std::vector<BrowseTarget> defaultBrowseTargets()
{
    return { BrowseTarget { "255.255.255.255", 1434 } };
}

std::optional<std::vector<BrowseTarget>> parseBrowseTargets(const std::string& text)
{
    // An empty text, or one made only of spaces, gives the default targets.
    if (text.find_first_not_of(" ") == std::string::npos)
        return defaultBrowseTargets();
    std::vector<BrowseTarget> targets;
    std::size_t i = 0;
    // The `<=` makes the loop run once more after a trailing comma, so "a," yields an empty item
    // and is refused; with no comma left, i becomes size+1 and the loop ends. Example: "a, b:1435"
    // gives a on port 1434 and b on 1435.
    while (i <= text.size()) {
        const auto comma = text.find(',', i);
        std::string item = text.substr(i, comma == std::string::npos ? std::string::npos : comma - i);
        i = comma == std::string::npos ? text.size() + 1 : comma + 1;
        item.erase(0, item.find_first_not_of(' '));
        item.erase(item.find_last_not_of(' ') + 1);
        if (item.empty())
            return std::nullopt;
        BrowseTarget target;
        const auto colon = item.find(':');
        target.host = item.substr(0, colon);
        if (colon != std::string::npos) {
            const std::string port = item.substr(colon + 1);
            // Five digits at most keeps stoi from overflowing; the range check then refuses "0"
            // and "70000". "a:" is refused for its empty port, ":1434" for its empty host.
            if (port.empty() || port.size() > 5
                || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
                return std::nullopt;
            const int value = std::stoi(port);
            if (value < 1 || value > 65535)
                return std::nullopt;
            target.port = static_cast<std::uint16_t>(value);
        }
        if (target.host.empty())
            return std::nullopt;
        targets.push_back(target);
    }
    return targets;
}

std::vector<std::string> parseBrowserAnswer(const std::string& datagram)
{
    // 0x05, the length of what follows (16 bits, little-endian), then
    // "ServerName;H;InstanceName;I;IsClustered;No;Version;V;tcp;P;;" once
    // per instance.
    if (datagram.size() < 3 || static_cast<unsigned char>(datagram[0]) != kAnswer)
        return {};
    // Little-endian: bytes 0x10 0x01 give 0x0110 = 272. The length must match everything after the
    // three-byte header exactly, so a truncated or padded datagram yields nothing.
    const std::size_t length = static_cast<unsigned char>(datagram[1])
        | (static_cast<std::size_t>(static_cast<unsigned char>(datagram[2])) << 8);
    if (length == 0 || length != datagram.size() - 3)
        return {};
    const std::string payload = datagram.substr(3);

    std::vector<std::string> names;
    std::size_t start = 0;
    while (start < payload.size()) {
        const auto end = payload.find(";;", start);
        if (end == std::string::npos)
            break; // an instance cut short says nothing reliable
        const std::string record = payload.substr(start, end - start);
        start = end + 2;

        std::string server, instance;
        std::size_t i = 0;
        bool wellFormed = true;
        // A key runs to the next ';' and its value to the following ';' or the end of the record;
        // a key without a ';' makes the record malformed. Keys other than the two wanted are
        // skipped.
        while (i < record.size()) {
            const auto keyEnd = record.find(';', i);
            if (keyEnd == std::string::npos) {
                wellFormed = false;
                break;
            }
            const auto valueEnd = record.find(';', keyEnd + 1);
            const std::string key = record.substr(i, keyEnd - i);
            const std::string value
                = record.substr(keyEnd + 1, valueEnd == std::string::npos ? std::string::npos : valueEnd - keyEnd - 1);
            if (db::equalsIgnoringCase(key, "ServerName"))
                server = value;
            else if (db::equalsIgnoringCase(key, "InstanceName"))
                instance = value;
            i = valueEnd == std::string::npos ? record.size() : valueEnd + 1;
        }
        if (!wellFormed || !isName(server) || !isName(instance))
            continue;
        // The instance MSSQLSERVER, in any case, gives the bare host; any other gives
        // HOST\INSTANCE, e.g. POS1 with SQLEXPRESS gives "POS1\SQLEXPRESS".
        names.push_back(db::equalsIgnoringCase(instance, "MSSQLSERVER") ? server : server + "\\" + instance);
    }
    return names;
}

namespace {

// The search itself; it ends early once cancelFd (when there is one) can
// be read.
std::vector<std::string> search(const std::vector<BrowseTarget>& targets, const BrowseTiming& timing, int cancelFd)
{
    using Clock = std::chrono::steady_clock;
    std::vector<std::string> found;
    std::unordered_set<std::string> known; // names in lower case
    Socket socket;
    if (socket.fd() >= 0) {
        const int yes = 1;
        setsockopt(socket.fd(), SOL_SOCKET, SO_BROADCAST, &yes, sizeof yes);
        bool sent = false;
        // send is called before the ||, so every target is tried even after one succeeded;
        // listening happens only if at least one request went out.
        for (const auto& target : targets)
            sent = send(socket.fd(), target) || sent;

        const auto start = Clock::now();
        const auto last = start + std::chrono::milliseconds(timing.totalMs);
        // The first deadline is the earlier of firstAnswerMs and totalMs; with the defaults, 500
        // against 1500 gives 500 ms.
        auto until = std::min(last, start + std::chrono::milliseconds(timing.firstAnswerMs));
        std::string buffer(65536, '\0');
        while (sent) {
            const auto now = Clock::now();
            if (now >= until)
                break;
            pollfd p[2] = { { socket.fd(), POLLIN, 0 }, { cancelFd, POLLIN, 0 } };
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count();
            // One extra millisecond keeps a wait rounded down to 0 from returning before the
            // deadline; a timeout or an error loops back to recheck the clock.
            if (::poll(p, cancelFd >= 0 ? 2 : 1, static_cast<int>(wait) + 1) <= 0)
                continue;
            // Any event on the cancel pipe, including hang-up or error, ends the listening.
            if (p[1].revents != 0)
                break;
            // The 65536-byte buffer holds the largest UDP datagram; a failed or empty receive is
            // ignored.
            const ssize_t n = ::recv(socket.fd(), buffer.data(), buffer.size(), 0);
            if (n <= 0)
                continue;
            for (auto& name : parseBrowserAnswer(buffer.substr(0, static_cast<std::size_t>(n)))) {
                // A flood of answers is bounded in time and in names.
                if (found.size() == kMaxServers || Clock::now() >= last) {
                    sent = false;
                    break;
                }
                // Comparing lower-case copies drops duplicates that differ only in case, and the
                // first spelling seen is kept.
                if (known.insert(db::toLower(name)).second)
                    found.push_back(std::move(name));
            }
            if (!sent)
                break;
            // Answers come close together: once one is in, a short quiet
            // spell means the rest are in too.
            until = std::min(last, Clock::now() + std::chrono::milliseconds(timing.quietMs));
        }
    }
    if (found.empty())
        found.emplace_back();
    return found;
}

} // namespace

std::vector<std::string> AvailibleSQLServers(const std::vector<BrowseTarget>& targets, const BrowseTiming& timing)
{
    // -1 means no cancel descriptor: poll is given only the socket.
    return search(targets, timing, -1);
}

struct Discovery::Search {
    std::vector<std::string> names;
    std::thread thread;
    int cancel[2] = { -1, -1 }; // a pipe: written when nobody will ask any more
};

Discovery::Discovery(std::vector<BrowseTarget> targets, BrowseTiming timing)
    : m_search(std::make_unique<Search>())
{
    Search* s = m_search.get();
    // When the pipe cannot be made, both ends are -1: search polls only the socket, and the
    // destructor waits for the full listening time.
    if (::pipe2(s->cancel, O_CLOEXEC) != 0)
        s->cancel[0] = s->cancel[1] = -1;
    // The thread keeps a raw pointer to the Search; the destructor joins the thread before
    // m_search is released, so the Search outlives it.
    s->thread
        = std::thread([s, targets = std::move(targets), timing] { s->names = search(targets, timing, s->cancel[0]); });
}

Discovery::~Discovery()
{
    // A program that ends before asking (a start-up that stopped) does not
    // wait for the listening time.
    if (m_search->thread.joinable()) {
        // One byte makes the read end readable, which search's poll sees, ending the listening.
        if (m_search->cancel[1] >= 0) {
            const char stop = 1;
            [[maybe_unused]] const ssize_t n = ::write(m_search->cancel[1], &stop, 1);
        }
        // Joining before the pipe is closed keeps the thread from polling a closed descriptor.
        m_search->thread.join();
    }
    for (int fd : m_search->cancel) {
        if (fd >= 0)
            ::close(fd);
    }
}

const std::vector<std::string>& Discovery::names()
{
    // Only the first call joins; later calls return the names the thread stored before it ended.
    if (m_search->thread.joinable())
        m_search->thread.join();
    return m_search->names;
}

} // namespace tpv::net
