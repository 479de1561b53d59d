// The window at any font size: every caption shows whole, nothing lies
// over anything else, and the window keeps its arrangement.
#include "platform/ui/ElidedLabel.h"
#include "support/Started.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <gtest/gtest.h>

using namespace tpv;

namespace {

/// A font size for the life of the object.
class FontSize {
public:
    explicit FontSize(int points)
        : m_before(QApplication::font())
    {
        QFont font = m_before;
        font.setPointSize(points);
        QApplication::setFont(font);
    }
    ~FontSize() { QApplication::setFont(m_before); }
    FontSize(const FontSize&) = delete;
    FontSize& operator=(const FontSize&) = delete;

private:
    QFont m_before;
};

bool isControl(QWidget* w)
{
    if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
        return false;
    return qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w)
        || qobject_cast<QLineEdit*>(w);
}

/// Every control on view shows its whole text and lies over no other; the
/// working area holds them all (scrolled when the window is smaller than
/// it), the window fits its screen and the status bar shows in it.
void expectWhole(test::Started& s, const std::string& state)
{
    SCOPED_TRACE(state);
    QApplication::processEvents();
    QWidget* window = s.start->window.get();
    QWidget* area = s.find<QWidget>("centralwidget");
    EXPECT_TRUE(window->screen()->availableGeometry().contains(window->geometry()));
    auto* bar = s.find<QWidget>("estado");
    EXPECT_TRUE(window->rect().contains(QRect(bar->mapTo(window, QPoint()), bar->size())));
    const bool locked = s.find<QWidget>("frame_acceso")->isVisible();
    std::vector<std::pair<QWidget*, QRect>> shown;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || !isControl(w))
            continue;
        // Under the gate, what it covers is not on view.
        if (locked && !s.find<QWidget>("frame_acceso")->isAncestorOf(w) && !s.find<QWidget>("estado")->isAncestorOf(w))
            continue;
        // A value cut with "…" needs only the room of a few characters.
        const QSize hint = qobject_cast<ui::ElidedLabel*>(w) ? w->minimumSizeHint() : w->sizeHint();
        if (!qobject_cast<QLineEdit*>(w)) {
            EXPECT_GE(w->width(), hint.width()) << w->objectName().toStdString();
            EXPECT_GE(w->height(), hint.height()) << w->objectName().toStdString();
        }
        QWidget* holder = bar->isAncestorOf(w) ? window : area;
        EXPECT_TRUE(holder->rect().contains(QRect(w->mapTo(holder, QPoint()), w->size())))
            << w->objectName().toStdString();
        shown.emplace_back(w, QRect(w->mapTo(holder, QPoint()), w->size()));
    }
    for (QGroupBox* box : window->findChildren<QGroupBox*>()) {
        if (box->isVisible()) {
            EXPECT_GE(box->width(), box->minimumSizeHint().width()) << box->objectName().toStdString();
        }
    }
    // Within the working area, and within the status bar: the area scrolls
    // under the bar when the window is small.
    const auto together = [bar](QWidget* a, QWidget* b) { return bar->isAncestorOf(a) == bar->isAncestorOf(b); };
    for (std::size_t i = 0; i < shown.size(); ++i) {
        for (std::size_t k = i + 1; k < shown.size(); ++k) {
            if (!together(shown[i].first, shown[k].first))
                continue;
            EXPECT_FALSE(shown[i].second.intersects(shown[k].second))
                << shown[i].first->objectName().toStdString() << " and " << shown[k].first->objectName().toStdString();
        }
    }
    EXPECT_GT(shown.size(), 3u);
}

/// Every control that takes the keyboard is in view once it has the focus,
/// however small the window.
void expectReachable(test::Started& s, const std::string& state)
{
    SCOPED_TRACE(state);
    auto* scroll = qobject_cast<QScrollArea*>(s.start->window->centralWidget());
    ASSERT_NE(scroll, nullptr);
    QWidget* viewport = scroll->viewport();
    for (QWidget* w : s.find<QWidget>("centralwidget")->findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) || !isControl(w))
            continue;
        w->setFocus();
        QApplication::processEvents();
        // A field may send the focus back to the one it needs first.
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << w->objectName().toStdString();
        if (focus->width() > viewport->width() || focus->height() > viewport->height())
            continue;
        EXPECT_TRUE(viewport->rect().contains(QRect(focus->mapTo(viewport, QPoint()), focus->size())))
            << focus->objectName().toStdString();
    }
}

} // namespace

