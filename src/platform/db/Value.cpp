/*
 * Stores a field value as a variant and converts it on demand, throwing DbError for a null used as
 * a value, a text that is not a number, a number outside the target range or a read of the wrong
 * kind. toInt and toBool build on toNumber, which parses text through parseNumber.
 */
#include "platform/db/Value.h"

#include "platform/db/DbError.h"
#include "platform/db/Text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace tpv::db {
namespace {

[[noreturn]] void invalidNull()
{
    throw DbError(err::InvalidUseOfNull, "Uso no válido de Null");
}

[[noreturn]] void overflow()
{
    throw DbError(err::Overflow, "Desbordamiento");
}

[[noreturn]] void mismatch(const std::string& text)
{
    throw DbError(err::TypeMismatch, "No coinciden los tipos: '" + excerpt(text) + "' no es un número");
}

double parseNumber(const std::string& text)
{
    // Only spaces are trimmed; an empty or all-space text is a type mismatch.
    std::size_t b = text.find_first_not_of(' ');
    std::size_t e = text.find_last_not_of(' ');
    if (b == std::string::npos)
        mismatch(text);
    const char* first = text.data() + b;
    const char* last = text.data() + e + 1;
    // std::from_chars accepts a leading minus but not a plus, so the plus is skipped here.
    if (*first == '+')
        ++first;
    double v = 0;
    auto [ptr, ec] = std::from_chars(first, last, v);
    // Any character left unparsed, as in 12abc, is a mismatch; a value too large for a double is
    // an overflow instead.
    if (ptr != last || (ec != std::errc() && ec != std::errc::result_out_of_range))
        mismatch(text);
    if (ec == std::errc::result_out_of_range)
        overflow();
    return v;
}

} // namespace

Value Value::integer(std::int64_t v)
{
    Value r;
    r.m_v = v;
    return r;
}

Value Value::number(double v)
{
    Value r;
    r.m_v = v;
    return r;
}

Value Value::text(std::string v)
{
    Value r;
    r.m_v = std::move(v);
    return r;
}

Value Value::yesNo(bool v)
{
    Value r;
    r.m_v = YesNo { v };
    return r;
}

Value::Kind Value::kind() const
{
    // The enumerators of Kind are in the same order as the variant's alternatives, and a default
    // Value holds monostate, so it is Null.
    return static_cast<Kind>(m_v.index());
}

std::string Value::toText() const
{
    switch (kind()) {
    case Kind::Null:
        invalidNull();
    case Kind::Integer:
        return std::to_string(std::get<std::int64_t>(m_v));
    case Kind::Number: {
        char buf[64];
        // to_chars without a format gives the shortest text that reads back as the same double.
        auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, std::get<double>(m_v));
        return ec == std::errc() ? std::string(buf, ptr) : std::string();
    }
    case Kind::Text:
        return std::get<std::string>(m_v);
    case Kind::YesNo:
        return std::get<YesNo>(m_v).v ? "True" : "False";
    }
    return {};
}

const std::string& Value::textRef() const
{
    if (kind() != Kind::Text)
        throw DbError(err::TypeMismatch, "No coinciden los tipos: se esperaba un texto");
    return std::get<std::string>(m_v);
}

std::int64_t Value::integerValue() const
{
    if (kind() != Kind::Integer)
        throw DbError(err::TypeMismatch, "No coinciden los tipos: se esperaba un entero");
    return std::get<std::int64_t>(m_v);
}

double Value::toNumber() const
{
    switch (kind()) {
    case Kind::Null:
        invalidNull();
    case Kind::Integer:
        return static_cast<double>(std::get<std::int64_t>(m_v));
    case Kind::Number:
        return std::get<double>(m_v);
    case Kind::Text:
        return parseNumber(std::get<std::string>(m_v));
    case Kind::YesNo:
        // True is -1 as a number, so toInt gives -1 for it.
        return std::get<YesNo>(m_v).v ? -1.0 : 0.0;
    }
    return 0;
}

std::int32_t Value::toInt() const
{
    if (kind() == Kind::Integer) {
        const auto v = std::get<std::int64_t>(m_v);
        // An integer is range-checked as it is, before any conversion to double.
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
            overflow();
        return static_cast<std::int32_t>(v);
    }
    // nearbyint rounds in the current mode, by default to the nearest even: 2.5 gives 2. The
    // negated test also sends NaN to overflow.
    const double d = std::nearbyint(toNumber());
    if (!(d >= std::numeric_limits<std::int32_t>::min() && d <= std::numeric_limits<std::int32_t>::max()))
        overflow();
    return static_cast<std::int32_t>(d);
}

bool Value::toBool() const
{
    if (kind() == Kind::YesNo)
        return std::get<YesNo>(m_v).v;
    if (kind() == Kind::Text) {
        const auto& t = std::get<std::string>(m_v);
        // Only these four spellings are read as words; any other text, such as yes, must parse as
        // a number or toNumber throws a type mismatch.
        if (t == "True" || t == "true")
            return true;
        if (t == "False" || t == "false")
            return false;
    }
    return toNumber() != 0.0;
}

} // namespace tpv::db
