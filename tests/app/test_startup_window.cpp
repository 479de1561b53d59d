// What start-up leaves on the window.
#include "app/Startup.h"
#include "platform/ui/Twips.h"
#include "support/DriveRoot.h"
#include "support/Launch.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <gtest/gtest.h>

using namespace tpv;
using test::DriveRoot;

namespace {

// Gathers the item texts of a combo box in order, so a whole list can be compared with one
// expected QStringList; a box with no items gives an empty list.
QStringList entries(const QComboBox* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->itemText(i);
    return out;
}

} // namespace

// Checks the window as start-up leaves it before the access code: where each panel sits in twips
// and whether it shows, what the access panel covers, which commands wait, and what each combo box
// lists and selects.
TEST(StartupWindow, LockedWithPanelsPlacedAndListsFilled)
{
    DriveRoot drives;
    drives.standard();
    drives.file(test::kPrinterFile, "1|Uno*0\r\n");
    test::Launch s;
    ASSERT_FALSE(s.ended);
    ASSERT_TRUE(s.host.messages.empty());
    // Visibility and focus are read after show, because isVisible reports false for every widget
    // of a window that has not been shown.
    s.window->show();

    EXPECT_EQ(s.window->windowTitle(), QStringLiteral("Configurador Terminal Quorvane TPV."));
    // The expected place of each group box in twips and whether it shows; of the four, only the
    // access panel is visible at start.
    struct Placed {
        const char* panel;
        int left, top;
        bool visible;
    } placed[] = {
        { "frame_acceso", 45, 90, true },
        { "frameConfig", 105, 990, false },
        { "frameImpresora", 105, 1515, false },
        { "frameBascula", 1200, 930, false },
    };
    for (const auto& p : placed) {
        auto* panel = s.find<QGroupBox>(p.panel);
        ASSERT_NE(panel, nullptr) << p.panel;
        // Positions are matched within 15 twips, one pixel at 96 dpi, so a panel measured at 1001
        // still passes for 990.
        EXPECT_NEAR(ui::leftTwips(panel), p.left, 15) << p.panel;
        EXPECT_NEAR(ui::topTwips(panel), p.top, 15) << p.panel;
        EXPECT_EQ(panel->isVisible(), p.visible) << p.panel;
    }
    // The access panel lies over everything but the status bar.
    auto* gate = s.find<QGroupBox>("frame_acceso");
    for (const char* covered : { "frameConn", "cmdSiguiente", "PushButton1", "PushButton4" }) {
        auto* w = s.find<QWidget>(covered);
        // The covered widget's rectangle is mapped into the gate's parent, so both rectangles
        // share one coordinate system before the containment test; a widget inside another frame
        // would otherwise be measured in that frame's coordinates.
        const QRect where(w->mapTo(gate->parentWidget(), QPoint()), w->size());
        EXPECT_TRUE(gate->geometry().contains(where)) << covered;
    }
    // frameConn stays visible although covered: it is kept from the operator by the overlap, not
    // by being hidden.
    EXPECT_TRUE(s.find<QGroupBox>("frameConn")->isVisible());
    // Focus starts in the access code field, so the code can be typed at once.
    EXPECT_EQ(s.window->focusWidget(), s.find<QLineEdit>("txacceso"));

    // "Salir" lies under the gate too: it waits, like the others, for the code.
    for (const char* button : { "PushButton1", "PushButton2", "PushButton3", "PushButton4" })
        EXPECT_FALSE(s.find<QPushButton>(button)->isEnabled()) << button;
    // Of the three step commands only cmdSiguiente shows at start.
    EXPECT_TRUE(s.find<QPushButton>("cmdSiguiente")->isVisible());
    EXPECT_FALSE(s.find<QPushButton>("cmdGuardar")->isVisible());
    EXPECT_FALSE(s.find<QPushButton>("cmdEliminar")->isVisible());

    // The connection codes are 0, 1, 2 and 8, so code and index differ: "8 - SQL 2008" is index 3.
    EXPECT_EQ(entries(s.find<QComboBox>("cmbConn")),
        (QStringList { "0 - Access", "1 - SQL 2000", "2 - SQL 2005", "8 - SQL 2008" }));
    EXPECT_EQ(s.find<QComboBox>("cmbConn")->currentIndex(), 0);
    EXPECT_EQ(entries(s.find<QComboBox>("cmbTipo")), (QStringList { "0 - Paralelo", "1 - Serie", "2 - Ethernet" }));
    EXPECT_EQ(s.find<QComboBox>("cmbTipo")->currentIndex(), 0);
    EXPECT_EQ(entries(s.find<QComboBox>("cmbIdioma")),
        (QStringList { "0 - Castellano", "1 - Català", "2 - Euskera", "3 - Galego" }));
    // The language list is filled but has no entry selected.
    EXPECT_EQ(s.find<QComboBox>("cmbIdioma")->currentIndex(), -1);
    // Each of the three status bar panels is a QLabel found by object name under "estado", and
    // each starts empty.
    for (const char* key : { "conn", "server", "catalog" }) {
        auto* panel = s.find<QStatusBar>("estado")->findChild<QLabel*>(QString::fromLatin1(key));
        ASSERT_NE(panel, nullptr) << key;
        EXPECT_TRUE(panel->text().isEmpty()) << key;
    }
}

