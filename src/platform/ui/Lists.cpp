/*
 * Sizes combo boxes and line edits from their font metrics, so their widths stay fixed whatever
 * text they hold.
 */
#include "platform/ui/Lists.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

namespace tpv::ui {

void fillList(QComboBox* list, const QStringList& entries, int selection)
{
    list->clear();
    list->addItems(entries);
    list->setCurrentIndex(selection);
}

void fitListToEntries(QComboBox* list, int characters)
{
    // The closed list's width depends on the given character count, not on its entries.
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->setMinimumContentsLength(characters);
    QAbstractItemView* view = list->view();
    // The widest entry's width plus the view's frame on both sides and room for a scroll bar.
    const int widest = view->sizeHintForColumn(0) + 2 * view->frameWidth()
        + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    const QScreen* screen = list->screen();
    // With no screen known, the open list is not capped.
    const int room = screen ? screen->availableGeometry().width() : widest;
    view->setMinimumWidth(std::min(widest, room));
}

void fitToDigits(QLineEdit* field, int digits)
{
    const QFontMetrics metrics = field->fontMetrics();
    const QMargins margins = field->textMargins();
    // Room for one more digit than asked, as the field's own caret needs.
    const int text = metrics.horizontalAdvance(QString(digits + 1, QLatin1Char('0')));
    QStyleOptionFrame option;
    option.initFrom(field);
    option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
    const QSize size = field->style()->sizeFromContents(
        QStyle::CT_LineEdit, &option, QSize(text + margins.left() + margins.right() + 4, metrics.height()), field);
    // A fixed width, so layouts can neither stretch nor shrink the field.
    field->setFixedWidth(size.width());
}

} // namespace tpv::ui
