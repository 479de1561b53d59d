/*
 * Lays out the main window's working area by role. Each widget handed in is wrapped in a
 * QWidgetItem and stored with its role and its place in twips. arrange() works out every item's
 * rectangle for a given width in four passes: navigation, panels, commands, then the gate.
 * sizeHint() and minimumSize() ask it for the natural size. setGeometry() applies the result,
 * keeps the command row at the bottom and stretches the gate over the area. place() only stores
 * new twips and invalidates, so the move shows at the next setGeometry().
 */
#include "shell/WindowLayout.h"

#include "platform/ui/Twips.h"

#include <QWidget>
#include <algorithm>

namespace tpv::shell {

WindowLayout::WindowLayout(QWidget* parent)
    : QLayout(parent)
{
}

// The layout owns every QLayoutItem still in m_items, both the ones it wrapped and the ones given
// to addItem(). Deleting a QWidgetItem leaves its widget alive.
WindowLayout::~WindowLayout()
{
    for (const Item& item : m_items)
        delete item.item;
}

void WindowLayout::setNavigation(QWidget* row)
{
    // addChildWidget() makes the row a child of the layout's widget before it is wrapped, so rows,
    // panels and gate all share one parent.
    addChildWidget(row);
    m_items.append({ new QWidgetItem(row), Item::Role::Navigation });
    invalidate();
}

void WindowLayout::setCommands(QWidget* row)
{
    addChildWidget(row);
    m_items.append({ new QWidgetItem(row), Item::Role::Commands });
    invalidate();
}

void WindowLayout::addPanel(QWidget* panel, int leftTwips, int topTwips)
{
    addChildWidget(panel);
    m_items.append({ new QWidgetItem(panel), Item::Role::Panel, leftTwips, topTwips });
    invalidate();
}

void WindowLayout::setGate(QWidget* gate, int leftTwips, int topTwips)
{
    addChildWidget(gate);
    m_items.append({ new QWidgetItem(gate), Item::Role::Gate, leftTwips, topTwips });
    invalidate();
}

void WindowLayout::place(QWidget* panel, int leftTwips, int topTwips)
{
    // Items are matched by widget. A widget the layout does not hold changes nothing. Navigation
    // and command rows store the twips but arrange() never reads them.
    for (Item& item : m_items) {
        if (item.item->widget() == panel) {
            item.leftTwips = leftTwips;
            item.topTwips = topTwips;
        }
    }
    invalidate();
}

void WindowLayout::addItem(QLayoutItem* item)
{
    // A widget added through QLayout::addWidget() arrives here as a panel at 0,0 twips, which puts
    // it just below the navigation row.
    m_items.append({ item, Item::Role::Panel });
    invalidate();
}

QLayoutItem* WindowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items[index].item : nullptr;
}

QLayoutItem* WindowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    // Removed from the list, the item belongs to the caller, and the destructor no longer deletes
    // it.
    QLayoutItem* item = m_items.takeAt(index).item;
    invalidate();
    return item;
}

int WindowLayout::count() const
{
    return static_cast<int>(m_items.size());
}

QSize WindowLayout::hintOf(const Item& item)
{
    // A hidden panel counts as much as a shown one: the window fits them all.
    if (QWidget* widget = item.item->widget())
        return widget->sizeHint().expandedTo(widget->minimumSizeHint());
    return item.item->sizeHint();
}

int WindowLayout::pixelsX(int twips) const
{
    // With no parent widget, the conversion assumes 96 dots per inch.
    return ui::twipsToPixels(twips, parentWidget() ? parentWidget()->logicalDpiX() : 96);
}

int WindowLayout::pixelsY(int twips) const
{
    return ui::twipsToPixels(twips, parentWidget() ? parentWidget()->logicalDpiY() : 96);
}

