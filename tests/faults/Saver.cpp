// Saves terminal configurations and printers as the screens save them, from
// a process of its own: two programs saving at once, a program killed while
// it saves, another program holding the system database.
//
//   fault_saver repeat TERMINAL PRINTER FIRST COUNT
//       for k = FIRST, FIRST+1, ... (COUNT of them, without end when 0)
//       saves terminal TERMINAL, then printer PRINTER, with the values of
//       k; prints "terminal k" or "printer k" once each is committed,
//       "error NUMBER DESCRIPTION" when one fails, and goes on. Ends 0 when
//       every save was made, 1 otherwise.
//   fault_saver serve
//       a command a line on standard input, an answer a line:
//       "terminal CODE K", "printer CODE K", "remove-terminal CODE" and
//       "remove-printer CODE" answer "ok" or "error NUMBER DESCRIPTION";
//       "hold" takes the system database's write lock ("held"), "release"
//       gives it back ("released").
//
// The drive root is TPVCONF_DRIVE_ROOT. The databases are opened, created
// and upgraded as start-up does; a start that cannot go on prints
// "start ..." and ends with 3.
#include "data/Engine.h"
#include "data/Printers.h"
#include "data/Schema.h"
#include "data/Terminals.h"
#include "faults/Pattern.h"
#include "platform/db/DbError.h"
#include "platform/db/Providers.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

using namespace tpv;

namespace {

void say(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

std::string failure(const db::DbError& e)
{
    return "error " + std::to_string(e.number()) + " " + e.description();
}

/// Runs one database action; its answer is "ok" or the error.
template <typename Action> bool attempt(Action action, std::string& answer)
{
    try {
        action();
        answer = "ok";
        return true;
    } catch (const db::DbError& e) {
        answer = failure(e);
        return false;
    }
}

int repeat(data::AppContext& context, const std::string& terminal, int printer, int first, int count)
{
    bool allSaved = true;
    for (int k = first; count == 0 || k < first + count; ++k) {
        std::string answer;
        const bool terminalSaved
            = attempt([&] { data::saveTerminalConfig(context.cnSistema, terminal, faults::terminalOf(k)); }, answer);
        say(terminalSaved ? "terminal " + std::to_string(k) : answer);
        const bool printerSaved = attempt(
            [&] {
                data::savePrinter(context.cnSistema, std::to_string(printer), faults::printerDescriptionOf(k),
                    faults::printerTypeOf(k));
            },
            answer);
        say(printerSaved ? "printer " + std::to_string(k) : answer);
        allSaved = allSaved && terminalSaved && printerSaved;
    }
    return allSaved ? 0 : 1;
}

int serve(data::AppContext& context)
{
    for (std::string line; std::getline(std::cin, line);) {
        std::istringstream words(line);
        std::string command, code;
        int k = 0;
        words >> command >> code >> k;
        std::string answer = "error 0 orden desconocida: " + line;
        if (command == "terminal")
            attempt([&] { data::saveTerminalConfig(context.cnSistema, code, faults::terminalOf(k)); }, answer);
        else if (command == "printer")
            attempt(
                [&] {
                    data::savePrinter(
                        context.cnSistema, code, faults::printerDescriptionOf(k), faults::printerTypeOf(k));
                },
                answer);
        else if (command == "remove-terminal")
            attempt([&] { data::removeTerminalConfig(context.cnSistema, code); }, answer);
        else if (command == "remove-printer")
            attempt([&] { data::removePrinter(context.cnSistema, code); }, answer);
        else if (command == "hold" && attempt([&] { context.cnSistema.beginTrans(); }, answer))
            answer = "held";
        else if (command == "release" && attempt([&] { context.cnSistema.rollbackTrans(); }, answer))
            answer = "released";
        say(answer);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (!(mode == "serve" && argc == 2) && !(mode == "repeat" && argc == 6)) {
        std::fprintf(stderr, "usage: fault_saver repeat TERMINAL PRINTER FIRST COUNT | fault_saver serve\n");
        return 2;
    }
    db::ProviderSettings providers;
    const char* root = std::getenv("TPVCONF_DRIVE_ROOT");
    providers.driveRoot = root ? root : "";
    db::configureProviders(providers);

    data::AppContext context;
    try {
        const data::OpenResult opened = data::abrirAdo(context);
        if (opened.outcome != data::OpenOutcome::Opened) {
            say("start " + opened.detail);
            return 3;
        }
        data::SchemaReport report;
        data::comprobar_catalogo(context, report);
        const data::PrinterImport import = data::crear_tabla_printer(context, report);
        if (import.result == data::PrinterImport::Result::BadFile
            || import.result == data::PrinterImport::Result::BadLine) {
            say("start " + import.reason);
            return 3;
        }
        data::crear_tabla_pconfig(context, report);
        data::actualizar_pconfig(context, report);
        data::crear_tabla_bascula(context, report);
    } catch (const db::DbError& e) {
        say("start " + failure(e));
        return 3;
    }
    if (mode == "serve")
        return serve(context);
    return repeat(context, argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
}
