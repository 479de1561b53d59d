#pragma once

#include "platform/db/Connection.h"

#include <optional>
#include <string>
#include <string_view>

namespace tpv::data {

/// A row of the printer catalogue (table printer) as the screens show it.
struct Printer {
    std::string description; // prnDes, empty when null
    /// prnTipo as the position of its list entry (0 parallel, 1 serial,
    /// 2 Ethernet); nothing when the stored value is none of them.
    std::optional<int> type;
};

/// The last position of the printer type list (0 parallel, 1 serial, 2
/// Ethernet), as the table stores a choice.
inline constexpr int kLastPrinterType = 2;

/// A printer code as typed: an optional minus sign and digits.
bool isPrinterCode(std::string_view text);

/// The first row with the code ("SELECT * FROM printer WHERE prnCod = "
/// and the code as typed), or nothing.
std::optional<Printer> findPrinter(db::Connection& cnSistema, const std::string& code);

/// The row a save of a code changes ("SELECT * FROM printer WHERE prnCod
/// = " and the code as typed), and the delete of a code: for whatever
/// writes printer rows as the screens do.
std::string printerRowQuery(const std::string& code);
std::string printerRemoval(const std::string& code);

/// Insert-or-update on the code, in one transaction: a code without a row
/// gets a new row with the code, the description and the type; otherwise
/// the first row with the code gets the description and the type.
void savePrinter(db::Connection& cnSistema, const std::string& code, const std::string& description, int type);

/// Deletes every row with the code, in one transaction.
void removePrinter(db::Connection& cnSistema, const std::string& code);

} // namespace tpv::data
