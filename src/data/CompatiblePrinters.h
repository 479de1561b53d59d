#pragma once

#include "platform/db/Connection.h"

#include <string>
#include <vector>

namespace tpv::data {

/// A row of the compatible-printers list (the work table hartv).
struct CompatiblePrinter {
    std::string code; // wcodigo, as text
    std::string name; // wNombre
    std::string type; // wtipo: "Paralelo", "Serie", "Ethernet" or empty
};

/// The compatible-printers window's data: its own connection to the system
/// database (cnAyuda) and the work database whose table hartv holds the
/// list it shows. Both stay open while the object lives.
class CompatiblePrinters {
public:
    /// Opens cnAyuda.
    CompatiblePrinters();

    /// The window's activation: the work database opened (created, with
    /// its table "vacio", when it is missing) and hartv created afresh (a
    /// table left by an earlier opening is dropped and created again).
    void activar();

    /// Fills hartv with the printers whose code (modoAyuda "0") or
    /// description ("1") starts with the prefix, in code order, in one
    /// transaction. The prefix is taken literally, wildcards and quotes
    /// included; when nothing starts with it, every printer is listed.
    /// Returns how many were listed: none means an empty catalogue.
    std::size_t cargar_tabla(const std::string& modoAyuda, const std::string& prefix);

    /// The rows of hartv, in the order they were added or sorted by a
    /// column (0 code, 1 name, 2 type; any other keeps the order added).
    std::vector<CompatiblePrinter> rows(int sortColumn = -1);

private:
    db::Connection m_cnAyuda;
    db::Connection m_work;
};

/// The type name of a stored printer type: 0 "Paralelo", 1 "Serie",
/// 2 "Ethernet", anything else none.
std::string typeName(const std::string& prntipo);

/// The LIKE pattern of "starts with" a text: the quotes doubled for the
/// statement, and "%", "_" and the escape character itself escaped with a
/// backslash when the text holds them (the statement then says so).
struct LikePrefix {
    std::string pattern; // between the quotes, the closing % included
    bool escaped = false; // an ESCAPE clause must follow
};
LikePrefix likePrefix(const std::string& text);

} // namespace tpv::data
