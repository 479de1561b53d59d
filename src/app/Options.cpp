/*
 * Turns the command line, with environment variables as fallbacks, into an Options value and
 * checks that the runs asked for fit together. One Parser declares every option, and both
 * parseOptions and usage build it afresh, so the help text lists exactly what is parsed.
 * parseOptions reads the plain values first, then the browse targets, then the rules between runs
 * and then the report format, and it stops at the first error. namesPlatform and runsWithoutWindow
 * scan raw argv instead, because they are called before the application object exists and takes
 * Qt's own options off the command line.
 */
#include "app/Options.h"

#include <QCommandLineParser>
#include <QDir>
#include <algorithm>
#include <vector>

namespace tpv::app {
namespace {

// Every option is a member so that modes, modeError and parseOptions can test it by identity. The
// constructor has to add each one to the parser, or the command line refuses it as unknown.
struct Parser {
    QCommandLineParser parser;
    QCommandLineOption driveRoot { QStringLiteral("drive-root"),
        QStringLiteral("Carpeta con una subcarpeta por letra de unidad (TPVCONF_DRIVE_ROOT)."), QStringLiteral("DIR") };
    QCommandLineOption sqlDriver { QStringLiteral("sql-driver"),
        QStringLiteral("Controlador ODBC de SQL Server (TPVCONF_SQL_DRIVER; FreeTDS si no se indica)."),
        QStringLiteral("NOMBRE") };
    QCommandLineOption browse { QStringLiteral("browse"),
        QStringLiteral("Dónde buscar servidores SQL: HOST[:PUERTO],... (TPVCONF_BROWSE)."),
        QStringLiteral("DESTINOS") };
    QCommandLineOption trace { QStringLiteral("trace"),
        QStringLiteral("Añade al FICHERO una línea por conexión, sentencia, mensaje y final (TPVCONF_TRACE)."),
        QStringLiteral("FICHERO") };
    QCommandLineOption init { QStringLiteral("init"),
        QStringLiteral("Crea una instalación nueva en la carpeta de unidades; no sobrescribe ningún archivo.") };
    QCommandLineOption demo { QStringLiteral("demo"),
        QStringLiteral("Con --init: añade una base de datos de negocio y un archivo de impresoras de prueba.") };
    QCommandLineOption check { QStringLiteral("check"),
        QStringLiteral("Abre, crea y actualiza las bases de datos como al arrancar, sin ventana; sale con 0 si "
                       "la aplicación podría seguir y con 1 si terminaría.") };
    QCommandLineOption report { QStringLiteral("report"),
        QStringLiteral("Resumen de la instalación sin ventana (como al arrancar): cada terminal y báscula y lo que "
                       "está mal; sale con 0 sin problemas y con 1 con alguno.") };
    QCommandLineOption format { QStringLiteral("format"),
        QStringLiteral("Con --report: text (por omisión), json o pdf."), QStringLiteral("FORMATO") };
    QCommandLineOption output { QStringLiteral("output"),
        QStringLiteral("Con --report: el archivo donde se escribe (la salida estándar si no se indica; pdf lo "
                       "necesita)."),
        QStringLiteral("FICHERO") };
    QCommandLineOption backups { QStringLiteral("backups"),
        QStringLiteral("Lista las copias de seguridad de la base de datos del sistema.") };
    QCommandLineOption restore { QStringLiteral("restore"),
        QStringLiteral("Repone una copia de seguridad en la base de datos del sistema, tras copiar la actual."),
        QStringLiteral("FICHERO") };
    QCommandLineOption exportTo { QStringLiteral("export"),
        QStringLiteral("Escribe la configuración en un documento JSON (- para la salida estándar)."),
        QStringLiteral("FICHERO") };
    QCommandLineOption importFrom { QStringLiteral("import"),
        QStringLiteral("Importa la configuración de un documento JSON, tras copiar la base de datos."),
        QStringLiteral("FICHERO") };
    QCommandLineOption dryRun { QStringLiteral("dry-run"),
        QStringLiteral("Con --restore o --import: dice lo que cambiaría, sin cambiar nada.") };
    QCommandLineOption withCatalogue { QStringLiteral("with-catalogue"),
        QStringLiteral("Con --export: el catálogo de impresoras entero, no solo las de los terminales.") };
    // A plain option rather than Qt's built-in help, so -h and --help only set Options::help and
    // runProgram prints the usage itself.
    QCommandLineOption help { { QStringLiteral("h"), QStringLiteral("help") }, QStringLiteral("Muestra esta ayuda.") };
    QCommandLineOption version { { QStringLiteral("v"), QStringLiteral("version") },
        QStringLiteral("Muestra la versión.") };

