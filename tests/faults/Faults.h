#pragma once

#include "support/Files.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <optional>
#include <poll.h>
#include <random>
#include <sqlite3.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace tpv::test {

/// The seed of a randomised test: TPVCONF_FAULT_SEED when it is set, so
/// that a failure can be run again, otherwise a new one. Printed either way.
inline std::uint32_t faultSeed()
{
    std::uint32_t seed = 0;
    if (const char* given = std::getenv("TPVCONF_FAULT_SEED"); given && *given)
        seed = static_cast<std::uint32_t>(std::strtoul(given, nullptr, 10));
    else
        seed = std::random_device {}();
    std::printf("seed %u (TPVCONF_FAULT_SEED=%u runs this again)\n", seed, seed);
    std::fflush(stdout);
    ::testing::Test::RecordProperty("seed", std::to_string(seed));
    return seed;
}

/// Whether a killed program left a transaction in the database's journal
/// for the next one to undo (a journal whose header SQLite has cleared is
/// left behind harmlessly).
inline bool hotJournal(const std::filesystem::path& database)
{
    static const std::string magic("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    return bytesOf(database.string() + "-journal").substr(0, 8) == magic;
}

/// A program run beside the test, with its standard input and output on
/// pipes (standard error joins the output). Killed and reaped at the end
/// of the object at the latest.
class Child {
public:
    /// fileSizeLimit: writes past that many bytes of any file fail, as on a
    /// full disk (without the signal such a write would raise).
    explicit Child(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {},
        std::optional<rlim_t> fileSizeLimit = std::nullopt)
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
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            dup2(out[1], 2);
            if (fileSizeLimit) {
                struct sigaction ignore = {};
                ignore.sa_handler = SIG_IGN;
                sigaction(SIGXFSZ, &ignore, nullptr);
                rlimit limit {};
                getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = *fileSizeLimit;
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        m_in = in[1];
        m_out = out[0];
    }
    ~Child()
    {
        kill();
        wait(std::chrono::seconds(10));
        if (m_in >= 0)
            close(m_in);
        if (m_out >= 0)
            close(m_out);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return m_pid > 0; }

    /// Whether the program has not ended yet.
    bool running()
    {
        if (m_pid <= 0 || m_status)
            return false;
        int status = 0;
        const pid_t done = waitpid(m_pid, &status, WNOHANG);
        if (done == 0 || (done < 0 && errno == EINTR))
            return true;
        m_status = done == m_pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return false;
    }

    void send(const std::string& line)
    {
        const std::string text = line + "\n";
        [[maybe_unused]] const ssize_t written = write(m_in, text.data(), text.size());
    }

    /// The next line of output; nothing when none came in time or the
    /// output ended.
    std::optional<std::string> line(std::chrono::milliseconds timeout = std::chrono::seconds(30))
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
            if (m_out < 0 || left.count() <= 0)
                return std::nullopt;
            pollfd ready { m_out, POLLIN, 0 };
            if (poll(&ready, 1, static_cast<int>(left.count())) <= 0)
                continue;
            char chunk[4096];
            const ssize_t n = read(m_out, chunk, sizeof chunk);
            if (n <= 0) {
                close(m_out);
                m_out = -1;
                continue;
            }
            m_buffer.append(chunk, static_cast<std::size_t>(n));
        }
    }

    /// The lines until the output ends or the time is up.
    std::vector<std::string> lines(std::chrono::milliseconds timeout = std::chrono::seconds(60))
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        std::vector<std::string> all;
        while (auto next
            = line(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())))
            all.push_back(*next);
        // What a killed program wrote without a line end.
        if (!m_buffer.empty())
            all.push_back(std::exchange(m_buffer, {}));
        return all;
    }

    /// The end of the input: a serving program ends.
    void closeInput()
    {
        if (m_in >= 0)
            close(m_in);
        m_in = -1;
    }

    void kill()
    {
        if (m_pid > 0 && !m_status)
            ::kill(m_pid, SIGKILL);
    }

    /// The exit status once the program ended (-1 after a signal); a
    /// program still running when the time is up is killed.
    int wait(std::chrono::milliseconds timeout = std::chrono::seconds(60))
    {
        if (m_pid <= 0)
            return -1;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!m_status) {
            int status = 0;
            const pid_t done = waitpid(m_pid, &status, WNOHANG);
            if (done == m_pid || (done < 0 && errno != EINTR)) {
                m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                break;
            }
            if (std::chrono::steady_clock::now() > deadline)
                ::kill(m_pid, SIGKILL);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return *m_status;
    }

