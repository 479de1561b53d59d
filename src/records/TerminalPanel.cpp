#include "records/TerminalPanel.h"

#include "data/Terminals.h"
#include "platform/ui/Lists.h"
#include "ui_TerminalPanel.h"

#include <QPushButton>
#include <QStyle>

namespace tpv::records {

TerminalPanel::TerminalPanel(QWidget* parent)
    : RecordPanel(parent)
    , m_ui(std::make_unique<Ui::TerminalPanel>())
{
    m_ui->setupUi(this);
    m_ui->Image3->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
}

TerminalPanel::~TerminalPanel() = default;

void TerminalPanel::prepare()
{
    m_ui->ComboPerfil->clear();
    m_ui->ComboPerfil->addItem(QString::fromLatin1(data::kNoProfile));
    for (const data::Profile& profile : data::readProfiles(context().cnDatos))
        m_ui->ComboPerfil->addItem(QString::fromStdString(data::profileEntry(profile.id, profile.description)));
    limpiar_terminal();
}

void TerminalPanel::limpiar_terminal()
{
    m_ui->txtCodTPV->clear();
    m_ui->lbNomTPV->clear();
    m_ui->txtCodImp->clear();
    m_ui->lbDesImp->clear();
    m_ui->txtNomPuerto->clear();
    Cargar_cmbCajon();
    m_ui->cmbCajon->setEnabled(false);
    Cargar_cmbCajPuerto();
    m_ui->cmbCajPuerto->setEnabled(false);
    disableCommands();
    for (QCheckBox* option : { m_ui->logo, m_ui->siempre, m_ui->siempre2, m_ui->suprimir, m_ui->agrupar })
        option->setChecked(false);
    m_ui->ComboPerfil->setEnabled(true);
    m_ui->ComboPerfil->setCurrentIndex(0);
    m_ui->Option1->setEnabled(true);
    // A lone option button can only be cleared outside its group rule.
    m_ui->Option1->setAutoExclusive(false);
    m_ui->Option1->setChecked(false);
    m_ui->Option1->setAutoExclusive(true);
}

void TerminalPanel::Cargar_cmbCajon()
{
    ui::fillList(m_ui->cmbCajon,
        { QStringLiteral("0 - No hay"), QStringLiteral("1 - Conectado impresora"),
            QStringLiteral("2 - Conectado puerto serie") },
        0);
}

void TerminalPanel::Cargar_cmbCajPuerto()
{
    QStringList ports;
    for (int i = 1; i <= 9; ++i)
        ports << QStringLiteral("com%1").arg(i);
    ui::fillList(m_ui->cmbCajPuerto, ports, 0);
}

void TerminalPanel::Cargar_cmbIdioma()
{
    ui::fillList(m_ui->cmbIdioma,
        { QStringLiteral("0 - Castellano"), QStringLiteral("1 - Català"), QStringLiteral("2 - Euskera"),
            QStringLiteral("3 - Galego") });
}

void TerminalPanel::focusCode()
{
    m_ui->txtCodTPV->setFocus();
}

} // namespace tpv::records
