// Start-up with the business data on a server, reached through ODBC: a
// throw-away PostgreSQL on loopback stands in for SQL Server.
#include "support/DriveRoot.h"
#include "support/Launch.h"
#include "support/PgServer.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace tpv;

namespace {

class SqlStartup : public test::OnPgServer {
protected:
    test::DriveRoot drives { test::kPgDriver };
};

} // namespace

TEST_F(SqlStartup, OpensTheCatalogueOnTheServer)
{
    drives.standard("8", test::pgServer(), "QRVN001");
    drives.file(test::kPrinterFile, "1|Uno*0\r\n");
    test::Launch s;
    ASSERT_FALSE(s.ended);
    EXPECT_TRUE(s.host.messages.empty());
    const auto& state = *s.context;
    EXPECT_TRUE(state.motorSQL);
    EXPECT_EQ(state.cadenaDatos,
        "Provider=SQLNCLI;Server=" + test::pgServer() + ";Database=QRVN001;Uid=quorvane; Pwd=PLUD6;");
    EXPECT_TRUE(state.cnDatos.isOpen());
    EXPECT_EQ(s.find<QComboBox>("cmbConn")->currentText(), QStringLiteral("8 - SQL 2008"));
    // Start-up enables them; the gate holds them until the code is accepted.
    for (const char* field : { "txtServSQL", "cmdListarServSQL", "txtCatalogo", "cmdprobarCon" }) {
        EXPECT_TRUE(s.find<QWidget>(field)->isEnabledTo(s.find<QWidget>("frameConn"))) << field;
        EXPECT_FALSE(s.find<QWidget>(field)->isEnabled()) << field;
    }
    // The servers found are listed; the list waits for "?".
    EXPECT_EQ(s.find<QComboBox>("cmbServidorsSQL")->itemText(0), QStringLiteral("CAJA\\SQLEXPRESS"));
    EXPECT_FALSE(s.find<QComboBox>("cmbServidorsSQL")->isEnabled());
    EXPECT_EQ(s.find<QLineEdit>("txtServSQL")->text().toStdString(), test::pgServer());
    EXPECT_EQ(s.find<QLineEdit>("txtCatalogo")->text(), QStringLiteral("QRVN001"));
    // The configuration tables stay in the local system database.
    EXPECT_TRUE(drives.hasTable(test::kSystemDb, "pconfig"));
}

TEST_F(SqlStartup, ARefusedLoginEndsWithTheLoginMessage)
{
    drives.standard("2", test::pgServer(), "QRVN001");
    test::RefusedLogin refused;
    test::Launch s;
    EXPECT_EQ(s.ended, 1);
    ASSERT_EQ(s.host.messages.size(), 1u);
    EXPECT_EQ(s.host.messages[0].icon, ui::Icon::Information);
    EXPECT_EQ(s.host.messages[0].title, "SQL Server");
    EXPECT_EQ(s.host.messages[0].text, "Error en el inicio de sesión. La Aplicación no puede continuar");
}
