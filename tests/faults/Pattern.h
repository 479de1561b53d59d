#pragma once

#include "data/Terminals.h"

#include <string>
#include <vector>

namespace tpv::faults {

/// What the saving helper writes for a number k. Every column follows from
/// k, so that a stored row made of two saves shows at once, and the row
/// tells which save wrote it.
data::TerminalConfig terminalOf(int k);

std::string printerDescriptionOf(int k);

inline int printerTypeOf(int k)
{
    return k % 3;
}

/// The columns of a terminal row, in the order terminalRowOf gives them.
inline constexpr const char* kTerminalColumns
    = "pconfTpv, pconfCod, pconfPuerto, pconfCajon, pconfCajPuerto, pconflogo, pconfsiempre, Enviarsp, "
      "Suprcargos, agruparcargos, pconfidioma, idperfil";

/// The stored row of terminal code after the save of k, read as text.
std::vector<std::string> terminalRowOf(const std::string& code, int k);

/// The stored printer row (prnCod, prnDes, prnTipo) after the save of k.
std::vector<std::string> printerRowOf(int code, int k);

} // namespace tpv::faults
