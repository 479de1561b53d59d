#include "support/RecordingHost.h"

#include <QDialog>

namespace tpv::test {

RecordingHost::RecordingHost()
{
    ui::setHost(this);
}

RecordingHost::~RecordingHost()
{
    if (&ui::host() == this)
        ui::setHost(nullptr);
}

void RecordingHost::show(const QString& text, const QString& title, ui::Icon icon, const QString& detail)
{
    messages.push_back({ icon, title.toStdString(), text.toStdString(), detail.toStdString() });
}

int RecordingHost::run(QDialog& dialog)
{
    ++dialogsRun;
    // Modal as the real one is, but the test drives it instead of a loop.
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    if (dialogs && dialog.isVisible())
        dialogs(dialog);
    if (dialog.isVisible())
        dialog.reject();
    return dialog.result();
}

} // namespace tpv::test
