/*
 * Converts typed text and stored values into what statements and screens need. Typed numbers are
 * checked by isIntegerText before they reach a statement or a number. Reads of nullable columns
 * turn null, fractional or unconvertible values into empty text or nothing instead of an error.
 */
#include "data/Records.h"

#include "platform/db/DbError.h"

#include <charconv>
#include <cmath>

namespace tpv::data {

bool isIntegerText(std::string_view text, bool signAllowed)
{
    // Only one leading minus is stripped, so "-" alone is empty after it and fails, and "--1"
    // keeps a minus and fails.
    if (signAllowed && !text.empty() && text.front() == '-')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

std::int32_t integerOf(std::string_view text)
{
    const std::string digits = integerKey(text);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars reports an overflow instead of wrapping: "2147483648" throws, while "-2147483648"
    // fits.
    if (error == std::errc::result_out_of_range)
        throw db::DbError(db::err::Overflow, "Desbordamiento");
    return value;
}

db::Value positionText(int position)
{
    return db::Value::text(std::string(1, static_cast<char>('0' + position)));
}

std::string integerKey(std::string_view text)
{
    if (!isIntegerText(text, true))
        throw db::DbError(db::err::TypeMismatch, "No coinciden los tipos: se esperaba un número");
    return std::string(text);
}

std::string textOf(const db::Value& value)
{
    return value.isNull() ? std::string() : value.toText();
}

std::optional<std::int32_t> optionalInt(const db::Value& value)
{
    if (value.isNull())
        return std::nullopt;
    try {
        const double number = value.toNumber();
        // A fractional value such as 2.5 gives nothing instead of being truncated by toInt.
        if (number != std::floor(number))
            return std::nullopt;
        return value.toInt();
    } catch (const db::DbError&) {
        return std::nullopt;
    }
}

} // namespace tpv::data
