#pragma once

#include "platform/ui/Host.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tpv::test {

/// Records the message boxes instead of showing them, and installs itself
/// as the host for its lifetime.
class RecordingHost final : public ui::Host {
public:
    struct Message {
        ui::Icon icon;
        std::string title;
        std::string text;
        std::string detail;
    };

    RecordingHost();
    ~RecordingHost() override;

    std::vector<Message> messages;
    std::optional<int> ended; // the status of an end of the program

    /// Drives each modal dialog in place of the operator: it gets the
    /// dialog, shown, and returns when the dialog is done with. Without
    /// one, a dialog is closed at once.
    std::function<void(QDialog&)> dialogs;
    int dialogsRun = 0;

protected:
    void show(const QString& text, const QString& title, ui::Icon icon, const QString& detail) override;
    int run(QDialog& dialog) override;
    void ending(int status) override { ended = status; }
};

} // namespace tpv::test
