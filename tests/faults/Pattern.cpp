/*
 * Derives every stored value of a terminal and a printer from one number k, so a test can tell
 * which save wrote a row and can spot a row mixed from two saves. The row functions render the
 * same values as the text the database returns.
 */
#include "faults/Pattern.h"

namespace tpv::faults {

data::TerminalConfig terminalOf(int k)
{
    data::TerminalConfig config;
    config.printer = k;
    config.port = "P" + std::to_string(k);
    config.drawer = 2; // on a serial port: every column is written
    config.drawerPort = k % 9 + 1;
    // Bits 0 to 4 of k set the five flags; for example, k = 5 sets only logo and orderAlways.
    config.logo = (k & 1) != 0;
    config.ticketAlways = (k & 2) != 0;
    config.orderAlways = (k & 4) != 0;
    config.suppressCharges = (k & 8) != 0;
    config.groupCharges = (k & 16) != 0;
    config.language = k % 4;
    config.profile = k;
    return config;
}

std::string printerDescriptionOf(int k)
{
    return "Impresora " + std::to_string(k);
}

std::vector<std::string> terminalRowOf(const std::string& code, int k)
{
    const data::TerminalConfig c = terminalOf(k);
    // Booleans are stored as -1 and 0, so true reads back as "-1".
    const auto yes = [](bool b) { return std::string(b ? "-1" : "0"); };
    return { code, std::to_string(*c.printer), c.port, std::to_string(*c.drawer), std::to_string(*c.drawerPort),
        yes(c.logo), yes(c.ticketAlways), yes(c.orderAlways), yes(c.suppressCharges), yes(c.groupCharges),
        std::to_string(*c.language), std::to_string(c.profile) };
}

std::vector<std::string> printerRowOf(int code, int k)
{
    return { std::to_string(code), printerDescriptionOf(k), std::to_string(printerTypeOf(k)) };
}

} // namespace tpv::faults
