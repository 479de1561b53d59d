#pragma once

#include <filesystem>
#include <string>

namespace tpv::test {

/// Terminals 1 to 3 on printers 4 to 6 and a scale, written into the system
/// database of an installation that a first start has laid out (the
/// demo's, say), as another program would write them.
void addShopRows(const std::filesystem::path& driveRoot);

/// The system database of a drive root, and its backup folder.
std::filesystem::path systemDatabase(const std::filesystem::path& driveRoot);
std::filesystem::path backupFolder(const std::filesystem::path& driveRoot);

/// The number of backups in the folder ("QRVNSYS-*.MDB").
int backupCount(const std::filesystem::path& driveRoot);

} // namespace tpv::test
