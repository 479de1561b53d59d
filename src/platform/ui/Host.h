#pragma once

#include <QString>
#include <cstdio>
#include <functional>
#include <string>

class QDialog;

namespace tpv::ui {

enum class Icon { None, Information, Critical };

/// Thrown by Host::end: the program stops where it stands, and the status
/// reaches the start of the program or the handler guard.
struct ProgramEnded {
    int status;
};

/// Everything modal the screens do and the end of the program go through
/// the host, so that tests answer and record them instead of blocking.
class Host {
public:
    virtual ~Host() = default;

    /// A modal message box with one OK button; an empty title shows the
    /// application's title. Written to the trace before it is shown. A
    /// detail, for whoever looks after the installation, goes into the
    /// box's detailed text and to standard error.
    void message(const QString& text, const QString& title = {}, Icon icon = Icon::None, const QString& detail = {});

    /// Ends the program with the given status; never returns.
    [[noreturn]] void end(int status);

    /// Runs a modal dialog to its end and returns its result
    /// (QDialog::Accepted or QDialog::Rejected).
    int exec(QDialog& dialog) { return run(dialog); }

protected:
    virtual void show(const QString& text, const QString& title, Icon icon, const QString& detail) = 0;
    virtual int run(QDialog& dialog) = 0;
    /// Told of the end before it happens.
    virtual void ending(int /*status*/) { }
};

Host& host();
void setHost(Host* host);

/// The title of message boxes that have none of their own.
QString applicationTitle();

/// Modal QMessageBox boxes over the active window.
class DialogHost final : public Host {
public:
    /// Runs before each box is shown (start-up puts its splash away).
    void setBeforeShow(std::function<void()> beforeShow) { m_beforeShow = std::move(beforeShow); }

protected:
    void show(const QString& text, const QString& title, Icon icon, const QString& detail) override;
    int run(QDialog& dialog) override;

private:
    std::function<void()> m_beforeShow;
};

/// Messages written to standard output, for runs without a window; a
/// dialog cannot be shown and ends as if closed.
class ConsoleHost final : public Host {
public:
    /// Messages to out: standard output, or standard error where the
    /// output is a report of its own.
    explicit ConsoleHost(std::FILE* out = stdout)
        : m_out(out)
    {
    }

protected:
    void show(const QString& text, const QString& title, Icon icon, const QString& detail) override;
    int run(QDialog& dialog) override;

private:
    std::FILE* m_out;
};

/// Shows an error that no handler expected: its number and description,
/// with the critical icon and the application's title.
void reportError(long number, const std::string& description);

/// The number an unexpected error of the program itself is shown with.
inline constexpr long kInternalError = 51;

/// Runs an event handler. An end of the program inside it ends the event
/// loop with its status; an error that escapes it is shown with its number
/// and description, and the window stays usable.
void guarded(const std::function<void()>& handler);

/// The status of an end requested inside a handler (0 when none was).
int requestedExitStatus();

} // namespace tpv::ui
