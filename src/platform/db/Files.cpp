/*
 * Turns stat modes and errno values into messages in the operator's words, and builds a file
 * beside its final place before putting it there. The order is temporaryBeside, then writeWhole,
 * then placeWithoutOverwriting, then FileInTheMaking::placed. FileInTheMaking holds the temporary
 * name, and its destructor removes that file unless placed() has emptied the name. Failures to
 * create a file throw DbError through cannotCreate.
 */
#include "platform/db/Files.h"

#include "platform/db/DbError.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tpv::db {

// A regular file gives nothing. Any other kind is named by the first check that matches, with a
// general message as the last resort.
std::optional<std::string> notARegularFile(mode_t mode)
{
    if (S_ISREG(mode))
        return std::nullopt;
    if (S_ISDIR(mode))
        return "es una carpeta, no un archivo";
    if (S_ISFIFO(mode))
        return "no es un archivo normal: es una tubería (FIFO)";
    if (S_ISSOCK(mode))
        return "no es un archivo normal: es un socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "no es un archivo normal: es un dispositivo";
    return "no es un archivo normal";
}

// Only ENOENT, EACCES/EPERM and ELOOP get their own words; any other errno is wrapped as "no se
// puede abrir (strerror text)".
std::string fileError(int error)
{
    switch (error) {
    case ENOENT:
        return "no existe";
    case EACCES:
    case EPERM:
        return "no se tiene permiso para abrirlo";
    case ELOOP:
        return "es un enlace que forma un bucle";
    default:
        return std::string("no se puede abrir (") + std::strerror(error) + ")";
    }
}

// Any errno not listed gives the bare strerror text.
std::string writeError(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return "no queda espacio en el disco";
    case EACCES:
    case EPERM:
        return "no se tiene permiso para escribir en la carpeta";
    case EROFS:
        return "el disco es de solo lectura";
    case ENOENT:
        return "la carpeta no existe";
    case ENOTDIR:
        return "en el camino hay un archivo donde debería haber una carpeta";
    case EIO:
        return "el disco no ha permitido escribir";
    default:
        return std::strerror(error);
    }
}

void cannotCreate(const std::filesystem::path& path, const std::string& why)
{
    throw DbError(err::CannotOpen, "No se puede crear '" + path.string() + "': " + why);
}

// For "/data/ventas.mdb" the pattern is "/data/.ventas.mdb.XXXXXX"; mkstemp creates that file and
// overwrites the six X in the string's own buffer, which is why data() of a mutable string is
// passed.
std::string temporaryBeside(const std::filesystem::path& path)
{
    std::string name = ".";
    name += path.filename().string();
    name += ".XXXXXX";
    std::string temporary = (path.parent_path() / name).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        cannotCreate(path, writeError(errno));
    // A name of its own is only for building it: the file put in place
    // has the permissions any new file gets here, so that the point-of-sale
    // programs, which may run as another user, can open it.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);
    // The descriptor is already closed, so callers reopen the file by this name.
    return temporary;
}

// An empty path means placed() was called; errors from unlink are ignored.
FileInTheMaking::~FileInTheMaking()
{
    if (!m_path.empty())
        ::unlink(m_path.c_str());
}

std::string writeWhole(const std::string& temporary, std::string_view contents)
{
    // There is no O_CREAT, so the file must already exist, as temporaryBeside leaves it; O_TRUNC
    // drops anything written there before.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    int error = fd < 0 ? errno : 0;
    // write may take only part of what is left, so the loop runs until every byte is counted.
    for (std::size_t written = 0; !error && written < contents.size();) {
        const ssize_t n = ::write(fd, contents.data() + written, contents.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as EIO, so the loop cannot spin forever without progress.
        if (n <= 0)
            error = n < 0 ? errno : EIO;
        else
            written += static_cast<std::size_t>(n);
    }
    if (!error && ::fsync(fd) != 0)
        error = errno;
    // A failed close is reported only when nothing failed before it, so the first error is the one
    // kept.
    if (fd >= 0 && ::close(fd) != 0 && !error)
        error = errno;
    return error ? writeError(error) : std::string();
}

void placeWithoutOverwriting(const std::filesystem::path& temporary, const std::filesystem::path& path)
{
    // RENAME_NOREPLACE makes the rename fail with EEXIST instead of replacing an existing file.
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
        return;
    if (errno == EEXIST)
        cannotCreate(path, "el archivo ya existe");
    // EINVAL or ENOSYS means the call or its flag is unsupported here; every other errno is final.
    if (errno != EINVAL && errno != ENOSYS)
        cannotCreate(path, writeError(errno));
    // A file system that cannot refuse to replace: a hard link can.
    if (::link(temporary.c_str(), path.c_str()) != 0)
        cannotCreate(path, errno == EEXIST ? std::string("el archivo ya existe") : writeError(errno));
    ::unlink(temporary.c_str());
}

} // namespace tpv::db
