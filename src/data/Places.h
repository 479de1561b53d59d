#pragma once

#include <string>

namespace tpv::data {

/// Where the point-of-sale system keeps its files, as its programs have
/// always named them, and how a connection string names a database file.

/// The provider of the database files, as connection strings name it.
inline constexpr const char* kFileProvider = "Provider=Microsoft.Jet.OLEDB.4.0;";

/// The connection string of a database file: the provider, then the file.
inline std::string fileConnection(const std::string& dataSource)
{
    return std::string(kFileProvider) + "Data Source=" + dataSource;
}

/// The drive-letter database, which names the network drive.
inline constexpr const char* kDriveLetterDatabase = "C:\\quorvane.MDB";
/// The folder of the point-of-sale system on a drive, after its letter.
inline constexpr const char* kProgramFolder = "\\quorvane\\tpv\\";
/// The system database and the business database's file, by name.
inline constexpr const char* kSystemDatabase = "QRVNSYS";
inline constexpr const char* kBusinessDatabase = "QRVN001";
/// The compatible printers window's work database.
inline constexpr const char* kWorkDatabase = "c:\\quorvane\\tpv\\wdb.mdb";
/// The compatible-printer file: one printer a line, "code|description*type".
inline constexpr const char* kPrinterFile = "c:\\quorvane\\tpv\\p.inf";
/// Where the copies of the system database are kept, one file each
/// (data/Backups.h).
inline constexpr const char* kBackupFolder = "C:\\quorvane\\tpv\\copias\\";

/// A database file of the program folder on drive C ("C:\quorvane\tpv\QRVNSYS.MDB").
inline std::string programDatabase(const std::string& name)
{
    return std::string("C:") + kProgramFolder + name + ".MDB";
}

} // namespace tpv::data
