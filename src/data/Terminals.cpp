/*
 * Reads and writes terminal configurations in pconfig on the system connection, and reads
 * registered terminals and send profiles on the business connection. Terminal codes are text and
 * go into statements through quotedCode. configOf turns each pconfig row into a TerminalConfig and
 * drops list positions outside their ranges, so the screen shows no selection. Every business read
 * goes through readBusiness, which reopens a dropped connection once and repeats the read.
 * saveTerminalConfig checks that the required choices are present before it opens its transaction.
 */
#include "data/Terminals.h"

#include "data/AppContext.h"
#include "data/Records.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/Text.h"
#include "platform/trace/Trace.h"

namespace tpv::data {

namespace {

/// Reads from the business database. A server that went away and came
/// back leaves a connection that can no longer be used: it is opened
/// again, once, with the same string; a server still away fails as usual.
template <typename Read> auto readBusiness(AppContext& context, Read read)
{
    try {
        return read(context.cnDatos);
    } catch (const db::DbError& e) {
        // Only the two lost-connection errors lead to a reopen; any other error goes up unchanged.
        if (e.number() != db::err::CannotOpen && e.number() != db::err::ConnectionClosed)
            throw;
    }
    // The connection is closed first when it still reports itself open, so that open starts from a
    // closed state; a second failure of read is not caught.
    if (context.cnDatos.isOpen())
        context.cnDatos.close();
    context.cnDatos.open(context.cadenaDatos);
    return read(context.cnDatos);
}

bool yesNo(const db::Value& value)
{
    // A null column reads as false.
    return !value.isNull() && value.toBool();
}

/// A list position stored as one digit: nothing outside 0 to last.
std::optional<int> position(const db::Value& value, int last)
{
    const auto stored = optionalInt(value);
    if (stored && *stored >= 0 && *stored <= last)
        return stored;
    return std::nullopt;
}

std::string quotedCode(const std::string& code)
{
    return db::quoteText(code, '\'');
}

} // namespace

bool isTerminalCode(std::string_view text)
{
    // The length check before stoi keeps the parse to two digits. For example, "07" passes because
    // it reads as 7, while "0" and "10" fail the range check.
    if (text.empty() || text.size() > 2 || !isIntegerText(text, false))
        return false;
    const int value = std::stoi(std::string(text));
    return value >= 1 && value <= 9;
}

std::string terminalRowQuery(const std::string& code)
{
    // The code is compared as text, so "7" and "07" select different rows.
    return "SELECT * FROM pconfig WHERE pconfTPV = " + quotedCode(code);
}

std::string terminalRemoval(const std::string& code)
{
    return "DELETE * FROM pconfig WHERE pconfTPV = " + quotedCode(code);
}

std::optional<RegisteredTerminal> findRegisteredTerminal(AppContext& context, const std::string& code)
{
    const std::string statement = "SELECT Nomtpv, telecomanda FROM icierre WHERE cierreCod = " + quotedCode(code);
    // The statement is built once, outside the lambda, so a retry after a reopen runs the same
    // text.
    return readBusiness(context, [&statement](db::Connection& cn) -> std::optional<RegisteredTerminal> {
        db::Recordset rs;
        rs.open(statement, cn);
        if (rs.eof())
            return std::nullopt;
        return RegisteredTerminal { textOf(rs.field("Nomtpv")), yesNo(rs.field("telecomanda")) };
    });
}

namespace {

/// The configuration of the current row of pconfig.
TerminalConfig configOf(const db::Recordset& rs)
{
    TerminalConfig config;
    config.printer = optionalInt(rs.field("pconfCod"));
    config.port = textOf(rs.field("pconfPuerto"));
    config.drawer = position(rs.field("pconfCajon"), kLastDrawerMode);
    // The drawer port is kept only from 1 to kDrawerPorts; a 0 or a null leaves it empty.
    if (const auto port = optionalInt(rs.field("pconfCajPuerto")); port && *port >= 1 && *port <= kDrawerPorts)
        config.drawerPort = port;
    config.logo = yesNo(rs.field("pconflogo"));
    config.ticketAlways = yesNo(rs.field("pconfsiempre"));
    config.orderAlways = yesNo(rs.field("Enviarsp"));
    config.suppressCharges = yesNo(rs.field("Suprcargos"));
    config.groupCharges = yesNo(rs.field("agruparcargos"));
    config.language = position(rs.field("pconfidioma"), kLastLanguage);
    // A null or non-integer idperfil reads as profile 0, while the other numbers stay empty in
    // that case.
    config.profile = optionalInt(rs.field("idperfil")).value_or(0);
    return config;
}

} // namespace

std::optional<TerminalConfig> findTerminalConfig(db::Connection& cnSistema, const std::string& code)
{
    db::Recordset rs;
    rs.open("SELECT * FROM pconfig WHERE pconfTpv = " + quotedCode(code), cnSistema);
    if (rs.eof())
        return std::nullopt;
    return configOf(rs);
}

std::map<std::string, TerminalConfig> readTerminalConfigs(db::Connection& cnSistema)
{
    db::Recordset rs;
    rs.open("SELECT * FROM pconfig", cnSistema);
    std::map<std::string, TerminalConfig> configs;
    for (; !rs.eof(); rs.moveNext())
        configs.emplace(textOf(rs.field("pconfTpv")), configOf(rs)); // the first row of a code, as a lookup finds
    return configs;
}

std::map<std::string, RegisteredTerminal> readRegisteredTerminals(AppContext& context)
{
    return readBusiness(context, [](db::Connection& cn) {
        db::Recordset rs;
        rs.open("SELECT cierreCod, Nomtpv, telecomanda FROM icierre", cn);
        std::map<std::string, RegisteredTerminal> terminals;
        for (; !rs.eof(); rs.moveNext())
            terminals.emplace(textOf(rs.field("cierreCod")),
                RegisteredTerminal { textOf(rs.field("Nomtpv")), yesNo(rs.field("telecomanda")) });
        return terminals;
    });
}

void saveTerminalConfig(db::Connection& cnSistema, const std::string& code, const TerminalConfig& config)
{
    // A serial-port drawer also needs its port; for the other drawer modes drawerPort may be
    // empty, because it is not written.
    if (!config.printer || !config.drawer || !config.language
        || (*config.drawer == kDrawerOnSerialPort && !config.drawerPort))
        throw db::DbError(db::err::InvalidUseOfNull, "Uso no válido de Null: falta un dato del terminal");
    db::Transaction transaction(cnSistema);
    db::Recordset rs;
    rs.open(terminalRowQuery(code), cnSistema, db::LockType::Optimistic);
    if (rs.eof()) {
        rs.addNew();
        rs.setField("pconfTpv", db::Value::text(code));
    }
    rs.setField("pconfCod", db::Value::integer(*config.printer));
    rs.setField("pconfPuerto", db::Value::text(config.port));
    rs.setField("pconfCajon", positionText(*config.drawer));
    // For the other drawer modes, pconfCajPuerto keeps whatever the row already held.
    if (*config.drawer == kDrawerOnSerialPort)
        rs.setField("pconfCajPuerto", positionText(*config.drawerPort));
    rs.setField("pconflogo", db::Value::yesNo(config.logo));
    rs.setField("pconfsiempre", db::Value::yesNo(config.ticketAlways));
    rs.setField("Enviarsp", db::Value::yesNo(config.orderAlways));
    rs.setField("Suprcargos", db::Value::yesNo(config.suppressCharges));
    rs.setField("agruparcargos", db::Value::yesNo(config.groupCharges));
    rs.setField("pconfidioma", positionText(*config.language));
    rs.setField("idperfil", db::Value::integer(config.profile));
    rs.update();
    transaction.commit();
}

void removeTerminalConfig(db::Connection& cnSistema, const std::string& code)
{
    db::Transaction transaction(cnSistema);
    cnSistema.execute(terminalRemoval(code));
    transaction.commit();
}

std::vector<Profile> readProfiles(AppContext& context)
{
    return readBusiness(context, [](db::Connection& cn) {
        db::Recordset rs;
        rs.open("SELECT * FROM PerfilEnvio ", cn);
        std::vector<Profile> profiles;
        for (; !rs.eof(); rs.moveNext()) {
            const db::Value id = rs.field("idperfil");
            const auto number = optionalInt(id);
            // A profile whose idperfil is null or not a whole number is noted in the trace and
            // left out, so the list never holds an id that cannot be read as an integer.
            if (!number) {
                trace::note("PerfilEnvio: se omite un perfil cuyo idperfil no es un número entero ("
                    + (id.isNull() ? std::string("nulo") : db::excerpt(id.toText())) + ")");
                continue;
            }
            profiles.push_back({ *number, textOf(rs.field("Descripcion")) });
        }
        return profiles;
    });
}

std::string profileEntry(int id, std::string_view description)
{
    std::string entry = std::to_string(id);
    // Three characters for the id; a longer one keeps a blank after it,
    // so that its digits never run into the description's.
    entry.append(entry.size() < 3 ? 3 - entry.size() : entry.size() > 3 ? 1 : 0, ' ');
    // For example, id 7 becomes "7  " and id 1234 becomes "1234 " before the description is
    // appended.
    return entry.append(description);
}

} // namespace tpv::data
