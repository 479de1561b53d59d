#pragma once

#include <filesystem>
#include <string>

namespace tpv::test {

/// Terminal 7 on printer 4, its drawer on a serial port of its own, and a
/// scale, written into the system database of the demo once a first start
/// has laid it out, as another program would write them: the demo's
/// terminals 1, 2, 3 and 5 on printers 1, 5, 13 and 21 beside them.
void addShopRows(const std::filesystem::path& driveRoot);

/// The system database of a drive root, and its backup folder.
std::filesystem::path systemDatabase(const std::filesystem::path& driveRoot);
std::filesystem::path backupFolder(const std::filesystem::path& driveRoot);

/// The number of backups in the folder ("QRVNSYS-*.MDB").
int backupCount(const std::filesystem::path& driveRoot);

} // namespace tpv::test