    Parser()
    {
        parser.setApplicationDescription(
            QStringLiteral("Configura los terminales punto de venta de una instalación Quorvane TPV. "
                           "Acepta además las opciones de Qt (-style, -platform...)."));
        parser.addOptions({ driveRoot, sqlDriver, browse, trace, init, demo, check, report, format, output, backups,
            restore, exportTo, importFrom, dryRun, withCatalogue, help, version });
    }
};

/// The options that each ask for a run of their own, without the window.
std::vector<const QCommandLineOption*> modes(const Parser& p)
{
    // The seven runs that stand on their own. modeError counts them for conflicts and parseOptions
    // uses them to tell a windowless run; runsWithoutWindow, further down, names the same options,
    // plus help and version, as raw strings.
    return { &p.init, &p.check, &p.report, &p.backups, &p.restore, &p.exportTo, &p.importFrom };
}

/// What is wrong with the choice of a run: two of them at once, or an
/// option without the run it goes with.
QString modeError(const QCommandLineParser& parser, const Parser& p)
{
    // The runs given, by their long names. For example, --check --report ends as "--check y
    // --report no se pueden usar a la vez".
    QStringList set;
    for (const QCommandLineOption* option : modes(p)) {
        if (parser.isSet(*option))
            set << QStringLiteral("--") + option->names().constFirst();
    }
    // This is checked before the count of runs, so an empty --export= is reported as a missing
    // file name even when another run is also given.
    for (const QCommandLineOption* option : { &p.restore, &p.exportTo, &p.importFrom }) {
        if (parser.isSet(*option) && parser.value(*option).isEmpty())
            return QStringLiteral("--%1 necesita el nombre de un fichero").arg(option->names().constFirst());
    }
    if (set.size() > 1)
        return QStringLiteral("%1 no se pueden usar a la vez").arg(set.join(QStringLiteral(" y ")));
    // By this point at most one run is set, so each dependent option needs exactly its own. For
    // example, --dry-run with --export fails because neither --restore nor --import is set.
    if (parser.isSet(p.demo) && !parser.isSet(p.init))
        return QStringLiteral("--demo solo se usa con --init");
    if ((parser.isSet(p.format) || parser.isSet(p.output)) && !parser.isSet(p.report))
        return QStringLiteral("--format y --output solo se usan con --report");
    if (parser.isSet(p.dryRun) && !parser.isSet(p.restore) && !parser.isSet(p.importFrom))
        return QStringLiteral("--dry-run solo se usa con --restore o --import");
    if (parser.isSet(p.withCatalogue) && !parser.isSet(p.exportTo))
        return QStringLiteral("--with-catalogue solo se usa con --export");
    return {};
}

// The command line wins whenever the option is present, even with an empty value. So --drive-root=
// yields an empty string and TPVCONF_DRIVE_ROOT is not read.
QString valueOrEnv(const QCommandLineParser& parser, const QCommandLineOption& option, const char* variable)
{
    if (parser.isSet(option))
        return parser.value(option);
    return qEnvironmentVariable(variable);
}

} // namespace

// XDG_DATA_HOME set to /data gives /data/tpvconf/drives. When it is unset or empty, the home
// folder's .local/share stands in, as the XDG base directory rules have it.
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
    // Unknown options, and options that are missing their value, fail here with Qt's own message.
    if (!p.parser.parse(arguments)) {
        error = p.parser.errorText();
        return std::nullopt;
    }
    // Only the first stray argument is named in the error.
    if (!p.parser.positionalArguments().isEmpty()) {
        error = QStringLiteral("Argumento inesperado: %1").arg(p.parser.positionalArguments().first());
        return std::nullopt;
    }
    Options o;
    // An empty result from either the flag or the variable falls back to the default folder, so
    // the drive root is never empty.
    o.driveRoot = valueOrEnv(p.parser, p.driveRoot, "TPVCONF_DRIVE_ROOT");
    if (o.driveRoot.isEmpty())
        o.driveRoot = defaultDriveRoot();
    // An empty driver keeps the struct's default instead of clearing it.
    const QString driver = valueOrEnv(p.parser, p.sqlDriver, "TPVCONF_SQL_DRIVER");
    if (!driver.isEmpty())
        o.sqlDriver = driver;
    o.trace = valueOrEnv(p.parser, p.trace, "TPVCONF_TRACE");
    o.init = p.parser.isSet(p.init);
    o.demo = p.parser.isSet(p.demo);
    o.check = p.parser.isSet(p.check);
    o.report = p.parser.isSet(p.report);
    o.backups = p.parser.isSet(p.backups);
    // value() is empty when the option is absent, so an empty string means the run was not asked
    // for. modeError, further down, refuses a file name that was given but left empty.
    o.restore = p.parser.value(p.restore);
    o.exportTo = p.parser.value(p.exportTo);
    o.importFrom = p.parser.value(p.importFrom);
    o.dryRun = p.parser.isSet(p.dryRun);
    o.withCatalogue = p.parser.isSet(p.withCatalogue);
    o.help = p.parser.isSet(p.help);
    o.version = p.parser.isSet(p.version);
    // Only the window looks for SQL Servers: a run without it leaves an
    // environment meant for the window alone. Typed on its command line,
    // a bad --browse is a bad command line all the same.
    const auto runs = modes(p);
    const bool windowless = o.help || o.version
        || std::any_of(runs.begin(), runs.end(), [&p](const QCommandLineOption* m) { return p.parser.isSet(*m); });
    // The browse list is parsed before modeError runs, so a malformed list is reported ahead of
    // any conflict between runs.
    const QString browse
        = p.parser.isSet(p.browse) || !windowless ? valueOrEnv(p.parser, p.browse, "TPVCONF_BROWSE") : QString();
    const auto targets = net::parseBrowseTargets(browse.toStdString());
    if (!targets) {
        error = QStringLiteral("--browse espera HOST[:PUERTO],...: %1").arg(browse);
        return std::nullopt;
    }
    o.browse = *targets;
    if (const QString wrong = modeError(p.parser, p); !wrong.isEmpty()) {
        error = wrong;
        return std::nullopt;
    }
    // Without --format the default, text, stays. A format or output given without --report has
    // already been refused above, so the checks below only bite on report runs or on the default.
    if (p.parser.isSet(p.format))
        o.reportFormat = p.parser.value(p.format);
    if (!QStringList { QStringLiteral("text"), QStringLiteral("json"), QStringLiteral("pdf") }.contains(
            o.reportFormat)) {
        error = QStringLiteral("--format espera text, json o pdf: %1").arg(o.reportFormat);
        return std::nullopt;
    }
    o.reportOutput = p.parser.value(p.output);
    // A PDF can't go to standard output, so pdf without --output is refused here rather than when
    // the report is written.
    if (o.reportFormat == QLatin1String("pdf") && o.reportOutput.isEmpty()) {
        error = QStringLiteral("--format pdf necesita --output FICHERO");
        return std::nullopt;
    }
    return o;
}