private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    std::string m_buffer;
    std::optional<int> m_status;
};

/// A database made read-only for the life of the object, while a program
/// has it open. For root, whom file modes do not stop, the file is made
/// immutable (chattr +i): the program's writes to it fail. For anyone
/// else, the file and its folder lose their write permission: the program
/// can make no journal there, so it cannot begin to write. made() is false
/// when neither took (the file stays writable).
class ReadOnly {
public:
    explicit ReadOnly(std::filesystem::path file)
        : m_file(std::move(file))
        , m_folder(m_file.parent_path())
    {
        m_immutable = immutable(true);
        if (!m_immutable) {
            m_fileMode = std::filesystem::status(m_file).permissions();
            m_folderMode = std::filesystem::status(m_folder).permissions();
            std::filesystem::permissions(m_file, writable(), std::filesystem::perm_options::remove);
            std::filesystem::permissions(m_folder, writable(), std::filesystem::perm_options::remove);
            m_modes = true;
        }
        m_made = access(m_file.c_str(), W_OK) != 0;
    }
    ~ReadOnly()
    {
        if (m_immutable)
            immutable(false);
        if (m_modes) {
            std::filesystem::permissions(m_folder, m_folderMode);
            std::filesystem::permissions(m_file, m_fileMode);
        }
    }
    ReadOnly(const ReadOnly&) = delete;
    ReadOnly& operator=(const ReadOnly&) = delete;

    bool made() const { return m_made; }

private:
    static std::filesystem::perms writable()
    {
        using p = std::filesystem::perms;
        return p::owner_write | p::group_write | p::others_write;
    }

    bool immutable(bool on) const
    {
        const int fd = open(m_file.c_str(), O_RDONLY | O_CLOEXEC);
        int flags = 0;
        bool done = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (fd >= 0)
            close(fd);
        return done;
    }

    std::filesystem::path m_file;
    std::filesystem::path m_folder;
    bool m_immutable = false;
    bool m_modes = false;
    bool m_made = false;
    std::filesystem::perms m_fileMode {};
    std::filesystem::perms m_folderMode {};
};

/// A full disk for a program run beside the test: the folder's files are
/// put on a file system of their own, a tmpfs with only `room` bytes left
/// (in whole pages), mounted over the folder in a user and mount namespace
/// that the program alone sees; when it ends, what it left there is copied
/// back into the folder. Writes past the room fail as on any full disk
/// (ENOSPC). Needs no privilege where the kernel lets users make such
/// namespaces; available() tells.
struct SmallDisk {
    /// The command line that runs a program so.
    static std::vector<std::string> command(
        const std::filesystem::path& folder, std::uintmax_t room, const std::vector<std::string>& program)
    {
        // The folder stays reachable as "." once covered: the files go onto
        // the small disk from there, and come back there at the end.
        static const char* const script = R"(set -e
folder=$1 room=$2
shift 2
cd "$folder"
pages=$(find . -type f -printf '%s\n' | awk '{ n += int(($1 + 4095) / 4096) } END { print n + 0 }')
mount -t tmpfs -o size=$((pages * 4096 + room)),mode=700 tpvconf-full-disk "$folder"
cp -a . "$folder"
set +e
(cd / && exec "$@")
status=$?
find . -mindepth 1 -delete
cp -a "$folder/." .
exit $status)";
        std::vector<std::string> argv { "/usr/bin/unshare", "--user", "--map-root-user", "--mount", "/bin/sh", "-c",
            script, "sh", folder.string(), std::to_string(room) };
        argv.insert(argv.end(), program.begin(), program.end());
        return argv;
    }

    static bool available()
    {
        static const bool works = [] {
            std::string pattern = (std::filesystem::temp_directory_path() / "tpvconf-disk-XXXXXX").string();
            if (!mkdtemp(pattern.data()))
                return false;
            Child probe(command(pattern, 4096, { "/bin/true" }));
            probe.lines();
            const bool made = probe.wait() == 0;
            std::error_code ec;
            std::filesystem::remove_all(pattern, ec);
            return made;
        }();
        return works;
    }
};

/// Writes past a file size fail in this process for the life of the
/// object, as on a full disk; the signal such a write raises is ignored,
/// as a full disk raises none.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &m_action);
        getrlimit(RLIMIT_FSIZE, &m_limit);
        rlimit limit = m_limit;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_limit);
        sigaction(SIGXFSZ, &m_action, nullptr);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_limit {};
    struct sigaction m_action = {};
};

} // namespace tpv::test
