/*
 * Presents a vector of compatible printers as a flat, display-only table with three columns: code,
 * name and type. setRows swaps the whole vector inside a model reset, so attached views drop their
 * indexes and read everything again.
 */
#include "help/CompatiblePrintersModel.h"

namespace tpv::help {

void CompatiblePrintersModel::setRows(std::vector<data::CompatiblePrinter> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int CompatiblePrintersModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent would be a cell, and a flat table has no children there, so the answer is 0.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CompatiblePrintersModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant CompatiblePrintersModel::data(const QModelIndex& index, int role) const
{
    // Only DisplayRole gets an answer; every other role falls to the view's defaults.
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    const data::CompatiblePrinter& printer = row(index.row());
    switch (index.column()) {
    case 0:
        return QString::fromStdString(printer.code);
    case 1:
        return QString::fromStdString(printer.name);
    case 2:
        return QString::fromStdString(printer.type);
    default:
        return {};
    }
}

QVariant CompatiblePrintersModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case 0:
        return QStringLiteral("Código");
    case 1:
        return QStringLiteral("Marca Modelo Impresora");
    case 2:
        return QStringLiteral("Tipo");
    default:
        return {};
    }
}

} // namespace tpv::help
