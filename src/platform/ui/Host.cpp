/*
 * Routes message boxes, modal dialogs and the end of the program through one replaceable Host.
 * host() returns the Host given to setHost, or a console fallback while none is set. message
 * traces the box and then calls the virtual show. end notifies the host and then throws
 * ProgramEnded; when that happens inside an event handler, guarded catches it, stores the status
 * for requestedExitStatus and stops the event loop. Other exceptions that escape a handler become
 * critical messages through reportError.
 */
#include "platform/ui/Host.h"

#include "platform/db/DbError.h"
#include "platform/trace/Trace.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QWidget>
#include <cstdio>

namespace tpv::ui {
namespace {

// Not owned. setHost(nullptr) returns host() to the console fallback.
Host* g_host = nullptr;
int g_exitStatus = 0;

const char* iconName(Icon icon)
{
    switch (icon) {
    case Icon::Information:
        return "info";
    case Icon::Critical:
        return "critical";
    case Icon::None:
        break;
    }
    return "none";
}

} // namespace

void Host::message(const QString& text, const QString& title, Icon icon, const QString& detail)
{
    const QString shown = title.isEmpty() ? applicationTitle() : title;
    // The message is traced before show is called, so it is recorded even while a box blocks.
    trace::message(iconName(icon), shown.toStdString(), text.toStdString());
    if (!detail.isEmpty())
        std::fprintf(stderr, "%s\n", detail.toLocal8Bit().constData());
    show(text, shown, icon, detail);
}

void Host::end(int status)
{
    // ending runs before the throw, while the host can still act.
    ending(status);
    throw ProgramEnded { status };
}

Host& host()
{
    // A function-local static, built on the first call to host(), writing to standard output.
    static ConsoleHost fallback;
    return g_host ? *g_host : fallback;
}

void setHost(Host* h)
{
    g_host = h;
}

QString applicationTitle()
{
    return QStringLiteral("Configurador TPV");
}

void DialogHost::show(const QString& text, const QString& title, Icon icon, const QString& detail)
{
    if (m_beforeShow)
        m_beforeShow();
    QMessageBox box(icon == Icon::Critical ? QMessageBox::Critical
            : icon == Icon::Information    ? QMessageBox::Information
                                           : QMessageBox::NoIcon,
        title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.setDetailedText(detail);
    box.exec();
}

int DialogHost::run(QDialog& dialog)
{
    return dialog.exec();
}

int ConsoleHost::run(QDialog& /*dialog*/)
{
    // Nothing is shown. The dialog reports Rejected as if it had been closed, so callers such as
    // chooseFile return nothing.
    return QDialog::Rejected;
}

void ConsoleHost::show(const QString& text, const QString& title, Icon icon, const QString& /*detail*/)
{
    const char* prefix = icon == Icon::Critical ? "[critical] " : icon == Icon::Information ? "[info] " : "";
    std::fprintf(m_out, "%s%s: %s\n", prefix, title.toLocal8Bit().constData(), text.toLocal8Bit().constData());
    std::fflush(m_out);
}

void guarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const ProgramEnded& ended) {
        // The status is stored because exit() only asks the event loop to return it. Hiding every
        // top-level window keeps anything from staying on screen while the loop winds down.
        g_exitStatus = ended.status;
        QCoreApplication::exit(ended.status);
        for (QWidget* w : QApplication::topLevelWidgets())
            w->hide();
    } catch (const db::DbError& e) {
        // A database error keeps its own number; any other exception is shown as kInternalError.
        reportError(e.number(), e.description());
    } catch (const std::exception& e) {
        // Not a database error, and not expected: shown all the same, and
        // the window stays usable.
        reportError(kInternalError, e.what());
    }
}

void reportError(long number, const std::string& description)
{
    host().message(
        QStringLiteral("Error %1: %2").arg(number).arg(QString::fromStdString(description)), {}, Icon::Critical);
}

int requestedExitStatus()
{
    return g_exitStatus;
}

} // namespace tpv::ui
