/*
 * Backs the compatible-printers window, which lists printers from the system database through a
 * work table. The constructor opens the window's own connection to the system database. activar
 * opens the work database, creating the file when it is missing, and makes hartv empty.
 * cargar_tabla copies the printers that match a prefix into hartv, and rows reads hartv back,
 * sorted or not. cargar_tabla and rows use the work connection that only activar opens, so activar
 * must run before them.
 */
#include "data/CompatiblePrinters.h"

#include "data/Places.h"
#include "data/Records.h"
#include "platform/db/DatabaseFile.h"
#include "platform/db/DbError.h"
#include "platform/db/Providers.h"
#include "platform/db/Recordset.h"

#include <filesystem>

namespace tpv::data {

namespace {

/// The window's own connection to the system database, with a blank
/// before "Data Source" and the name in lower case, as it has always been.
std::string systemDatabaseForHelp()
{
    // The provider text, a blank, "Data Source=c:" and the folder and database names are joined as
    // written, with ".mdb" in lower case. The work database is opened through fileConnection
    // instead.
    return std::string(kFileProvider) + " Data Source=c:" + kProgramFolder + kSystemDatabase + ".mdb";
}

const char* const kCreateHartv = "CREATE TABLE hartv(wcodigo long, wNombre varchar(255), wtipo varchar(10))";

} // namespace

// The stored type gives an empty name when it does not read as a number, and also for any number
// outside 0–2. cargar_tabla stores that empty text in wTipo.
std::string typeName(const std::string& prntipo)
{
    // The comparison is numeric: "1" and " 1" are both serial.
    const auto type = optionalInt(db::Value::text(prntipo));
    if (!type)
        return {};
    switch (*type) {
    case 0:
        return "Paralelo";
    case 1:
        return "Serie";
    case 2:
        return "Ethernet";
    default:
        return {};
    }
}

// A worked example: 50%_O'k gives the pattern 50\%\_O''k% with escaped set. A text with only
// quotes, such as O'k, gives O''k% and leaves escaped false, so no ESCAPE clause is added. An
// empty text gives just %, which matches every row.
LikePrefix likePrefix(const std::string& text)
{
    LikePrefix prefix;
    for (char c : text) {
        if (c == '%' || c == '_' || c == '\\') {
            prefix.pattern += '\\';
            prefix.escaped = true;
        }
        prefix.pattern += c;
        if (c == '\'')
            prefix.pattern += '\'';
    }
    prefix.pattern += '%';
    return prefix;
}

CompatiblePrinters::CompatiblePrinters()
{
    m_cnAyuda.open(systemDatabaseForHelp());
}

void CompatiblePrinters::activar()
{
    // The connection is opened only once per object. A later activar reuses it but still recreates
    // hartv.
    if (!m_work.isOpen()) {
        const auto path = db::drivePaths().resolve(kWorkDatabase);
        std::error_code ec;
        // exists reports false when the check itself fails (ec set), so that case also tries to
        // create the file. When the path cannot be resolved, no file is created and the open is
        // still attempted.
        if (path && !std::filesystem::exists(*path, ec))
            db::createDatabaseFile(kWorkDatabase, { "CREATE TABLE vacio (wcodigo INT)" });
        m_work.open(fileConnection(kWorkDatabase));
    }
    try {
        m_work.execute(kCreateHartv);
    } catch (const db::DbError& e) {
        // Only TableExists leads to the drop and re-create; every other error reaches the caller
        // unchanged.
        if (e.number() != db::err::TableExists)
            throw;
        // Left by an earlier opening: replaced by an empty one.
        m_work.execute("DROP TABLE hartv");
        m_work.execute(kCreateHartv);
    }
}

std::size_t CompatiblePrinters::cargar_tabla(const std::string& modoAyuda, const std::string& prefix)
{
    // Any modoAyuda other than "1" searches by code.
    const char* const column = modoAyuda == "1" ? "PrnDes" : "PrnCod";
    const auto statement = [column](const std::string& start) {
        const LikePrefix like = likePrefix(start);
        return std::string("SELECT * FROM printer WHERE ") + column + " LIKE '" + like.pattern + "'"
            + (like.escaped ? " ESCAPE '\\'" : "") + " ORDER BY PrnCod";
    };
    // The DELETE and every insert are committed together at fill.commit().
    db::Transaction fill(m_work);
    m_work.execute("DELETE * FROM hartv");
    db::Recordset rsAyuda;
    rsAyuda.open(statement(prefix), m_cnAyuda);
    // When a non-empty prefix matches nothing, the query is repeated with an empty prefix, whose
    // pattern % lists the whole catalogue.
    if (rsAyuda.eof() && !prefix.empty()) {
        rsAyuda.close();
        rsAyuda.open(statement({}), m_cnAyuda);
    }
    db::Recordset hartv;
    // The recordset is opened with an optimistic lock so that addNew and update can add rows to
    // it.
    hartv.open("SELECT * FROM hartv", m_work, db::LockType::Optimistic);
    std::size_t listed = 0;
    for (; !rsAyuda.eof(); rsAyuda.moveNext()) {
        hartv.addNew();
        hartv.setField("wCodigo", rsAyuda.field("prncod"));
        hartv.setField("wNombre", rsAyuda.field("prndes"));
        // The numeric prntipo is turned into its name before it is stored, so wTipo holds
        // Paralelo, Serie, Ethernet or empty text.
        hartv.setField("wTipo", db::Value::text(typeName(textOf(rsAyuda.field("prntipo")))));
        hartv.update();
        ++listed;
    }
    fill.commit();
    return listed;
}

std::vector<CompatiblePrinter> CompatiblePrinters::rows(int sortColumn)
{
    static const char* const orders[] = { " ORDER BY wCodigo", " ORDER BY wNombre", " ORDER BY wTipo" };
    // A column outside 0–2 adds no ORDER BY clause at all.
    const std::string order = sortColumn >= 0 && sortColumn < 3 ? orders[sortColumn] : "";
    db::Recordset rs;
    rs.open("SELECT * FROM hartv" + order, m_work);
    std::vector<CompatiblePrinter> out;
    for (; !rs.eof(); rs.moveNext())
        out.push_back({ textOf(rs.field("wcodigo")), textOf(rs.field("wNombre")), textOf(rs.field("wtipo")) });
    return out;
}

} // namespace tpv::data
