#pragma once

#include "platform/ui/Host.h"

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
    };

    RecordingHost();
    ~RecordingHost() override;

    std::vector<Message> messages;
    std::optional<int> ended; // the status of an end of the program

protected:
    void show(const QString& text, const QString& title, ui::Icon icon) override;
    void ending(int status) override { ended = status; }
};

} // namespace tpv::test
