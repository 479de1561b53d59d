/*
 * Reads, writes and deletes rows of the bascula table by a 16-bit scale code. A scale code is
 * parsed to a number first, so statements are built with std::to_string and typed text never
 * reaches them; scaleCode rejects a sign and anything above 32767. Reads map each row's columns to
 * a Scale through optionalInt and textOf, so a null or non-integer column becomes empty, and
 * saveScale refuses to write such gaps.
 */
#include "data/Scales.h"

#include "data/Records.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"

#include <charconv>

namespace tpv::data {

std::optional<std::int16_t> scaleCode(std::string_view text)
{
    if (!isIntegerText(text, false))
        return std::nullopt;
    std::int16_t code = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), code);
    // isIntegerText has already ruled out a sign and non-digits, so the only failure left is
    // range: "32768" gives result_out_of_range and nothing.
    if (ec != std::errc() || ptr != text.data() + text.size())
        return std::nullopt;
    return code;
}

std::string scaleRowQuery(std::int16_t code)
{
    return "SELECT * FROM bascula WHERE BasCod=" + std::to_string(code);
}

std::string scaleRemoval(std::int16_t code)
{
    return "DELETE * FROM bascula WHERE BasCod = " + std::to_string(code);
}

std::optional<std::int16_t> findScale(db::Connection& cnSistema, std::int16_t code)
{
    db::Recordset rs;
    rs.open("SELECT * FROM bascula WHERE BasCod = " + std::to_string(code), cnSistema);
    if (rs.eof())
        return std::nullopt;
    const auto stored = optionalInt(rs.field("BasCod"));
    // The stored BasCod is returned when it reads as a whole number; a null or fractional one
    // falls back to the code that was asked for.
    return stored ? static_cast<std::int16_t>(*stored) : code;
}

namespace {

/// The settings of the current row of bascula.
Scale scaleOf(const db::Recordset& rs)
{
    Scale scale;
    scale.port = optionalInt(rs.field("BasCom"));
    scale.speed = optionalInt(rs.field("BasVel"));
    scale.dataBits = optionalInt(rs.field("BasBd"));
    scale.parity = textOf(rs.field("BasPar"));
    scale.stopBits = optionalInt(rs.field("BasStop"));
    return scale;
}

} // namespace

std::optional<Scale> readScale(db::Connection& cnSistema, std::int16_t code)
{
    db::Recordset rs;
    rs.open("SELECT * FROM bascula WHERE BasCod=" + std::to_string(code), cnSistema);
    if (rs.eof())
        return std::nullopt;
    return scaleOf(rs);
}

std::vector<std::pair<std::int32_t, Scale>> readScales(db::Connection& cnSistema)
{
    db::Recordset rs;
    rs.open("SELECT * FROM bascula", cnSistema);
    std::vector<std::pair<std::int32_t, Scale>> scales;
    for (; !rs.eof(); rs.moveNext()) {
        // Rows whose BasCod is null or not a whole number are skipped, so the result can hold
        // fewer pairs than the table has rows.
        if (const auto code = optionalInt(rs.field("BasCod")))
            scales.emplace_back(*code, scaleOf(rs));
    }
    return scales;
}

void saveScale(db::Connection& cnSistema, std::int16_t code, const Scale& settings)
{
    // This check runs before the transaction opens, so a missing value changes nothing in the
    // table.
    if (!settings.port || !settings.speed || !settings.dataBits || settings.parity.empty() || !settings.stopBits)
        throw db::DbError(db::err::InvalidUseOfNull, "Uso no válido de Null: falta un dato de la báscula");
    db::Transaction transaction(cnSistema);
    db::Recordset rs;
    rs.open(scaleRowQuery(code), cnSistema, db::LockType::Optimistic);
    if (rs.eof()) {
        rs.addNew();
        rs.setField("BasCod", db::Value::integer(code));
    }
    rs.setField("BasCom", db::Value::integer(*settings.port));
    rs.setField("BasVel", db::Value::integer(*settings.speed));
    rs.setField("BasBd", db::Value::integer(*settings.dataBits));
    rs.setField("BasPar", db::Value::text(settings.parity));
    rs.setField("BasStop", db::Value::integer(*settings.stopBits));
    rs.update();
    transaction.commit();
}

void removeScale(db::Connection& cnSistema, std::int16_t code)
{
    db::Transaction transaction(cnSistema);
    cnSistema.execute(scaleRemoval(code));
    transaction.commit();
}

} // namespace tpv::data
