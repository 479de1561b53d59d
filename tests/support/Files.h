#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tpv::test {

/// The bytes of a file; empty when it cannot be read.
std::string bytesOf(const std::filesystem::path& file);

/// Every file below a folder with its bytes, to compare before and after
/// (a link counts as the file it leads to; one that leads nowhere, to no
/// regular file or round in a loop is passed over).
std::map<std::string, std::string> filesUnder(const std::filesystem::path& root);

/// Every row of a query on a database file, each value as text ("NULL" for
/// null), the file opened as the next program to open it would. Throws
/// std::runtime_error when the file does not open or the query is refused.
std::vector<std::vector<std::string>> rowsOf(const std::filesystem::path& file, const std::string& query);

/// PRAGMA integrity_check of a database file, opened as the next program
/// to open it would (a transaction a killed program left is undone first).
std::string integrity(const std::filesystem::path& file);

} // namespace tpv::test
