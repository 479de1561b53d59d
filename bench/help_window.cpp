// The compatible-printers window with a catalogue of 10,000 printers: from
// F1 to the filled grid on screen, and a heading click re-sorted, each
// alternating run by run with its floor (an empty dialog with an empty grid
// shown; the same rows handed to the grid without a query).
#include "data/CompatiblePrinters.h"
#include "help/AyudaPrinter.h"
#include "help/CompatiblePrintersModel.h"
#include "platform/db/Providers.h"
#include "platform/ui/Host.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sqlite3.h>
#include <string>
#include <vector>

using namespace tpv;

namespace {

// Sorts a copy and takes the element at size/2, which for an even count is the upper of the two
// middle values (4 runs give index 2); runs is at least 1, so the vector is never empty.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Codes count up while descriptions count down (code 1 gets model printers-1), so ordering by
// description reverses the code order and a heading click really moves rows; prnTipo cycles
// through 0, 1 and 2.
void layOut(const std::filesystem::path& root, int printers)
{
    const auto tpv = root / "c/quorvane/tpv";
    std::filesystem::create_directories(tpv);
    sqlite3* db = nullptr;
    sqlite3_open((tpv / "QRVNSYS.MDB").c_str(), &db);
    // BEGIN and COMMIT make the 10,000 inserts one transaction instead of one transaction per
    // statement.
    std::string sql = "PRAGMA user_version = 1; BEGIN; CREATE TABLE printer (prnCod INT, prnDes VARCHAR(255), "
                      "prnTipo VARCHAR(1));";
    for (int i = 1; i <= printers; ++i)
        sql += "INSERT INTO printer VALUES (" + std::to_string(i) + ", 'Impresora de tickets modelo "
            + std::to_string(printers - i) + "', '" + std::to_string(i % 3) + "');";
    sql += "COMMIT;";
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

/// Shown and painted: the time a person waits for.
void onScreen(QWidget& w)
{
    w.show();
    [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(&w);
    QApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // A non-numeric first argument gives 0 from atoi, which max raises to 1; without an argument
    // there are 15 runs.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const auto root = std::filesystem::temp_directory_path() / "tpvconf-bench-help";
    // Clears what an earlier run may have left, so layOut starts from an empty folder.
    std::filesystem::remove_all(root);
    layOut(root, 10000);
    db::ProviderSettings settings;
    settings.driveRoot = root;
    // The providers take their drive root from the temporary folder that layOut has just filled.
    db::configureProviders(settings);
    ui::ConsoleHost console;
    ui::setHost(&console);

    std::vector<double> floorOpen, open, floorSort, sort;
    for (int run = 0; run < runs; ++run) {
        {
            QElapsedTimer timer;
            timer.start();
            // The floor dialog and its grid are destroyed at the end of this block, before the
            // real window is built.
            QDialog dialog;
            auto* grid = new QTableView(&dialog);
            (new QVBoxLayout(&dialog))->addWidget(grid);
            dialog.resize(560, 420);
            onScreen(dialog);
            floorOpen.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
        {
            QElapsedTimer timer;
            timer.start();
            help::AyudaPrinter window;
            window.activar(QStringLiteral("0"), QString());
            onScreen(window);
            open.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);

            auto* header = window.findChild<QTableView*>(QStringLiteral("gayu"))->horizontalHeader();
            timer.restart();
            // The signal is emitted directly rather than through a mouse click, and one
            // processEvents pass then lets the re-sort paint.
            emit header->sectionClicked(1);
            QApplication::processEvents();
            sort.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);

            // The floor of a re-sort: the grid given the same rows again,
            // without a query.
            auto* model = qobject_cast<help::CompatiblePrintersModel*>(
                window.findChild<QTableView*>(QStringLiteral("gayu"))->model());
            std::vector<data::CompatiblePrinter> rows;
            // Every row is copied out before the timer restarts, so the copying is left out of the
            // floor figure.
            for (int r = 0; r < model->rowCount(); ++r)
                rows.push_back(model->row(r));
            timer.restart();
            // The model gets back rows it already holds, so this times only the model reset and
            // the repaint.
            model->setRows(std::move(rows));
            QApplication::processEvents();
            floorSort.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
    }
    // The temporary installation is removed before the figures are printed.
    std::filesystem::remove_all(root);
    std::printf("%-56s %9s\n", "figure (median of runs, 10,000 printers)", "ms");
    std::printf("%-56s %9.1f\n", "floor: empty dialog with a grid, shown", median(floorOpen));
    std::printf("%-56s %9.1f   target < 200\n", "F1 to the filled grid, shown", median(open));
    std::printf("%-56s %9.1f\n", "floor: the same rows handed to the grid again", median(floorSort));
    std::printf("%-56s %9.1f   target < 50\n", "heading click, re-sorted and shown", median(sort));
    return 0;
}