// Checks that every named control exists with the caption the operator sees, and that the text
// fields and combo boxes exist under their object names.
TEST(StartupWindow, EveryControlWithItsCaption)
{
    DriveRoot drives;
    drives.standard();
    test::Launch s;
    struct Control {
        const char* name;
        const char* caption;
    } controls[] = {
        { "PushButton1", "Impresoras" },
        { "PushButton2", "Configuración Terminales" },
        { "PushButton3", "Báscula" },
        { "PushButton4", "Salir" },
        { "cmdGuardar", "Guardar" },
        { "cmdSiguiente", "Siguiente >>" },
        { "cmdEliminar", "Eliminar" },
        { "frame_acceso", " Control de acceso " },
        { "Label18", "Password de acceso:" },
        { "btaceptar", "Aceptar" },
        { "frameConn", " Parámetros de Conexión Bases de Datos " },
        { "lbConn", "Tipo conexión" },
        { "lbServSQL", "Servidor SQL" },
        { "cmdListarServSQL", "?" },
        { "lbCatalogo", "Catálogo" },
        { "cmdprobarCon", ".." },
        { "lbConeccion", "conectando..." },
        { "frameImpresora", " Impresora " },
        { "Label1", "Código" },
        { "Label2", "Descripción" },
        { "Label3", "Tipo" },
        { "frameConfig", " Configuración de los Terminales (TPV) " },
        { "Option1", "Telecomanda" },
        { "logo", "Imprimir Logo" },
        { "siempre", "Imprimir Ticket siempre" },
        { "siempre2", "Enviar Comanda siempre" },
        { "agrupar", "Agrupar cargos" },
        { "suprimir", "Suprimir cargos cuando la mesa esta facturada." },
        { "Label10", "Solo Imp. Tickets" },
        { "lbNomTPV", "Nombre del TPV" },
        { "lbDesImp", "Descripción de la impresora" },
        { "frameBascula", " Parámetros Configuración de la báscula " },
    };
    for (const auto& c : controls) {
        QWidget* w = s.find<QWidget>(c.name);
        ASSERT_NE(w, nullptr) << c.name;
        // The caption as shown: a mnemonic's marker is not part of it.
        QString caption = w->property("text").toString().remove(QLatin1Char('&'));
        // A group box keeps its caption in title rather than text, so the value read above is
        // replaced.
        if (auto* box = qobject_cast<QGroupBox*>(w))
            caption = box->title();
        EXPECT_EQ(caption, QString::fromUtf8(c.caption)) << c.name;
    }
    for (const char* field : { "txacceso", "txtServSQL", "txtCatalogo", "txtCod", "txtDes", "txtCodTPV", "txtCodImp",
             "txtNomPuerto", "txtCodBas" })
        EXPECT_NE(s.find<QLineEdit>(field), nullptr) << field;
    for (const char* list : { "cmbConn", "cmbServidorsSQL", "cmbTipo", "cmbCajon", "cmbCajPuerto", "cmbIdioma",
             "ComboPerfil", "cmbCOM", "cmbVel", "cmbNBits", "cmbParidad", "cmbBitsPar" })
        EXPECT_NE(s.find<QComboBox>(list), nullptr) << list;
    auto* code = s.find<QLineEdit>("txacceso");
    EXPECT_EQ(code->echoMode(), QLineEdit::Password);
    // The mask character comes from the style hint, so this checks that the style in use draws
    // '*'.
    EXPECT_EQ(code->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, code), '*');
    EXPECT_EQ(s.find<QPushButton>("cmdListarServSQL")->toolTip(),
        QStringLiteral("Pulse aqui para obtener los servidores SQL disponibles en la red"));
    EXPECT_EQ(s.find<QPushButton>("cmdprobarCon")->toolTip(), QStringLiteral("Prueba de Conexión con Servidor."));
}

