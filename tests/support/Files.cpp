/*
 * Reads files and SQLite databases back so tests can compare them. bytesOf and filesUnder take
 * snapshots of file contents, rowsOf runs a query and turns every value into text, and integrity
 * runs SQLite's integrity check. The database helpers open files read-write without create, so a
 * missing file fails instead of appearing empty.
 */
#include "support/Files.h"

#include <fstream>
#include <iterator>
#include <sqlite3.h>
#include <stdexcept>

namespace tpv::test {

std::string bytesOf(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::map<std::string, std::string> filesUnder(const std::filesystem::path& root)
{
    std::map<std::string, std::string> all;
    // The iterator does not descend through links to folders, and it throws on a folder it cannot
    // read. is_regular_file follows a link to its target, and with an error_code a broken link
    // simply counts as no file.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        std::error_code ec;
        if (entry.is_regular_file(ec))
            all[entry.path().string()] = bytesOf(entry.path());
    }
    return all;
}

std::vector<std::vector<std::string>> rowsOf(const std::filesystem::path& file, const std::string& query)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // A failed open can still allocate a handle, so the handle is closed before throwing.
        sqlite3_close_v2(db);
        throw std::runtime_error("cannot open " + file.string());
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, query.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        const std::string error = query + ": " + sqlite3_errmsg(db);
        sqlite3_close_v2(db);
        throw std::runtime_error(error);
    }
    std::vector<std::vector<std::string>> out;
    // A step error ends the loop just as the last row does, so the rows read until then are
    // returned.
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            const auto* t = sqlite3_column_text(stmt, i);
            // sqlite3_column_text turns numbers into text and gives null for SQL NULL, which
            // becomes the text NULL.
            row.push_back(t ? reinterpret_cast<const char*>(t) : "NULL");
        }
        out.push_back(row);
    }
    sqlite3_finalize(stmt);
    sqlite3_close_v2(db);
    return out;
}

std::string integrity(const std::filesystem::path& file)
{
    sqlite3* db = nullptr;
    std::string result;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW)
                result += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        }
        sqlite3_finalize(stmt);
    }
    if (result.empty())
        result = sqlite3_errmsg(db);
    sqlite3_close_v2(db);
    return result;
}

} // namespace tpv::test
