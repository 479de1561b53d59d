#include "shell/AccessPanel.h"

#include "data/Engine.h"
#include "platform/ui/Events.h"
#include "platform/ui/Host.h"
#include "ui_AccessPanel.h"

#include <QStyle>

namespace tpv::shell {

namespace {
const char* const kAccessCode = "KOTW3";
}

AccessPanel::AccessPanel(QWidget* parent)
    : QGroupBox(parent)
    , m_ui(std::make_unique<Ui::AccessPanel>())
{
    m_ui->setupUi(this);
    m_ui->Image4->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    // The panel lies over the whole working area: it paints its own
    // background so that nothing beneath shows through.
    setAutoFillBackground(true);
    // Each typed character shows as a star.
    m_ui->txacceso->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));

    // Enter or Tab only moves on to "Aceptar"; the code is checked there.
    ui::onEnter(m_ui->txacceso, [this] { m_ui->btaceptar->setFocus(); });
    ui::onClicked(m_ui->btaceptar, [this] { checkCode(); });
}

AccessPanel::~AccessPanel() = default;

QWidget* AccessPanel::codeField() const
{
    return m_ui->txacceso;
}

QWidget* AccessPanel::acceptButton() const
{
    return m_ui->btaceptar;
}

void AccessPanel::checkCode()
{
    const QString code = m_ui->txacceso->text();
    if (code.isEmpty()) {
        ui::host().message(QStringLiteral("Password incorrecto. Acceso no permitido"), QStringLiteral("Control acceso"),
            ui::Icon::Critical);
        return;
    }
    const QString upper = code.toUpper();
    if (upper == QLatin1String(kAccessCode) || upper == QLatin1String(data::kSqlPassword)) {
        setVisible(false);
        m_ui->txacceso->clear();
        emit accepted();
    }
    // A wrong code is not answered: the gate just stays.
}

} // namespace tpv::shell
