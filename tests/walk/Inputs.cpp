/*
 * Inputs for a walk over the window: a list of texts, a set of keys, the Alt letters, and
 * typeText, which sends a text to one widget key by key. typeText stops as soon as the widget is
 * hidden or loses the focus, so the rest of a text never lands in another widget.
 */
#include "walk/Inputs.h"

#include <QApplication>
#include <QTest>

namespace tpv::test {

// Covers the empty text, quotes, LIKE wildcards, a backslash, texts shaped like SQL, numbers with
// signs, decimals and exponents, port-like names, accented and non-Latin scripts, emoji, control
// characters and very long texts.
const QStringList kTexts = {
    QString(),
    QStringLiteral("'"),
    QStringLiteral("''"),
    QStringLiteral("\""),
    QStringLiteral("%"),
    QStringLiteral("_"),
    QStringLiteral("%_%"),
    QStringLiteral("\\"),
    QStringLiteral("x' OR '1'='1"),
    QStringLiteral("'; DROP TABLE printer; --"),
    QStringLiteral("1; DELETE FROM pconfig"),
    QStringLiteral("a;b=c{d}"),
    QStringLiteral("O'Neil"),
    QStringLiteral("1"),
    QStringLiteral("2"),
    QStringLiteral("5"),
    QStringLiteral("7"),
    QStringLiteral("9"),
    QStringLiteral("0"),
    QStringLiteral("10"),
    QStringLiteral("-1"),
    QStringLiteral("32768"),
    QStringLiteral("99999999999999999999"),
    QStringLiteral("1.5"),
    QStringLiteral("1e3"),
    QStringLiteral("COM1"),
    QStringLiteral("com3"),
    QStringLiteral("LPT1"),
    QStringLiteral("127.0.0.1:1"),
    QStringLiteral("/nonexistent/tty"),
    QStringLiteral("\\\\CAJA\\ticket"),
    QStringLiteral("Impresora de tickets térmica"),
    QStringLiteral("ñÑáéíóúü¿¡ç·"),
    QStringLiteral("中文打印机"),
    QStringLiteral("Ελληνικά"),
    QStringLiteral("😀🧾"),
    QString(QChar(0x01)) + QChar(0x1b) + QStringLiteral("@"),
    QStringLiteral("\t"),
    QString(300, QLatin1Char('x')),
    QString(5000, QChar(0x00F1)),
};

const Qt::Key kKeys[] = { Qt::Key_Return, Qt::Key_Enter, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Escape, Qt::Key_Space,
    Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End, Qt::Key_PageDown, Qt::Key_F1,
    Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_A, Qt::Key_1, Qt::Key_Percent, Qt::Key_Apostrophe };

// Eighteen letters, plus the terminating null that the header's size of 19 counts.
const char kAltLetters[] = "ABCDEGIMNPQRSTUVLX";

void typeText(QWidget* w, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\t')) {
            QTest::keyClick(w, Qt::Key_Tab);
        } else if (c == QChar(0x1b)) {
            QTest::keyClick(w, Qt::Key_Escape);
        } else if (c.unicode() >= 0x20 && c.unicode() < 0x7f) {
            QTest::keyClick(w, static_cast<char>(c.unicode()));
        } else {
            // A character outside the Basic Multilingual Plane is two UTF-16 units and is sent as
            // one event so the surrogate pair stays whole; the index then skips the second unit.
            const qsizetype length = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            const QString character = text.mid(i, length);
            QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, character, Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, character, Qt::NoModifier);
            i += length - 1;
        }
        // A key may have closed the window or moved the focus elsewhere.
        if (!w->isVisible() || QApplication::focusWidget() != w)
            return;
    }
}

} // namespace tpv::test
