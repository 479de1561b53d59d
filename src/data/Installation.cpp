#include "data/Installation.h"

#include "data/Engine.h"
#include "data/PrinterFile.h"
#include "platform/db/Connection.h"
#include "platform/db/Providers.h"
#include "platform/db/SqliteBackend.h"

#include <filesystem>
#include <fstream>
#include <initializer_list>

namespace tpv::data {
namespace {

const char* const kJet = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=";

/// Creates a database file and runs its statements, unless the file exists.
void createDatabase(
    const std::string& windowsPath, std::initializer_list<const char*> statements, InstallationReport& report)
{
    const auto path = db::drivePaths().resolve(windowsPath);
    if (path && std::filesystem::exists(*path)) {
        report.kept.push_back(windowsPath + " (" + path->string() + ")");
        return;
    }
    db::createDatabaseFile(windowsPath);
    db::Connection connection;
    connection.open(kJet + windowsPath);
    connection.beginTrans();
    for (const char* statement : statements)
        connection.execute(statement);
    connection.commitTrans();
    report.created.push_back(windowsPath + " (" + db::drivePaths().resolve(windowsPath)->string() + ")");
}

// Receipt printers that point-of-sale terminals commonly drive, with the
// connection each model is usually sold with (0 parallel, 1 serial, 2 Ethernet).
const char* const kDemoPrinters = "1|Epson TM-T20II*0\r\n"
                                  "2|Epson TM-T20III*2\r\n"
                                  "3|Epson TM-T70II*2\r\n"
                                  "4|Epson TM-T88IV*1\r\n"
                                  "5|Epson TM-T88V*2\r\n"
                                  "6|Epson TM-T88VI*2\r\n"
                                  "7|Epson TM-U220B*1\r\n"
                                  "8|Epson TM-U220D*0\r\n"
                                  "9|Epson TM-U295*1\r\n"
                                  "10|Epson TM-m30*2\r\n"
                                  "11|Epson TM-L90*0\r\n"
                                  "12|Star TSP143IIIU*0\r\n"
                                  "13|Star TSP143IIILAN*2\r\n"
                                  "14|Star TSP654II*2\r\n"
                                  "15|Star TSP700II*1\r\n"
                                  "16|Star SP742*1\r\n"
                                  "17|Star mC-Print3*2\r\n"
                                  "18|Bixolon SRP-350III*2\r\n"
                                  "19|Bixolon SRP-350plusIII*2\r\n"
                                  "20|Bixolon SRP-275III*1\r\n"
                                  "21|Bixolon SRP-E300*2\r\n"
                                  "22|Citizen CT-S310II*1\r\n"
                                  "23|Citizen CT-S601II*2\r\n"
                                  "24|Citizen CT-E351*2\r\n"
                                  "25|Citizen iDP-3550*0\r\n"
                                  "26|Samsung SRP-350*0\r\n"
                                  "27|Samsung SRP-270*1\r\n"
                                  "28|Posiflex PP-8800*2\r\n"
                                  "29|Posiflex Aura PP-7000*1\r\n"
                                  "30|SNBC BTP-R880NP*2\r\n"
                                  "31|Metapace T-3*1\r\n"
                                  "32|Zebra TTP 2030*1\r\n"
                                  "33|Axiohm A794*1\r\n"
                                  "34|Custom KUBE II*2\r\n"
                                  "35|Sewoo LK-TE202*2\r\n"
                                  "36|Rongta RP80*0\r\n";

} // namespace

InstallationReport initInstallation(bool demo)
{
    InstallationReport report;
    createDatabase("C:\\quorvane.MDB",
        { "CREATE TABLE quorvane (cod VARCHAR(10), unidad VARCHAR(1))",
            "INSERT INTO quorvane (cod, unidad) VALUES ('4', 'C')" },
        report);
    createDatabase("C:\\quorvane\\tpv\\QRVNSYS.MDB",
        { "CREATE TABLE con (ConTipo VARCHAR(1), ConServer VARCHAR(50), catalogo TEXT(20))",
            "INSERT INTO con (ConTipo, ConServer, catalogo) VALUES ('0', '', '')" },
        report);
    createDatabase("C:\\quorvane\\tpv\\wdb.mdb", {}, report);
    if (!demo)
        return report;

    createDatabase("C:\\quorvane\\tpv\\QRVN001.MDB",
        { "CREATE TABLE icierre (cierreCod VARCHAR(2), Nomtpv VARCHAR(40), telecomanda BIT)",
            "INSERT INTO icierre (cierreCod, Nomtpv, telecomanda) VALUES ('1', 'Barra', 0)",
            "INSERT INTO icierre (cierreCod, Nomtpv, telecomanda) VALUES ('2', 'Comedor', 0)",
            "INSERT INTO icierre (cierreCod, Nomtpv, telecomanda) VALUES ('3', 'Terraza', 0)",
            "INSERT INTO icierre (cierreCod, Nomtpv, telecomanda) VALUES ('5', 'PDA camareros', -1)",
            "CREATE TABLE PerfilEnvio (idperfil INT, Descripcion VARCHAR(50))",
            "INSERT INTO PerfilEnvio (idperfil, Descripcion) VALUES (1, 'Cocina')",
            "INSERT INTO PerfilEnvio (idperfil, Descripcion) VALUES (2, 'Barra y cocina')",
            "INSERT INTO PerfilEnvio (idperfil, Descripcion) VALUES (12, 'Postres')" },
        report);

    const auto path = db::drivePaths().resolve(kPrinterFilePath);
    if (std::filesystem::exists(*path)) {
        report.kept.push_back(std::string(kPrinterFilePath) + " (" + path->string() + ")");
    } else {
        std::filesystem::create_directories(path->parent_path());
        std::ofstream(*path, std::ios::binary) << kDemoPrinters;
        report.created.push_back(std::string(kPrinterFilePath) + " (" + path->string() + ")");
    }
    return report;
}

} // namespace tpv::data
