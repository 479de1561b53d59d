#pragma once

#include <functional>

namespace tpv::app {

/// What a program built on the tool may add to a run of it (a benchmark
/// that ends it once its window is shown, say). The tool itself adds nothing.
struct ProgramHooks {
    /// Messages written to standard output instead of shown in boxes.
    bool consoleMessages = false;
    /// Runs once the window is on view.
    std::function<void()> shown;
};

/// The whole program: the command line, a run without a window (--init,
/// --check) or the start-up and the window. Returns the exit status.
int runProgram(int argc, char** argv, const ProgramHooks& hooks = {});

} // namespace tpv::app
