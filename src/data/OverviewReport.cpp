/*
 * Turns an Overview (terminal summaries, scale summaries and one shared problem list) into words.
 * cellsOf builds one display string per column for a terminal or a scale, and columns puts those
 * cells in the order of kTerminalHeadings or kScaleHeadings. reportText pairs headings with cells
 * by position to write a plain text report. reportJson writes the same summaries as an ordered
 * JSON document, using raw values instead of the display words. Problems reach a row only through
 * an exact subject match in problemsAbout, and both reports count Error severities, treating every
 * other severity as a warning.
 */
#include "data/OverviewReport.h"

#include <nlohmann/json.hpp>

namespace tpv::data {
namespace {

using Json = nlohmann::ordered_json;

// Cells hold kNone instead of an empty string for an absent value, so reportText's block, which
// skips empty values, still prints that heading.
const char* const kNone = "—";

std::string orNone(const std::string& text)
{
    return text.empty() ? kNone : text;
}

/// A port as the overview writes it: what it stands for, and whether its
/// device is there.
std::string portText(const PortFacts& port, const std::string& typed)
{
    // Network ports show only their label, while names and device paths add ", no existe" when the
    // device is absent. Unknown falls through to the text as typed, e.g. "COM12" gives «COM12», no
    // reconocido, or to kNone when nothing was typed.
    switch (port.kind) {
    case PortFacts::Kind::Network:
        return port.label;
    case PortFacts::Kind::Name:
    case PortFacts::Kind::Device:
        return port.label + (port.present ? "" : ", no existe");
    case PortFacts::Kind::Unknown:
        break;
    }
    return typed.empty() ? kNone : "«" + typed + "», no reconocido";
}

// An enum value outside the four cases also ends at the final return and gives "unknown".
const char* kindName(PortFacts::Kind kind)
{
    switch (kind) {
    case PortFacts::Kind::Name:
        return "name";
    case PortFacts::Kind::Device:
        return "device";
    case PortFacts::Kind::Network:
        return "network";
    case PortFacts::Kind::Unknown:
        break;
    }
    return "unknown";
}

// Keeps the text as typed beside every fact of the lookup, so a JSON reader has everything
// portText turns into words.
Json portJson(const PortFacts& port, const std::string& typed)
{
    Json json;
    json["typed"] = typed;
    json["kind"] = kindName(port.kind);
    json["label"] = port.label;
    json["device"] = port.device;
    json["present"] = port.present;
    json["problem"] = port.problem;
    return json;
}

// An empty optional becomes JSON null rather than a missing key, so each object has the same keys
// whether or not the value is set.
template <typename T> Json optional(const std::optional<T>& value)
{
    return value ? Json(*value) : Json(nullptr);
}

// Zero takes the plural form: plural(0, "error", "errores") gives "0 errores", plural(1, ...)
// gives "1 error".
std::string plural(std::size_t n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

const std::vector<std::string> kTerminalHeadings
    = { "TPV", "Nombre", "Impresora", "Puerto", "Cajón", "Opciones", "Idioma", "Perfil de envío", "Problemas" };
const std::vector<std::string> kScaleHeadings
    = { "Báscula", "Puerto", "Dispositivo", "Velocidad", "N. Bits", "Paridad", "N. Bits parada", "Problemas" };

// The subject must match exactly. Matches are joined by single spaces as "severity: text". The
// result is empty when nothing matches, so that row's problem line is left out of the text report.
std::string problemsAbout(const std::vector<Problem>& problems, const std::string& subject)
{
    std::string out;
    for (const Problem& p : problems) {
        if (p.subject == subject)
            out += (out.empty() ? "" : " ") + std::string(severityName(p.severity)) + ": " + p.text;
    }
    return out;
}

TerminalCells cellsOf(const TerminalSummary& t, const std::vector<Problem>& problems)
{
    TerminalCells cells;
    cells.code = t.code;
    // An unregistered terminal reads "no registrado", and a registered one with an empty name
    // reads kNone.
    cells.name = t.registered ? orNone(t.registered->name) : "no registrado";
    cells.problems = problemsAbout(problems, subjectOf(t));
    // Code, name and problems are filled before this check, so an unconfigured terminal still
    // shows them, with every other cell set to kNone.
    if (!t.config) {
        cells.printer = cells.port = cells.drawer = cells.options = cells.language = cells.profile = kNone;
        return cells;
    }
    const TerminalConfig& c = *t.config;
    if (!c.printer)
        cells.printer = kNone;
    else
        cells.printer = std::to_string(*c.printer) + " "
            + (t.printerDescription ? *t.printerDescription : "no está en el catálogo");
    cells.port = portText(t.port, c.port);
    cells.drawer = c.drawer ? kDrawerEntries[*c.drawer] : kNone;
    // The comparison is false for an empty drawer. Only mode 2 appends a port: the drawer port's
    // label, or "sin puerto" when there are no facts about it.
    if (c.drawer == 2)
        cells.drawer += ", "
            + (t.drawerPort ? t.drawerPort->label + (t.drawerPort->present ? "" : ", no existe")
                            : std::string("sin puerto"));
    // The options are listed in this fixed order, and only those switched on are joined by ", ".
    // Logo plus groupCharges gives "Logo, Agrupar cargos", and none on becomes kNone at the orNone
    // below.
    const std::pair<bool, const char*> options[]
        = { { c.logo, "Logo" }, { c.ticketAlways, "Ticket siempre" }, { c.orderAlways, "Comanda siempre" },
              { c.suppressCharges, "Suprimir cargos" }, { c.groupCharges, "Agrupar cargos" } };
    for (const auto& [on, name] : options) {
        if (on)
            cells.options += (cells.options.empty() ? "" : ", ") + std::string(name);
    }
    cells.options = orNone(cells.options);
    cells.language = c.language ? kLanguageEntries[*c.language] : kNone;
    // Profile 0 reads "Ninguno" and needs no description; any other id shows the id plus its
    // description, or "perfil inexistente".
    if (c.profile == 0)
        cells.profile = "Ninguno";
    else
        cells.profile
            = std::to_string(c.profile) + " " + (t.profileDescription ? *t.profileDescription : "perfil inexistente");
    return cells;
}

ScaleCells cellsOf(const ScaleSummary& s, const std::vector<Problem>& problems)
{
    ScaleCells cells;
    const auto number = [](const std::optional<int>& n) { return n ? std::to_string(*n) : std::string(kNone); };
    cells.code = std::to_string(s.code);
    // This "COM n" text, with a space, is also what portText shows as typed for an unrecognised
    // scale port.
    cells.port = s.settings.port ? "COM " + std::to_string(*s.settings.port) : kNone;
    cells.device = s.port ? portText(*s.port, cells.port) : kNone;
    cells.speed = number(s.settings.speed);
    cells.dataBits = number(s.settings.dataBits);
    cells.parity = orNone(s.settings.parity);
    // The stored parity is kept unless an entry's first character, lowercased, equals the stored
    // first character. Stored "e" picks an entry starting with "E" or "e", and a later match
    // overwrites an earlier one.
    for (const char* entry : kParityEntries) {
        if (!s.settings.parity.empty() && std::tolower(static_cast<unsigned char>(entry[0])) == s.settings.parity[0])
            cells.parity = entry;
    }
    cells.stopBits = number(s.settings.stopBits);
    cells.problems = problemsAbout(problems, subjectOf(s));
    return cells;
}

// The order must match kTerminalHeadings, because reportText pairs them by index.
std::vector<std::string> columns(const TerminalCells& c)
{
    return { c.code, c.name, c.printer, c.port, c.drawer, c.options, c.language, c.profile, c.problems };
}

std::vector<std::string> columns(const ScaleCells& c)
{
    return { c.code, c.port, c.device, c.speed, c.dataBits, c.parity, c.stopBits, c.problems };
}

// Every problem that is not an Error is counted as a warning; three problems with one error give
// "1 error y 2 avisos.".
std::string summaryLine(const Overview& overview)
{
    std::size_t errors = 0;
    for (const Problem& p : overview.problems)
        errors += p.severity == Problem::Severity::Error ? 1 : 0;
    const std::size_t warnings = overview.problems.size() - errors;
    if (overview.problems.empty())
        return "Sin problemas.";
    return plural(errors, "error", "errores") + " y " + plural(warnings, "aviso", "avisos") + ".";
}

std::string reportText(const Overview& overview, const ReportInfo& info)
{
    std::string out = "Instalación: " + info.generated + "\n";
    out += "Carpeta de unidades: " + info.driveRoot + "\n";
    out += "Conexión: " + orNone(info.engine) + "   Servidor: " + orNone(info.server)
        + "   Catálogo: " + orNone(info.catalog) + "\n";
    // The first heading and value form the title line, e.g. "TPV 6". Each other non-empty value
    // follows, indented, as "heading: value". Values must have at least as many entries as
    // headings.
    const auto block = [&out](const std::vector<std::string>& headings, const std::vector<std::string>& values) {
        out += "\n" + headings[0] + " " + values[0] + "\n";
        for (std::size_t i = 1; i < headings.size(); ++i) {
            if (!values[i].empty())
                out += "  " + headings[i] + ": " + values[i] + "\n";
        }
    };
    out += "\nTerminales (" + std::to_string(overview.terminals.size()) + ")\n";
    for (const TerminalSummary& t : overview.terminals)
        block(kTerminalHeadings, columns(cellsOf(t, overview.problems)));
    out += "\nBásculas (" + std::to_string(overview.scales.size()) + ")\n";
    for (const ScaleSummary& s : overview.scales)
        block(kScaleHeadings, columns(cellsOf(s, overview.problems)));
    // Every problem is listed here, including those whose subject matches no row above.
    out += "\nProblemas: " + summaryLine(overview) + "\n";
    for (const Problem& p : overview.problems)
        out += std::string("  ") + severityName(p.severity) + "  " + p.subject + ": " + p.text + "\n";
    return out;
}

// ordered_json keeps keys in insertion order, so the document always has the order written here;
// dump(2) indents by two spaces.
std::string reportJson(const Overview& overview, const ReportInfo& info)
{
    Json json;
    json["format"] = "tpvconf-resumen";
    json["version"] = kReportVersion;
    json["generated"] = info.generated;
    json["installation"] = { { "driveRoot", info.driveRoot }, { "engine", info.engine }, { "server", info.server },
        { "catalog", info.catalog } };
    Json terminals = Json::array();
    for (const TerminalSummary& t : overview.terminals) {
        Json terminal;
        terminal["code"] = t.code;
        terminal["registered"] = t.registered.has_value();
        // Name and remoteOrdering are null for an unregistered terminal.
        terminal["name"] = t.registered ? Json(t.registered->name) : Json(nullptr);
        terminal["remoteOrdering"] = t.registered ? Json(t.registered->remoteOrdering) : Json(nullptr);
        terminal["configured"] = t.config.has_value();
        // An unconfigured terminal gets only code, registered, name, remoteOrdering and
        // configured.
        if (t.config) {
            const TerminalConfig& c = *t.config;
            terminal["printer"] = { { "code", optional(c.printer) }, { "description", optional(t.printerDescription) },
                { "inCatalogue", t.printerDescription.has_value() } };
            terminal["port"] = portJson(t.port, c.port);
            terminal["drawer"] = { { "mode", optional(c.drawer) }, { "serialPort", optional(c.drawerPort) },
                { "port",
                    t.drawerPort ? portJson(*t.drawerPort, "COM" + std::to_string(*c.drawerPort)) : Json(nullptr) } };
            terminal["options"]
                = { { "logo", c.logo }, { "ticketAlways", c.ticketAlways }, { "orderAlways", c.orderAlways },
                      { "suppressCharges", c.suppressCharges }, { "groupCharges", c.groupCharges } };
            terminal["language"] = optional(c.language);
            terminal["profile"] = { { "id", c.profile }, { "description", optional(t.profileDescription) },
                { "exists", c.profile == 0 || t.profileDescription.has_value() } };
        }
        terminals.push_back(std::move(terminal));
    }
    json["terminals"] = std::move(terminals);
    Json scales = Json::array();
    for (const ScaleSummary& s : overview.scales) {
        Json scale;
        scale["code"] = s.code;
        scale["serialPort"] = optional(s.settings.port);
        scale["port"] = s.port ? portJson(*s.port, "COM" + std::to_string(*s.settings.port)) : Json(nullptr);
        scale["speed"] = optional(s.settings.speed);
        scale["dataBits"] = optional(s.settings.dataBits);
        // The parity is written as stored, not as the kParityEntries word the text cell may show.
        scale["parity"] = s.settings.parity;
        scale["stopBits"] = optional(s.settings.stopBits);
        scales.push_back(std::move(scale));
    }
    json["scales"] = std::move(scales);
    Json problems = Json::array();
    std::size_t errors = 0;
    for (const Problem& p : overview.problems) {
        const bool error = p.severity == Problem::Severity::Error;
        errors += error ? 1 : 0;
        problems.push_back({ { "severity", error ? "error" : "warning" }, { "subject", p.subject }, { "kind", p.kind },
            { "text", p.text } });
    }
    json["problems"] = std::move(problems);
    // Warnings are the total minus the errors, the same split summaryLine uses.
    json["summary"] = { { "errors", errors }, { "warnings", overview.problems.size() - errors } };
    return json.dump(2) + "\n";
}

} // namespace tpv::data
