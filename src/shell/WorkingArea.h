#pragma once

#include <QScrollArea>

namespace tpv::shell {

/// The main window's working area, scrolled when the window is smaller
/// than its natural size (a small screen, a large font or scale): every
/// control stays reachable, and the one that takes the focus is scrolled
/// into view. Given the room, it asks for the whole natural size of what
/// it holds.
class WorkingArea final : public QScrollArea {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WorkingArea)

public:
    explicit WorkingArea(QWidget* parent = nullptr);
    ~WorkingArea() override;

    QSize sizeHint() const override;
};

} // namespace tpv::shell
