#pragma once

#include "data/Terminals.h"

#include <string>
#include <vector>

namespace tpv::faults {

/// What the saving helper writes for a number k. Every column follows from
/// k, so that a stored row made of two saves shows at once, and the row
/// tells which save wrote it.
inline data::TerminalConfig terminalOf(int k)
{
    data::TerminalConfig config;
    config.printer = k;
    config.port = "P" + std::to_string(k);
    config.drawer = 2; // on a serial port: every column is written
    config.drawerPort = k % 9 + 1;
    config.logo = (k & 1) != 0;
    config.ticketAlways = (k & 2) != 0;
    config.orderAlways = (k & 4) != 0;
    config.suppressCharges = (k & 8) != 0;
    config.groupCharges = (k & 16) != 0;
    config.language = k % 4;
    config.profile = k;
    return config;
}

inline std::string printerDescriptionOf(int k)
{
    return "Impresora " + std::to_string(k);
}

inline int printerTypeOf(int k)
{
    return k % 3;
}

/// The columns of a terminal row, in the order terminalRowOf gives them.
inline constexpr const char* kTerminalColumns
    = "pconfTpv, pconfCod, pconfPuerto, pconfCajon, pconfCajPuerto, pconflogo, pconfsiempre, Enviarsp, "
      "Suprcargos, agruparcargos, pconfidioma, idperfil";

/// The stored row of terminal code after the save of k, read as text.
inline std::vector<std::string> terminalRowOf(const std::string& code, int k)
{
    const data::TerminalConfig c = terminalOf(k);
    const auto yes = [](bool b) { return std::string(b ? "-1" : "0"); };
    return { code, std::to_string(*c.printer), c.port, std::to_string(*c.drawer), std::to_string(*c.drawerPort),
        yes(c.logo), yes(c.ticketAlways), yes(c.orderAlways), yes(c.suppressCharges), yes(c.groupCharges),
        std::to_string(*c.language), std::to_string(c.profile) };
}

/// The stored printer row (prnCod, prnDes, prnTipo) after the save of k.
inline std::vector<std::string> printerRowOf(int code, int k)
{
    return { std::to_string(code), printerDescriptionOf(k), std::to_string(printerTypeOf(k)) };
}

} // namespace tpv::faults
