/*
 * Shows the compatible-printer catalogue in a sortable grid and returns the code the operator
 * picks. activar loads rows through data::CompatiblePrinters into a CompatiblePrintersModel. A
 * double click or Enter stores the current row's code and accepts, and a heading click fetches the
 * rows again sorted by that column. choosePrinter calls activar before exec, so the grid is
 * already filled when the window appears.
 */
#include "help/AyudaPrinter.h"

#include "data/CompatiblePrinters.h"
#include "help/CompatiblePrintersModel.h"
#include "platform/db/DbError.h"
#include "platform/ui/Events.h"
#include "platform/ui/Host.h"
#include "ui_AyudaPrinter.h"

#include <QHeaderView>

namespace tpv::help {

AyudaPrinter::AyudaPrinter(QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::AyudaPrinter>())
    , m_data(std::make_unique<data::CompatiblePrinters>())
    , m_model(new CompatiblePrintersModel(this))
{
    m_ui->setupUi(this);
    m_ui->gayu->setModel(m_model);
    m_ui->gayu->verticalHeader()->hide();
    m_ui->gayu->setWordWrap(false);
    // The model's name takes the room; code and type take what they need.
    QHeaderView* header = m_ui->gayu->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->setSectionResizeMode(2, QHeaderView::ResizeToContents);

    connect(m_ui->gayu, &QAbstractItemView::doubleClicked, this, [this] { ui::guarded([this] { gayu_DblClick(); }); });
    ui::onEnter(
        m_ui->gayu, [this] { gayu_DblClick(); }, false);
    ui::onKey(m_ui->gayu, Qt::Key_Escape, [this] { reject(); });
    connect(m_ui->gayu->horizontalHeader(), &QHeaderView::sectionClicked, this,
        [this](int column) { ui::guarded([this, column] { sortBy(column); }); });
    connect(m_ui->esc, &QPushButton::clicked, this, &QDialog::reject);
}

AyudaPrinter::~AyudaPrinter() = default;

AyudaPrinter::Listed AyudaPrinter::activar(const QString& modoAyuda, const QString& prefix)
{
    move(0, 0);
    // Cleared first, so a window used again does not return the previous pick.
    m_impresoraElegida.clear();
    try {
        m_data->activar();
        const std::size_t listed = m_data->cargar_tabla(
            modoAyuda.isEmpty() ? std::string("0") : modoAyuda.toStdString(), prefix.toStdString());
        if (listed == 0) {
            ui::host().message(QStringLiteral("No existen Impresoras en el fichero de compatibles"),
                QStringLiteral("Atención"), ui::Icon::Information);
            return Listed::None;
        }
        m_model->setRows(m_data->rows());
    } catch (const db::DbError& e) {
        ui::host().message(QString::fromStdString(e.description()));
        // After Failed, choosePrinter still shows the window; only None keeps it closed.
        return Listed::Failed;
    }
    m_ui->gayu->setCurrentIndex(m_model->index(0, 0));
    m_ui->gayu->setFocus();
    return Listed::Printers;
}

void AyudaPrinter::gayu_DblClick()
{
    const QModelIndex current = m_ui->gayu->currentIndex();
    // With no current row nothing is chosen and the window stays open.
    if (!current.isValid())
        return;
    m_impresoraElegida = QString::fromStdString(m_model->row(current.row()).code);
    accept();
}

void AyudaPrinter::sortBy(int column)
{
    // Only the model's three columns sort; any other section is ignored.
    if (column < 0 || column > 2)
        return;
    m_model->setRows(m_data->rows(column));
    // The first row of the sorted column becomes current.
    m_ui->gayu->setCurrentIndex(m_model->index(0, column));
}

std::optional<QString> choosePrinter(QWidget* parent, const QString& modoAyuda, const QString& prefix)
{
    AyudaPrinter window(parent);
    if (window.activar(modoAyuda, prefix) == AyudaPrinter::Listed::None)
        return std::nullopt;
    // A window closed without accepting and an accepted one with no code both give nothing.
    if (ui::host().exec(window) != QDialog::Accepted || window.impresoraElegida().isEmpty())
        return std::nullopt;
    return window.impresoraElegida();
}

} // namespace tpv::help
