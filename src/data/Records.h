#pragma once

#include "platform/db/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tpv::data {

/// Whether a typed text is a whole number as the screens accept one: an
/// optional minus sign (when allowed) and digits, nothing else.
bool isIntegerText(std::string_view text, bool signAllowed);

/// The value of a typed whole number that isIntegerText accepts (a type
/// mismatch, DbError 13, otherwise; an overflow, 6, past 32 bits).
std::int32_t integerOf(std::string_view text);

/// A list's selected position as the tables store it: one digit of text.
db::Value positionText(int position);

/// A typed number that goes into a statement without quotes. Only a text
/// that isIntegerText accepts gets there; anything else is a type mismatch
/// (DbError 13), so that typed text can never change a statement's shape.
std::string integerKey(std::string_view text);

/// A text column that may hold null reads as the empty text.
std::string textOf(const db::Value& value);

/// A number column read for a list: nothing when it is null or not a whole
/// number that fits, so that the list shows no selection.
std::optional<std::int32_t> optionalInt(const db::Value& value);

} // namespace tpv::data
