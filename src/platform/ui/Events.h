#pragma once

#include <functional>

class QAbstractButton;
class QWidget;

namespace tpv::ui {

/// The key, focus and mouse rules of the screens, as small event filters.
/// Every handler runs guarded (see Host.h).

/// Enter (and Tab, when tabToo) typed in the widget is swallowed: nothing
/// is inserted and the focus does not move by itself; the handler runs.
/// With a condition, only while it holds: otherwise the key goes on as usual.
void onEnter(QWidget* widget, std::function<void()> handler, bool tabToo = true, std::function<bool()> condition = {});

/// A key pressed in the widget (Escape, F1): swallowed, and the handler runs.
void onKey(QWidget* widget, int key, std::function<void()> handler);

/// A key that types a character (not Enter or Tab), before the widget
/// handles it.
void onCharacter(QWidget* widget, std::function<void()> handler);

/// A click on the button (by the mouse, the keyboard or a screen reader).
void onClicked(QAbstractButton* button, std::function<void()> handler);

/// A mouse button pressed on the widget, before its click.
void onMousePress(QWidget* widget, std::function<void()> handler);

/// A mouse click (button released over the widget).
void onMouseClick(QWidget* widget, std::function<void()> handler);

/// The keyboard conventions of every window and dialog of the program,
/// installed once on the application:
/// - Enter on a focused push button presses it, as a click does;
/// - Shift+F10 opens the context menu of the focused control, as the Menu
///   key does;
/// - Alt and a character that no enabled control's mnemonic takes does
///   nothing: it never types the character where the focus is.
void installKeyboardRules();

void onFocusIn(QWidget* widget, std::function<void()> handler);
void onFocusOut(QWidget* widget, std::function<void()> handler);

} // namespace tpv::ui
