#include "platform/db/DrivePaths.h"

#include "platform/db/Files.h"
#include "platform/db/Text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <iterator>
#include <sys/stat.h>
#include <system_error>
#include <vector>

namespace tpv::db {
namespace {

// The entry of dir whose name matches name without regard to case; an
// exact match wins over the others.
std::filesystem::path matchComponent(const std::filesystem::path& dir, const std::string& name)
{
    std::error_code ec;
    const auto exact = dir / name;
    if (std::filesystem::exists(exact, ec))
        return exact;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (equalsIgnoringCase(it->path().filename().string(), name))
            return it->path();
    }
    return exact;
}

} // namespace

DrivePaths::DrivePaths(std::filesystem::path root)
    : m_root(std::move(root))
{
}

DrivePath DrivePaths::locate(const std::string& windowsPath) const
{
    const DrivePath notDrivePath { {}, "no es una ruta con letra de unidad (C:\\...)" };
    const auto b = windowsPath.find_first_not_of(' ');
    if (b == std::string::npos)
        return notDrivePath;
    std::string text = windowsPath.substr(b, windowsPath.find_last_not_of(' ') - b + 1);
    if (text.size() < 2 || !std::isalpha(static_cast<unsigned char>(text[0])) || text[1] != ':')
        return notDrivePath;
    // The system ends a path at a zero byte: "C:\..\0x" would be opened as
    // the folder above the drive's.
    if (text.find('\0') != std::string::npos)
        return { {}, "la ruta contiene un carácter nulo" };
    const char drive = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));

    const std::filesystem::path driveFolder = matchComponent(m_root, std::string(1, drive));
    // The components below the drive's own folder: ".." never climbs above
    // it, whatever the folder is called.
    std::vector<std::filesystem::path> below;
    std::filesystem::path path = driveFolder;
    std::size_t i = 2;
    while (i < text.size()) {
        const auto sep = text.find_first_of("\\/", i);
        const std::string part = text.substr(i, sep == std::string::npos ? std::string::npos : sep - i);
        i = sep == std::string::npos ? text.size() : sep + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (!below.empty()) {
                below.pop_back();
                path = below.empty() ? driveFolder : below.back();
            }
            continue;
        }
        path = matchComponent(path, part);
        below.push_back(path);
    }
    std::string problem = problemOf(driveFolder, path);
    if (!problem.empty())
        return { {}, std::move(problem) };
    return { std::move(path), {} };
}

std::optional<std::filesystem::path> DrivePaths::resolve(const std::string& windowsPath) const
{
    DrivePath located = locate(windowsPath);
    if (!located.problem.empty())
        return std::nullopt;
    return std::move(located.path);
}

std::string DrivePaths::problemOf(const std::filesystem::path& driveFolder, const std::filesystem::path& path) const
{
    // What stops the way down is told first: a link loop or a folder that
    // cannot be searched is no way out of the drive.
    if (std::string why = whyUnreachable(path); !why.empty())
        return why;
    // The drive folder itself may be a link (a mounted share); below it,
    // no link may lead elsewhere.
    std::error_code ec;
    if (!std::filesystem::exists(driveFolder, ec))
        return ec ? "no se puede seguir la ruta (" + ec.message() + ")" : std::string();
    const auto folder = std::filesystem::canonical(driveFolder, ec);
    const auto target = ec ? folder : std::filesystem::weakly_canonical(path, ec);
    if (ec)
        return "no se puede seguir la ruta (" + ec.message() + ")";
    const auto [mismatch, end] = std::mismatch(folder.begin(), folder.end(), target.begin(), target.end());
    if (mismatch != folder.end())
        return "lleva fuera de la carpeta de las unidades";
    return {};
}

std::string DrivePaths::whyUnreachable(const std::filesystem::path& path) const
{
    // Down from the top one component at a time, as the system goes: the
    // first that cannot be gone through is the one to name. A component
    // that does not exist ends the way without a problem: the file is new
    // or missing, which whoever opens it tells.
    std::filesystem::path at;
    for (auto it = path.begin(); it != path.end(); ++it) {
        at /= *it;
        struct stat info { };
        if (::stat(at.c_str(), &info) != 0) {
            const int error = errno;
            if (error == ENOENT)
                return {};
            if (error == EACCES)
                return "no se tiene permiso para entrar en la carpeta " + at.parent_path().string();
            if (error == ENOTDIR)
                return at.parent_path().string() + " no es una carpeta";
            return at.string() + " " + fileError(error);
        }
        if (std::next(it) != path.end() && !S_ISDIR(info.st_mode)) {
            std::error_code ec;
            if (std::filesystem::equivalent(at, m_root, ec))
                return "la carpeta de unidades " + at.string() + " no es una carpeta";
            return at.string() + " no es una carpeta";
        }
    }
    return {};
}

} // namespace tpv::db
