#include "shell/WorkingArea.h"

#include <QApplication>

namespace tpv::shell {

WorkingArea::WorkingArea(QWidget* parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // The area itself is no stop of the keyboard: its controls are.
    setFocusPolicy(Qt::NoFocus);
    // A control reached by any means (a click, a mnemonic, the program
    // moving the focus) is brought into view, not only one reached by Tab.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && widget() && widget()->isAncestorOf(now))
            ensureWidgetVisible(now);
    });
}

WorkingArea::~WorkingArea() = default;

QSize WorkingArea::sizeHint() const
{
    // QScrollArea keeps its hint within a few dozen lines of text; the
    // window opens at the natural size of its screens when the screen
    // allows it.
    const int frame = 2 * frameWidth();
    return widget() ? widget()->sizeHint().expandedTo(widget()->minimumSizeHint()) + QSize(frame, frame)
                    : QScrollArea::sizeHint();
}

} // namespace tpv::shell
