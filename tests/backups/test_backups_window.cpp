// The overview's commands on the installation as a whole, driven as the
// operator does: the backups window chosen and confirmed from the keyboard
// brings back what was deleted; an export written and imported again
// through the file chooser; a bad document refused with where and why; an
// engine row changed by an import ends the program; a backup that cannot be
// made stops the first write with its message.
#include "data/Backups.h"
#include "data/Printers.h"
#include "data/Terminals.h"
#include "overview/OverviewPanel.h"
#include "support/Cli.h"
#include "support/Files.h"
#include "support/Started.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <fstream>
#include <gtest/gtest.h>

using namespace tpv;
namespace fs = std::filesystem;
using Rows = std::vector<std::vector<std::string>>;

namespace {

// Terminal 1 on printer 4, written at setup and again after the older copy is taken.
const char* const kTerminalOne
    = "INSERT INTO pconfig (pconfTpv, pconfCod, pconfPuerto, pconfCajon, pconflogo, pconfsiempre, Enviarsp, "
      "Suprcargos, agruparcargos, pconfidioma, idperfil) VALUES ('1', 4, 'COM1', '1', 0, 0, 0, 0, 0, '0', 1)";

/// Printers 1 and 4 and terminal 1, registered; started, not yet unlocked.
struct Shop : test::Started {
    // The base's lambda prepares the drive root before start-up: printers 1 and 4, and one row in
    // icierre of the business database.
    Shop()
        : test::Started([](test::DriveRoot& d) {
            d.file(test::kPrinterFile, "1|Epson TM-T20II*0\r\n4|Epson TM-T88IV*1\r\n");
            d.exec(test::kBusinessDb, "INSERT INTO icierre VALUES ('1', 'Barra', 0)");
        })
    {
        // Runs after the base constructor, so the terminal row is written into the system database
        // it left.
        drives.exec(test::kSystemDb, kTerminalOne);
    }

    data::AppContext& context() { return *start->context; }
    fs::path folder() const { return drives.path("C:\\quorvane\\tpv\\copias\\x").parent_path(); }
    /// The terminals the overview shows with a configuration.
    int terminalsShown()
    {
        // Counts the terminals the overview shows with a configuration, not every terminal it
        // lists.
        const auto& terminals = find<overview::OverviewPanel>("overviewPanel")->overview().terminals;
        return static_cast<int>(std::count_if(
            terminals.begin(), terminals.end(), [](const data::TerminalSummary& t) { return t.config.has_value(); }));
    }
    Rows rows(const std::string& query) const { return drives.rows(test::kSystemDb, query); }

    /// Unlocked, the connection confirmed, the overview on view.
    void overview()
    {
        // said drains the messages that unlocking produced, so a test reads only the messages of
        // its own actions.
        openPanel("overviewButton");
        said();
    }
};

/// The dialog in front, with the keyboard, as it is on a desktop.
void activate(QDialog& dialog)
{
    // Keys go to the focus widget of the active window, so the dialog is made active and the test
    // waits until it is.
    dialog.activateWindow();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
}

/// Presses Tab in the dialog until the named control has the focus.
void tabTo(QDialog& dialog, const char* name)
{
    // At most eight Tabs, stopping early if nothing has focus; the assertion after reports whether
    // the named control was reached.
    for (int i = 0; i < 8 && QApplication::focusWidget() && QApplication::focusWidget()->objectName() != name; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), dialog.findChild<QWidget*>(QString::fromLatin1(name)));
}

