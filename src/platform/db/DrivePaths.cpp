#include "platform/db/DrivePaths.h"

#include "platform/db/Text.h"

#include <algorithm>
#include <cctype>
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

std::optional<std::filesystem::path> DrivePaths::resolve(const std::string& windowsPath) const
{
    const auto b = windowsPath.find_first_not_of(' ');
    if (b == std::string::npos)
        return std::nullopt;
    std::string text = windowsPath.substr(b, windowsPath.find_last_not_of(' ') - b + 1);
    if (text.size() < 2 || !std::isalpha(static_cast<unsigned char>(text[0])) || text[1] != ':')
        return std::nullopt;
    // The system ends a path at a zero byte: "C:\..\0x" would be opened as
    // the folder above the drive's.
    if (text.find('\0') != std::string::npos)
        return std::nullopt;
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
    if (!staysInside(driveFolder, path))
        return std::nullopt;
    return path;
}

bool DrivePaths::staysInside(const std::filesystem::path& driveFolder, const std::filesystem::path& path)
{
    // The drive folder itself may be a link (a mounted share); below it,
    // no link may lead elsewhere.
    std::error_code ec;
    if (!std::filesystem::exists(driveFolder, ec))
        return !ec;
    const auto folder = std::filesystem::canonical(driveFolder, ec);
    if (ec)
        return false;
    const auto target = std::filesystem::weakly_canonical(path, ec);
    if (ec)
        return false; // a link loop, a folder that cannot be searched
    const auto [mismatch, end] = std::mismatch(folder.begin(), folder.end(), target.begin(), target.end());
    return mismatch == folder.end();
}

} // namespace tpv::db
