#pragma once

#include <QGroupBox>

namespace tpv::ui {

/// One screen of the main window: a panel that a navigation button brings
/// into view, starting afresh each time.
class Screen : public QGroupBox {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Screen)

public:
    using QGroupBox::QGroupBox;

    /// What the navigation button does before the screen is shown: the
    /// screen afresh, what was typed and not saved forgotten.
    virtual void open() = 0;
    /// What it does once the screen is on view (the focus where work starts).
    virtual void shown() { }
};

} // namespace tpv::ui
