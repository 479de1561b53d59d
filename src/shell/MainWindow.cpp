#include "shell/MainWindow.h"

#include "platform/ui/ElidedLabel.h"
#include "platform/ui/Events.h"
#include "platform/ui/Host.h"
#include "shell/AccessPanel.h"
#include "shell/WindowLayout.h"
#include "shell/WorkingArea.h"
#include "ui_MainWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <tuple>

namespace tpv::shell {

MainWindow::MainWindow(data::AppContext& context, QWidget* parent)
    : QMainWindow(parent)
    , m_ui(std::make_unique<Ui::MainWindow>())
    , m_context(context)
{
    m_ui->setupUi(this);
    // The screens: each with its record panel (none for a screen of no one
    // record), its navigation button and the place, in twips, where start-up
    // puts it. Everything else about them (the layout, the navigation,
    // "Guardar" and "Eliminar", the tab order) comes from this table;
    // "Guardar" and "Eliminar" act on the first record panel on view, in
    // this order.
    m_screens = {
        { m_ui->frameImpresora, m_ui->frameImpresora, m_ui->PushButton1, 105, 1515 },
        { m_ui->frameConfig, m_ui->frameConfig, m_ui->PushButton2, 105, 990 },
        { m_ui->frameBascula, m_ui->frameBascula, m_ui->PushButton3, 1200, 930 },
        { m_ui->overviewPanel, nullptr, m_ui->overviewButton, 105, 990 },
    };
    m_ui->PushButton1->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    m_ui->PushButton2->setIcon(style()->standardIcon(QStyle::SP_ComputerIcon));
    m_ui->PushButton3->setIcon(style()->standardIcon(QStyle::SP_DriveHDIcon));
    m_ui->overviewButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    m_ui->PushButton4->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    // The working area scrolls on a screen smaller than its natural size.
    auto* area = new WorkingArea(this);
    area->setWidget(takeCentralWidget());
    setCentralWidget(area);
    // It keeps its arrangement at any font size: the panels where start-up
    // places them, as long as the rows above leave room.
    m_layout = new WindowLayout(m_ui->centralwidget);
    m_layout->setNavigation(m_ui->navigation);
    m_layout->addPanel(m_ui->frameConn, kConnectionLeft, kConnectionTop);
    for (const Screen& screen : m_screens)
        m_layout->addPanel(screen.screen, screen.leftTwips, screen.topTwips);
    m_layout->setCommands(m_ui->commands);
    m_layout->setGate(m_ui->frame_acceso, kGateLeft, kGateTop);

    // The status bar's three panels: engine, server and catalogue. A screen
    // reader reads the value shown, and says which panel it is.
    const std::tuple<ui::ElidedLabel**, const char*, QString> panels[]
        = { { &m_engineShown, "conn", QStringLiteral("Conexión") },
              { &m_serverShown, "server", QStringLiteral("Servidor") },
              { &m_catalogShown, "catalog", QStringLiteral("Catálogo") } };
    for (const auto& [member, key, name] : panels) {
        auto* panel = new ui::ElidedLabel(m_ui->estado);
        panel->setObjectName(QString::fromLatin1(key));
        panel->setAccessibleDescription(name);
        panel->setReservedCharacters(16);
        panel->setFrameShape(QFrame::StyledPanel);
        m_ui->estado->addPermanentWidget(panel, 1);
        *member = panel;
    }
    m_ui->estado->setSizeGripEnabled(false);

    m_ui->frameConn->setContext(&m_context);
    m_ui->overviewPanel->setContext(&m_context);
    for (const Screen& screen : m_screens) {
        if (screen.record) {
            screen.record->setContext(&m_context);
            screen.record->setCommands(m_ui->cmdGuardar, m_ui->cmdEliminar);
        }
        ui::onClicked(screen.button, [this, on = screen.screen] { showScreen(on); });
    }
    // A row of the overview opens its record, typed in as the operator
    // would; Escape there comes back.
    connect(m_ui->overviewPanel, &overview::OverviewPanel::terminalChosen, this,
        [this](const QString& code) { ui::guarded([this, code] { openFromOverview(m_ui->frameConfig, code); }); });
    connect(m_ui->overviewPanel, &overview::OverviewPanel::scaleChosen, this,
        [this](const QString& code) { ui::guarded([this, code] { openFromOverview(m_ui->frameBascula, code); }); });
    ui::onClicked(m_ui->cmdSiguiente, [this] { confirmConnection(); });
    ui::onClicked(m_ui->cmdGuardar, [this] { save(); });
    ui::onClicked(m_ui->cmdEliminar, [this] { remove(); });
    connect(m_ui->PushButton4, &QPushButton::clicked, this, &QWidget::close);
    // Pressed with the mouse, "Siguiente >>" first puts the texts in upper
    // case; activated from the keyboard it takes them as typed.
    ui::onMousePress(m_ui->cmdSiguiente, [this] { m_ui->frameConn->prepareTest(); });
    connect(m_ui->frame_acceso, &AccessPanel::accepted, this, &MainWindow::codeAccepted);

    setTabOrder();
}

MainWindow::~MainWindow() = default;

void MainWindow::setTabOrder()
{
    // Reading order: the gate first, then the navigation row, the panel's
    // fields and the bottom row. Hidden controls are passed over.
    QList<QWidget*> order { m_ui->frame_acceso->codeField(), m_ui->frame_acceso->acceptButton() };
    for (const Screen& screen : m_screens)
        order << screen.button;
    order << m_ui->PushButton4;
    QList<QWidget*> panels { m_ui->frameConn };
    for (const Screen& screen : m_screens)
        panels << screen.screen;
    for (QWidget* panel : panels) {
        // Each panel's own order, as its form sets it.
        QWidget* first = nullptr;
        for (QWidget* w = panel->nextInFocusChain(); w && w != panel; w = w->nextInFocusChain()) {
            if (!panel->isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus))
                continue;
            if (w == first)
                break;
            if (!first)
                first = w;
            order << w;
        }
    }
    order << m_ui->cmdGuardar << m_ui->cmdSiguiente << m_ui->cmdEliminar;
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void MainWindow::showGate()
{
    m_ui->frame_acceso->setVisible(true);
    m_layout->place(m_ui->frame_acceso, kGateLeft, kGateTop);
    m_ui->frame_acceso->raise();
    setCoveredEnabled(false);
}

void MainWindow::setCoveredEnabled(bool enabled)
{
    // The gate is the only protection of the configuration: what it covers
    // takes no focus, key, click or accessibility action while it is up.
    // The controls keep the states their own rules gave them and get them
    // back when the code is accepted.
    m_ui->frameConn->setEnabled(enabled);
    m_ui->cmdSiguiente->setEnabled(enabled);
    // "Salir" too: the window's own close button still ends the program.
    m_ui->PushButton4->setEnabled(enabled);
}

void MainWindow::codeAccepted()
{
    setCoveredEnabled(true);
    // The engine list, not "Salir": one more key must not end the program.
    m_ui->frameConn->focusEngineList();
}

void MainWindow::colocar_paneles()
{
    for (const Screen& screen : m_screens) {
        m_layout->place(screen.screen, screen.leftTwips, screen.topTwips);
        screen.screen->setVisible(false);
    }
    m_ui->cmdGuardar->setVisible(false);
    m_ui->cmdEliminar->setVisible(false);
    for (const Screen& screen : m_screens)
        screen.button->setEnabled(false);
}

void MainWindow::cargar_motores()
{
    m_ui->frameConn->cargar_motores();
}

void MainWindow::showEngine(const data::EngineReading& reading)
{
    m_ui->frameConn->showEngine(reading);
}

void MainWindow::Cargar_cmbTipo()
{
    m_ui->frameImpresora->Cargar_cmbTipo();
}

void MainWindow::Cargar_cmbIdioma()
{
    m_ui->frameConfig->Cargar_cmbIdioma();
}

void MainWindow::cargar_servidores_sql(net::Discovery& discovery)
{
    m_ui->frameConn->cargar_servidores_sql(discovery);
}

void MainWindow::showScreen(ui::Screen* shown)
{
    // Its button runs its preparation first: every choice starts afresh,
    // as the screen it leads to, not one opened from another.
    shown->open();
    for (const Screen& screen : m_screens) {
        screen.screen->setVisible(screen.screen == shown);
        if (screen.record)
            screen.record->setReturn({});
    }
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    setPalette(palette);
    m_ui->cmdGuardar->setVisible(true);
    m_ui->cmdEliminar->setVisible(true);
    if (!panelOnView()) {
        // A screen of no one record: nothing to save or delete there.
        m_ui->cmdGuardar->setEnabled(false);
        m_ui->cmdEliminar->setEnabled(false);
    }
    shown->shown();
}

void MainWindow::openFromOverview(records::RecordPanel* panel, const QString& code)
{
    showScreen(panel);
    panel->setReturn([this] { showScreen(m_ui->overviewPanel); });
    panel->enterCode(code);
}

records::RecordPanel* MainWindow::panelOnView() const
{
    for (const Screen& screen : m_screens) {
        if (screen.record && screen.record->isVisibleTo(this))
            return screen.record;
    }
    return nullptr;
}

void MainWindow::save()
{
    if (records::RecordPanel* panel = panelOnView())
        panel->save();
}

void MainWindow::remove()
{
    if (records::RecordPanel* panel = panelOnView())
        panel->remove();
}

void MainWindow::confirmConnection()
{
    const auto confirmed = m_ui->frameConn->confirm();
    if (!confirmed)
        return;
    m_ui->frameConn->setVisible(false);
    m_ui->cmdSiguiente->setVisible(false);
    for (const Screen& screen : m_screens)
        screen.button->setEnabled(true);
    m_engineShown->setText(confirmed->engine);
    m_serverShown->setText(confirmed->server);
    m_catalogShown->setText(confirmed->catalog);
    m_ui->overviewPanel->setConnection(confirmed->engine, confirmed->server, confirmed->catalog);
    // The button that had the focus is gone: the keyboard goes on from
    // the first record screen's button.
    m_screens.front().button->setFocus();
}

namespace {
const char* const kGeometryKey = "ventana/geometria";
}

void MainWindow::restoreWindowGeometry()
{
    const QByteArray geometry = QSettings().value(QLatin1String(kGeometryKey)).toByteArray();
    if (geometry.isEmpty() || !restoreGeometry(geometry))
        resize(sizeHint());
    fitToScreen();
}

void MainWindow::fitToScreen()
{
    // A size or place kept from another screen (or from a window that a
    // long text once widened) is brought back onto the one it opens on.
    QScreen* on = QGuiApplication::screenAt(geometry().center());
    if (!on)
        on = screen();
    const QRect available = on->availableGeometry();
    const QRect inner = geometry();
    const QRect outer = frameGeometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
        outer.bottom() - inner.bottom());
    const QSize room = available.size().shrunkBy(frame);
    QSize wanted = size();
    // Cut short, the working area scrolls down: room for its scroll bar,
    // so that it need not scroll sideways as well.
    if (wanted.height() > room.height())
        wanted.rwidth() += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    resize(wanted.boundedTo(room).expandedTo(minimumSizeHint().boundedTo(room)));
    QRect placed = frameGeometry();
    placed.moveRight(std::min(placed.right(), available.right()));
    placed.moveBottom(std::min(placed.bottom(), available.bottom()));
    placed.moveLeft(std::max(placed.left(), available.left()));
    placed.moveTop(std::max(placed.top(), available.top()));
    move(placed.topLeft());
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    QSettings().setValue(QLatin1String(kGeometryKey), saveGeometry());
    QMainWindow::closeEvent(event);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The access code holds the first place in the window's tab order.
    if (m_ui->frame_acceso->isVisible())
        m_ui->frame_acceso->codeField()->setFocus();
}

} // namespace tpv::shell
