#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace tpv::db {

/// A field value as it arrives from a database or goes to one: null, an
/// integer, a number, a text or a yes/no. The conversions follow the rules
/// the screens rely on: text reads as a number when it is one, yes/no is
/// -1 (true) or 0 as a number, null converts to nothing and is an error.
class Value {
public:
    enum class Kind { Null, Integer, Number, Text, YesNo };

    Value() = default;
    static Value integer(std::int64_t v);
    static Value number(double v);
    static Value text(std::string v);
    static Value yesNo(bool v);

    Kind kind() const;
    bool isNull() const { return kind() == Kind::Null; }

    std::string toText() const;
    /// The text of a text value, without a copy (a type mismatch otherwise).
    const std::string& textRef() const;
    /// The whole 64 bits of an integer value (a type mismatch otherwise).
    std::int64_t integerValue() const;
    std::int32_t toInt() const;
    double toNumber() const;
    bool toBool() const;

    bool operator==(const Value& other) const = default;

private:
    struct YesNo {
        bool v;
        bool operator==(const YesNo&) const = default;
    };
    std::variant<std::monostate, std::int64_t, double, std::string, YesNo> m_v;
};

} // namespace tpv::db
