#pragma once

#include <filesystem>
#include <string>

namespace tpv::db {

/// The error of a file that cannot be made (DbError, as a database that
/// cannot be opened).
[[noreturn]] void cannotCreate(const std::filesystem::path& path, const std::string& why);

/// A new, empty file beside path, under a hidden name of its own, in which
/// a file is built before it is put in place. Throws DbError when it
/// cannot be made.
std::string temporaryBeside(const std::filesystem::path& path);

/// Renames a file into place, failing (DbError) when the place is taken:
/// nothing is ever replaced.
void placeWithoutOverwriting(const std::filesystem::path& temporary, const std::filesystem::path& path);

} // namespace tpv::db
