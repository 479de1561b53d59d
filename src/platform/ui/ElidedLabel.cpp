#include "platform/ui/ElidedLabel.h"

#include <QAccessibleWidget>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>
#include <algorithm>

namespace tpv::ui {
namespace {

/// What a screen reader is told of the label: its value as its name, empty
/// when it shows nothing (Qt would name an empty label after the panel it
/// lies in), and what the value is as its description.
class Accessible final : public QAccessibleWidget {
public:
    explicit Accessible(QWidget* label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return static_cast<const QLabel*>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* accessibleFor(const QString& className, QObject* object)
{
    if (className == QLatin1String(ElidedLabel::staticMetaObject.className()) && object && object->isWidgetType())
        return new Accessible(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

ElidedLabel::ElidedLabel(QWidget* parent)
    : QLabel(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFor);
        return true;
    }();
    (void)installed;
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
