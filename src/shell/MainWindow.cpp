#include "shell/MainWindow.h"

#include "platform/ui/Twips.h"
#include <QStyle>

#include "ui_MainWindow.h"

#include <QLabel>

namespace tpv::shell {

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
    , m_ui(std::make_unique<Ui::MainWindow>())
{
    m_ui->setupUi(this);
    setFixedSize(size());
    m_ui->PushButton1->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    m_ui->PushButton2->setIcon(style()->standardIcon(QStyle::SP_ComputerIcon));
    m_ui->PushButton3->setIcon(style()->standardIcon(QStyle::SP_DriveHDIcon));
    m_ui->PushButton4->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    // The status bar's three panels: engine, server and catalogue.
    for (const char* key : {"conn", "server", "catalog"}) {
        auto* panel = new QLabel(m_ui->estado);
        panel->setObjectName(QString::fromLatin1(key));
        panel->setMinimumWidth(180);
        panel->setFrameShape(QFrame::StyledPanel);
        m_ui->estado->addPermanentWidget(panel, 1);
    }
    m_ui->estado->setSizeGripEnabled(false);
}

MainWindow::~MainWindow() = default;

void MainWindow::mostrar_acceso()
{
    m_ui->frame_acceso->setVisible(true);
    ui::moveTwips(m_ui->frame_acceso, 45, 90);
    m_ui->frame_acceso->raise();
}

void MainWindow::colocar_paneles()
{
    ui::moveTwips(m_ui->frameImpresora, 105, 1515);
    m_ui->frameImpresora->setVisible(false);
    ui::moveTwips(m_ui->frameConfig, 105, 990);
    m_ui->frameConfig->setVisible(false);
    m_ui->cmdGuardar->setVisible(false);
    m_ui->cmdEliminar->setVisible(false);
    ui::moveTwips(m_ui->frameBascula, 1200, 930);
    m_ui->PushButton1->setEnabled(false);
    m_ui->PushButton2->setEnabled(false);
    m_ui->PushButton3->setEnabled(false);
}

void MainWindow::cargar_motores()
{
    m_ui->frameConn->cargar_motores();
}

void MainWindow::mostrar_motor(const data::EngineReading& reading)
{
    m_ui->frameConn->showEngine(reading, m_state);
}

void MainWindow::Cargar_cmbTipo()
{
    m_ui->frameImpresora->Cargar_cmbTipo();
}

void MainWindow::Cargar_cmbIdioma()
{
    m_ui->frameConfig->Cargar_cmbIdioma();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The access code holds the first place in the window's tab order.
    if (m_ui->frame_acceso->isVisible())
        m_ui->frame_acceso->findChild<QWidget*>(QStringLiteral("txacceso"))->setFocus();
}

}  // namespace tpv::shell
