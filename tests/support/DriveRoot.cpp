#include "support/DriveRoot.h"

#include "support/Files.h"

#include <cstdlib>
#include <fstream>
#include <sqlite3.h>
#include <stdexcept>

namespace tpv::test {
namespace {

// Owns one SQLite handle; closing it in the destructor releases the file even when exec throws.
struct Db {
    explicit Db(const std::filesystem::path& p, int flags = SQLITE_OPEN_READWRITE)
    {
        if (sqlite3_open_v2(p.c_str(), &db, flags, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + p.string());
    }
    ~Db() { sqlite3_close_v2(db); }
    void exec(const std::string& sql)
    {
        char* error = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            std::string what = error ? error : "?";
            sqlite3_free(error);
            throw std::runtime_error(sql + ": " + what);
        }
    }
    sqlite3* db = nullptr;
};

} // namespace

DriveRoot::DriveRoot(const std::string& sqlDriver)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tpvconf-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_root = pattern;
    db::ProviderSettings settings;
    settings.driveRoot = m_root;
    settings.sqlDriver = sqlDriver;
    // The 3 s login timeout and the 2000 ms busy timeout bound how long a test waits on an
    // unreachable server or a locked file.
    settings.loginTimeoutSeconds = 3;
    settings.busyTimeoutMs = 2000;
    db::configureProviders(settings);
}

DriveRoot::~DriveRoot()
{
    std::error_code ec;
    std::filesystem::remove_all(m_root, ec);
}

std::filesystem::path DriveRoot::path(const std::string& windowsPath) const
{
    // The drive letter is lower-cased and becomes the first folder, and the first three characters
    // are dropped, so the path needs at least three of them or substr throws. Example:
    // "C:\quorvane\tpv\p.inf" becomes root/c/quorvane/tpv/p.inf.
    std::filesystem::path p = m_root / std::string(1, static_cast<char>(std::tolower(windowsPath[0])));
    std::string rest = windowsPath.substr(3);
    std::size_t i = 0;
    // Splits the rest at each backslash. A trailing backslash leaves an empty last piece, and
    // appending it adds a trailing separator.
    while (i <= rest.size()) {
        const auto sep = rest.find('\\', i);
        p /= rest.substr(i, sep == std::string::npos ? std::string::npos : sep - i);
        if (sep == std::string::npos)
            break;
        i = sep + 1;
    }
    return p;
}

void DriveRoot::database(const std::string& windowsPath, const std::vector<std::string>& statements)
{
    const auto p = path(windowsPath);
    std::filesystem::create_directories(p.parent_path());
    Db db(p, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // Every file made here starts with user_version 1 before the given statements run.
    db.exec("PRAGMA user_version = 1");
    for (const auto& s : statements)
        db.exec(s);
}

void DriveRoot::file(const std::string& windowsPath, const std::string& contents)
{
    const auto p = path(windowsPath);
    std::filesystem::create_directories(p.parent_path());
    // An existing file is replaced, and the contents are written byte for byte.
    std::ofstream(p, std::ios::binary) << contents;
}

void DriveRoot::exec(const std::string& windowsPath, const std::string& statement)
{
    // Opens without SQLITE_OPEN_CREATE, so a missing file throws instead of becoming an empty
    // database.
    Db(path(windowsPath)).exec(statement);
}

std::vector<std::vector<std::string>> DriveRoot::rows(const std::string& windowsPath, const std::string& query) const
{
    return rowsOf(path(windowsPath), query);
}

std::vector<std::string> DriveRoot::columns(const std::string& windowsPath, const std::string& table) const
{
    std::vector<std::string> out;
    for (const auto& row : rows(windowsPath, "SELECT name FROM pragma_table_info('" + table + "')"))
        out.push_back(row[0]);
    return out;
}

bool DriveRoot::hasTable(const std::string& windowsPath, const std::string& table) const
{
    return !rows(windowsPath, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = '" + table + "'").empty();
}

std::string DriveRoot::schema(const std::string& windowsPath) const
{
    std::string out;
    // Ordering by name keeps the text the same across calls when nothing changed. An entry whose
    // sql is null, such as an automatic index, appears as the text NULL.
    for (const auto& row : rows(windowsPath, "SELECT sql FROM sqlite_master ORDER BY name"))
        out += row[0] + ";\n";
    return out;
}

void DriveRoot::standard(const std::string& conTipo, const std::string& server, const std::string& catalogo)
{
    database(kDriveDb,
        { "CREATE TABLE quorvane (cod VARCHAR(10), unidad VARCHAR(1))", "INSERT INTO quorvane VALUES ('4', 'C')" });
    database(kSystemDb,
        { "CREATE TABLE con (ConTipo VARCHAR(1), ConServer VARCHAR(50), catalogo VARCHAR(20))",
            "INSERT INTO con VALUES ('" + conTipo + "', '" + server + "', '" + catalogo + "')" });
    database(kBusinessDb,
        { "CREATE TABLE icierre (cierreCod VARCHAR(2), Nomtpv VARCHAR(40), telecomanda BIT)",
            "CREATE TABLE PerfilEnvio (idperfil INT, Descripcion VARCHAR(50))" });
}

} // namespace tpv::test
