#pragma once

#include "data/AppContext.h"
#include "data/ConfigurationRows.h"
#include "data/PortFacts.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tpv::data {

/// An installation's configuration carried as a JSON document: exported
/// from one installation, imported into another (or the same one later).
/// The document holds, in this order: "format" and "version", the engine
/// row ("motor": ConTipo, ConServer, catalogo; the login is no part of
/// it), "catalogoCompleto", the printers ("impresoras": those the
/// terminals use, or the whole catalogue), the terminals ("terminales",
/// the rows of pconfig), the scales ("basculas") and the device of each
/// port name on the machine it came from ("puertos"). Rows keep their
/// columns' names and stored values (texts as texts, codes as numbers,
/// yes/no as true/false), so that exporting what an import wrote gives
/// the same bytes again.

inline constexpr const char* kDocumentFormat = "tpvconf-configuracion";
inline constexpr int kDocumentVersion = 1;
/// A document larger than this is refused before it is read.
inline constexpr std::uintmax_t kMaxDocumentBytes = 16u * 1024u * 1024u;

/// The configuration of the system database as a document (UTF-8, keys in
/// a fixed order, ending in a line break). ports: the port names' devices
/// here (devices::portMapping). DbError when a stored text cannot be
/// written as one (not UTF-8), with where it is.
std::string exportConfiguration(db::Connection& cnSistema, const PortMapping& ports, bool wholeCatalogue);

/// Writes a document into a file, whole or not at all: built beside it,
/// then put in its place (a file there is replaced). DbError with why.
void writeDocument(const std::filesystem::path& file, const std::string& document);

/// Something a document says that cannot be imported, and where: a JSON
/// pointer ("/terminales/2/pconfCajon"; empty for the whole document).
struct DocumentProblem {
    std::string pointer;
    std::string reason;
};

/// "/terminales/2/pconfCajon: debe ser …", or the reason alone.
std::string describeProblem(const DocumentProblem& problem);

/// What importing a document would do.
struct ImportPlan {
    ConfigurationRows document; // the rows the document gives
    bool wholeCatalogue = false; // its printers are the whole catalogue
    ConfigurationRows rows; // what the four tables would hold
    std::vector<TableChanges> changes; // from what they hold now
    /// What the document says and the import leaves as it is here: port
    /// names whose device differs from this machine's.
    std::vector<std::string> notes;
};

/// A document checked: its problems, or its plan when it has none.
struct ImportCheck {
    std::vector<DocumentProblem> problems;
    std::optional<ImportPlan> plan;
};

/// Checks a document with the rules of the screens: a terminal code 1 to
/// 9, printer codes that fit their field, a port this program can send to
/// (ports: devices::portLookup), list positions in range, texts within
/// their columns, no code twice. A document of another format or of a
/// later version, one larger than kMaxDocumentBytes or not UTF-8, is
/// refused before anything else. here: the port names' devices on this
/// machine, to say which the document maps otherwise.
ImportCheck checkImport(
    std::string_view document, db::Connection& cnSistema, const PortLookup& ports, const PortMapping& here);

/// checkImport of a file's contents, read no further than the bound.
ImportCheck checkImportFile(
    const std::filesystem::path& file, db::Connection& cnSistema, const PortLookup& ports, const PortMapping& here);

/// What the tables would hold after an import: the document's engine row,
/// terminals and scales; its printers, and with part of the catalogue the
/// other printers the tables hold now.
ConfigurationRows importedRows(const ImportPlan& plan, const ConfigurationRows& now);

/// What an import did: what changed, and the copy of the database made
/// just before (backupBefore).
struct ImportDone {
    std::vector<TableChanges> changes;
    std::filesystem::path backup;
};

/// Writes a checked plan into the system database, in one transaction on
/// cnSistema (the engine row too, so that all of it lands or none), after
/// a copy of the database as it was. What changes is worked out again
/// inside the transaction, against what the tables hold then (a row
/// another program wrote meanwhile).
ImportDone applyImport(AppContext& context, const ImportPlan& plan);

} // namespace tpv::data
