#pragma once

#include "platform/db/Connection.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tpv::data {

struct AppContext;

/// A terminal registered with the point-of-sale application (table icierre
/// of the business database).
struct RegisteredTerminal {
    std::string name; // Nomtpv, empty when null
    bool remoteOrdering = false; // telecomanda; null is no
};

/// The configuration row of a terminal (table pconfig) as the terminal
/// screen shows it. A value is nothing when the column is null or outside
/// what its list offers; a yes/no that is null is no.
struct TerminalConfig {
    std::optional<int> printer; // pconfCod
    std::string port; // pconfPuerto
    std::optional<int> drawer; // pconfCajon as its list position: 0 none, 1 on the printer, 2 on a serial port
    std::optional<int> drawerPort; // pconfCajPuerto: the n of comN, 1 to 9
    bool logo = false; // pconflogo
    bool ticketAlways = false; // pconfsiempre
    bool orderAlways = false; // Enviarsp
    bool suppressCharges = false; // Suprcargos
    bool groupCharges = false; // agruparcargos
    std::optional<int> language; // pconfidioma as its list position, 0 to 3
    int profile = 0; // idperfil, 0 for none
};

/// The entries of the drawer list (pconfCajon stores the position).
inline constexpr const char* kDrawerEntries[]
    = { "0 - No hay", "1 - Conectado impresora", "2 - Conectado puerto serie" };
/// The entries of the ticket-language list (pconfidioma stores the position).
inline constexpr const char* kLanguageEntries[] = { "0 - Castellano", "1 - Català", "2 - Euskera", "3 - Galego" };
/// The last position of the terminal screen's lists, as the table stores a
/// choice: the drawer (0 none, 1 on the printer, 2 on a serial port), the
/// drawer's serial port (1 to 9, the n of comN) and the ticket language.
inline constexpr int kLastDrawerMode = 2;
inline constexpr int kDrawerOnSerialPort = 2;
inline constexpr int kDrawerPorts = 9;
inline constexpr int kLastLanguage = 3;

/// A terminal code as typed: one or two digits whose value is 1 to 9.
bool isTerminalCode(std::string_view text);

/// The registered terminal of a code ("SELECT Nomtpv, telecomanda FROM
/// icierre WHERE cierreCod = '" and the code as typed), or nothing. A
/// business connection lost since it was opened (the server restarted) is
/// opened again once.
std::optional<RegisteredTerminal> findRegisteredTerminal(AppContext& context, const std::string& code);

/// The configuration row of a terminal code ("SELECT * FROM pconfig WHERE
/// pconfTpv = '" and the code), or nothing.
std::optional<TerminalConfig> findTerminalConfig(db::Connection& cnSistema, const std::string& code);

/// Every configuration row ("SELECT * FROM pconfig"), by terminal code as
/// stored; of two rows with one code, the first, as a lookup finds it.
std::map<std::string, TerminalConfig> readTerminalConfigs(db::Connection& cnSistema);

/// Every registered terminal ("SELECT cierreCod, Nomtpv, telecomanda FROM
/// icierre"), by code as stored; a lost business connection is opened again
/// once.
std::map<std::string, RegisteredTerminal> readRegisteredTerminals(AppContext& context);
/// The row a save of a terminal code changes ("SELECT * FROM pconfig WHERE
/// pconfTPV = '" and the code), and the delete of a code: for whatever
/// writes terminal rows as the screens do.
std::string terminalRowQuery(const std::string& code);
std::string terminalRemoval(const std::string& code);

/// Insert-or-update on the terminal code, in one transaction: one row per
/// code. The drawer's port is written only when the drawer is on a serial
/// port; otherwise the column keeps what it held. Every list value must be
/// there.
void saveTerminalConfig(db::Connection& cnSistema, const std::string& code, const TerminalConfig& config);

/// Deletes the configuration of a terminal code, in one transaction.
void removeTerminalConfig(db::Connection& cnSistema, const std::string& code);

/// A send profile of the business database (table PerfilEnvio).
struct Profile {
    int id; // idperfil
    std::string description; // Descripcion, empty when null
};

/// Every send profile, in the order the database gives them
/// ("SELECT * FROM PerfilEnvio "). A row whose id is not a whole number (a
/// null, a text) names no profile a terminal could keep: it is passed over,
/// and the trace says so. A lost business connection is opened again once.
std::vector<Profile> readProfiles(AppContext& context);

/// The entry of a profile in the profile list: the id, padded with blanks
/// to three characters, then the description ("5  Cocina", "12 Postres",
/// "123Barra"); a longer id is followed by one blank ("1234 Largo"). The
/// list keeps each entry's id beside it: the text is only what is shown.
std::string profileEntry(int id, std::string_view description);

/// The entry that stands for no profile, id 0.
inline constexpr const char* kNoProfile = "0   Ninguno";

} // namespace tpv::data
