// The overview of an installation with its nine terminals configured and a
// catalogue of 10^6 printers: from the click on "Resumen" to the tables
// filled and painted, alternating run by run with the click on "Terminales"
// to its screen painted, the screen it stands beside.
//
//   overview [RUNS]
#include "app/Startup.h"
#include "data/AppContext.h"
#include "data/Schema.h"
#include "platform/db/Providers.h"
#include "platform/net/Discovery.h"
#include "platform/ui/Host.h"
#include "shell/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sqlite3.h>
#include <string>
#include <vector>

using namespace tpv;

namespace {

// Sorts a copy and takes the element at size/2, the upper middle value when the count is even;
// runs is at least 1.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// sqlite3_open creates the file when it is absent. Any failure prints SQLite's message and exits
// with 1, so no timing runs on a half-built installation.
void exec(const std::filesystem::path& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "overview: %s\n", error);
        std::exit(1);
    }
    sqlite3_close(db);
}

// Writes three databases: quorvane.MDB at the root of drive c, and the system (QRVNSYS) and
// business (QRVN001) databases in c/quorvane/tpv.
void layOut(const std::filesystem::path& root)
{
    const auto tpv = root / "c/quorvane/tpv";
    std::filesystem::create_directories(tpv);
    exec(root / "c/quorvane.MDB",
        "CREATE TABLE quorvane (cod VARCHAR(10), unidad VARCHAR(1)); INSERT INTO quorvane VALUES ('4', 'C');");
    // The recursive CTE generates codes 1 to 1,000,000 inside SQLite in one statement, so no SQL
    // text is built per printer.
    std::string system = "BEGIN; CREATE TABLE con (ConTipo VARCHAR(1), ConServer VARCHAR(50), catalogo TEXT(20));"
                         "INSERT INTO con VALUES ('0', '', '');"
                         "CREATE TABLE printer (prnCod INT, prnDes VARCHAR(255), prnTipo VARCHAR(1));"
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) "
                         "INSERT INTO printer SELECT i, 'Impresora de tickets modelo ' || i, i % 3 FROM n;";
    // pconfig is created from the program's own schema statements, so the twelve values in each
    // insert below must match the columns those statements give.
    system += std::string(data::kCreatePconfig) + ";" + data::kAddAgruparcargos + ";" + data::kAddIdperfil + ";";
    std::string business = "CREATE TABLE icierre (cierreCod VARCHAR(2), Nomtpv VARCHAR(40), telecomanda BIT);"
                           "CREATE TABLE PerfilEnvio (idperfil INT, Descripcion VARCHAR(50));"
                           "INSERT INTO PerfilEnvio VALUES (1, 'Cocina');";
    for (int t = 1; t <= 9; ++t) {
        const std::string code = std::to_string(t);
        // Printers spread over the catalogue, on network printers: nothing
        // is sent to them, and no device is asked after.
        system += "INSERT INTO pconfig VALUES ('" + code + "', " + std::to_string(t * 111111) + ", '127.0.0.1:91"
            + std::to_string(t) + "0', '1', NULL, -1, 0, '0', -1, 0, -1, " + std::to_string(t % 2) + ");";
        business += "INSERT INTO icierre VALUES ('" + code + "', 'Terminal " + code + "', 0);";
    }
    // The scale table is created but left with no rows.
    system += "CREATE TABLE bascula (BasCod INT,BasCom INT,BasVel INT,BasBd  INT,BasPar VARCHAR(1),BasStop INT);"
              "COMMIT;";
    exec(tpv / "QRVNSYS.MDB", system);
    exec(tpv / "QRVN001.MDB", business);
}

/// A click, and the time until its screen is painted.
double clicked(QPushButton* button)
{
    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // A non-numeric first argument gives 0 from atoi, which max raises to 1; without an argument
    // there are 31 runs.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 31;
    const auto root = std::filesystem::temp_directory_path() / "tpvconf-bench-overview";
    std::filesystem::remove_all(root);
    layOut(root);
    db::ProviderSettings settings;
    settings.driveRoot = root;
    db::configureProviders(settings);
    ui::ConsoleHost console;
    ui::setHost(&console);

    data::AppContext context;
    shell::MainWindow window(context);
    {
        net::Discovery discovery({ net::BrowseTarget { "127.0.0.1", 1434 } });
        app::Startup startup(context, &window, &discovery);
        startup.run();
    }
    window.show();
    [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(&window);
    // The access code and the two clicks that follow run once, before any timing, so their cost
    // stays out of the figures.
    auto* code = window.findChild<QLineEdit*>(QStringLiteral("txacceso"));
    code->setFocus();
    QTest::keyClicks(code, QStringLiteral("kotw3"));
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("btaceptar")), Qt::LeftButton);
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdSiguiente")), Qt::LeftButton);
    auto* overview = window.findChild<QPushButton*>(QStringLiteral("overviewButton"));
    auto* terminals = window.findChild<QPushButton*>(QStringLiteral("PushButton2"));

    std::vector<double> toTerminals, toOverview;
    // Each run clicks Terminales and then Resumen, so every timed click switches away from the
    // other screen.
    for (int run = 0; run < runs; ++run) {
        toTerminals.push_back(clicked(terminals));
        toOverview.push_back(clicked(overview));
    }
    // What was timed is what was meant: the overview on view with its
    // nine terminals, their printers found.
    const auto* table = window.findChild<QTableWidget*>(QStringLiteral("terminalTable"));
    // row 8 is terminal 9, and column 2 must show its printer code followed by the description
    // generated for 999999. On failure the program returns 1 before printing, and the temporary
    // folder is left in place.
    if (!table || !table->isVisible() || table->rowCount() != 9
        || table->item(8, 2)->text() != QStringLiteral("999999 Impresora de tickets modelo 999999")) {
        std::fprintf(stderr, "overview: the overview is not on view with its nine terminals\n");
        return 1;
    }
    // The installation is removed only after the check has passed.
    std::filesystem::remove_all(root);
    std::printf("%-64s %9s\n", "figure (median of runs, 9 terminals, 10^6 printers)", "ms");
    std::printf("%-64s %9.1f\n", "\"Terminales\" clicked, its screen shown", median(toTerminals));
    std::printf(
        "%-64s %9.1f   target <= 100\n", "\"Resumen\" clicked, the overview read and shown", median(toOverview));
    return 0;
}
