// The drive-letter paths stored in the databases (the network drive of the
// business database, the data sources of connection strings), mapped onto
// a drive root: whatever comes back stays inside its drive's folder.
#include "FuzzCheck.h"
#include "platform/db/DrivePaths.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

fs::path g_base; // holds the drive root and what lies outside it
fs::path g_root;

void removeBase()
{
    std::error_code ec;
    fs::remove_all(g_base, ec);
}

// A small installation, a share mounted through a link, and links that
// lead out of their drive or round in a loop.
void layOut()
{
    std::string name = (fs::temp_directory_path() / "tpvconf-fuzz-drives-XXXXXX").string();
    if (!::mkdtemp(name.data()))
        std::abort();
    g_base = name;
    std::atexit(removeBase);
    g_root = g_base / "drives";
    const fs::path tpv = g_root / "c" / "quorvane" / "tpv";
    fs::create_directories(tpv);
    fs::create_directories(g_root / "D" / "Datos");
    fs::create_directories(g_base / "share" / "quorvane" / "tpv");
    fs::create_directories(g_base / "outside");
    std::ofstream(tpv / "QRVNSYS.MDB") << "x";
    std::ofstream(g_root / "c" / "quorvane.MDB") << "x";
    std::ofstream(g_base / "share" / "quorvane" / "tpv" / "QRVN001.MDB") << "x";
    std::ofstream(g_base / "outside" / "secret") << "x";
    fs::create_directory_symlink(g_base / "share", g_root / "f");
    fs::create_directory_symlink(g_base / "outside", g_root / "c" / "quorvane" / "out");
    fs::create_directory_symlink(g_root / "c" / "quorvane", g_root / "c" / "inside");
    fs::create_directory_symlink(g_root / "c" / "loop", g_root / "c" / "loop");
    fs::create_symlink("/dev/zero", tpv / "p.inf");
    fs::create_symlink("..", g_root / "c" / "up");
}

bool startsWith(const fs::path& path, const fs::path& prefix)
{
    auto p = path.begin();
    for (auto q = prefix.begin(); q != prefix.end(); ++q, ++p) {
        if (p == path.end() || *p != *q)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    layOut();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Each component is looked up on disk: a long path only repeats itself.
    if (size > 1024)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    static const tpv::db::DrivePaths paths(g_root);
    const auto resolved = paths.resolve(text);
    // A path leads to a file or says why it does not; never both, never
    // neither.
    const auto located = paths.locate(text);
    FUZZ_CHECK(located.problem.empty() == resolved.has_value());
    if (!resolved)
        return 0;
    FUZZ_CHECK(located.path == *resolved);

    // The drive's folder is the first component below the root, and it is
    // the drive the text names.
    FUZZ_CHECK(startsWith(*resolved, g_root));
    const auto relative = resolved->lexically_relative(g_root);
    FUZZ_CHECK(!relative.empty());
    const std::string drive = relative.begin()->string();
    const auto letter = text.find_first_not_of(' ');
    FUZZ_CHECK(drive.size() == 1 && letter != std::string::npos
        && std::tolower(static_cast<unsigned char>(drive[0]))
            == std::tolower(static_cast<unsigned char>(text[letter])));

    // Where the system would really open it (a path ends at its first zero
    // byte there) is inside that folder.
    const fs::path opened(resolved->c_str());
    std::error_code ec;
    // A drive with no folder yet has one once a database is created there.
    const fs::path folder = fs::weakly_canonical(g_root / drive, ec);
    FUZZ_CHECK(!ec);
    const fs::path target = fs::weakly_canonical(opened, ec);
    if (ec)
        return 0; // a loop or a folder that cannot be searched: nothing opens
    FUZZ_CHECK(startsWith(target, folder));

    // What exists is found however the path spells it.
    if (fs::exists(*resolved, ec)) {
        std::string swapped = text;
        for (char& c : swapped) {
            const auto u = static_cast<unsigned char>(c);
            c = static_cast<char>(std::islower(u) ? std::toupper(u) : std::tolower(u));
        }
        FUZZ_CHECK(paths.resolve(swapped) == resolved);
    }
    return 0;
}
