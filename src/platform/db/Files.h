#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace tpv::db {

/// What stands where a file should (st_mode of stat), in the operator's
/// words: "es una carpeta, no un archivo", "no es un archivo normal: es una
/// tubería (FIFO)"...; nothing when it is a regular file.
std::optional<std::string> notARegularFile(mode_t mode);

/// Why a file could not be reached or opened (an errno value), in the
/// operator's words.
std::string fileError(int error);

/// Why a file could not be written or made in its folder (an errno
/// value), in the operator's words: "no queda espacio en el disco", "no se
/// tiene permiso para escribir en la carpeta"...
std::string writeError(int error);

/// The error of a file that cannot be made (DbError, as a database that
/// cannot be opened).
[[noreturn]] void cannotCreate(const std::filesystem::path& path, const std::string& why);

/// A new, empty file beside path, under a hidden name of its own, in which
/// a file is built before it is put in place. Throws DbError when it
/// cannot be made.
std::string temporaryBeside(const std::filesystem::path& path);

/// A file being built under a name of its own (temporaryBeside): removed
/// with the object unless it was put in place.
class FileInTheMaking {
public:
    explicit FileInTheMaking(const std::filesystem::path& place)
        : m_path(temporaryBeside(place))
    {
    }
    ~FileInTheMaking();
    FileInTheMaking(const FileInTheMaking&) = delete;
    FileInTheMaking& operator=(const FileInTheMaking&) = delete;

    const std::string& path() const { return m_path; }
    /// It was put in place: nothing left to remove.
    void placed() { m_path.clear(); }

private:
    std::string m_path;
};

/// Writes contents whole into a file being built (temporaryBeside) and
/// flushes it to the disk. Why it could not, in the operator's words;
/// empty when all of it is there.
std::string writeWhole(const std::string& temporary, std::string_view contents);

/// Renames a file into place, failing (DbError) when the place is taken:
/// nothing is ever replaced.
void placeWithoutOverwriting(const std::filesystem::path& temporary, const std::filesystem::path& path);

} // namespace tpv::db
