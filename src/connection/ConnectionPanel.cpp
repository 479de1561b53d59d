#include "connection/ConnectionPanel.h"

#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "platform/ui/Events.h"
#include "platform/ui/Host.h"
#include "platform/ui/Lists.h"
#include "ui_ConnectionPanel.h"

#include <QStyle>

namespace tpv::connection {

using ui::Icon;

ConnectionPanel::ConnectionPanel(QWidget* parent)
    : QGroupBox(parent)
    , m_ui(std::make_unique<Ui::ConnectionPanel>())
{
    m_ui->setupUi(this);
    m_ui->Image1->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(48, 48));
    ui::fitListToEntries(m_ui->cmbServidorsSQL);

    // The engine list: a choice applies at once; Enter does nothing. Tab
    // moves on as everywhere, so that the keyboard never gets stuck here.
    connect(m_ui->cmbConn, &QComboBox::activated, this, [this] { ui::guarded([this] { seleccionar_conn(); }); });
    ui::onCharacter(m_ui->cmbConn, [this] { seleccionar_conn(); });
    ui::onEnter(
        m_ui->cmbConn, [] {}, false);

    ui::onEnter(m_ui->txtServSQL, [this] { m_ui->txtCatalogo->setFocus(); });
    connect(m_ui->txtCatalogo, &QLineEdit::textChanged, this, &ConnectionPanel::applyCatalogue);
    ui::onMouseClick(m_ui->txtCatalogo, [this] {
        if (m_ui->txtServSQL->text().isEmpty())
            m_ui->txtServSQL->setFocus();
    });

    ui::onClicked(m_ui->cmdListarServSQL, [this] { m_ui->cmbServidorsSQL->setEnabled(true); });
    connect(m_ui->cmbServidorsSQL, &QComboBox::activated, this, [this] {
        m_ui->txtServSQL->setText(m_ui->cmbServidorsSQL->currentText());
        m_ui->txtServSQL->setFocus();
    });

    ui::onMousePress(m_ui->cmdprobarCon, [this] { prepareTest(); });
    ui::onClicked(m_ui->cmdprobarCon, [this] {
        const bool connected = probar_conectar();
        m_ui->lbConeccion->setText(connected ? QStringLiteral("Conectado") : QStringLiteral("No conectado"));
        m_ui->lbConeccion->setVisible(true);
    });
    ui::onFocusOut(m_ui->cmdprobarCon, [this] { m_ui->lbConeccion->setVisible(false); });
}

ConnectionPanel::~ConnectionPanel() = default;

void ConnectionPanel::focusEngineList()
{
    m_ui->cmbConn->setFocus();
}

void ConnectionPanel::cargar_motores()
{
    // Not cleared first: the list is filled once, at start.
    m_ui->cmbConn->addItems(ui::entries(data::kEngineEntries));
    m_ui->cmbConn->setCurrentIndex(-1);
}

void ConnectionPanel::showEngine(const data::EngineReading& reading)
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
    // The panel starts as choosing the stored engine in the list leaves it;
    // the settings read from the engine table follow and stand.
    seleccionar_conn();
    const bool sql = m_context->motorSQL;
    m_ui->txtServSQL->setEnabled(sql);
    m_ui->cmdListarServSQL->setEnabled(sql);
    m_ui->cmbServidorsSQL->setEnabled(sql);
    if (sql)
        m_ui->txtServSQL->setText(QString::fromStdString(m_context->servidorSQL));
    m_ui->txtCatalogo->setEnabled(sql);
    if (sql)
        m_ui->txtCatalogo->setText(QString::fromStdString(m_context->catalogoSQL));
    // Setting the text it already had changes nothing: the rule runs on
    // the loaded value all the same.
    applyCatalogue();
}

void ConnectionPanel::applyCatalogue()
{
    m_ui->cmdprobarCon->setEnabled(!m_ui->txtCatalogo->text().isEmpty());
}

void ConnectionPanel::seleccionar_conn()
{
    const int position = m_ui->cmbConn->currentIndex();
    if (position == 0) {
        m_ui->txtServSQL->setEnabled(false);
        m_ui->cmdListarServSQL->setVisible(false);
        m_ui->cmbServidorsSQL->setEnabled(false);
        m_ui->txtServSQL->clear();
        m_ui->txtCatalogo->setEnabled(false);
        m_ui->txtCatalogo->clear();
        m_ui->cmbServidorsSQL->setVisible(false);
        m_ui->cmdprobarCon->setEnabled(false);
        m_ui->lbConeccion->setVisible(false);
        return;
    }
    // Every SQL engine brings back the server and catalogue read at start;
    // only "1 - SQL 2000" also offers the servers found on the network.
    const bool offersServers = position == 1;
    m_ui->txtServSQL->setEnabled(true);
    m_ui->cmdListarServSQL->setVisible(offersServers);
    m_ui->cmdListarServSQL->setEnabled(true);
    m_ui->cmbServidorsSQL->setVisible(offersServers);
    m_ui->cmbServidorsSQL->setEnabled(false);
    m_ui->txtServSQL->setText(QString::fromStdString(m_context->servidorSQL));
    m_ui->txtCatalogo->setEnabled(true);
    m_ui->txtCatalogo->setText(QString::fromStdString(m_context->catalogoSQL));
}

