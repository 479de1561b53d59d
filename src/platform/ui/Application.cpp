#include "platform/ui/Application.h"

#include "platform/ui/Events.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tpv::ui {

bool configureApplication(QCoreApplication& application)
{
    QCoreApplication::setOrganizationName(QStringLiteral("tpvconf"));
    QCoreApplication::setApplicationName(QStringLiteral("tpvconf"));
    // The display name is left unset: the window manager would be shown it
    // after every window's own title.
    installKeyboardRules();
    const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    QLocale::setDefault(spanish);
    auto* translator = new QTranslator(&application);
    if (!translator->load(spanish, QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace tpv::ui
