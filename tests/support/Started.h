#pragma once

#include "support/DriveRoot.h"
#include "support/Launch.h"

#include <QApplication>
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
    std::unique_ptr<Launch> start;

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
        start = std::make_unique<Launch>();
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

    /// Unlocked, the embedded engine confirmed, and the panel of a
    /// navigation button on view.
    void openPanel(const char* button)
    {
        typeCode(QStringLiteral("kotw3"));
        click("cmdSiguiente");
        click(button);
    }

    /// The widget that has the focus now, by name ("" when none).
    std::string focus() const
    {
        QWidget* w = QApplication::focusWidget();
        return w ? w->objectName().toStdString() : std::string();
    }

    /// Puts the focus in a field as the operator does, then types where the
    /// focus went (a field may send it back to an earlier one).
    void typeInto(const char* field, const QString& text)
    {
        find<QWidget>(field)->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), text);
    }

    /// A key typed in a widget, the focus put there first.
    void press(const char* widget, Qt::Key key)
    {
        find<QWidget>(widget)->setFocus();
        QTest::keyClick(find<QWidget>(widget), key);
    }

    /// The texts of the messages shown so far, and forgets them.
    std::vector<std::string> said()
    {
        std::vector<std::string> texts;
        for (const auto& m : host().messages)
            texts.push_back(m.text);
        host().messages.clear();
        return texts;
    }
};

} // namespace tpv::test
