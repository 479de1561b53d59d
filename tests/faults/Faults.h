#pragma once

#include "support/Child.h"

#include <cstdint>
#include <filesystem>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace tpv::test {

/// The seed of a randomised test: TPVCONF_FAULT_SEED when it is set, so
/// that a failure can be run again, otherwise a new one. Printed either way.
std::uint32_t faultSeed();

/// Whether a killed program left a transaction in the database's journal
/// for the next one to undo (a journal whose header SQLite has cleared is
/// left behind harmlessly).
bool hotJournal(const std::filesystem::path& database);

/// A database made read-only for the life of the object, while a program
/// has it open. For root, whom file modes do not stop, the file is made
/// immutable (chattr +i): the program's writes to it fail. For anyone
/// else, the file and its folder lose their write permission: the program
/// can make no journal there, so it cannot begin to write. made() is false
/// when neither took (the file stays writable).
class ReadOnly {
public:
    explicit ReadOnly(std::filesystem::path file);
    ~ReadOnly();
    ReadOnly(const ReadOnly&) = delete;
    ReadOnly& operator=(const ReadOnly&) = delete;

    bool made() const { return m_made; }

private:
    bool immutable(bool on) const;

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
        const std::filesystem::path& folder, std::uintmax_t room, const std::vector<std::string>& program);

    static bool available();
};

/// Writes past a file size fail in this process for the life of the
/// object, as on a full disk; the signal such a write raises is ignored,
/// as a full disk raises none.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_limit {};
    struct sigaction m_action = {};
};

} // namespace tpv::test
