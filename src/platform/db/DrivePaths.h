#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tpv::db {

/// Where a drive-letter path leads: the file it names, or why it names
/// nothing that may be used.
struct DrivePath {
    std::filesystem::path path; // set when problem is empty
    std::string problem; // in the operator's language, ready to follow a ": "
};

/// Maps the program's drive-letter paths onto a drive root folder that
/// holds one sub-folder per drive letter: X:\a\b.MDB is <root>/x/a/b.MDB.
/// Drive-letter paths do not care about case, so each component is matched
/// against what exists without regard to case; a component that does not
/// exist keeps the spelling asked for.
class DrivePaths {
public:
    explicit DrivePaths(std::filesystem::path root);

    const std::filesystem::path& root() const { return m_root; }

    /// The file a drive-letter path names, or why there is none: the text
    /// is not a drive-letter path ("C:\..." or "c:/..."), a link leads out
    /// of the drive's folder, or the way down to it cannot be followed (a
    /// link loop, a folder that cannot be searched, a file where a folder
    /// should be, the drive root itself among them).
    DrivePath locate(const std::string& windowsPath) const;

    /// The file of locate, or nothing when there is a problem.
    std::optional<std::filesystem::path> resolve(const std::string& windowsPath) const;

private:
    std::string problemOf(const std::filesystem::path& driveFolder, const std::filesystem::path& path) const;
    std::string whyUnreachable(const std::filesystem::path& path) const;

    std::filesystem::path m_root;
};

} // namespace tpv::db
