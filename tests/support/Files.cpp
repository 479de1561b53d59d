#include "support/Files.h"

#include <fstream>
#include <iterator>
#include <sqlite3.h>

namespace tpv::test {

std::string bytesOf(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::map<std::string, std::string> filesUnder(const std::filesystem::path& root)
{
    std::map<std::string, std::string> all;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.is_regular_file())
            all[entry.path().string()] = bytesOf(entry.path());
    }
    return all;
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
