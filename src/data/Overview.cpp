/*
 * Gathers the terminals and scales of an installation and checks them against a fixed set of
 * rules. readOverview reads the terminal configuration rows, the registered terminals, the send
 * profiles and the scales. It merges them into one TerminalSummary for each code from 1 to 9 that
 * appears in either source, and looks up every stored port through the caller's PortLookup.
 * problemsOf then runs terminalProblems and scaleProblems over those summaries, turning each
 * broken rule into a Problem with a stable kind and a Spanish text. Nothing here contacts a
 * device; ports are judged only by the PortFacts the lookup returns.
 */
#include "data/Overview.h"

#include "data/AppContext.h"
#include "data/Printers.h"

#include <algorithm>
#include <map>

namespace tpv::data {
namespace {

using Severity = Problem::Severity;

std::string serialPort(int n)
{
    // Numbers stored for serial ports become device names, e.g. 3 gives "COM3".
    return "COM" + std::to_string(n);
}

/// Why a port that stands for a device on this machine leads nowhere, if it does.
std::optional<std::string> deviceProblem(const PortFacts& port, const std::string& what)
{
    switch (port.kind) {
    case PortFacts::Kind::Unknown:
        return what + " no lleva a ningún dispositivo: " + port.problem;
    case PortFacts::Kind::Network:
        return std::nullopt; // a network printer is never tried from here
    case PortFacts::Kind::Name:
    case PortFacts::Kind::Device:
        // A named or device port counts as a problem only when the lookup reports it absent; the
        // label then names what was expected.
        if (port.present)
            return std::nullopt;
        return what + " es " + port.label + ", y ese dispositivo no está en este equipo.";
    }
    // Reached only for a kind value outside the listed cases.
    return std::nullopt;
}

bool sameDevice(const PortFacts& a, const PortFacts& b)
{
    const auto isDevice
        = [](const PortFacts& p) { return p.kind == PortFacts::Kind::Name || p.kind == PortFacts::Kind::Device; };
    // Network and unknown ports never count as the same device, even with equal device fields.
    return isDevice(a) && isDevice(b) && a.device == b.device;
}

void terminalProblems(const TerminalSummary& t, std::vector<Problem>& out)
{
    const std::string subject = subjectOf(t);
    const auto add = [&](Severity severity, const char* kind, std::string text) {
        out.push_back({ severity, subject, kind, std::move(text) });
    };
    // Summaries exist only for codes that are configured or registered, so a missing config here
    // means registered only; no other rule can apply without a config, hence the early return.
    if (!t.config) {
        add(Severity::Error, "not-configured", "Está registrado pero no está configurado: no imprime.");
        return;
    }
    const TerminalConfig& config = *t.config;
    // A configured but unregistered terminal is only a warning, since it can still print.
    if (!t.registered)
        add(Severity::Warning, "not-registered",
            "Está configurado pero no está registrado en la base de datos del negocio.");
    if (!config.printer)
        add(Severity::Error, "no-printer", "No tiene impresora.");
    else if (!t.printerDescription)
        add(Severity::Error, "printer-not-in-catalogue",
            "La impresora " + std::to_string(*config.printer) + " no está en el catálogo.");
    if (config.port.empty())
        add(Severity::Error, "no-port", "No tiene puerto de impresora.");
    else if (const auto why = deviceProblem(t.port, "El puerto de la impresora «" + config.port + "»"))
        add(Severity::Error, t.port.kind == PortFacts::Kind::Unknown ? "port-unknown" : "device-missing", *why);
    // Drawer value 2 means a drawer on its own serial port; the other values bring no drawer
    // rules.
    if (config.drawer == 2) {
        if (!t.drawerPort) {
            add(Severity::Error, "drawer-no-port", "El cajón va en un puerto serie, pero no dice en cuál.");
        } else {
            if (const auto why = deviceProblem(*t.drawerPort, "El puerto del cajón"))
                add(Severity::Error, "drawer-device-missing", *why);
            // Checked independently of the previous rule, so one drawer can yield both problems.
            if (sameDevice(*t.drawerPort, t.port))
                add(Severity::Error, "drawer-on-printer-port",
                    "El cajón está en el mismo puerto serie que la impresora (" + t.drawerPort->label + ").");
        }
    }
    // Profile 0 means none; any other id missing from the profiles read is reported.
    if (config.profile != 0 && !t.profileDescription)
        add(Severity::Error, "profile-missing",
            "El perfil de envío " + std::to_string(config.profile) + " ya no existe.");
}

void scaleProblems(const ScaleSummary& s, std::vector<Problem>& out)
{
    const std::string subject = subjectOf(s);
    // A scale without a port gets this single error, and no port rule runs.
    if (!s.port) {
        out.push_back({ Severity::Error, subject, "scale-no-port", "No tiene puerto." });
        return;
    }
    if (const auto why = deviceProblem(*s.port, "Su puerto"))
        out.push_back({ Severity::Error, subject,
            s.port->kind == PortFacts::Kind::Unknown ? "scale-port-unknown" : "scale-device-missing", *why });
}

} // namespace

std::string subjectOf(const TerminalSummary& terminal)
{
    return "TPV " + terminal.code;
}

std::string subjectOf(const ScaleSummary& scale)
{
    return "Báscula " + std::to_string(scale.code);
}

bool Overview::hasErrors() const
{
    // Warnings alone leave this false; one Error makes it true.
    return std::any_of(
        problems.begin(), problems.end(), [](const Problem& p) { return p.severity == Severity::Error; });
}

const char* severityName(Problem::Severity severity)
{
    return severity == Severity::Error ? "Error" : "Aviso";
}

std::vector<Problem> problemsOf(const std::vector<TerminalSummary>& terminals, const std::vector<ScaleSummary>& scales)
{
    std::vector<Problem> problems;
    for (const TerminalSummary& t : terminals)
        terminalProblems(t, problems);
    for (const ScaleSummary& s : scales)
        scaleProblems(s, problems);
    return problems;
}

Overview readOverview(AppContext& context, const PortLookup& ports)
{
    const auto configs = readTerminalConfigs(context.cnSistema);
    const auto registered = readRegisteredTerminals(context);
    std::map<int, std::string> profiles;
    for (const Profile& profile : readProfiles(context))
        profiles.emplace(profile.id, profile.description);

    Overview overview;
    // Only single-character codes '1' to '9' are looked at; rows under any other code never appear
    // in the overview.
    for (char c = '1'; c <= '9'; ++c) {
        const std::string code(1, c);
        const auto config = configs.find(code);
        const auto terminal = registered.find(code);
        if (config == configs.end() && terminal == registered.end())
            continue;
        TerminalSummary summary;
        summary.code = code;
        if (terminal != registered.end())
            summary.registered = terminal->second;
        if (config != configs.end()) {
            const TerminalConfig& stored = config->second;
            summary.config = stored;
            if (stored.printer) {
                // The catalogue is searched by the printer number's decimal text; no match leaves
                // printerDescription empty, which terminalProblems reports.
                if (const auto printer = findPrinter(context.cnSistema, std::to_string(*stored.printer)))
                    summary.printerDescription = printer->description;
            }
            summary.port = ports(stored.port);
            // A drawer port is looked up only for drawer 2 with a port stored; drawer 2 without
            // one leaves drawerPort empty, giving "drawer-no-port".
            if (stored.drawer == 2 && stored.drawerPort)
                summary.drawerPort = ports(serialPort(*stored.drawerPort));
            // Profile 0 is never looked up, even if the profiles hold an id 0.
            if (const auto profile = profiles.find(stored.profile); stored.profile != 0 && profile != profiles.end())
                summary.profileDescription = profile->second;
        }
        overview.terminals.push_back(std::move(summary));
    }
    for (auto& [code, settings] : readScales(context.cnSistema)) {
        ScaleSummary summary { code, settings, std::nullopt };
        if (settings.port)
            summary.port = ports(serialPort(*settings.port));
        overview.scales.push_back(std::move(summary));
    }
    // Scales are put in code order so that their problems follow the same order.
    std::stable_sort(overview.scales.begin(), overview.scales.end(),
        [](const ScaleSummary& a, const ScaleSummary& b) { return a.code < b.code; });
    overview.problems = problemsOf(overview.terminals, overview.scales);
    return overview;
}

} // namespace tpv::data
