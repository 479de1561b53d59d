#pragma once

#include <QLayout>
#include <QList>

namespace tpv::shell {

/// The arrangement of the main window's working area: the navigation row
/// at the top, the panels (one screen each, lying over one another) below
/// it, the command row at the bottom, and the access panel over all of
/// them. A panel placed by the program sits at its place, given in twips
/// from the top-left corner of the area, whenever the rows above leave
/// room for it; with a larger font it moves down as far as they need, and
/// it is as wide as the area allows. The area's natural size fits every
/// panel, shown or not, so that switching screens never resizes the window.
class WindowLayout final : public QLayout {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WindowLayout)

public:
    explicit WindowLayout(QWidget* parent);
    ~WindowLayout() override;

    void setNavigation(QWidget* row);
    void setCommands(QWidget* row);
    /// A panel, at its place in twips.
    void addPanel(QWidget* panel, int leftTwips, int topTwips);
    /// The access panel: it covers everything from its place in twips.
    void setGate(QWidget* gate, int leftTwips, int topTwips);
    /// Places a panel (or the gate) anew, in twips.
    void place(QWidget* panel, int leftTwips, int topTwips);

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Item {
        QLayoutItem* item;
        enum class Role { Navigation, Panel, Commands, Gate } role;
        int leftTwips = 0;
        int topTwips = 0;
    };
    struct Arrangement {
        QList<QRect> geometries; // per item
        QSize size;
    };
    /// Where everything goes in an area of the given width (0: the natural one).
    Arrangement arrange(int width) const;
    static QSize hintOf(const Item& item);
    int pixelsX(int twips) const;
    int pixelsY(int twips) const;

    QList<Item> m_items;
};

} // namespace tpv::shell