void ConnectionPanel::cargar_servidores_sql(net::Discovery& discovery)
{
    m_ui->cmbServidorsSQL->clear();
    const std::vector<std::string>& names = discovery.names();
    if (!names.front().empty()) {
        for (const auto& name : names)
            m_ui->cmbServidorsSQL->addItem(QString::fromStdString(name));
        // Names come from the network, any length.
        ui::fitListToEntries(m_ui->cmbServidorsSQL);
        // A name is copied only when the operator chooses one.
        m_ui->cmbServidorsSQL->setCurrentIndex(-1);
        m_ui->cmbServidorsSQL->setEnabled(false); // "?" enables it
    } else {
        ui::host().message(QStringLiteral("No existen servidores SQL disponibles"));
    }
}

void ConnectionPanel::prepareTest()
{
    m_ui->txtServSQL->setText(m_ui->txtServSQL->text().toUpper());
    m_ui->txtCatalogo->setText(m_ui->txtCatalogo->text().toUpper());
    m_ui->lbConeccion->setText(QStringLiteral("Conectando..."));
    m_ui->lbConeccion->setVisible(true);
}

bool ConnectionPanel::probar_conectar()
{
    switch (data::probar_conectar(
        *m_context, m_ui->txtServSQL->text().toStdString(), m_ui->txtCatalogo->text().toStdString())) {
    case data::TestResult::Connected:
        return true;
    case data::TestResult::Failed:
        return false;
    case data::TestResult::LoginRefused:
        ui::host().message(QStringLiteral("Error en el inicio de sesión. La Aplicación no puede continuar"),
            QStringLiteral("SQL Server"), Icon::Information);
        ui::host().end(1);
    }
    return false;
}

std::optional<ConnectionPanel::Confirmed> ConnectionPanel::confirm()
{
    const int position = m_ui->cmbConn->currentIndex();
    for (QLineEdit* field : { m_ui->txtServSQL, m_ui->txtCatalogo }) {
        if (!db::isPlainValue(field->text().toStdString())) {
            ui::host().message(QStringLiteral("El servidor y el catálogo no pueden contener los caracteres ; = { } "
                                              "ni caracteres de control."),
                QStringLiteral("Atención"));
            field->setFocus();
            return std::nullopt;
        }
    }
    bool accepted = position == 0;
    if (!accepted) {
        const bool connected = probar_conectar();
        accepted
            = !m_ui->txtServSQL->text().isEmpty() && !m_ui->txtCatalogo->text().isEmpty() && position > 0 && connected;
    }
    if (!accepted) {
        if (probar_conectar()) {
            ui::host().message(QStringLiteral("Hay campos vacíos"), QStringLiteral("Atención"));
            if (m_ui->txtServSQL->text().isEmpty() && position == 1)
                m_ui->txtServSQL->setFocus();
            else if (m_ui->txtCatalogo->text().isEmpty() && position == 1)
                m_ui->txtCatalogo->setFocus();
        } else {
            m_ui->lbConeccion->setText(QStringLiteral("No conectado"));
            ui::host().message(QStringLiteral("Los datos son incorrectos"), QStringLiteral("No se ha podido conectar"));
        }
        return std::nullopt;
    }

    Confirmed confirmed { m_ui->cmbConn->currentText(), m_ui->txtServSQL->text(), m_ui->txtCatalogo->text() };
    if (position == 0) {
        // An earlier test may have left the business connection on a
        // server, or closed: the record screens read the Access file.
        // Without the business file (its drive row missing, the file gone)
        // the record screens cannot work: the program ends as start-up does.
        try {
            data::openAccessBusiness(*m_context);
        } catch (const db::DbError&) {
            ui::host().message(QStringLiteral("No existe conexión con las Bases de Datos. Existe un problema en la "
                                              "red. La Aplicación no podrá continuar."),
                QStringLiteral("Error de conexión"), Icon::Information);
            ui::host().end(1);
        }
    }
    data::saveEngine(*m_context, confirmed.engine.left(1).toStdString(), confirmed.server.toStdString(),
        confirmed.catalog.toStdString());
    m_ui->lbConeccion->setText(QStringLiteral("Conectado"));
    return confirmed;
}

} // namespace tpv::connection
