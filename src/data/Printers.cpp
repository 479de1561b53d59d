/*
 * Reads, writes and deletes rows of the printer table by a typed code. Every statement takes the
 * code through integerKey, so a code that is not an optional minus and digits throws a type
 * mismatch before any query runs. A save and a delete each run in their own transaction, which
 * commits only after the write.
 */
#include "data/Printers.h"

#include "data/Records.h"
#include "platform/db/Recordset.h"

namespace tpv::data {

std::string printerRowQuery(const std::string& code)
{
    return "SELECT * FROM printer WHERE prnCod = " + integerKey(code);
}

std::string printerRemoval(const std::string& code)
{
    return "DELETE * FROM printer WHERE prnCod = " + integerKey(code);
}

bool isPrinterCode(std::string_view text)
{
    return isIntegerText(text, true);
}

std::optional<Printer> findPrinter(db::Connection& cnSistema, const std::string& code)
{
    db::Recordset rs;
    rs.open(printerRowQuery(code), cnSistema);
    if (rs.eof())
        return std::nullopt;
    Printer printer;
    printer.description = textOf(rs.field("prndes"));
    // A null, fractional or out-of-range prnTipo leaves type empty; for example, a stored 3 gives
    // no type.
    if (const auto type = optionalInt(rs.field("prntipo")); type && *type >= 0 && *type <= kLastPrinterType)
        printer.type = *type;
    return printer;
}

void savePrinter(db::Connection& cnSistema, const std::string& code, const std::string& description, int type)
{
    const std::string select = printerRowQuery(code);
    db::Transaction transaction(cnSistema);
    db::Recordset rs;
    rs.open(select, cnSistema, db::LockType::Optimistic);
    if (rs.eof()) {
        rs.addNew();
        rs.setField("prnCod", db::Value::integer(integerOf(code)));
    }
    rs.setField("prnDes", db::Value::text(description));
    // The type is stored as one digit of text: type 1 becomes "1".
    rs.setField("prnTipo", positionText(type));
    rs.update();
    transaction.commit();
}

void removePrinter(db::Connection& cnSistema, const std::string& code)
{
    const std::string remove = printerRemoval(code);
    db::Transaction transaction(cnSistema);
    cnSistema.execute(remove);
    transaction.commit();
}

} // namespace tpv::data
