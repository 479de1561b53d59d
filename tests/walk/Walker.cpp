#include "walk/Walker.h"

#include "platform/hardware/Ports.h"
#include "walk/Inputs.h"
#include "walk/Messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <filesystem>

namespace tpv::test {
namespace {

bool visibleAndEnabled(const QWidget* w)
{
    return w->isVisible() && w->isEnabled();
}

} // namespace

Walker::Walker(Started& started, unsigned seed, bool typesCode)
    : m_started(started)
    , m_random(seed)
    , m_typesCode(typesCode)
    , m_nowhere(QString::fromStdString((started.drives.root() / "no-device").string()))
{
    mapPortsNowhere();
}

void Walker::mapPortsNowhere()
{
    for (const QString& key : hardware::portNames())
        hardware::mapPort(key, m_nowhere + QLatin1Char('/') + key);
}

QString Walker::text()
{
    // At the gate, the code now and then; elsewhere it is just a text.
    const QWidget* focus = QApplication::focusWidget();
    const bool atGate = focus && focus->objectName() == QLatin1String("txacceso");
    if (m_typesCode && m_random() % (atGate ? 2u : 20u) == 0)
        return QStringLiteral("kotw3");
    // In a code field, most often a code the installation has.
    if (focus && focus->objectName().startsWith(QLatin1String("txtCod")) && m_random() % 2 == 0) {
        static const QStringList codes = { QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
            QStringLiteral("5"), QStringLiteral("7"), QStringLiteral("9"), QStringLiteral("01"), QStringLiteral("40") };
        return codes[static_cast<qsizetype>(m_random() % codes.size())];
    }
    return kTexts[static_cast<qsizetype>(m_random() % kTexts.size())];
}

void Walker::run(int events)
{
    for (int i = 0; i < events && m_problem.empty(); ++i) {
        restartIfEnded();
        step(m_started.start->window.get());
        collectMessages();
    }
}

void Walker::restartIfEnded()
{
    if (m_started.start->window->isVisible())
        return;
    // The program ended: started again on the same files.
    ++m_restarts;
    m_started.start = std::make_unique<Launch>();
    m_started.start->window->show();
    m_started.start->window->activateWindow();
    [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(m_started.start->window.get());
    collectMessages();
}

void Walker::collectMessages()
{
    auto& messages = m_started.host().messages;
    for (const auto& m : messages) {
        m_said.push_back(m.text);
        if (m_problem.empty() && !isProgramMessage(m.text))
            m_problem = "event " + std::to_string(m_events) + ": a message that is not the program's own: " + m.text;
    }
    messages.clear();
}

void Walker::step(QWidget* top)
{
    ++m_events;
    m_started.host().dialogs = [this](QDialog& dialog) { driveDialog(dialog); };
    // The window in front has the keyboard, as it would on a desktop once
    // a dialog over it has closed.
    if (!top->isActiveWindow()) {
        top->activateWindow();
        QApplication::processEvents();
    }
    // What the operator can reach in the window in front.
    QList<QWidget*> reachable;
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (visibleAndEnabled(w) && w->window() == top
            && (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)
                || qobject_cast<QTableView*>(w)))
            reachable << w;
    }
    const auto kind = m_random() % 12;
    QWidget* focus = QApplication::focusWidget();
    if (kind == 11 && fillPanel(top)) {
        // done
    } else if (kind < 3 && focus && focus->window() == top) {
        key(focus); // where the keyboard is
    } else if (kind == 3) {
        // A mnemonic.
        const char letter = kAltLetters[m_random() % (sizeof kAltLetters - 1)];
        if (letter == 'S' && m_random() % 8 != 0)
            return; // Salir, now and then only
        QTest::keyClick(focus && focus->window() == top ? focus : top, letter, Qt::AltModifier);
    } else if (!reachable.isEmpty()) {
        onWidget(top, reachable[static_cast<qsizetype>(m_random() % reachable.size())]);
    }
    settle();
}

void Walker::settle()
{
    // A mnemonic or Enter presses a button the way a click looks: down for
    // a moment, then clicked from a timer. The walk waits for it, so that
    // the same seed makes the same walk whatever the machine's speed.
    const auto pressed = [] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            for (const QAbstractButton* button : top->findChildren<QAbstractButton*>()) {
                if (button->isDown())
                    return true;
            }
        }
        return false;
    };
    QApplication::processEvents();
    QDeadlineTimer deadline(2000);
    while (pressed() && !deadline.hasExpired())
        QTest::qWait(10);
}

void Walker::onWidget(QWidget* top, QWidget* w)
{
    if (auto* field = qobject_cast<QLineEdit*>(w)) {
        field->setFocus();
        if (m_random() % 3 == 0)
            field->clear();
        QWidget* typedInto = QApplication::focusWidget(); // a field may send the focus back
        if (typedInto && typedInto->window() == top)
            typeText(typedInto, text());
        // Typed, then most often Enter, which the record screens act on.
        QWidget* now = QApplication::focusWidget();
        if (now && now->window() == top && m_random() % 3 != 0)
            QTest::keyClick(now, Qt::Key_Return);
        else if (now && m_random() % 2 == 0)
            key(now);
    } else if (auto* list = qobject_cast<QComboBox*>(w)) {
        list->setFocus();
        if (list->isEditable() && m_random() % 2 == 0) {
            typeText(list, text());
        } else if (list->count() > 0) {
            // Chosen with the keyboard, as a click in the list does.
            QTest::keyClick(list, m_random() % 2 ? Qt::Key_Down : Qt::Key_Up);
        }
        if (m_random() % 2 == 0 && QApplication::focusWidget())
            key(QApplication::focusWidget());
    } else if (auto* table = qobject_cast<QTableView*>(w)) {
        if (table->model() && table->model()->rowCount() > 0) {
            const int row = static_cast<int>(m_random() % static_cast<unsigned>(table->model()->rowCount()));
            const int column = static_cast<int>(m_random() % static_cast<unsigned>(table->model()->columnCount()));
            const QRect cell = table->visualRect(table->model()->index(row, column));
            if (m_random() % 3 == 0)
                QTest::mouseClick(table->horizontalHeader()->viewport(), Qt::LeftButton, {},
                    QPoint(table->horizontalHeader()->sectionViewportPosition(column) + 2, 2));
            else if (m_random() % 2 == 0 && cell.isValid())
                QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
            else
                key(table);
        } else {
            key(table);
        }
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        if (endsProgram(button) && m_random() % 8 != 0)
            return;
        if (!pressSendsOutside(button))
            QTest::mouseClick(button, Qt::LeftButton);
    }
}

