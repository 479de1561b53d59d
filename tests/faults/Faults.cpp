/*
 * Provides fault makers for the tests: a seed that can be replayed, a check for a journal left in
 * the middle of a transaction, and three scoped faults. ReadOnly first tries the file's immutable
 * flag. When that fails it removes the write bits from the file and its folder, and its destructor
 * undoes whichever step it took. SmallDisk builds an unshare command line that runs a program over
 * a size-limited tmpfs copy of a folder and then copies the results back. FileSizeLimit lowers
 * RLIMIT_FSIZE and ignores SIGXFSZ, and puts both back when it is destroyed.
 */
#include "faults/Faults.h"

#include "support/Files.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <random>
#include <sys/ioctl.h>
#include <unistd.h>

namespace tpv::test {

std::uint32_t faultSeed()
{
    std::uint32_t seed = 0;
    // An empty variable counts as unset, so a fresh seed is drawn; a value with no digits parses
    // as 0.
    if (const char* given = std::getenv("TPVCONF_FAULT_SEED"); given && *given)
        seed = static_cast<std::uint32_t>(std::strtoul(given, nullptr, 10));
    else
        seed = std::random_device {}();
    // Flushed at once so the seed is on record even if the test crashes later; it is also recorded
    // as a gtest property for the XML report.
    std::printf("seed %u (TPVCONF_FAULT_SEED=%u runs this again)\n", seed, seed);
    std::fflush(stdout);
    ::testing::Test::RecordProperty("seed", std::to_string(seed));
    return seed;
}

bool hotJournal(const std::filesystem::path& database)
{
    static const std::string magic("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    // Compares the first 8 bytes of the database's -journal file with a fixed header; a shorter or
    // cleared header compares unequal.
    return bytesOf(database.string() + "-journal").substr(0, 8) == magic;
}

namespace {

std::filesystem::perms writable()
{
    using p = std::filesystem::perms;
    return p::owner_write | p::group_write | p::others_write;
}

} // namespace

ReadOnly::ReadOnly(std::filesystem::path file)
    : m_file(std::move(file))
    , m_folder(m_file.parent_path())
{
    // Setting the immutable flag needs privilege and a file system that supports it; only when it
    // fails are the modes changed instead.
    m_immutable = immutable(true);
    if (!m_immutable) {
        // The original modes are kept so that the destructor restores exactly these, not a fixed
        // set.
        m_fileMode = std::filesystem::status(m_file).permissions();
        m_folderMode = std::filesystem::status(m_folder).permissions();
        std::filesystem::permissions(m_file, writable(), std::filesystem::perm_options::remove);
        // The folder also loses write permission, so no new file such as a journal can be created
        // beside the database.
        std::filesystem::permissions(m_folder, writable(), std::filesystem::perm_options::remove);
        m_modes = true;
    }
    // made() reports what access says this process can do, not which of the two steps succeeded.
    m_made = access(m_file.c_str(), W_OK) != 0;
}

ReadOnly::~ReadOnly()
{
    if (m_immutable)
        immutable(false);
    if (m_modes) {
        std::filesystem::permissions(m_folder, m_folderMode);
        std::filesystem::permissions(m_file, m_fileMode);
    }
}

bool ReadOnly::immutable(bool on) const
{
    const int fd = open(m_file.c_str(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    // The current flags are read first so that only the immutable bit changes; a failed open or
    // read leaves done false and changes nothing.
    bool done = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    if (fd >= 0)
        close(fd);
    return done;
}

std::vector<std::string> SmallDisk::command(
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
    // In a user namespace with root mapped, the shell may mount tmpfs without real privilege.
    // After -c and the script come "sh" as $0, the folder as $1, the room as $2 and the program's
    // words as the rest.
    std::vector<std::string> argv { "/usr/bin/unshare", "--user", "--map-root-user", "--mount", "/bin/sh", "-c", script,
        "sh", folder.string(), std::to_string(room) };
    argv.insert(argv.end(), program.begin(), program.end());
    return argv;
}

bool SmallDisk::available()
{
    // Probed once per process on a throwaway folder by running /bin/true through command; an exit
    // of 0 means it works.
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

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the
    // process; the old action is kept in m_action.
    sigaction(SIGXFSZ, &ignore, &m_action);
    getrlimit(RLIMIT_FSIZE, &m_limit);
    rlimit limit = m_limit;
    // Only the soft limit changes; the hard limit stays as it was, so the destructor can raise the
    // soft limit back.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &m_limit);
    sigaction(SIGXFSZ, &m_action, nullptr);
}

} // namespace tpv::test
