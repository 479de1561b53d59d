#pragma once

#include "data/PortFacts.h"
#include "data/Scales.h"
#include "data/Terminals.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tpv::data {

struct AppContext;

/// A terminal of the installation as the overview shows it: what the
/// business database registers and what its configuration row holds,
/// with the printer, the profile and the ports looked up.
struct TerminalSummary {
    std::string code; // "1" to "9"
    std::optional<RegisteredTerminal> registered; // nothing: not in icierre
    std::optional<TerminalConfig> config; // nothing: no row in pconfig
    std::optional<std::string> printerDescription; // nothing: no printer, or not in the catalogue
    PortFacts port; // the printer's port
    std::optional<PortFacts> drawerPort; // a drawer on a serial port of its own
    std::optional<std::string> profileDescription; // nothing: no profile (0), or one that is gone
};

/// A scale as the overview shows it.
struct ScaleSummary {
    std::int32_t code;
    Scale settings;
    std::optional<PortFacts> port; // nothing: no port stored
};

/// Something wrong with the installation.
struct Problem {
    enum class Severity {
        Error, // what is set up cannot work as it stands
        Warning, // nothing fails, but something is left over or unset
    };
    Severity severity;
    /// What it is about: "TPV 6", "Báscula 7".
    std::string subject;
    /// Which rule found it, the same in every language: "printer-not-in-catalogue".
    std::string kind;
    /// What is wrong, in the operator's language.
    std::string text;
};

/// The installation at a glance: every terminal code 1 to 9 that is
/// configured or registered, every scale, and what is wrong with them.
struct Overview {
    std::vector<TerminalSummary> terminals; // by code
    std::vector<ScaleSummary> scales; // by code
    std::vector<Problem> problems; // the terminals' by code first, then the scales'
    bool hasErrors() const;
};

/// Reads the installation through the run's connections; ports tells what
/// each typed port stands for on this machine. Nothing is sent to any
/// device or host.
Overview readOverview(AppContext& context, const PortLookup& ports);

/// What a problem of a terminal or of a scale is about: "TPV 6",
/// "Báscula 7".
std::string subjectOf(const TerminalSummary& terminal);
std::string subjectOf(const ScaleSummary& scale);

/// The rules, on what was read: every problem of the terminals and scales.
std::vector<Problem> problemsOf(const std::vector<TerminalSummary>& terminals, const std::vector<ScaleSummary>& scales);

/// "Error" or "Aviso".
const char* severityName(Problem::Severity severity);

} // namespace tpv::data
