/*
 * Helpers for the backup tests, working on a test drive root in which drive C: is the "c" folder.
 * addShopRows writes rows through the sqlite helper into the database that systemDatabase names,
 * and backupCount counts the files in backupFolder whose names look like backups.
 */
#include "backups/Shop.h"

#include "support/Cli.h"

namespace tpv::test {

void addShopRows(const std::filesystem::path& driveRoot)
{
    sqlite(systemDatabase(driveRoot),
        "INSERT INTO pconfig (pconfTpv, pconfCod, pconfPuerto, pconfCajon, pconfCajPuerto, pconflogo, pconfsiempre, "
        "Enviarsp, Suprcargos, agruparcargos, pconfidioma, idperfil) VALUES "
        "('7', 4, 'COM1', '2', '3', -1, 0, 0, 0, -1, '1', 12);"
        "INSERT INTO bascula (BasCod, BasCom, BasVel, BasBd, BasPar, BasStop) VALUES (1, 2, 9600, 8, 'n', 1);");
}

std::filesystem::path systemDatabase(const std::filesystem::path& driveRoot)
{
    return driveRoot / "c/quorvane/tpv/QRVNSYS.MDB";
}

std::filesystem::path backupFolder(const std::filesystem::path& driveRoot)
{
    return driveRoot / "c/quorvane/tpv/copias";
}

int backupCount(const std::filesystem::path& driveRoot)
{
    int count = 0;
    std::error_code ec;
    // A missing folder sets ec, so the loop never runs and the count is 0.
    for (std::filesystem::directory_iterator it(backupFolder(driveRoot), ec), end; !ec && it != end; ++it) {
        const std::string name = it->path().filename().string();
        // rfind at position 0 checks the "QRVNSYS-" prefix; the size check keeps substr in range
        // before the last four characters are compared with ".MDB".
        count += name.rfind("QRVNSYS-", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".MDB";
    }
    return count;
}

} // namespace tpv::test
