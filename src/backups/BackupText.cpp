/*
 * Formats backup facts for display: a copy's time as local date text, a byte count as a
 * Spanish-style size, and a copy's printer, terminal and scale counts as one phrase.
 */
#include "backups/BackupText.h"

#include <QDateTime>
#include <QLocale>

namespace tpv::backups {

QString dateText(std::chrono::system_clock::time_point made, DateStyle style)
{
    // Truncated to whole seconds, so fractions of a second never show.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(made.time_since_epoch()).count();
    const QDateTime local = QDateTime::fromSecsSinceEpoch(seconds);
    return local.toString(
        style == DateStyle::Sortable ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

QString sizeText(std::uintmax_t bytes)
{
    return QLocale(QLocale::Spanish, QLocale::Spain)
        .formattedDataSize(static_cast<qint64>(bytes), 1, QLocale::DataSizeTraditionalFormat);
}

QString holdingsText(const data::Holdings& holds)
{
    const auto count = [](std::size_t n, const char* one, const char* many) {
        // The singular is used only for exactly 1, so zero reads "0 impresoras".
        return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? one : many));
    };
    return count(holds.printers, "impresora", "impresoras") + QStringLiteral(", ")
        + count(holds.terminals, "terminal", "terminales") + QStringLiteral(", ")
        + count(holds.scales, "báscula", "básculas");
}

} // namespace tpv::backups
