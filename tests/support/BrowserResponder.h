#pragma once

#include "platform/net/Discovery.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace tpv::test {

/// A SQL Server Browser of the tests' own on a loopback UDP port: every
/// enumeration request is answered with the given datagrams, in order.
class BrowserResponder {
public:
    explicit BrowserResponder(std::vector<std::string> answers);
    ~BrowserResponder();
    BrowserResponder(const BrowserResponder&) = delete;
    BrowserResponder& operator=(const BrowserResponder&) = delete;

    net::BrowseTarget target() const { return { "127.0.0.1", m_port }; }
    int requests() const { return m_requests; }

    /// A well-formed answer announcing instances given as {server, instance}.
    static std::string answer(const std::vector<std::pair<std::string, std::string>>& instances);

private:
    void serve();

    std::vector<std::string> m_answers;
    int m_fd = -1;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stop { false };
    std::atomic<int> m_requests { 0 };
    std::thread m_thread;
};

/// A loopback port where nothing answers: bound, then released.
net::BrowseTarget silentTarget();

} // namespace tpv::test
