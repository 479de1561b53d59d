#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace tpv::test {

/// The bytes of a file; empty when it cannot be read.
std::string bytesOf(const std::filesystem::path& file);

/// Every file below a folder with its bytes, to compare before and after.
std::map<std::string, std::string> filesUnder(const std::filesystem::path& root);

/// PRAGMA integrity_check of a database file, opened as the next program
/// to open it would (a transaction a killed program left is undone first).
std::string integrity(const std::filesystem::path& file);

} // namespace tpv::test
