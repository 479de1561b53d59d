#pragma once

#include <QLabel>

namespace tpv::ui {

/// A one-line label for a value that comes from the data (a name, a
/// description, a result): it asks for the same width whatever its text,
/// so that no value ever widens its window. What does not fit is cut with
/// "…" on the screen; the whole text stays the label's text, read out by
/// screen readers and shown as its tooltip.
class ElidedLabel final : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ElidedLabel)

public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    ~ElidedLabel() override;

    /// The width the label asks for, in average characters of its font.
    int reservedCharacters() const { return m_reserved; }
    void setReservedCharacters(int characters);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    /// Whether the text is cut on the screen at the label's present width.
    bool isElided() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    int m_reserved = 40;
};

} // namespace tpv::ui
