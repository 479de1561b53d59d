#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tpv::db {

/// Maps the program's drive-letter paths onto a drive root folder that
/// holds one sub-folder per drive letter: X:\a\b.MDB is <root>/x/a/b.MDB.
/// Drive-letter paths do not care about case, so each component is matched
/// against what exists without regard to case; a component that does not
/// exist keeps the spelling asked for.
class DrivePaths {
public:
    explicit DrivePaths(std::filesystem::path root);

    const std::filesystem::path& root() const { return m_root; }

    /// The file a drive-letter path names, or nothing when the text is not
    /// a drive-letter path ("C:\..." or "c:/...") or names something that
    /// is not inside the drive's folder (through a link, say).
    std::optional<std::filesystem::path> resolve(const std::string& windowsPath) const;

private:
    static bool staysInside(const std::filesystem::path& driveFolder, const std::filesystem::path& path);

    std::filesystem::path m_root;
};

} // namespace tpv::db
