#pragma once

#include "data/Backups.h"

#include <QString>
#include <chrono>
#include <cstdint>

namespace tpv::backups {

/// How a copy's date is written: sortable for a list on a terminal
/// ("2025-01-14 10:30:15"), or as the operator reads dates
/// ("14/01/2025 10:30:15"). Both in this machine's time.
enum class DateStyle { Sortable, Spanish };
QString dateText(std::chrono::system_clock::time_point made, DateStyle style);

/// A size as a file manager shows it: "48 KB", "1,2 MB".
QString sizeText(std::uintmax_t bytes);

/// "36 impresoras, 4 terminales, 1 báscula".
QString holdingsText(const data::Holdings& holds);

} // namespace tpv::backups
