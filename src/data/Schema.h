#pragma once

#include "data/AppContext.h"

#include <string>
#include <vector>

namespace tpv::data {

/// What the start-up steps created, upgraded and imported, one sentence a
/// change, for the summary of a check run.
struct SchemaReport {
    std::vector<std::string> changes;
    /// The database refused an index this start (read-only, held by another
    /// program): the later index steps do not try, so that a busy database
    /// is waited for once at most. It works without them.
    bool indexRefused = false;
};

/// The creation of pconfig, and the two columns start-up adds to it after
/// creating it: a new pconfig is these three statements.
inline constexpr const char* kCreatePconfig
    = "CREATE TABLE pconfig (pconfTpv VARCHAR(1), pconfCod INT,pconfPuerto VARCHAR(30),pconfCajon "
      "VARCHAR(1),pconfCajPuerto VARCHAR(1),pconflogo BIT, pconfsiempre BIT, pconfidioma "
      "VARCHAR(1),Enviarsp BIT, Suprcargos BIT)";
inline constexpr const char* kAddAgruparcargos = "ALTER TABLE pconfig ADD COLUMN agruparcargos BIT";
inline constexpr const char* kAddIdperfil = "ALTER TABLE pconfig ADD COLUMN idperfil INT";

/// The change a check run lists when con gets its column catalogo.
inline constexpr const char* kCatalogoAdded = "Añadida a con la columna catalogo";

/// Makes sure con has its column catalogo (for a Jet engine; a SQL engine
/// was upgraded while its setting was read).
void comprobar_catalogo(AppContext& context, SchemaReport& report);

/// How the creation of the printer table went.
struct PrinterImport {
    enum class Result {
        TableFound, // printer existed (or could not be probed): nothing done
        Imported, // created and filled from the printer file
        FileMissing, // created, left empty: there is no printer file
        BadFile, // the file cannot be read as one: nothing imported, table not created
        BadLine, // the file has a bad line: nothing imported, table not created
    };
    Result result = Result::TableFound;
    std::size_t rows = 0;
    int line = 0;
    std::string reason;
};

/// Creates the printer table when it is missing and fills it from the
/// printer file, all in one transaction. Like the other table steps, it
/// also gives the table an index on its code column (created with the
/// table, or added to one that lacks it, where the database allows), so
/// that looking up one printer, terminal or scale never reads the whole
/// table. The indexes are plain ones, which any program reads.
PrinterImport crear_tabla_printer(AppContext& context, SchemaReport& report);

/// Fills the just-created printer table from the printer file. Part of
/// crear_tabla_printer's transaction.
PrinterImport cargar_impresoras_inf(AppContext& context);

void crear_tabla_pconfig(AppContext& context, SchemaReport& report);
void actualizar_pconfig(AppContext& context, SchemaReport& report);
void crear_tabla_bascula(AppContext& context, SchemaReport& report);

} // namespace tpv::data
