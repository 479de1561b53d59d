#pragma once

#include "connection/SqlBrowser.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace tpv::app {

/// The command line. The program keeps its settings in its databases;
/// these options only say where the platform finds them.
struct Options {
    QString driveRoot;
    QString sqlDriver = QStringLiteral("FreeTDS");
    std::vector<connection::BrowseTarget> browse = connection::defaultBrowseTargets();
    QString trace;
    bool init = false;
    bool demo = false;
    bool check = false;
    bool help = false;
    bool version = false;
};

/// Reads the arguments (argv[0] first), with the environment variables as
/// fallbacks. Returns nothing and sets error on a bad command line.
std::optional<Options> parseOptions(const QStringList& arguments, QString& error);

QString usage();

/// The default drive root: $XDG_DATA_HOME/tpvconf/drives.
QString defaultDriveRoot();

} // namespace tpv::app
