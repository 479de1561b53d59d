#pragma once

#include "platform/db/Connection.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tpv::data {

/// The serial-port settings of a scale (table bascula) as stored; a value
/// is nothing when the column is null or not a whole number.
struct Scale {
    std::optional<int> port; // BasCom: the n of COMn
    std::optional<int> speed; // BasVel, in baud
    std::optional<int> dataBits; // BasBd
    std::string parity; // BasPar: p, i, n, m or e
    std::optional<int> stopBits; // BasStop
};

/// The entries of the parity list; BasPar stores the first letter of the
/// entry in lower case.
inline constexpr const char* kParityEntries[] = { "Par", "Impar", "Ninguno", "Marca", "Espacio" };
/// What the scale screen's lists offer, as the table stores a choice: the
/// ports COM1 to COM(kScalePorts), the speeds in baud, the data bits, the
/// parities by their letters (p even, i odd, n none, m mark, e space) and
/// the stop bits 1 to kScaleStopBits.
inline constexpr int kScalePorts = 4;
inline constexpr std::array<int, 7> kScaleSpeeds = { 110, 300, 1200, 2400, 4800, 9600, 19200 };
inline constexpr int kFirstDataBits = 5;
inline constexpr int kLastDataBits = 8;
inline constexpr std::string_view kParityLetters = "pinme";
inline constexpr int kScaleStopBits = 2;

/// A scale code as typed: digits only, 0 to 32767; nothing otherwise.
std::optional<std::int16_t> scaleCode(std::string_view text);

/// The code of the first row with the code ("SELECT * FROM bascula WHERE
/// BasCod = " and the code), or nothing.
std::optional<std::int16_t> findScale(db::Connection& cnSistema, std::int16_t code);

/// The settings of the first row with the code ("SELECT * FROM bascula
/// WHERE BasCod=" and the code), or nothing.
std::optional<Scale> readScale(db::Connection& cnSistema, std::int16_t code);

/// Every scale with a code ("SELECT * FROM bascula"), in the order stored.
std::vector<std::pair<std::int32_t, Scale>> readScales(db::Connection& cnSistema);
/// The row a save of a code changes ("SELECT * FROM bascula WHERE BasCod="
/// and the code), and the delete of a code: for whatever writes scale rows
/// as the screens do.
std::string scaleRowQuery(std::int16_t code);
std::string scaleRemoval(std::int16_t code);

/// Insert-or-update on the code, in one transaction: a code without a row
/// gets a new row with the code; the row gets every setting. Every value of
/// the settings must be there.
void saveScale(db::Connection& cnSistema, std::int16_t code, const Scale& settings);

/// Deletes every row with the code, in one transaction.
void removeScale(db::Connection& cnSistema, std::int16_t code);

} // namespace tpv::data