/// Answers a file chooser with a file, as typed in its name field.
void chooseFile(QDialog& dialog, const fs::path& file, int kind = 0)
{
    activate(dialog);
    // The reference cast throws std::bad_cast when the dialog is not a file chooser.
    auto& chooser = dynamic_cast<QFileDialog&>(dialog);
    // kind selects a name filter by index; the JSON export below uses index 1.
    chooser.selectNameFilter(chooser.nameFilters().at(kind));
    // The name field is found by its object name, which needs a chooser built from widgets.
    auto* name = chooser.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(name);
    name->setFocus();
    // Everything is selected first, so the typed path replaces any suggested name.
    name->selectAll();
    QTest::keyClicks(name, QString::fromStdString(file.string()));
    // Its button, from the keyboard: Open or Save, whichever it has.
    auto* buttons = chooser.findChild<QDialogButtonBox*>();
    ASSERT_TRUE(buttons);
    // A save chooser has a Save button, an open chooser an Open one.
    QPushButton* accept = buttons->button(QDialogButtonBox::Save) ? buttons->button(QDialogButtonBox::Save)
                                                                  : buttons->button(QDialogButtonBox::Open);
    accept->setFocus();
    QTest::keyClick(accept, Qt::Key_Return);
}

/// The confirmation box: "Cancelar" first, the action chosen with Tab and
/// Enter.
void confirm(QDialog& box)
{
    // The box opens with focus on cancelButton, so Return alone cancels; one Tab to confirmButton
    // is the action.
    ASSERT_EQ(box.objectName(), QStringLiteral("confirmBox"));
    activate(box);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("cancelButton"));
    tabTo(box, "confirmButton");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

} // namespace

TEST(BackupsWindow, TheRunsBackupChosenAndConfirmedFromTheKeyboardBringsBackADeletedPrinterAndTerminal)
{
    Shop s;
    // A copy of another day, without the terminal.
    fs::create_directories(s.folder());
    // A copy dated 30 hours back, named by backupName, so the list has two entries.
    const fs::path older = s.folder() / data::backupName(std::chrono::system_clock::now() - std::chrono::hours(30), 0);
    // The rows are deleted, copied and written back, so the older copy holds no terminal while the
    // live database keeps terminal 1.
    s.drives.exec(test::kSystemDb, "DELETE FROM pconfig");
    fs::copy_file(s.drives.path(test::kSystemDb), older);
    s.drives.exec(test::kSystemDb, kTerminalOne);

    s.overview(); // the confirmation wrote the engine row: the run's copy is made
    ASSERT_FALSE(s.context().runBackup.empty());
    data::removePrinter(s.context().cnSistema, "4");
    data::removeTerminalConfig(s.context().cnSistema, "1");
    // Refreshes the overview, so it shows the deletions.
    s.click("overviewButton");
    ASSERT_EQ(s.terminalsShown(), 0);

    std::vector<QString> changesSeen;
    // Called for each dialog the program opens: first the backups window, then the confirmation
    // its restore asks for.
    s.host().dialogs = [&](QDialog& dialog) {
        if (dialog.objectName() == QLatin1String("confirmBox")) {
            EXPECT_TRUE(dynamic_cast<QMessageBox&>(dialog).informativeText().contains(
                QStringLiteral("Terminales (pconfig): añadidos 1 (1)")));
            confirm(dialog);
            return;
        }
        activate(dialog);
        auto* list = dialog.findChild<QTableWidget*>(QStringLiteral("backupList"));
        auto* changes = dialog.findChild<QPlainTextEdit*>(QStringLiteral("changesView"));
        // Two rows: the run's copy and the older one.
        ASSERT_EQ(list->rowCount(), 2);
        // Newest first: the date, the size, what it holds.
        EXPECT_TRUE(list->item(0, 0)->text().contains(QLatin1Char('/'))) << list->item(0, 0)->text().toStdString();
        EXPECT_TRUE(list->item(0, 1)->text().endsWith(QLatin1String("B"))) << list->item(0, 1)->text().toStdString();
        const QStringList holds { list->item(0, 2)->text(), list->item(0, 3)->text(), list->item(0, 4)->text() };
        // Column 3 counts terminal rows: 1 in the run's copy and 0 in the older one.
        EXPECT_EQ(holds, (QStringList { "2", "1", "0" }));
        EXPECT_EQ(list->item(1, 3)->text(), QStringLiteral("0"));

        list->setFocus();
        // The changes view is read on the first row, after Down and after Up; the third reading
        // must equal the first.
        changesSeen.push_back(changes->toPlainText());
        QTest::keyClick(list, Qt::Key_Down);
        changesSeen.push_back(changes->toPlainText());
        QTest::keyClick(list, Qt::Key_Up);
        changesSeen.push_back(changes->toPlainText());
        tabTo(dialog, "restoreButton");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    };
    s.click("backupsButton");
    ASSERT_EQ(changesSeen.size(), 3u);
    EXPECT_TRUE(changesSeen[0].contains(QStringLiteral("Impresoras (printer): añadidas 1 (4)")));
    EXPECT_TRUE(changesSeen[0].contains(QStringLiteral("Terminales (pconfig): añadidos 1 (1)")));
    // The older copy lacks the terminal, as the live database now does, so no terminal change is
    // listed.
    EXPECT_TRUE(changesSeen[1].contains(QStringLiteral("Terminales (pconfig): sin cambios.")));
    EXPECT_EQ(changesSeen[2], changesSeen[0]);

    const auto said = s.said();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].rfind("Se ha restaurado la copia del ", 0), 0u) << said[0];
    EXPECT_TRUE(data::findPrinter(s.context().cnSistema, "4"));
    EXPECT_EQ(s.rows("SELECT pconfTpv, pconfCod FROM pconfig"), (Rows { { "1", "4" } }));
    EXPECT_EQ(s.terminalsShown(), 1) << "the overview shows the rows restored";
    // The database as it was before the restore is a copy of its own.
    EXPECT_EQ(data::listBackups().size(), 3u);
}

