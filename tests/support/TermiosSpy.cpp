#include "support/TermiosSpy.h"

#include <dlfcn.h>
#include <mutex>
#include <vector>

namespace {

std::mutex g_mutex;
std::vector<termios> g_set;

} // namespace

// Takes the place of the C library's tcsetattr for the whole test program
// (the Qt libraries included), notes the settings and hands them on.
extern "C" int tcsetattr(int fd, int actions, const termios* settings)
{
    using Real = int (*)(int, int, const termios*);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "tcsetattr"));
    if (settings) {
        std::lock_guard lock(g_mutex);
        g_set.push_back(*settings);
    }
    return real(fd, actions, settings);
}

namespace tpv::test {

std::vector<termios> lineSettings()
{
    std::lock_guard lock(g_mutex);
    return g_set;
}

void forgetLineSettings()
{
    std::lock_guard lock(g_mutex);
    g_set.clear();
}

} // namespace tpv::test
