// The connection settings panel and the connection test, against a
// throw-away PostgreSQL on loopback reached through its ODBC driver.
#include "support/Loopback.h"
#include "support/PgServer.h"
#include "support/Started.h"

#include <QGroupBox>
#include <QLabel>
#include <QStatusBar>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace tpv;
using Rows = std::vector<std::vector<std::string>>;

namespace {

// Nothing listens there.
std::string closedServer()
{
    return "127.0.0.1," + std::to_string(test::refusedPort());
}

class Panel : public test::OnPgServer {
protected:
    /// Started on the given engine and unlocked: the connection panel on view.
    test::Started& open(const std::string& conTipo, const std::string& server, const std::string& catalogo = "QRVN001")
    {
        s = std::make_unique<test::Started>(conTipo, server, catalogo, test::kPgDriver);
        // What start-up said is the start-up tests' business (on a loaded
        // machine the loopback server list may come late and say so); these
        // tests look at what the panel says.
        s->host().messages.clear();
        s->typeCode(QStringLiteral("kotw3"));
        return *s;
    }
    QComboBox* list() { return s->find<QComboBox>("cmbConn"); }
    QLineEdit* field(const char* name) { return s->find<QLineEdit>(name); }
    QWidget* widget(const char* name) { return s->find<QWidget>(name); }
    QString label() { return s->find<QLabel>("lbConeccion")->text(); }

    /// Chooses an entry of the engine list as a click in it does.
    void choose(int position)
    {
        list()->setCurrentIndex(position);
        emit list()->activated(position);
    }
    /// "Siguiente >>" activated from the keyboard.
    void confirmFromKeyboard()
    {
        s->find<QPushButton>("cmdSiguiente")->setFocus();
        QTest::keyClick(s->find<QPushButton>("cmdSiguiente"), Qt::Key_Space);
    }
    Rows con() { return s->drives.rows(test::kSystemDb, "SELECT ConTipo, ConServer, catalogo FROM con"); }
    bool confirmed() { return !s->find<QGroupBox>("frameConn")->isVisible(); }

    std::unique_ptr<test::Started> s;
};

} // namespace

TEST_F(Panel, EachEnginePositionSetsTheFields)
{
    open("2", test::pgServer());
    const QString server = QString::fromStdString(test::pgServer());
    struct Case {
        int position;
        bool serverOn, listButtonShown, listShown, catalogOn, testOn;
        QString serverText, catalogText;
    } cases[] = {
        { 0, false, false, false, false, false, {}, {} },
        { 1, true, true, true, true, true, server, QStringLiteral("QRVN001") },
        { 2, true, false, false, true, true, server, QStringLiteral("QRVN001") },
        { 3, true, false, false, true, true, server, QStringLiteral("QRVN001") },
        { 0, false, false, false, false, false, {}, {} },
    };
    for (const auto& c : cases) {
        // What was typed is discarded: an SQL engine brings back start-up's values.
        field("txtServSQL")->setText(QStringLiteral("TYPED"));
        choose(c.position);
        SCOPED_TRACE(c.position);
        EXPECT_EQ(widget("txtServSQL")->isEnabled(), c.serverOn);
        EXPECT_EQ(widget("cmdListarServSQL")->isVisible(), c.listButtonShown);
        EXPECT_EQ(widget("cmbServidorsSQL")->isVisible(), c.listShown);
        EXPECT_FALSE(widget("cmbServidorsSQL")->isEnabled());
        EXPECT_EQ(widget("txtCatalogo")->isEnabled(), c.catalogOn);
        EXPECT_EQ(widget("cmdprobarCon")->isEnabled(), c.testOn);
        EXPECT_EQ(field("txtServSQL")->text(), c.serverText);
        EXPECT_EQ(field("txtCatalogo")->text(), c.catalogText);
        if (c.position == 0) {
            EXPECT_FALSE(widget("lbConeccion")->isVisible());
        }
    }
    // A typed key chooses as a click does.
    QTest::keyClick(list(), Qt::Key_2);
    EXPECT_EQ(list()->currentIndex(), 2);
    EXPECT_EQ(field("txtCatalogo")->text(), QStringLiteral("QRVN001"));
    // Enter in the list does nothing.
    QTest::keyClick(list(), Qt::Key_Return);
    EXPECT_EQ(list()->currentIndex(), 2);
    EXPECT_FALSE(confirmed());
}

