#pragma once

#include "support/DriveRoot.h"
#include "support/Launch.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tpv::test {

/// A demo-like installation (embedded engine, three send profiles), started
/// with its window on view.
struct Started {
    DriveRoot drives;
    std::unique_ptr<Launch> start;

    explicit Started(const std::string& conTipo = "0", const std::string& server = "", const std::string& catalogo = "",
        const std::string& sqlDriver = "FreeTDS");

    /// The same installation, changed by prepare before the start.
    explicit Started(const std::function<void(DriveRoot&)>& prepare, const std::string& conTipo = "0",
        const std::string& server = "", const std::string& catalogo = "", const std::string& sqlDriver = "FreeTDS");

    template <typename W> W* find(const char* name) const { return start->find<W>(name); }
    RecordingHost& host() { return start->host; }

    void click(const char* button) { QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton); }

    /// Types the code into the gate and presses "Aceptar".
    void typeCode(const QString& code);

    /// Unlocked, the embedded engine confirmed, and the panel of a
    /// navigation button on view.
    void openPanel(const char* button);

    /// The widget that has the focus now, by name ("" when none).
    std::string focus() const;

    /// Puts the focus in a field as the operator does, then types where the
    /// focus went (a field may send it back to an earlier one).
    void typeInto(const char* field, const QString& text);

    /// A key typed in a widget, the focus put there first.
    void press(const char* widget, Qt::Key key);

    /// The texts of the messages shown so far, and forgets them.
    std::vector<std::string> said();
};

} // namespace tpv::test
