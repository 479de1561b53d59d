#include "support/RecordingHost.h"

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

void RecordingHost::show(const QString& text, const QString& title, ui::Icon icon)
{
    messages.push_back({ icon, title.toStdString(), text.toStdString() });
}

} // namespace tpv::test
