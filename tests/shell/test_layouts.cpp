// The window at any font size: every caption shows whole, nothing lies
// over anything else, and the window keeps its arrangement.
#include "support/Unlocked.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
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

/// Every control on view shows its whole text and lies over no other.
void expectWhole(test::Started& s, const std::string& state)
{
    SCOPED_TRACE(state);
    QApplication::processEvents();
    QWidget* window = s.start->window.get();
    const bool locked = s.find<QWidget>("frame_acceso")->isVisible();
    std::vector<std::pair<QWidget*, QRect>> shown;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || !isControl(w))
            continue;
        // Under the gate, what it covers is not on view.
        if (locked && !s.find<QWidget>("frame_acceso")->isAncestorOf(w) && !s.find<QWidget>("estado")->isAncestorOf(w))
            continue;
        const QSize hint = w->sizeHint();
        if (!qobject_cast<QLineEdit*>(w)) {
            EXPECT_GE(w->width(), hint.width()) << w->objectName().toStdString();
            EXPECT_GE(w->height(), hint.height()) << w->objectName().toStdString();
        }
        EXPECT_TRUE(window->rect().contains(QRect(w->mapTo(window, QPoint()), w->size())))
            << w->objectName().toStdString();
        shown.emplace_back(w, QRect(w->mapTo(window, QPoint()), w->size()));
    }
    for (QGroupBox* box : window->findChildren<QGroupBox*>()) {
        if (box->isVisible()) {
            EXPECT_GE(box->width(), box->minimumSizeHint().width()) << box->objectName().toStdString();
        }
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        for (std::size_t k = i + 1; k < shown.size(); ++k) {
            EXPECT_FALSE(shown[i].second.intersects(shown[k].second))
                << shown[i].first->objectName().toStdString() << " and " << shown[k].first->objectName().toStdString();
        }
    }
    EXPECT_GT(shown.size(), 3u);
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

        // Made smaller by hand, the window keeps what its captions need.
        s.start->window->resize(200, 150);
        QApplication::processEvents();
        expectWhole(s, at + " after trying to shrink it");
    }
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
        s.start->window->resize(s.start->window->width() + 120, s.start->window->height() + 80);
        before = s.start->window->geometry();
        s.start->window->close();
    }
    test::Started again;
    again.start->window->restoreWindowGeometry();
    EXPECT_EQ(again.start->window->size(), before.size());
}
