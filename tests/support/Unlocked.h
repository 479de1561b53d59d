#pragma once

#include "support/DriveRoot.h"
#include "support/StartUp.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace tpv::test {

/// A demo-like installation (embedded engine, three send profiles), started
/// with its window on view.
struct Started {
    DriveRoot drives;
    std::unique_ptr<StartUp> start;

    explicit Started(const std::string& conTipo = "0", const std::string& server = "", const std::string& catalogo = "",
        const std::string& sqlDriver = "FreeTDS")
        : Started({}, conTipo, server, catalogo, sqlDriver)
    {
    }

    /// The same installation, changed by prepare before the start.
    explicit Started(const std::function<void(DriveRoot&)>& prepare, const std::string& conTipo = "0",
        const std::string& server = "", const std::string& catalogo = "", const std::string& sqlDriver = "FreeTDS")
        : drives(sqlDriver)
    {
        drives.standard(conTipo, server, catalogo);
        drives.exec(
            kBusinessDb, "INSERT INTO PerfilEnvio VALUES (1, 'Cocina'), (2, 'Barra y cocina'), (12, 'Postres')");
        drives.file(kPrinterFile, "1|Epson TM-T20II*0\r\n");
        if (prepare)
            prepare(drives);
        start = std::make_unique<StartUp>();
        start->window->show();
        // Focus comes and goes only in the active window.
        start->window->activateWindow();
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(start->window.get());
    }

    template <typename W> W* find(const char* name) const { return start->find<W>(name); }
    RecordingHost& host() { return start->host; }

    void click(const char* button) { QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton); }

    /// Types the code into the gate and presses "Aceptar".
    void typeCode(const QString& code)
    {
        auto* field = find<QLineEdit>("txacceso");
        field->setFocus();
        QTest::keyClicks(field, code);
        click("btaceptar");
    }
};

} // namespace tpv::test