TEST_F(Panel, MousePressStoresUpperCaseKeyboardStoresAsTyped)
{
    const std::string typed = "localhost," + std::to_string(test::pgPort());
    open("8", typed);
    s->click("cmdSiguiente");
    ASSERT_TRUE(confirmed());
    EXPECT_EQ(con(), (Rows { { "8", "LOCALHOST," + std::to_string(test::pgPort()), "QRVN001" } }));
    auto* status = s->find<QStatusBar>("estado");
    EXPECT_EQ(status->findChild<QLabel*>(QStringLiteral("conn"))->text(), QStringLiteral("8 - SQL 2008"));
    EXPECT_EQ(status->findChild<QLabel*>(QStringLiteral("server"))->text().toStdString(),
        "LOCALHOST," + std::to_string(test::pgPort()));
    EXPECT_EQ(status->findChild<QLabel*>(QStringLiteral("catalog"))->text(), QStringLiteral("QRVN001"));
    EXPECT_EQ(label(), QStringLiteral("Conectado"));
    EXPECT_TRUE(s->host().messages.empty());

    open("8", typed);
    confirmFromKeyboard();
    ASSERT_TRUE(confirmed());
    EXPECT_EQ(con(), (Rows { { "8", typed, "QRVN001" } }));
}

TEST_F(Panel, EmptyFieldsWhileTheTestConnects)
{
    // An empty catalogue reaches the login's own database; an empty server
    // the one the driver's environment names: both on loopback.
    setenv("PGHOST", "127.0.0.1", 1);
    setenv("PGPORT", std::to_string(test::pgPort()).c_str(), 1);
    struct Case {
        int position;
        const char* emptyField;
        const char* focusTo; // nullptr: the focus stays where it was
    } cases[] = {
        { 1, "txtServSQL", "txtServSQL" },
        { 1, "txtCatalogo", "txtCatalogo" },
        { 2, "txtCatalogo", nullptr },
        { 3, "txtServSQL", nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.position) + " " + c.emptyField);
        open("2", test::pgServer());
        const Rows before = con();
        choose(c.position);
        field(c.emptyField)->clear();
        s->click("cmdSiguiente");
        ASSERT_EQ(s->host().messages.size(), 1u);
        EXPECT_EQ(s->host().messages[0].text, "Hay campos vacíos");
        EXPECT_EQ(s->host().messages[0].title, "Atención");
        EXPECT_EQ(s->host().messages[0].icon, ui::Icon::None);
        QWidget* focus = widget(c.focusTo ? c.focusTo : "cmdSiguiente");
        EXPECT_EQ(s->start->window->focusWidget(), focus);
        EXPECT_EQ(label(), QStringLiteral("Conectando...")); // pressed with the mouse
        EXPECT_FALSE(confirmed());
        EXPECT_EQ(con(), before);
    }
    unsetenv("PGHOST");
    unsetenv("PGPORT");
}

