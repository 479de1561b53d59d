#include "platform/db/DrivePaths.h"

#include "platform/db/Text.h"

#include <cctype>
#include <system_error>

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
    const char drive = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));

    std::filesystem::path path = matchComponent(m_root, std::string(1, drive));
    std::size_t i = 2;
    while (i < text.size()) {
        const auto sep = text.find_first_of("\\/", i);
        const std::string part = text.substr(i, sep == std::string::npos ? std::string::npos : sep - i);
        i = sep == std::string::npos ? text.size() : sep + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            // never above the drive's own folder
            if (path.filename() != std::string(1, drive))
                path = path.parent_path();
            continue;
        }
        path = matchComponent(path, part);
    }
    return path;
}

} // namespace tpv::db