bool Walker::fillPanel(QWidget* top)
{
    QWidget* panel = nullptr;
    for (const char* name : { "frameImpresora", "frameConfig", "frameBascula" }) {
        auto* candidate = top->findChild<QWidget*>(QString::fromLatin1(name));
        if (candidate && candidate->isVisible())
            panel = candidate;
    }
    auto* save = top->findChild<QAbstractButton*>(QStringLiteral("cmdGuardar"));
    auto* remove = top->findChild<QAbstractButton*>(QStringLiteral("cmdEliminar"));
    if (!panel || !save || !remove)
        return false;
    QList<QWidget*> fields;
    for (QWidget* w : panel->findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w))
            fields << w;
    }
    // From top to bottom, left to right, as the form reads.
    std::sort(fields.begin(), fields.end(), [panel](QWidget* a, QWidget* b) {
        const QPoint pa = a->mapTo(panel, QPoint()), pb = b->mapTo(panel, QPoint());
        return std::pair(pa.y(), pa.x()) < std::pair(pb.y(), pb.x());
    });
    for (QWidget* w : fields) {
        if (!top->isVisible() || !panel->isVisible())
            return true;
        if (!visibleAndEnabled(w) || m_random() % 6 == 0)
            continue;
        w->setFocus();
        if (QApplication::focusWidget() != w)
            continue;
        if (auto* field = qobject_cast<QLineEdit*>(w)) {
            field->clear();
            typeText(field, text());
            if (QApplication::focusWidget() == field)
                QTest::keyClick(field, Qt::Key_Return);
        } else if (static_cast<QComboBox*>(w)->count() > 0) {
            QTest::keyClick(w, Qt::Key_Down);
        }
        collectMessages();
    }
    QAbstractButton* press = m_random() % 4 == 0 ? remove : save;
    if (visibleAndEnabled(press))
        QTest::mouseClick(press, Qt::LeftButton);
    return true;
}

void Walker::key(QWidget* w)
{
    Qt::Key k = kKeys[m_random() % std::size(kKeys)];
    // Escape ends the program from some fields: now and then only, so that
    // a walk gets somewhere.
    if (k == Qt::Key_Escape && m_random() % 8 != 0)
        k = Qt::Key_Return;
    if ((k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Space) && pressSendsOutside(w))
        return;
    QTest::keyClick(w, k);
}

bool Walker::endsProgram(const QWidget* w)
{
    return w->objectName() == QLatin1String("PushButton4");
}

bool Walker::pressSendsOutside(QWidget* w) const
{
    if (w->objectName() != QLatin1String("tryPrinterButton") && w->objectName() != QLatin1String("openDrawerButton"))
        return false;
    const auto* port = w->window()->findChild<QLineEdit*>(QStringLiteral("txtNomPuerto"));
    const auto to = hardware::destinationOf(port ? port->text() : QString());
    const auto* d = std::get_if<hardware::Destination>(&to);
    return d && d->kind == hardware::Destination::Kind::Network && d->host != QLatin1String("127.0.0.1");
}

void Walker::driveDialog(QDialog& dialog)
{
    ++m_dialogs;
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
        // A question of the program's own (restore this copy? import that
        // file?): answered either way, over another dialog too.
        const auto buttons = box->buttons();
        if (!buttons.isEmpty())
            buttons[static_cast<qsizetype>(m_random() % static_cast<unsigned>(buttons.size()))]->click();
        return;
    }
    if (m_depth > 0)
        return; // no dialog opens over another
    if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
        // A file chooser is the toolkit's own: a name in the walk's own
        // folder is chosen, or the chooser cancelled. A name of its own
        // each time, so that no question of the toolkit's comes up.
        if (m_random() % 2 == 0) {
            files->reject();
            return;
        }
        const auto folder = m_started.drives.root() / "papeles";
        std::filesystem::create_directories(folder);
        QString name = QString::fromStdString((folder / ("hoja-" + std::to_string(m_dialogs))).string());
        // A file to read: most often one the walk wrote before.
        std::vector<std::filesystem::path> written;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            written.push_back(entry.path());
        std::sort(written.begin(), written.end());
        if (files->acceptMode() == QFileDialog::AcceptOpen && !written.empty() && m_random() % 4 != 0)
            name = QString::fromStdString(written[m_random() % written.size()].string());
        files->selectFile(name);
        dialog.accept(); // the chooser's own accept, through the base class
        return;
    }
    ++m_depth;
    const int events = static_cast<int>(m_random() % 12u);
    for (int i = 0; i < events && dialog.isVisible(); ++i) {
        step(&dialog);
        collectMessages();
    }
    --m_depth;
    // The ports window may have mapped a name to a real device.
    mapPortsNowhere();
}

} // namespace tpv::test
