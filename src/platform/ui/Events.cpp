/*
 * Attaches small handlers to single widgets as event filters, plus one application-wide set of
 * keyboard rules. Each on* function except onClicked creates a Rule whose parent is the widget and
 * installs it as that widget's filter. The Rule tests its predicate on every event, runs the
 * handler through guarded, and then either consumes the event (Enter, named keys) or lets the
 * widget handle it too (characters, mouse, focus). onClicked uses the button's clicked signal
 * instead. KeyboardRules is created once by installKeyboardRules and filters every key press in
 * the application; Qt runs application filters before any widget's own filters.
 */
#include "platform/ui/Events.h"

#include "platform/ui/Host.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QWidget>

namespace tpv::ui {
namespace {

/// Runs a handler for the events a predicate picks; swallow says whether
/// the widget then still sees the event.
class Rule final : public QObject {
public:
    using Match = std::function<bool(QObject*, QEvent*)>;

    // Because the widget is the Rule's parent, Qt deletes the Rule with the widget, so the
    // callers' bare new needs no matching delete.
    Rule(QWidget* widget, Match match, std::function<void()> handler, bool swallow)
        : QObject(widget)
        , m_match(std::move(match))
        , m_handler(std::move(handler))
        , m_swallow(swallow)
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The Rule acts only on events of the widget it was made for. Anything else, or anything
        // the predicate rejects, goes on untouched.
        if (watched != parent() || !m_match(watched, event))
            return false;
        // guarded catches a program end or an error thrown by the handler, so neither escapes
        // through Qt's event dispatch.
        guarded(m_handler);
        // true consumes the event, so the widget never sees it; false lets the widget handle it
        // after the handler has run.
        return m_swallow;
    }

private:
    Match m_match;
    std::function<void()> m_handler;
    bool m_swallow;
};

bool isEnter(const QKeyEvent* key)
{
    // Key_Return is the main keyboard's key and Key_Enter the keypad's; both count as Enter.
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

void onEnter(QWidget* widget, std::function<void()> handler, bool tabToo, std::function<bool()> condition)
{
    new Rule(
        widget,
        [tabToo, condition = std::move(condition)](QObject*, QEvent* event) {
            if (event->type() != QEvent::KeyPress)
                return false;
            const auto* key = static_cast<QKeyEvent*>(event);
            // Tab counts only with no modifiers, so Ctrl+Tab and similar keep their usual meaning.
            // Enter is accepted with any modifier.
            const bool enterOrTab
                = isEnter(key) || (tabToo && key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier);
            // The condition is asked at each key press, not when the rule is made. When it is
            // false the key is not consumed and the widget handles it normally.
            return enterOrTab && (!condition || condition());
        },
        std::move(handler), true);
}

void onKey(QWidget* widget, int key, std::function<void()> handler)
{
    new Rule(
        widget,
        [key](QObject*, QEvent* event) {
            // Only the key code is compared, so the same key with Shift or Ctrl also runs the
            // handler and is consumed.
            return event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == key;
        },
        std::move(handler), true);
}

void onCharacter(QWidget* widget, std::function<void()> handler)
{
    new Rule(
        widget,
        [](QObject*, QEvent* event) {
            if (event->type() != QEvent::KeyPress)
                return false;
            const auto* key = static_cast<QKeyEvent*>(event);
            // A non-empty text marks a key that types something; Enter, Tab and Backtab are
            // excluded by their key codes.
            return !key->text().isEmpty() && !isEnter(key) && key->key() != Qt::Key_Tab
                && key->key() != Qt::Key_Backtab;
        },
        std::move(handler), false);
}

void onClicked(QAbstractButton* button, std::function<void()> handler)
{
    // The button is the connection's context object, so the connection goes away when the button
    // is destroyed.
    QObject::connect(button, &QAbstractButton::clicked, button, [handler = std::move(handler)] { guarded(handler); });
}

void onMousePress(QWidget* widget, std::function<void()> handler)
{
    // Any mouse button counts, not only the left one, and the press still reaches the widget.
    new Rule(
        widget, [](QObject*, QEvent* event) { return event->type() == QEvent::MouseButtonPress; }, std::move(handler),
        false);
}

void onMouseClick(QWidget* widget, std::function<void()> handler)
{
    new Rule(
        widget,
        [](QObject* watched, QEvent* event) {
            if (event->type() != QEvent::MouseButtonRelease)
                return false;
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // The release must fall inside the widget; pressing and then dragging off before
            // releasing runs nothing. position() is already in the widget's own coordinates.
            return static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint());
        },
        std::move(handler), false);
}

namespace {

class KeyboardRules final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The first widget a key reaches is the one it is typed in: each
        // rule takes the key there, so it never travels further up.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::KeyPress || !widget)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is removed so that keypad Enter counts as Enter with no modifiers.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (isEnter(key) && modifiers == Qt::NoModifier) {
            auto* button = qobject_cast<QPushButton*>(widget);
            // Anywhere but an enabled push button, the Enter key goes on to the widget and to its
            // own onEnter rules.
            if (!button || !button->isEnabled())
                return false;
            // click() emits clicked, so onClicked handlers run exactly as they do for a mouse
            // click.
            guarded([button] { button->click(); });
            return true;
        }
        if (key->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier) {
            openContextMenu(widget);
            return true;
        }
        // A mnemonic whose control is disabled (or that names none) reaches
        // the focused field as Alt and a character: swallowed, so that it
        // never types. AltGr compositions (@, €) arrive without Alt.
        if ((modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier) && !key->text().isEmpty()
            && key->text().at(0).isPrint())
            return true;
        return false;
    }

private:
    static void openContextMenu(QWidget* widget)
    {
        // Where a caret is, the menu opens there; elsewhere at the middle.
        const QVariant caret = widget->inputMethodQuery(Qt::ImCursorRectangle);
        // An invalid or null caret rectangle means the widget has no caret, so the widget's centre
        // is used.
        const QPoint at
            = caret.isValid() && !caret.toRect().isNull() ? caret.toRect().center() : widget->rect().center();
        // The event carries both the local point and its global equivalent, and is marked as
        // coming from the keyboard.
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &menu);
    }
};

} // namespace

void installKeyboardRules()
{
    // A static pointer makes repeated calls do nothing. The filter's parent is qApp, so it lasts
    // as long as the application does.
    static KeyboardRules* installed = nullptr;
    if (installed)
        return;
    installed = new KeyboardRules(qApp);
    qApp->installEventFilter(installed);
}

void onFocusIn(QWidget* widget, std::function<void()> handler)
{
    // Focus handlers do not consume the event, so the widget still updates its own focus state.
    new Rule(
        widget, [](QObject*, QEvent* event) { return event->type() == QEvent::FocusIn; }, std::move(handler), false);
}

void onFocusOut(QWidget* widget, std::function<void()> handler)
{
    new Rule(
        widget, [](QObject*, QEvent* event) { return event->type() == QEvent::FocusOut; }, std::move(handler), false);
}

} // namespace tpv::ui
