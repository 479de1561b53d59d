/*
 * Turns a failed SQLite call into a DbError carrying the number callers test. raise reduces the
 * code to its primary part and puts plain words in front of SQLite's message for the failures an
 * operator can act on. It then chooses the number, first from the message text (a missing table or
 * column, a table that already exists) and then from the code. A CHECK failure on a size
 * constraint becomes ValueTooLong, any other constraint StatementFailed, and busy, locked,
 * damaged, I/O and cannot-open failures CannotOpen. Anything else is StatementFailed.
 */
#include "platform/db/backend/SqliteErrors.h"

#include "platform/db/DbError.h"
#include "platform/db/backend/JetDialect.h"

#include <sqlite3.h>

namespace tpv::db::sqlite {
namespace {

// The failures an operator can do something about, in plain words first;
// SQLite's own words follow for whoever looks into it.
std::string inPlainWords(int primary, const std::string& message)
{
    const char* plain = nullptr;
    switch (primary) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        plain = "Otro programa está usando la base de datos; inténtelo de nuevo dentro de un momento";
        break;
    case SQLITE_READONLY:
        plain = "La base de datos es de solo lectura: no se pueden guardar cambios";
        break;
    case SQLITE_FULL:
        plain = "No queda espacio en el disco";
        break;
    case SQLITE_IOERR:
        plain = "El disco no ha permitido leer o escribir la base de datos";
        break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        plain = "La base de datos está dañada";
        break;
    // Other codes keep SQLite's message unchanged.
    default:
        return message;
    }
    return std::string(plain) + " (" + message + ")";
}

} // namespace

[[noreturn]] void cannotOpen(const std::string& dataSource, const std::string& why)
{
    throw DbError(err::CannotOpen, "No se puede abrir la base de datos '" + dataSource + "': " + why);
}

[[noreturn]] void raise(sqlite3* db, int code)
{
    // Extended codes keep the primary code in the low 8 bits: SQLITE_IOERR_READ, 266, gives 10,
    // SQLITE_IOERR.
    const int primary = code & 0xff;
    const std::string message = inPlainWords(primary, sqlite3_errmsg(db));
    // rfind from position 0 only matches at the start, so this tests the message's prefix.
    auto startsWith = [&](const char* prefix) { return message.rfind(prefix, 0) == 0; };
    if (startsWith("no such table"))
        throw DbError(err::NoSuchTable, message);
    if (startsWith("no such column"))
        throw DbError(err::NoSuchColumn, message);
    // Both conditions are needed: the message starts with "table" and also says "already exists".
    if (message.find("already exists") != std::string::npos && startsWith("table"))
        throw DbError(err::TableExists, message);
    if (primary == SQLITE_CONSTRAINT) {
        const std::string prefix = "CHECK constraint failed: ";
        if (startsWith(prefix.c_str())) {
            // Only a CHECK that jet recognises as a size constraint names a column; any other
            // CHECK falls through to StatementFailed.
            if (auto column = jet::columnOfSizeConstraint(message.substr(prefix.size())))
                throw DbError(err::ValueTooLong,
                    "El campo es demasiado pequeño para aceptar la cantidad de datos que "
                    "intentó agregar: "
                        + *column);
        }
        throw DbError(err::StatementFailed, message);
    }
    // SQLITE_BUSY arrives here after the connection's busy wait has run out.
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOTADB || primary == SQLITE_CANTOPEN
        || primary == SQLITE_CORRUPT || primary == SQLITE_IOERR)
        throw DbError(err::CannotOpen, message);
    throw DbError(err::StatementFailed, message);
}

} // namespace tpv::db::sqlite
