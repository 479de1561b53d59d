/*
 * Declares the read-only table model behind the compatible-printers grid; it holds its rows by
 * value and is refilled as a whole through setRows.
 */
#pragma once

#include "data/CompatiblePrinters.h"

#include <QAbstractTableModel>
#include <vector>

namespace tpv::help {

/// The rows of the compatible-printers list, read only, for the grid.
class CompatiblePrintersModel final : public QAbstractTableModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CompatiblePrintersModel)

public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(std::vector<data::CompatiblePrinter> rows);
    // at() throws std::out_of_range for an index outside the rows instead of reading past the end;
    // callers pass the view's current row.
    const data::CompatiblePrinter& row(int index) const { return m_rows.at(static_cast<std::size_t>(index)); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<data::CompatiblePrinter> m_rows;
};

} // namespace tpv::help
