#pragma once

#include "platform/db/Providers.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tpv::test {

/// A drive root in a temporary folder, made the providers' root for the
/// life of the object, with helpers to lay out and read back real database
/// files. Reading back goes to SQLite directly, not through the program.
class DriveRoot {
public:
    explicit DriveRoot(const std::string& sqlDriver = "FreeTDS");
    ~DriveRoot();
    DriveRoot(const DriveRoot&) = delete;
    DriveRoot& operator=(const DriveRoot&) = delete;

    const std::filesystem::path& root() const { return m_root; }
    /// The file a drive-letter path names (lower-case drive folder).
    std::filesystem::path path(const std::string& windowsPath) const;

    /// Creates a database file and runs the statements in it.
    void database(const std::string& windowsPath, const std::vector<std::string>& statements = {});
    void file(const std::string& windowsPath, const std::string& contents);
    /// Runs one statement in an existing database file.
    void exec(const std::string& windowsPath, const std::string& statement);

    /// Every row of a query, each value as text ("NULL" for null).
    std::vector<std::vector<std::string>> rows(const std::string& windowsPath, const std::string& query) const;
    std::vector<std::string> columns(const std::string& windowsPath, const std::string& table) const;
    bool hasTable(const std::string& windowsPath, const std::string& table) const;
    /// The schema of a database file as text, to compare before and after.
    std::string schema(const std::string& windowsPath) const;

    /// The usual installation: drive row "4" -> C, con with one row for the
    /// given engine, and an empty business database on C:.
    void standard(const std::string& conTipo = "0", const std::string& server = "", const std::string& catalogo = "");

private:
    std::filesystem::path m_root;
};

inline const char* const kSystemDb = "C:\\quorvane\\tpv\\QRVNSYS.MDB";
inline const char* const kDriveDb = "C:\\quorvane.MDB";
inline const char* const kBusinessDb = "C:\\quorvane\\tpv\\QRVN001.MDB";
inline const char* const kPrinterFile = "C:\\quorvane\\tpv\\p.inf";

} // namespace tpv::test
