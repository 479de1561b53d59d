#pragma once

#include "data/AppContext.h"
#include "data/Schema.h"
#include "platform/net/Discovery.h"
#include "shell/MainWindow.h"
#include "support/QtPrinting.h"
#include "support/RecordingHost.h"

#include <memory>
#include <optional>
#include <vector>

namespace tpv::test {

/// A SQL Server Browser on loopback that announces one server, for the
/// starts that are not about discovery.
net::BrowseTarget oneServerOnLoopback();

/// One start of the program on the current drive root, with its window
/// (offscreen) and the message boxes recorded. Discovery looks on loopback
/// only.
struct Launch {
    RecordingHost host;
    std::unique_ptr<data::AppContext> context = std::make_unique<data::AppContext>();
    std::unique_ptr<shell::MainWindow> window = std::make_unique<shell::MainWindow>(*context);
    std::optional<int> ended; // the status when start-up ended the program
    data::SchemaReport report;

    explicit Launch(std::vector<net::BrowseTarget> browse = { oneServerOnLoopback() });

    template <typename W> W* find(const char* name) const { return window->findChild<W*>(QString::fromLatin1(name)); }
};

} // namespace tpv::test
