#include "walk/Statements.h"

#include <cctype>
#include <set>

namespace tpv::test {
namespace {

bool isWordCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '"' || c == '.';
}

} // namespace

std::optional<std::string> statementShape(const std::string& statement)
{
    std::string shape;
    std::size_t i = 0;
    while (i < statement.size()) {
        const char c = statement[i];
        if (c == '\'') {
            // A quoted text, a quote inside it doubled.
            std::size_t j = i + 1;
            for (;; ++j) {
                if (j >= statement.size())
                    return std::nullopt;
                if (statement[j] != '\'')
                    continue;
                if (j + 1 < statement.size() && statement[j + 1] == '\'') {
                    ++j;
                    continue;
                }
                break;
            }
            shape += '?';
            i = j + 1;
            continue;
        }
        const bool startsWord = i == 0 || !isWordCharacter(statement[i - 1]);
        const bool sign
            = c == '-' && i + 1 < statement.size() && std::isdigit(static_cast<unsigned char>(statement[i + 1]));
        if (startsWord && (std::isdigit(static_cast<unsigned char>(c)) || sign)) {
            std::size_t j = i + 1;
            while (j < statement.size() && std::isdigit(static_cast<unsigned char>(statement[j])))
                ++j;
            if (j >= statement.size() || !isWordCharacter(statement[j])) {
                shape += '?';
                i = j;
                continue;
            }
        }
        if (startsWord && statement.compare(i, 4, "NULL") == 0
            && (i + 4 >= statement.size() || !isWordCharacter(statement[i + 4]))) {
            shape += '?';
            i += 4;
            continue;
        }
        shape += c;
        ++i;
    }
    return shape;
}

bool isProgramStatement(const std::string& shape)
{
    // Written out by hand from what the program means to send; a shape the
    // walk finds that is not here is either a new statement to add after
    // review or text that got into a statement.
    static const std::set<std::string> shapes = {
        // Transactions around every save, delete, repair and fill.
        "BEGIN IMMEDIATE",
        "COMMIT",
        "ROLLBACK",
        // Start-up: the drive table, the engine, the tables it checks.
        "SELECT * FROM quorvane WHERE cod = ?",
        "SELECT * FROM con",
        "SELECT * FROM con where catalogo = ?",
        "SELECT * FROM printer WHERE prnCod = ?",
        "SELECT pconfsiempre FROM pconfig ",
        "SELECT EnviarSp FROM pconfig",
        "SELECT agruparcargos FROM pconfig",
        "SELECT idperfil FROM pconfig",
        "SELECT * FROM bascula ",
        "SELECT * FROM PerfilEnvio ",
        // The overview: every terminal configured or registered, every scale.
        "SELECT * FROM pconfig",
        "SELECT cierreCod, Nomtpv, telecomanda FROM icierre",
        "SELECT * FROM bascula",
        // A backup's holdings, an export, an import's plan: every row of the
        // configuration tables (and con's above).
        "SELECT * FROM printer",
        // The index on each configuration table's code.
        "CREATE INDEX printer_prnCod ON printer (prnCod)",
        "CREATE INDEX pconfig_pconfTpv ON pconfig (pconfTpv)",
        "CREATE INDEX bascula_BasCod ON bascula (BasCod)",
        // The connection settings.
        "UPDATE con SET ConTipo = ?,ConServer=?,catalogo=?",
        "UPDATE con SET catalogo = ?",
        // Printers.
        "DELETE * FROM printer WHERE prnCod = ?",
        R"(INSERT INTO "printer" ("prnCod", "prnDes", "prnTipo") VALUES (?, ?, ?))",
        R"(UPDATE "printer" SET "prnDes" = ?, "prnTipo" = ? WHERE _rowid_ = ?)",
        // Terminals: the drawer's port is written only for a drawer on a
        // serial port.
        "SELECT Nomtpv, telecomanda FROM icierre WHERE cierreCod = ?",
        "SELECT * FROM pconfig WHERE pconfTpv = ?",
        "SELECT * FROM pconfig WHERE pconfTPV = ?",
        "DELETE * FROM pconfig WHERE pconfTPV = ?",
        R"(INSERT INTO "pconfig" ("pconfTpv", "pconfCod", "pconfPuerto", "pconfCajon", "pconflogo", "pconfsiempre", )"
        R"("Enviarsp", "Suprcargos", "agruparcargos", "pconfidioma", "idperfil") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))",
        R"(INSERT INTO "pconfig" ("pconfTpv", "pconfCod", "pconfPuerto", "pconfCajon", "pconfCajPuerto", "pconflogo", )"
        R"("pconfsiempre", "Enviarsp", "Suprcargos", "agruparcargos", "pconfidioma", "idperfil") )"
        R"(VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))",
        R"(UPDATE "pconfig" SET "pconfCod" = ?, "pconfPuerto" = ?, "pconfCajon" = ?, "pconflogo" = ?, )"
        R"("pconfsiempre" = ?, "Enviarsp" = ?, "Suprcargos" = ?, "agruparcargos" = ?, "pconfidioma" = ?, )"
        R"("idperfil" = ? WHERE _rowid_ = ?)",
        R"(UPDATE "pconfig" SET "pconfCod" = ?, "pconfPuerto" = ?, "pconfCajon" = ?, "pconfCajPuerto" = ?, )"
        R"("pconflogo" = ?, "pconfsiempre" = ?, "Enviarsp" = ?, "Suprcargos" = ?, "agruparcargos" = ?, )"
        R"("pconfidioma" = ?, "idperfil" = ? WHERE _rowid_ = ?)",
        // Scales.
        "SELECT * FROM bascula WHERE BasCod = ?",
        "SELECT * FROM bascula WHERE BasCod=?",
        "DELETE * FROM bascula WHERE BasCod = ?",
        R"(INSERT INTO "bascula" ("BasCod", "BasCom", "BasVel", "BasBd", "BasPar", "BasStop") )"
        R"(VALUES (?, ?, ?, ?, ?, ?))",
        R"(UPDATE "bascula" SET "BasCom" = ?, "BasVel" = ?, "BasBd" = ?, "BasPar" = ?, "BasStop" = ? )"
        R"(WHERE _rowid_ = ?)",
        // The compatible printers window and its work table.
        "CREATE TABLE hartv(wcodigo long, wNombre varchar(?), wtipo varchar(?))",
        "DROP TABLE hartv",
        "DELETE * FROM hartv",
        "SELECT * FROM printer WHERE PrnCod LIKE ? ORDER BY PrnCod",
        "SELECT * FROM printer WHERE PrnCod LIKE ? ESCAPE ? ORDER BY PrnCod",
        "SELECT * FROM printer WHERE PrnDes LIKE ? ORDER BY PrnCod",
        "SELECT * FROM printer WHERE PrnDes LIKE ? ESCAPE ? ORDER BY PrnCod",
        R"(INSERT INTO "hartv" ("wcodigo", "wNombre", "wtipo") VALUES (?, ?, ?))",
        "SELECT * FROM hartv",
        "SELECT * FROM hartv ORDER BY wCodigo",
        "SELECT * FROM hartv ORDER BY wNombre",
        "SELECT * FROM hartv ORDER BY wTipo",
    };
    return shapes.count(shape) > 0;
}

} // namespace tpv::test
