/*
 * Starts a program with fork and execve, with its standard input on one pipe and its standard
 * output and error together on another. The test can then write lines, read lines against
 * deadlines and collect the exit status. argv and envp are built before forking. running, wait and
 * kill share m_status: once it is set, the process has been reaped and no later call signals or
 * waits on the pid. line keeps unread output in m_buffer between calls, and lines builds on it.
 * The destructor kills, waits up to ten seconds and closes both pipe ends.
 */
#include "support/Child.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace tpv::test {

Child::Child(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
    std::optional<rlim_t> fileSizeLimit)
{
    // Everything the child needs is made before the fork: after it,
    // only calls that are safe in a copy of a threaded process.
    std::vector<char*> argv;
    for (const auto& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> names;
    for (const auto& e : environment)
        names.push_back(e.substr(0, e.find('=') + 1));
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) {
        bool replaced = false;
        for (const auto& name : names)
            replaced = replaced || std::string(*e).rfind(name, 0) == 0;
        if (!replaced)
            envp.push_back(*e);
    }
    for (const auto& e : environment)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    int in[2], out[2];
    // O_CLOEXEC keeps the pipe ends out of the executed program. The dup2 copies onto 0, 1 and 2
    // lack that flag, so only the standard descriptors survive execve. If a pipe cannot be made,
    // m_pid stays -1 and started() reports false.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
        return;
    m_pid = fork();
    if (m_pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(out[1], 2);
        if (fileSizeLimit) {
            // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending
            // the program.
            struct sigaction ignore = {};
            ignore.sa_handler = SIG_IGN;
            sigaction(SIGXFSZ, &ignore, nullptr);
            rlimit limit {};
            // Only the soft limit changes: the current hard limit is read first so setrlimit gets
            // it back unchanged.
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = *fileSizeLimit;
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        execve(argv[0], argv.data(), envp.data());
        // execve does not search PATH, so argv[0] must name the program's file; when execve
        // returns, the test sees exit status 127.
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    m_in = in[1];
    m_out = out[0];
}

Child::~Child()
{
    kill();
    wait(std::chrono::seconds(10));
    if (m_in >= 0)
        close(m_in);
    if (m_out >= 0)
        close(m_out);
}

bool Child::running()
{
    if (m_pid <= 0 || m_status)
        return false;
    int status = 0;
    const pid_t done = waitpid(m_pid, &status, WNOHANG);
    // Zero means the child is still running. An interrupted waitpid proves nothing, so it is also
    // treated as running.
    if (done == 0 || (done < 0 && errno == EINTR))
        return true;
    // Any other failure, or an end by a signal, stores -1, so later calls return at once.
    m_status = done == m_pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return false;
}

void Child::send(const std::string& line)
{
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t written = write(m_in, text.data(), text.size());
}

std::optional<std::string> Child::line(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (const auto end = m_buffer.find('\n'); end != std::string::npos) {
            std::string text = m_buffer.substr(0, end);
            m_buffer.erase(0, end + 1);
            return text;
        }
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Once the output pipe is closed, text left in m_buffer without a newline is not returned
        // here; lines collects it.
        if (m_out < 0 || left.count() <= 0)
            return std::nullopt;
        pollfd ready { m_out, POLLIN, 0 };
        // A poll timeout or interruption loops back, and the deadline check above then ends the
        // call.
        if (poll(&ready, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char chunk[4096];
        const ssize_t n = read(m_out, chunk, sizeof chunk);
        // End of file or a read error closes the pipe, after which only complete lines already in
        // m_buffer can still come back.
        if (n <= 0) {
            close(m_out);
            m_out = -1;
            continue;
        }
        m_buffer.append(chunk, static_cast<std::size_t>(n));
    }
}

std::vector<std::string> Child::lines(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::vector<std::string> all;
    // Each call gets only what is left of the shared deadline, so the whole collection ends within
    // timeout.
    while (auto next
        = line(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())))
        all.push_back(*next);
    // What a killed program wrote without a line end.
    if (!m_buffer.empty())
        all.push_back(std::exchange(m_buffer, {}));
    return all;
}

void Child::closeInput()
{
    if (m_in >= 0)
        close(m_in);
    m_in = -1;
}

void Child::kill()
{
    if (m_pid > 0 && !m_status)
        ::kill(m_pid, SIGKILL);
}

int Child::wait(std::chrono::milliseconds timeout)
{
    if (m_pid <= 0)
        return -1;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!m_status) {
        int status = 0;
        const pid_t done = waitpid(m_pid, &status, WNOHANG);
        // Failures other than EINTR also end the loop, so it cannot spin forever on a pid that can
        // no longer be waited for.
        if (done == m_pid || (done < 0 && errno != EINTR)) {
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        // Past the deadline it sends SIGKILL on every round and keeps polling every 2 ms until the
        // child is reaped, so wait can run slightly past timeout.
        if (std::chrono::steady_clock::now() > deadline)
            ::kill(m_pid, SIGKILL);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return *m_status;
}

} // namespace tpv::test