TEST_F(Panel, AFailedTestRefusesTheSettings)
{
    open("2", test::pgServer());
    const Rows before = con();
    field("txtServSQL")->setText(QString::fromStdString(closedServer()));
    confirmFromKeyboard();
    ASSERT_EQ(s->host().messages.size(), 1u);
    EXPECT_EQ(s->host().messages[0].text, "Los datos son incorrectos");
    EXPECT_EQ(s->host().messages[0].title, "No se ha podido conectar");
    EXPECT_EQ(label(), QStringLiteral("No conectado"));
    EXPECT_FALSE(confirmed());
    EXPECT_EQ(con(), before);
    EXPECT_FALSE(s->find<QPushButton>("PushButton1")->isEnabled());

    // The embedded engine then confirms without a test, and the business
    // connection is the file on the network drive again.
    choose(0);
    confirmFromKeyboard();
    ASSERT_TRUE(confirmed());
    EXPECT_EQ(con(), (Rows { { "0", "", "" } }));
    EXPECT_EQ(s->host().messages.size(), 1u);
    const auto& state = (*s->start->context);
    EXPECT_TRUE(state.cnDatos.isOpen());
    EXPECT_EQ(state.cadenaDatos, "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\quorvane\\tpv\\QRVN001.MDB");
    s->click("PushButton2"); // the terminal screen reads the send profiles there
    EXPECT_EQ(s->find<QComboBox>("ComboPerfil")->count(), 4);
    EXPECT_EQ(s->host().messages.size(), 1u);
}

TEST_F(Panel, AQuoteInACatalogueIsStoredAsTyped)
{
    open("2", test::pgServer());
    field("txtCatalogo")->setText(QStringLiteral("QR'VN"));
    confirmFromKeyboard();
    ASSERT_TRUE(confirmed());
    EXPECT_EQ(con(), (Rows { { "2", test::pgServer(), "QR'VN" } }));
}

TEST_F(Panel, TheConnectionTestButton)
{
    open("1", test::pgServer());
    field("txtServSQL")->setText(QString::fromStdString("localhost," + std::to_string(test::pgPort())));
    field("txtCatalogo")->setText(QStringLiteral("qrvn001"));
    auto* test = s->find<QPushButton>("cmdprobarCon");
    // Pressed with the mouse: upper case first, which names the catalogue.
    QTest::mouseClick(test, Qt::LeftButton);
    EXPECT_EQ(field("txtServSQL")->text().toStdString(), "LOCALHOST," + std::to_string(test::pgPort()));
    EXPECT_EQ(field("txtCatalogo")->text(), QStringLiteral("QRVN001"));
    EXPECT_EQ(label(), QStringLiteral("Conectado"));
    EXPECT_TRUE(widget("lbConeccion")->isVisible());
    EXPECT_TRUE((*s->start->context).cnDatos.isOpen());

    field("txtServSQL")->setText(QString::fromStdString(closedServer()));
    QTest::mouseClick(test, Qt::LeftButton);
    EXPECT_EQ(label(), QStringLiteral("No conectado"));
    EXPECT_TRUE(s->host().messages.empty()) << (s->host().messages.empty() ? "" : s->host().messages[0].text);
    EXPECT_FALSE((*s->start->context).cnDatos.isOpen());

    // The label goes when ".." loses the focus.
    test->setFocus();
    field("txtCatalogo")->setFocus();
    EXPECT_FALSE(widget("lbConeccion")->isVisible());
    // With no catalogue there is nothing to test.
    field("txtCatalogo")->clear();
    EXPECT_FALSE(test->isEnabled());
}

TEST_F(Panel, NamesThatStepOutOfTheirKeysAreNeverSent)
{
    // A port of our own that counts who knocks.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(listener, 8), 0);
    socklen_t length = sizeof addr;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &length);
    const std::string elsewhere = "127.0.0.1," + std::to_string(ntohs(addr.sin_port));

    struct Case {
        std::string server, catalog;
    } cases[] = {
        { test::pgServer(), "QRVN001;Server=" + elsewhere },
        { "NOWHERE", "QRVN001;Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\quorvane\\tpv\\QRVN001.MDB;y=" },
        { "{" + test::pgServer(), "QRVN001" },
        { test::pgServer(), "QRVN001\tX" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.server + " / " + c.catalog);
        open("2", test::pgServer());
        const Rows before = con();
        field("txtServSQL")->setText(QString::fromStdString(c.server));
        field("txtCatalogo")->setText(QString::fromStdString(c.catalog));
        s->click("cmdprobarCon");
        EXPECT_EQ(label(), QStringLiteral("No conectado"));
        EXPECT_FALSE((*s->start->context).cnDatos.isOpen());

        confirmFromKeyboard();
        ASSERT_EQ(s->host().messages.size(), 1u);
        EXPECT_EQ(s->host().messages[0].text,
            "El servidor y el catálogo no pueden contener los caracteres ; = { } ni caracteres de control.");
        EXPECT_EQ(s->host().messages[0].title, "Atención");
        EXPECT_FALSE(confirmed());
        EXPECT_EQ(con(), before);
    }
    EXPECT_LT(::accept(listener, nullptr, nullptr), 0) << "a login went to the port typed in the catalogue";
    ::close(listener);
}

