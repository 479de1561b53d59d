/*
 * Runs one start-up of the program with a discovery limited to the given browse targets, recording
 * the status if start-up ended the program, and the schema report.
 */
#include "support/Launch.h"

#include "app/Startup.h"
#include "support/BrowserResponder.h"

namespace tpv::test {

net::BrowseTarget oneServerOnLoopback()
{
    // A function-local static: the responder and its thread start on first use and serve every
    // later Launch until the test program exits.
    static BrowserResponder responder({ BrowserResponder::answer({ { "CAJA", "SQLEXPRESS" } }) });
    return responder.target();
}

Launch::Launch(std::vector<net::BrowseTarget> browse)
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

} // namespace tpv::test