WindowLayout::Arrangement WindowLayout::arrange(int width) const
{
    const int margin = pixelsX(105); // the panels' own left margin
    // A negative spacing means none was set, so a 6-pixel gap is used instead.
    const int gap = spacing() >= 0 ? spacing() : 6;
    Arrangement a;
    a.geometries.resize(m_items.size());

    // The width: what the widest row needs, unless more is given.
    int natural = 0;
    for (const Item& item : m_items) {
        const QSize hint = hintOf(item);
        switch (item.role) {
        case Item::Role::Navigation:
        case Item::Role::Commands:
            natural = std::max(natural, hint.width() + 2 * margin);
            break;
        case Item::Role::Panel:
            // A panel needs its left offset, its own width and a right margin equal to the left
            // margin. A panel at 100 px with a 500 px hint and a 7 px margin needs 607 px.
            natural = std::max(natural, pixelsX(item.leftTwips) + hint.width() + margin);
            break;
        case Item::Role::Gate:
            // The gate needs its left offset twice, so its margin is the same on both sides.
            natural = std::max(natural, 2 * pixelsX(item.leftTwips) + hint.width());
            break;
        }
    }
    // A given width below the natural one is raised to it, so no row is ever squeezed. Width 0, as
    // sizeHint() passes, simply yields the natural width.
    const int areaWidth = std::max(width, natural);

    // Top to bottom: the navigation row, the panels below it, the commands.
    int navigationBottom = 0;
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i].role != Item::Role::Navigation)
            continue;
        const QSize hint = hintOf(m_items[i]);
        const int top = pixelsY(90);
        a.geometries[i] = QRect(margin, top, areaWidth - 2 * margin, hint.height());
        navigationBottom = std::max(navigationBottom, top + hint.height());
    }
    int panelsBottom = navigationBottom;
    for (int i = 0; i < m_items.size(); ++i) {
        const Item& item = m_items[i];
        if (item.role != Item::Role::Panel)
            continue;
        const QSize hint = hintOf(item);
        const int left = pixelsX(item.leftTwips);
        // A panel moves down only when the navigation row reaches past its own place. Placed at 60
        // px under a row ending at 70 px with a 6 px gap, its top becomes 76 px.
        const int top = std::max(pixelsY(item.topTwips), navigationBottom + gap);
        // The panel is stretched to the area's right margin, but never made narrower than its
        // hint.
        a.geometries[i] = QRect(left, top, std::max(hint.width(), areaWidth - left - margin), hint.height());
        panelsBottom = std::max(panelsBottom, top + hint.height());
    }
    int bottom = panelsBottom;
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i].role != Item::Role::Commands)
            continue;
        const QSize hint = hintOf(m_items[i]);
        // Commands go below the lowest panel, hidden ones included, so switching screens never
        // moves them.
        a.geometries[i] = QRect(margin, panelsBottom + gap, areaWidth - 2 * margin, hint.height());
        bottom = std::max(bottom, panelsBottom + gap + hint.height());
    }
    // The bottom margin equals the navigation row's top margin.
    bottom += pixelsY(90);
    for (int i = 0; i < m_items.size(); ++i) {
        const Item& item = m_items[i];
        if (item.role != Item::Role::Gate)
            continue;
        const int left = pixelsX(item.leftTwips);
        const int top = pixelsY(item.topTwips);
        // Below the gate there is as much room as at its left.
        bottom = std::max(bottom, top + hintOf(item).height() + left);
    }
    a.size = QSize(areaWidth, bottom);
    return a;
}

QSize WindowLayout::sizeHint() const
{
    return arrange(0).size;
}

QSize WindowLayout::minimumSize() const
{
    // Less than the natural size would cut some caption.
    return sizeHint();
}

void WindowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    Arrangement a = arrange(rect.width());
    // Given more height, the command row keeps to the bottom.
    const int extra = std::max(0, rect.height() - a.size.height());
    for (int i = 0; i < m_items.size(); ++i) {
        const Item& item = m_items[i];
        QRect g = a.geometries[i];
        if (item.role == Item::Role::Commands)
            g.translate(0, extra);
        // The gate is sized from the rectangle actually given, not the arranged width, so it
        // covers whatever the window shows.
        if (item.role == Item::Role::Gate) {
            const int left = pixelsX(item.leftTwips);
            const int top = pixelsY(item.topTwips);
            // Over everything, with the same margin on every side.
            g = QRect(left, top, rect.width() - 2 * left, rect.height() - top - left);
        }
        // Hidden panels too: each keeps its place for when it is shown.
        if (QWidget* widget = item.item->widget())
            widget->setGeometry(g.translated(rect.topLeft()));
        else
            item.item->setGeometry(g.translated(rect.topLeft()));
    }
}

} // namespace tpv::shell
