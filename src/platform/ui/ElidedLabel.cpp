#include "platform/ui/ElidedLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>
#include <algorithm>

namespace tpv::ui {

ElidedLabel::ElidedLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

ElidedLabel::~ElidedLabel() = default;

void ElidedLabel::setReservedCharacters(int characters)
{
    m_reserved = characters;
    updateGeometry();
}

QSize ElidedLabel::sizeHint() const
{
    QSize size = QLabel::sizeHint();
    const QMargins margins = contentsMargins();
    const int frame = 2 * margin();
    size.setWidth(fontMetrics().averageCharWidth() * m_reserved + frame + margins.left() + margins.right());
    // As tall as a line of text, empty or not.
    size.setHeight(std::max(size.height(), fontMetrics().height() + frame + margins.top() + margins.bottom()));
    return size;
}

QSize ElidedLabel::minimumSizeHint() const
{
    // A few characters and the ellipsis: the layout may give it less than
    // the text needs, never less than that.
    QSize size = QLabel::minimumSizeHint();
    size.setWidth(std::min(size.width(), fontMetrics().averageCharWidth() * 4));
    return size;
}

bool ElidedLabel::isElided() const
{
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

void ElidedLabel::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    style()->drawItemText(&painter, area, QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
        isEnabled(), shown, foregroundRole());
}

bool ElidedLabel::event(QEvent* event)
{
    // The whole text as the tooltip, when the screen shows only part of it.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        if (isElided())
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

} // namespace tpv::ui
