#include "records/ScalePanel.h"

#include "platform/ui/Lists.h"
#include "ui_ScalePanel.h"

namespace tpv::records {

ScalePanel::ScalePanel(QWidget* parent)
    : RecordPanel(parent)
    , m_ui(std::make_unique<Ui::ScalePanel>())
{
    m_ui->setupUi(this);
}

ScalePanel::~ScalePanel() = default;

void ScalePanel::limpiar_bascula()
{
    disableCommands();
    Cargar_cmbCOM();
    Cargar_cmbVel();
    Cargar_cmbNBits();
    Cargar_cmbParidad();
    Cargar_cmbBitsPar();
}

void ScalePanel::Cargar_cmbCOM()
{
    ui::fillList(m_ui->cmbCOM,
        { QStringLiteral("COM 1"), QStringLiteral("COM 2"), QStringLiteral("COM 3"), QStringLiteral("COM 4") });
}

void ScalePanel::Cargar_cmbVel()
{
    ui::fillList(m_ui->cmbVel,
        { QStringLiteral("110"), QStringLiteral("300"), QStringLiteral("1200"), QStringLiteral("2400"),
            QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("19200") });
}

void ScalePanel::Cargar_cmbNBits()
{
    ui::fillList(
        m_ui->cmbNBits, { QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8") });
}

void ScalePanel::Cargar_cmbParidad()
{
    ui::fillList(m_ui->cmbParidad,
        { QStringLiteral("Par"), QStringLiteral("Impar"), QStringLiteral("Ninguno"), QStringLiteral("Marca"),
            QStringLiteral("Espacio") });
}

void ScalePanel::Cargar_cmbBitsPar()
{
    ui::fillList(m_ui->cmbBitsPar, { QStringLiteral("1"), QStringLiteral("2") });
}

void ScalePanel::empezar()
{
    m_ui->txtCodBas->clear();
    m_ui->txtCodBas->setFocus();
}

} // namespace tpv::records