TEST(BackupsWindow, AnExportWrittenThroughTheFileChooserImportsBackWhatChangedSince)
{
    Shop s;
    s.overview();
    const fs::path file = s.drives.root() / "tienda.json";
    // Filter index 1 in the chooser; the export writes tienda.json under the test root.
    s.host().dialogs = [&](QDialog& dialog) { chooseFile(dialog, file, 1); };
    s.click("exportButton");
    EXPECT_EQ(s.said(), std::vector<std::string> { "Se ha exportado la configuración en " + file.string() });
    // The export marks itself as a full catalogue.
    ASSERT_TRUE(test::bytesOf(file).find("\"catalogoCompleto\": true") != std::string::npos) << test::bytesOf(file);

    data::removeTerminalConfig(s.context().cnSistema, "1");
    // Printer 4 changed to "Otra" and type 0, so the import must change description and type back.
    data::savePrinter(s.context().cnSistema, "4", "Otra", 0);
    s.click("overviewButton");
    ASSERT_EQ(s.terminalsShown(), 0);
    QString detail;
    s.host().dialogs = [&](QDialog& dialog) {
        if (dialog.objectName() == QLatin1String("confirmBox")) {
            detail = dynamic_cast<QMessageBox&>(dialog).informativeText();
            confirm(dialog);
        } else {
            chooseFile(dialog, file);
        }
    };
    s.click("importButton");
    EXPECT_TRUE(detail.contains(QStringLiteral("Impresoras (printer): añadidas 0; cambiadas 1 (4: prnDes, prnTipo)")))
        << detail.toStdString();
    EXPECT_TRUE(detail.contains(QStringLiteral("Terminales (pconfig): añadidos 1 (1)"))) << detail.toStdString();
    const auto said = s.said();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].rfind("Se ha importado la configuración de " + file.string() + ".", 0), 0u) << said[0];
    EXPECT_EQ(s.terminalsShown(), 1);
    EXPECT_EQ(s.rows("SELECT prnDes, prnTipo FROM printer WHERE prnCod = 4"), (Rows { { "Epson TM-T88IV", "1" } }));
    EXPECT_FALSE(s.host().ended);

    // Cancelled at the question: nothing written.
    data::removeTerminalConfig(s.context().cnSistema, "1");
    // Return on the focused cancelButton declines the import.
    s.host().dialogs = [&](QDialog& dialog) {
        if (dialog.objectName() == QLatin1String("confirmBox")) {
            activate(dialog);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        } else
            chooseFile(dialog, file);
    };
    s.click("importButton");
    // pconfig stays empty: the terminal removed above was not brought back.
    EXPECT_TRUE(s.rows("SELECT * FROM pconfig").empty());
    EXPECT_TRUE(s.said().empty());
}