TEST(Layouts, EveryCaptionShowsWholeAtAnyFontSize)
{
    for (int points : { 9, 11, 13 }) {
        FontSize size(points);
        const std::string at = std::to_string(points) + " pt";
        test::Started s([](test::DriveRoot& d) {
            d.exec(test::kBusinessDb,
                "INSERT INTO icierre VALUES ('2', 'Comedor principal junto a la terraza', 0);"
                "INSERT INTO PerfilEnvio VALUES (77, 'Cocina caliente y cocina fría del segundo piso')");
        });
        // The window opens at its natural size for the font.
        s.start->window->restoreWindowGeometry();
        expectWhole(s, at + " locked");
        s.typeCode(QStringLiteral("kotw3"));
        expectWhole(s, at + " connection");
        s.click("cmdSiguiente");
        s.click("PushButton1");
        s.typeInto("txtCod", QStringLiteral("1"));
        QTest::keyClick(s.find<QWidget>("txtCod"), Qt::Key_Return);
        expectWhole(s, at + " printers");
        s.click("PushButton2");
        s.typeInto("txtCodTPV", QStringLiteral("2"));
        QTest::keyClick(s.find<QWidget>("txtCodTPV"), Qt::Key_Return);
        expectWhole(s, at + " terminals");
        s.click("PushButton3");
        expectWhole(s, at + " scales");

        // Made smaller by hand, the window keeps every caption whole and
        // every control within reach: the working area scrolls.
        s.start->window->resize(320, 240);
        QApplication::processEvents();
        EXPECT_LE(s.start->window->width(), 400);
        expectWhole(s, at + " shrunk");
        expectReachable(s, at + " shrunk, scales");
        s.click("PushButton2");
        expectReachable(s, at + " shrunk, terminals");
    }
}

TEST(Layouts, ALongValueNeverWidensTheWindow)
{
    const std::string longest(255, 'W');
    test::Started s([&](test::DriveRoot& d) {
        d.exec(test::kBusinessDb,
            "INSERT INTO icierre VALUES ('2', '" + std::string(200, 'N')
                + "', -1);"
                  "INSERT INTO PerfilEnvio VALUES (77, '"
                + std::string(200, 'P') + "')");
        d.file(test::kPrinterFile, "1|" + longest + "*0\r\n");
    });
    s.start->window->restoreWindowGeometry();
    s.openPanel("PushButton2");
    QApplication::processEvents();
    const QSize before = s.start->window->size();
    const int areaBefore = s.find<QWidget>("centralwidget")->width();
    s.typeInto("txtCodTPV", QStringLiteral("2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    s.typeInto("txtCodImp", QStringLiteral("1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(s.start->window->size(), before);
    EXPECT_EQ(s.find<QWidget>("centralwidget")->width(), areaBefore);
    // The whole value is still the label's, for a screen reader and the tooltip.
    EXPECT_EQ(s.find<QLabel>("lbDesImp")->text(), QString::fromStdString(longest));
    EXPECT_EQ(s.find<QLabel>("lbNomTPV")->text(), QString(40, QLatin1Char('N'))); // Nomtpv is VARCHAR(40)
    expectWhole(s, "a 255-character printer");

    // Closed and opened again, the window has the size it had.
    s.start->window->close();
    test::Started again;
    again.start->window->restoreWindowGeometry();
    EXPECT_EQ(again.start->window->size(), before);
}

TEST(Layouts, AKeptSizeAndPlaceOffTheScreenComeBackOntoIt)
{
    {
        test::Started s;
        s.start->window->restoreWindowGeometry();
        s.start->window->setGeometry(QRect(QPoint(9000, 7000), QSize(4000, 3000)));
        s.start->window->close();
    }
    test::Started again;
    again.start->window->restoreWindowGeometry();
    const QRect screen = again.start->window->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(again.start->window->geometry())) << again.start->window->geometry().x();
}

TEST(Layouts, TheWindowKeepsItsArrangementAtALargerFont)
{
    FontSize size(13);
    test::Started s;
    s.openPanel("PushButton2");
    auto at = [&](const char* name) {
        QWidget* w = s.find<QWidget>(name);
        return QRect(w->mapTo(s.start->window.get(), QPoint()), w->size());
    };
    // The navigation row above the panel, the commands below it.
    EXPECT_LE(at("PushButton1").bottom(), at("frameConfig").top());
    EXPECT_LE(at("frameConfig").bottom(), at("cmdGuardar").top());
    // Side by side as before.
    EXPECT_LT(at("PushButton1").right(), at("PushButton2").left());
    EXPECT_LT(at("cmdGuardar").right(), at("cmdEliminar").left());
    EXPECT_LT(at("cmbCajon").right(), at("cmbCajPuerto").left());
    EXPECT_LT(at("txtCodTPV").right(), at("lbNomTPV").left());
    // A label beside its field.
    EXPECT_LT(at("Label4").right(), at("txtCodTPV").left());
    EXPECT_LT(at("Label6").bottom(), at("Label7").top());
}

TEST(Layouts, TheWindowRemembersItsSizeAndPlace)
{
    QRect before;
    {
        test::Started s;
        s.start->window->restoreWindowGeometry();
        // Another size that the screen has room for.
        const QRect screen = s.start->window->screen()->availableGeometry();
        s.start->window->resize(screen.width() * 3 / 4, screen.height() * 3 / 4);
        before = s.start->window->geometry();
        s.start->window->close();
    }
    test::Started again;
    again.start->window->restoreWindowGeometry();
    EXPECT_EQ(again.start->window->size(), before.size());
}
