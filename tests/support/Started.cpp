/*
 * Builds a demo-like installation and starts the program with its window shown and active. It then
 * gives tests helpers to act as an operator: typing the gate code, opening a navigation panel,
 * typing into fields, pressing keys, and reading back the messages the host recorded. The first
 * constructor delegates to the second with no prepare step.
 */
#include "support/Started.h"

namespace tpv::test {

Started::Started(
    const std::string& conTipo, const std::string& server, const std::string& catalogo, const std::string& sqlDriver)
    : Started({}, conTipo, server, catalogo, sqlDriver)
{
}

Started::Started(const std::function<void(DriveRoot&)>& prepare, const std::string& conTipo, const std::string& server,
    const std::string& catalogo, const std::string& sqlDriver)
    : drives(sqlDriver)
{
    drives.standard(conTipo, server, catalogo);
    drives.exec(kBusinessDb, "INSERT INTO PerfilEnvio VALUES (1, 'Cocina'), (2, 'Barra y cocina'), (12, 'Postres')");
    drives.file(kPrinterFile, "1|Epson TM-T20II*0\r\n");
    // prepare runs after the standard rows and the printer file are written, so it can change them
    // before the program starts.
    if (prepare)
        prepare(drives);
    start = std::make_unique<Launch>();
    start->window->show();
    // Focus comes and goes only in the active window.
    start->window->activateWindow();
    [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(start->window.get());
}

void Started::typeCode(const QString& code)
{
    auto* field = find<QLineEdit>("txacceso");
    field->setFocus();
    QTest::keyClicks(field, code);
    click("btaceptar");
}

void Started::openPanel(const char* button)
{
    typeCode(QStringLiteral("kotw3"));
    click("cmdSiguiente");
    click(button);
}

std::string Started::focus() const
{
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName().toStdString() : std::string();
}

void Started::typeInto(const char* field, const QString& text)
{
    find<QWidget>(field)->setFocus();
    // Types into whatever holds the focus after setFocus, which may not be the named field.
    QTest::keyClicks(QApplication::focusWidget(), text);
}

void Started::press(const char* widget, Qt::Key key)
{
    find<QWidget>(widget)->setFocus();
    QTest::keyClick(find<QWidget>(widget), key);
}

std::vector<std::string> Started::said()
{
    std::vector<std::string> texts;
    for (const auto& m : host().messages)
        texts.push_back(m.text);
    // Cleared so that the next call returns only the messages shown since this one.
    host().messages.clear();
    return texts;
}

} // namespace tpv::test