TEST_F(Panel, TheTestReadsTheDriveLetterFirst)
{
    open("2", test::pgServer());
    s->drives.exec(test::kDriveDb, "DELETE FROM quorvane");
    QTest::mouseClick(s->find<QPushButton>("cmdprobarCon"), Qt::LeftButton);
    EXPECT_EQ(label(), QStringLiteral("No conectado"));
}

TEST_F(Panel, ARefusedLoginEndsTheProgram)
{
    for (const char* button : { "cmdprobarCon", "cmdSiguiente" }) {
        open("2", test::pgServer());
        test::RefusedLogin refused;
        s->click(button);
        ASSERT_EQ(s->host().messages.size(), 1u) << button;
        EXPECT_EQ(s->host().messages[0].text, "Error en el inicio de sesión. La Aplicación no puede continuar");
        EXPECT_EQ(s->host().messages[0].title, "SQL Server");
        EXPECT_EQ(s->host().ended, 1) << button;
        EXPECT_FALSE(s->start->window->isVisible()) << button;
        EXPECT_EQ(con(), (Rows { { "2", test::pgServer(), "QRVN001" } })) << button;
    }
}

TEST_F(Panel, AStoredSqlEngineWithNoCatalogueStartsWithNothingToTest)
{
    // Named by no catalogue, the login reaches its own database.
    open("2", test::pgServer(), "");
    EXPECT_TRUE(field("txtCatalogo")->text().isEmpty());
    EXPECT_FALSE(widget("cmdprobarCon")->isEnabled());
    field("txtCatalogo")->setText(QStringLiteral("QRVN001"));
    EXPECT_TRUE(widget("cmdprobarCon")->isEnabled());
}

TEST_F(Panel, ServerAndCatalogueFieldRules)
{
    open("1", test::pgServer());
    // Nothing is chosen in the list of servers found until the operator does.
    EXPECT_EQ(s->find<QComboBox>("cmbServidorsSQL")->currentIndex(), -1);
    EXPECT_EQ(field("txtServSQL")->text().toStdString(), test::pgServer());
    // "?" opens the list of servers found; a choice replaces the server.
    EXPECT_FALSE(widget("cmbServidorsSQL")->isEnabled());
    s->click("cmdListarServSQL");
    auto* servers = s->find<QComboBox>("cmbServidorsSQL");
    EXPECT_TRUE(servers->isEnabled());
    servers->setCurrentIndex(0);
    emit servers->activated(0);
    EXPECT_EQ(field("txtServSQL")->text(), QStringLiteral("CAJA\\SQLEXPRESS"));
    EXPECT_EQ(s->start->window->focusWidget(), field("txtServSQL"));

    // Enter in the server field moves to the catalogue, even when empty.
    field("txtServSQL")->clear();
    QTest::keyClick(field("txtServSQL"), Qt::Key_Return);
    EXPECT_EQ(s->start->window->focusWidget(), field("txtCatalogo"));
    // A click in the catalogue with no server sends the focus back.
    QTest::mouseClick(field("txtCatalogo"), Qt::LeftButton);
    EXPECT_EQ(s->start->window->focusWidget(), field("txtServSQL"));
    field("txtServSQL")->setText(QStringLiteral("CAJA"));
    QTest::mouseClick(field("txtCatalogo"), Qt::LeftButton);
    EXPECT_EQ(s->start->window->focusWidget(), field("txtCatalogo"));
}
