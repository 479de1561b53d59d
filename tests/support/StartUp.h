#pragma once

#include "app/Startup.h"
#include "shell/MainWindow.h"
#include "support/RecordingHost.h"

#include <memory>
#include <optional>

namespace tpv::test {

/// One start of the program on the current drive root, with its window
/// (offscreen) and the message boxes recorded.
struct StartUp {
    RecordingHost host;
    std::unique_ptr<shell::MainWindow> window = std::make_unique<shell::MainWindow>();
    std::optional<int> ended;  // the status when start-up ended the program
    data::SchemaReport report;

    StartUp()
    {
        app::Startup startup(window->state(), window.get());
        try {
            startup.run();
        } catch (const ui::ProgramEnded& e) {
            ended = e.status;
        }
        report = startup.report();
    }

    template <typename W>
    W* find(const char* name) const
    {
        return window->findChild<W*>(QString::fromLatin1(name));
    }
};

}  // namespace tpv::test
