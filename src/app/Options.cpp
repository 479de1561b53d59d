#include "app/Options.h"

#include <QCommandLineParser>
#include <QDir>

namespace tpv::app {
namespace {

struct Parser {
    QCommandLineParser parser;
    QCommandLineOption driveRoot { QStringLiteral("drive-root"),
        QStringLiteral("Folder with one sub-folder per drive letter (TPVCONF_DRIVE_ROOT)."), QStringLiteral("DIR") };
    QCommandLineOption sqlDriver { QStringLiteral("sql-driver"),
        QStringLiteral("ODBC driver for SQL Server (TPVCONF_SQL_DRIVER, default FreeTDS)."), QStringLiteral("NAME") };
    QCommandLineOption browse { QStringLiteral("browse"),
        QStringLiteral("Where to look for SQL Servers: HOST[:PORT],... (TPVCONF_BROWSE)."), QStringLiteral("TARGETS") };
    QCommandLineOption trace { QStringLiteral("trace"),
        QStringLiteral("Append a line for every statement, message and end to FILE (TPVCONF_TRACE)."),
        QStringLiteral("FILE") };
    QCommandLineOption init { QStringLiteral("init"),
        QStringLiteral("Create a new installation in the drive root; no file is overwritten.") };
    QCommandLineOption demo { QStringLiteral("demo"),
        QStringLiteral("With --init: add a business database and a printer file to try the tool.") };
    QCommandLineOption check { QStringLiteral("check"),
        QStringLiteral("Open, create and upgrade the databases as start-up does, without a window; "
                       "exit 0 when the tool would go on, 1 when it would end.") };
    QCommandLineOption help { { QStringLiteral("h"), QStringLiteral("help") }, QStringLiteral("Show this help.") };
    QCommandLineOption version { { QStringLiteral("v"), QStringLiteral("version") },
        QStringLiteral("Show the version.") };

    Parser()
    {
        parser.setApplicationDescription(
            QStringLiteral("Configures the point-of-sale terminals of a Quorvane TPV installation."));
        parser.addOptions({ driveRoot, sqlDriver, browse, trace, init, demo, check, help, version });
    }
};

QString valueOrEnv(const QCommandLineParser& parser, const QCommandLineOption& option, const char* variable)
{
    if (parser.isSet(option))
        return parser.value(option);
    return qEnvironmentVariable(variable);
}

} // namespace

QString defaultDriveRoot()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/tpvconf/drives");
}

std::optional<Options> parseOptions(const QStringList& arguments, QString& error)
{
    Parser p;
    if (!p.parser.parse(arguments)) {
        error = p.parser.errorText();
        return std::nullopt;
    }
    if (!p.parser.positionalArguments().isEmpty()) {
        error = QStringLiteral("Unexpected argument: %1").arg(p.parser.positionalArguments().first());
        return std::nullopt;
    }
    Options o;
    o.driveRoot = valueOrEnv(p.parser, p.driveRoot, "TPVCONF_DRIVE_ROOT");
    if (o.driveRoot.isEmpty())
        o.driveRoot = defaultDriveRoot();
    const QString driver = valueOrEnv(p.parser, p.sqlDriver, "TPVCONF_SQL_DRIVER");
    if (!driver.isEmpty())
        o.sqlDriver = driver;
    const QString browse = valueOrEnv(p.parser, p.browse, "TPVCONF_BROWSE");
    const auto targets = connection::parseBrowseTargets(browse.toStdString());
    if (!targets) {
        error = QStringLiteral("--browse wants HOST[:PORT],...: %1").arg(browse);
        return std::nullopt;
    }
    o.browse = *targets;
    o.trace = valueOrEnv(p.parser, p.trace, "TPVCONF_TRACE");
    o.init = p.parser.isSet(p.init);
    o.demo = p.parser.isSet(p.demo);
    o.check = p.parser.isSet(p.check);
    o.help = p.parser.isSet(p.help);
    o.version = p.parser.isSet(p.version);
    if (o.demo && !o.init) {
        error = QStringLiteral("--demo goes with --init");
        return std::nullopt;
    }
    return o;
}

QString usage()
{
    Parser p;
    return p.parser.helpText();
}

} // namespace tpv::app