TEST(BackupsWindow, ABadDocumentIsRefusedWithWhereAndWhyAndAnEngineRowImportedEndsTheProgram)
{
    Shop s;
    s.overview();
    const fs::path file = s.drives.root() / "tienda.json";
    s.host().dialogs = [&](QDialog& dialog) { chooseFile(dialog, file); };
    s.click("exportButton");
    s.said();
    std::string document = test::bytesOf(file);
    const std::string good = document;

    // Replaces the 15 characters of "pconfTpv": "1" with a terminal code of 10, which the import
    // must refuse by its JSON path.
    document.replace(document.find("\"pconfTpv\": \"1\""), 15, "\"pconfTpv\": \"10\"");
    std::ofstream(file) << document;
    // The database bytes are kept, so it can be proved that the refused import changed nothing.
    const std::string before = test::bytesOf(s.drives.path(test::kSystemDb));
    s.click("importButton");
    const auto messages = s.host().messages;
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, ui::Icon::Critical);
    EXPECT_TRUE(test::has(messages[0].text, "No se importa " + file.string() + ": no se ha cambiado nada."));
    EXPECT_TRUE(test::has(messages[0].text, "/terminales/0/pconfTpv: rango válido para el código de TPV"))
        << messages[0].text;
    EXPECT_EQ(test::bytesOf(s.drives.path(test::kSystemDb)), before);
    s.said();

    document = good;
    // Replaces the 14 characters of "ConTipo": "0" with "1", so the import changes the engine row.
    document.replace(document.find("\"ConTipo\": \"0\""), 14, "\"ConTipo\": \"1\"");
    std::ofstream(file) << document;
    s.host().dialogs = [&](QDialog& dialog) {
        if (dialog.objectName() == QLatin1String("confirmBox"))
            confirm(dialog);
        else
            chooseFile(dialog, file);
    };
    s.click("importButton");
    const auto said = s.said();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_TRUE(test::has(said[0], "El motor de datos ha cambiado: la aplicación se cerrará")) << said[0];
    // The program ends with code 0 and its window closes; the new engine value is in the con
    // table.
    EXPECT_EQ(s.host().ended, 0);
    EXPECT_FALSE(s.start->window->isVisible());
    EXPECT_EQ(s.rows("SELECT ConTipo FROM con"), (Rows { { "1" } }));
}

TEST(BackupsWindow, ABackupThatCannotBeMadeStopsTheConfirmationWithItsMessage)
{
    Shop s;
    // A file in the backup folder's place makes the copy fail; confirming the connection writes
    // the engine row, the run's first write.
    std::ofstream(s.folder()) << "no soy una carpeta\n";
    const Rows engine = s.rows("SELECT * FROM con");
    s.typeCode(QStringLiteral("kotw3"));
    s.click("cmdSiguiente");
    const auto said = s.said();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_TRUE(test::has(said[0],
        "No se ha guardado el cambio: antes del primer cambio, la aplicación copia la base "
        "de datos del sistema en C:\\quorvane\\tpv\\copias\\"))
        << said[0];
    EXPECT_TRUE(test::has(said[0], "en el camino hay un archivo donde debería haber una carpeta")) << said[0];
    // The overview stays locked and the engine row is unchanged, because the write stopped.
    EXPECT_FALSE(s.find<QPushButton>("overviewButton")->isEnabled());
    EXPECT_EQ(s.rows("SELECT * FROM con"), engine);
}
