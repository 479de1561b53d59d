#pragma once

#include "data/AppContext.h"
#include "data/Engine.h"
#include "platform/net/Discovery.h"

#include <QGroupBox>
#include <QString>
#include <memory>
#include <optional>

namespace Ui {
class ConnectionPanel;
}

namespace tpv::connection {

/// The connection settings panel: the engine, SQL Server and catalogue of
/// the business data, as read at start; the operator may change and test
/// them, and confirms them with the window's "Siguiente >>".
class ConnectionPanel final : public QGroupBox {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConnectionPanel)

public:
    explicit ConnectionPanel(QWidget* parent = nullptr);
    ~ConnectionPanel() override;

    void setContext(data::AppContext* context) { m_context = context; }

    /// The focus to the engine list, where the screen begins.
    void focusEngineList();

    /// Appends the four engine entries; selects none.
    void cargar_motores();

    /// Shows the engine setting read at start: selects the entry of the
    /// stored code, applies it as a choice in the list would, and sets the
    /// server and catalogue fields.
    void showEngine(const data::EngineReading& reading);

    /// Applies the engine chosen in the list to the other fields.
    void seleccionar_conn();

    /// Fills the server list with the SQL Servers that answered on the
    /// network (the search began as the program started).
    void cargar_servidores_sql(net::Discovery& discovery);

    /// A mouse press on ".." or "Siguiente >>": the texts in upper case and
    /// the status label telling that a connection is on its way.
    void prepareTest();

    /// The connection test with the server and catalogue typed. A refused
    /// login shows its message and ends the program.
    bool probar_conectar();

    /// What an accepted confirmation stored.
    struct Confirmed {
        QString engine; // the entry's text, "2 - SQL 2005"
        QString server;
        QString catalog;
    };

    /// "Siguiente >>": tests an SQL engine, stores the settings when they
    /// are accepted, and tells the operator when they are not.
    std::optional<Confirmed> confirm();

private:
    /// ".." is offered only while there is a catalogue to test.
    void applyCatalogue();

    std::unique_ptr<Ui::ConnectionPanel> m_ui;
    data::AppContext* m_context = nullptr;
};

} // namespace tpv::connection
