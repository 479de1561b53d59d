#pragma once

#include "platform/db/Value.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tpv::db {

/// The most characters a text value is read with when its column declares
/// no size: what Jet shows of a memo in a field. A column that declares a
/// size gives at most that many (and never more than this). Jet never
/// stores more than a column's size, so only what another program wrote
/// past it is left unread; no screen waits on a value of megabytes.
inline constexpr std::size_t kMaxTextCharacters = 65535;

/// The rows a query gave, read in full when the recordset opens. When the
/// query was asked with row keys, keys[i] names rows[i] in its table so that
/// a change through the recordset touches that row and no other.
struct ResultSet {
    std::vector<std::string> columns;
    std::vector<std::vector<Value>> rows;
    std::vector<std::int64_t> keys;
};

} // namespace tpv::db
