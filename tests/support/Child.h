#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <vector>

namespace tpv::test {

/// A program run beside the test, with its standard input and output on
/// pipes (standard error joins the output). Killed and reaped at the end
/// of the object at the latest.
class Child {
public:
    /// environment: "NAME=value" entries added to the test's own, or taking
    /// the place of the same name there. fileSizeLimit: writes past that
    /// many bytes of any file fail, as on a full disk (without the signal
    /// such a write would raise).
    explicit Child(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {},
        std::optional<rlim_t> fileSizeLimit = std::nullopt);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return m_pid > 0; }

    /// Whether the program has not ended yet.
    bool running();

    void send(const std::string& line);

    /// The next line of output; nothing when none came in time or the
    /// output ended.
    std::optional<std::string> line(std::chrono::milliseconds timeout = std::chrono::seconds(30));

    /// The lines until the output ends or the time is up.
    std::vector<std::string> lines(std::chrono::milliseconds timeout = std::chrono::seconds(60));

    /// The end of the input: a serving program ends.
    void closeInput();

    void kill();

    /// The exit status once the program ended (-1 after a signal); a
    /// program still running when the time is up is killed.
    int wait(std::chrono::milliseconds timeout = std::chrono::seconds(60));

private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    std::string m_buffer;
    std::optional<int> m_status;
};

} // namespace tpv::test
