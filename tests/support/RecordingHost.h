#pragma once

#include "platform/ui/Host.h"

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

protected:
    void show(const QString& text, const QString& title, ui::Icon icon) override;
};

}  // namespace tpv::test
