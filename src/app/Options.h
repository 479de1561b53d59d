#pragma once

#include "platform/net/Discovery.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace tpv::app {

/// The command line. The configuration the program edits lives in its
/// databases; these options say where the platform finds them. The user's
/// settings file (~/.config/tpvconf/tpvconf.conf) keeps only the window's
/// size and place and the device of each port name.
struct Options {
    QString driveRoot;
    QString sqlDriver = QStringLiteral("FreeTDS");
    std::vector<net::BrowseTarget> browse = net::defaultBrowseTargets();
    QString trace;
    bool init = false;
    bool demo = false;
    bool check = false;
    bool report = false;
    QString reportFormat = QStringLiteral("text"); // text, json or pdf
    QString reportOutput; // standard output when empty
    /// The backups and the configuration as a file (app/CopyCommands.h).
    bool backups = false;
    QString restore;
    QString exportTo;
    QString importFrom;
    bool dryRun = false;
    bool withCatalogue = false;
    bool help = false;
    bool version = false;
};

/// Reads the arguments (argv[0] first), with the environment variables as
/// fallbacks. Returns nothing and sets error on a bad command line.
std::optional<Options> parseOptions(const QStringList& arguments, QString& error);

/// The usage text, in the application's language (Qt's own words come
/// from its translations, so it is asked for once those are installed).
QString usage();

/// Whether the command line asks for a run without the window (a check, a
/// new installation, a report, the backups, an export or import, the help
/// or the version), before it is parsed.
bool runsWithoutWindow(int argc, char** argv);

/// Whether the command line names Qt's platform (-platform).
bool namesPlatform(int argc, char** argv);

/// The default drive root: $XDG_DATA_HOME/tpvconf/drives.
QString defaultDriveRoot();

} // namespace tpv::app
