#include "support/BrowserResponder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace tpv::test {
namespace {

int boundLoopbackSocket(std::uint16_t& port)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // sin_port is still zero from the braces, so bind lets the kernel pick a free port, and
    // getsockname reads that choice back.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        throw std::runtime_error("cannot bind a loopback UDP port");
    socklen_t length = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    port = ntohs(addr.sin_port);
    return fd;
}

} // namespace

BrowserResponder::BrowserResponder(std::vector<std::string> answers)
    : m_answers(std::move(answers))
{
    m_fd = boundLoopbackSocket(m_port);
    m_thread = std::thread([this] { serve(); });
}

BrowserResponder::~BrowserResponder()
{
    m_stop = true;
    m_thread.join();
    ::close(m_fd);
}

void BrowserResponder::serve()
{
    char buffer[2048];
    while (!m_stop) {
        pollfd p { m_fd, POLLIN, 0 };
        // The 20 ms timeout bounds how long the destructor's join waits after m_stop is set.
        if (::poll(&p, 1, 20) <= 0)
            continue;
        sockaddr_in from {};
        socklen_t length = sizeof from;
        const ssize_t n = ::recvfrom(m_fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
        // Only ever answers a request that came from loopback.
        if (n != 1 || buffer[0] != 0x02 || from.sin_addr.s_addr != htonl(INADDR_LOOPBACK))
            continue;
        ++m_requests;
        for (const auto& answer : m_answers)
            ::sendto(m_fd, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from), length);
    }
}

std::string BrowserResponder::answer(const std::vector<std::pair<std::string, std::string>>& instances)
{
    std::string payload;
    for (const auto& [server, instance] : instances)
        payload
            += "ServerName;" + server + ";InstanceName;" + instance + ";IsClustered;No;Version;11.0.2100.60;tcp;1433;;";
    // A one-byte marker, then the payload length as two bytes with the low byte first: 300 bytes
    // gives 0x2C then 0x01.
    std::string datagram(1, '\x05');
    datagram += static_cast<char>(payload.size() & 0xff);
    datagram += static_cast<char>((payload.size() >> 8) & 0xff);
    return datagram + payload;
}

net::BrowseTarget silentTarget()
{
    std::uint16_t port = 0;
    ::close(boundLoopbackSocket(port));
    return { "127.0.0.1", port };
}

} // namespace tpv::test
