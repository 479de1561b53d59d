#pragma once

#include "app/Startup.h"
#include "shell/MainWindow.h"
#include "support/BrowserResponder.h"
#include "support/QtPrinting.h"
#include "support/RecordingHost.h"

#include <memory>
#include <optional>

namespace tpv::test {

/// A SQL Server Browser on loopback that announces one server, for the
/// starts that are not about discovery.
inline net::BrowseTarget oneServerOnLoopback()
{
    static BrowserResponder responder({ BrowserResponder::answer({ { "CAJA", "SQLEXPRESS" } }) });
    return responder.target();
}

/// One start of the program on the current drive root, with its window
/// (offscreen) and the message boxes recorded. Discovery looks on loopback
/// only.
struct Launch {
    RecordingHost host;
    std::unique_ptr<data::AppContext> context = std::make_unique<data::AppContext>();
    std::unique_ptr<shell::MainWindow> window = std::make_unique<shell::MainWindow>(*context);
    std::optional<int> ended; // the status when start-up ended the program
    data::SchemaReport report;

    explicit Launch(std::vector<net::BrowseTarget> browse = { oneServerOnLoopback() })
    {
        net::Discovery discovery(std::move(browse));
        app::Startup startup(*context, window.get(), &discovery);
        try {
            startup.run();
        } catch (const ui::ProgramEnded& e) {
            ended = e.status;
        }
        report = startup.report();
    }

    template <typename W> W* find(const char* name) const { return window->findChild<W*>(QString::fromLatin1(name)); }
};

} // namespace tpv::test
