/*
 * Decides whether a text shown to the operator is one the program means to show. A text passes if
 * it equals one of the fixed texts, starts with one of the listed prefixes, matches one of two
 * patterns, or begins with "Error N: " where N is one of the listed database error numbers. Any
 * other text is rejected, including an error with a number outside the list.
 */
#include "walk/Messages.h"

#include "platform/db/DbError.h"

#include <regex>
#include <set>

namespace tpv::test {
namespace {

const char* const kOwnTexts[] = {
    "Código de impresora no válido",
    "Código de báscula no válido",
    "Codigo de impresora incorrecto",
    "Rango válido para el código de TPV: 1..9",
    "Nuevo código de báscula",
    "Introducir una descripción",
    "Introducir un nombre de puerto",
    "Faltan datos!!!",
    "El TPV no está registrado",
    "Password incorrecto. Acceso no permitido",
    "No existen servidores SQL disponibles",
    "No existen Impresoras en el fichero de compatibles",
    "Los datos son incorrectos",
    "Hay campos vacíos",
    "Error en el inicio de sesión. La Aplicación no puede continuar",
    "El servidor y el catálogo no pueden contener los caracteres ; = { } ni caracteres de control.",
    "No existe conexión con las Bases de Datos. Existe un problema en la red. La Aplicación no podrá continuar.",
};

} // namespace

bool isProgramMessage(const std::string& text)
{
    for (const char* own : kOwnTexts) {
        if (text == own)
            return true;
    }
    for (const char* prefix : { "El archivo de impresoras ", "No se encuentra el archivo de impresoras ",
             "Se ha guardado la hoja en ", "No se ha podido guardar la hoja en ",
             // The backups, and the configuration carried in a file.
             "Se ha restaurado la copia del ", "No se ha restaurado la copia del ",
             "Se ha exportado la configuración en ", "No se ha exportado la configuración. ", "No se importa ",
             "Se ha importado la configuración de ", "No se ha importado la configuración" }) {
        // rfind from position 0 can match only at the start, so this is a starts-with test.
        if (text.rfind(prefix, 0) == 0)
            return true;
    }
    // Any non-empty name before the sentence matches.
    static const std::regex same("^.+ tiene la misma configuración que esta instalación: no hay nada que cambiar\\.$");
    if (std::regex_match(text, same))
        return true;
    // Only COM1 to COM9 and LPT1 to LPT3 are accepted in this message.
    static const std::regex device("^El dispositivo de (COM[1-9]|LPT[1-3]) debe ser una ruta como /dev/ttyS0, o "
                                   "quedar vacío\\.$");
    if (std::regex_match(text, device))
        return true;
    // A database error, with its number; never one the program did not expect.
    static const std::set<long> numbers = { db::err::CannotOpen, db::err::LoginRefused, db::err::NoSuchTable,
        db::err::NoSuchColumn, db::err::StatementFailed, db::err::ValueTooLong, db::err::ProviderNotFound,
        db::err::ItemNotFound, db::err::TableExists, db::err::ObjectOpen, db::err::ObjectClosed,
        db::err::ConnectionClosed, db::err::NoCurrentRecord, db::err::NotUpdatable, db::err::TypeMismatch,
        db::err::Overflow, db::err::InvalidUseOfNull };
    std::smatch match;
    static const std::regex error("^Error (-?[0-9]+): ");
    // The ^ anchor limits this to texts that begin with the number. For "Error -5: ...", stol
    // gives -5, and the text passes only if that value is in the set.
    return std::regex_search(text, match, error) && numbers.count(std::stol(match[1].str())) > 0;
}

} // namespace tpv::test