// With engine code 0 the business database is a file found through the drive letter, and the
// server and catalogue stored in the row are left unread.
TEST(StartupWindow, AJetEngineReadsNeitherServerNorCatalogue)
{
    DriveRoot drives;
    drives.standard("0", "CAJA", "VENTAS");
    // The business database lives on the drive that row 4 names.
    drives.exec(test::kDriveDb, "UPDATE quorvane SET unidad = 'F'");
    // The empty database is created where the Jet string will point, and the one in the default
    // place is removed, so start-up can succeed only by opening the file on F.
    drives.database("F:\\quorvane\\tpv\\QRVN001.MDB", {});
    std::filesystem::remove(drives.path(test::kBusinessDb));
    test::Launch s;
    ASSERT_FALSE(s.ended);
    const auto& state = *s.context;
    EXPECT_FALSE(state.motorSQL);
    EXPECT_EQ(state.unidad_red, "F");
    EXPECT_EQ(state.cadenaDatos, "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=F:\\quorvane\\tpv\\QRVN001.MDB");
    EXPECT_EQ(state.cadenaSistema, "Provider=Microsoft.Jet.OLEDB.4.0;Data Source= C:\\quorvane\\tpv\\QRVNSYS.MDB");
    // Under Jet the engine connection uses the same string as the system database.
    EXPECT_EQ(state.cadenaMotor, state.cadenaSistema);
    // Empty although the stored row holds CAJA and VENTAS: those values are not read for this
    // engine.
    EXPECT_TRUE(state.servidorSQL.empty());
    EXPECT_TRUE(state.catalogoSQL.empty());
    EXPECT_TRUE(state.cnMotor.isOpen());
    EXPECT_TRUE(state.cnSistema.isOpen());
    EXPECT_TRUE(state.cnDatos.isOpen());
    for (const char* field : { "txtServSQL", "cmdListarServSQL", "cmbServidorsSQL", "txtCatalogo" })
        EXPECT_FALSE(s.find<QWidget>(field)->isEnabled()) << field;
    EXPECT_TRUE(s.find<QLineEdit>("txtServSQL")->text().isEmpty());
    EXPECT_TRUE(s.find<QLineEdit>("txtCatalogo")->text().isEmpty());
}

// A stored engine code of 5 matches none of the four entries, yet motorSQL is still set, so
// start-up tries a server.
TEST(StartupWindow, AStoredCodeOfNoEntrySelectsNothingAndIsStillSqlServer)
{
    DriveRoot drives;
    drives.standard("5", "127.0.0.1,1", "QRVN001");
    test::Launch s;
    // Nothing listens on port 1 of loopback: the business database cannot
    // be reached, and start-up ends there.
    EXPECT_EQ(s.ended, 1);
    EXPECT_TRUE(s.context->motorSQL);
    // The unknown code selects nothing and adds no entry: the list keeps its four.
    EXPECT_EQ(s.find<QComboBox>("cmbConn")->currentIndex(), -1);
    EXPECT_EQ(s.find<QComboBox>("cmbConn")->count(), 4);
    ASSERT_EQ(s.host.messages.size(), 1u);
    EXPECT_EQ(s.host.messages[0].title, "Error de conexión");
}

// Drives Startup directly with a progress callback; every step must be reported while the window
// is still hidden, and the three must arrive in this order.
TEST(StartupWindow, TellsWhatItIsDoingWhileTheWindowIsNotShown)
{
    DriveRoot drives;
    drives.standard();
    drives.file(test::kPrinterFile, "");
    test::RecordingHost host;
    data::AppContext context;
    shell::MainWindow window(context);
    QStringList steps;
    // A discovery that finds one server on loopback, so the search step has something to find.
    net::Discovery discovery({ test::oneServerOnLoopback() });
    // Startup takes the context, the window, the discovery and the progress callback; run performs
    // the whole start-up.
    app::Startup(context, &window, &discovery, [&](const QString& step) {
        EXPECT_FALSE(window.isVisible());
        steps << step;
    }).run();
    EXPECT_EQ(steps,
        (QStringList { QStringLiteral("Abriendo bases de datos…"),
            QStringLiteral("Comprobando y actualizando las tablas…"), QStringLiteral("Buscando servidores SQL…") }));
}
