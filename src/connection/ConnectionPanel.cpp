#include "connection/ConnectionPanel.h"

#include <QStyle>

#include "ui_ConnectionPanel.h"

namespace tpv::connection {

ConnectionPanel::ConnectionPanel(QWidget* parent)
    : QGroupBox(parent)
    , m_ui(std::make_unique<Ui::ConnectionPanel>())
{
    m_ui->setupUi(this);
    m_ui->Image1->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(48, 48));
}

ConnectionPanel::~ConnectionPanel() = default;

void ConnectionPanel::cargar_motores()
{
    // Not cleared first: the list is filled once, at start.
    m_ui->cmbConn->addItems({QStringLiteral("0 - Access"), QStringLiteral("1 - SQL 2000"),
                             QStringLiteral("2 - SQL 2005"), QStringLiteral("8 - SQL 2008")});
    m_ui->cmbConn->setCurrentIndex(-1);
}

void ConnectionPanel::showEngine(const data::EngineReading& reading, const data::WindowState& state)
{
    if (reading.conTipo) {
        // The entry whose first character is the stored code; a code that
        // matches no entry selects nothing.
        const QString code = QString::fromStdString(*reading.conTipo);
        for (int i = 0; i < m_ui->cmbConn->count(); ++i) {
            if (m_ui->cmbConn->itemText(i).left(1) == code) {
                m_ui->cmbConn->setCurrentIndex(i);
                break;
            }
        }
    }
    if (reading.result != data::EngineReading::Result::Read)
        return;
    const bool sql = state.motorSQL;
    m_ui->txtServSQL->setEnabled(sql);
    m_ui->cmdListarServSQL->setEnabled(sql);
    m_ui->cmbServidorsSQL->setEnabled(sql);
    if (sql)
        m_ui->txtServSQL->setText(QString::fromStdString(state.servidorSQL));
    m_ui->txtCatalogo->setEnabled(sql);
    if (sql)
        m_ui->txtCatalogo->setText(QString::fromStdString(state.catalogoSQL));
}

}  // namespace tpv::connection