QString usage()
{
    // A fresh Parser, so the help text matches what parseOptions accepts.
    Parser p;
    // The usage line names the program, however it was started.
    QString text = p.parser.helpText();
    // The first line of helpText has the form "Usage: <program> [options]". The word between its
    // first and second spaces is replaced, which gives "Usage: tpvconf [options]". When that line
    // has fewer than two spaces, the text is left as it is.
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
    const QString first = text.left(lineEnd);
    const qsizetype name = first.indexOf(QLatin1Char(' '));
    const qsizetype options = first.indexOf(QLatin1Char(' '), name + 1);
    if (name > 0 && options > name)
        text.replace(name + 1, options - name - 1, QStringLiteral("tpvconf"));
    return text;
}

// Scans raw argv before the application object removes Qt's options. It matches -platform and
// --platform as separate words, and -platform=NAME.
bool namesPlatform(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "-platform" || argument == "--platform" || argument.startsWith("-platform="))
            return true;
    }
    return false;
}

// Only whole arguments match. The runs that take a file also match their =FILE form, for example
// --export=conf.json. This list has to stay in step with modes and with the help and version
// options.
bool runsWithoutWindow(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        for (const char* mode : { "--check", "--init", "--report", "--help", "-h", "--version", "-v" }) {
            if (argument == mode)
                return true;
        }
        for (const char* mode : { "--backups", "--restore", "--export", "--import" }) {
            if (argument == mode || argument.startsWith(QByteArray(mode) + '='))
                return true;
        }
    }
    return false;
}

} // namespace tpv::app
