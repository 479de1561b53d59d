#include "data/Terminals.h"

#include "data/Records.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"

namespace tpv::data {

std::vector<Profile> readProfiles(db::Connection& cnDatos)
{
    db::Recordset rs;
    rs.open("SELECT * FROM PerfilEnvio ", cnDatos, db::CursorType::Dynamic, db::LockType::ReadOnly);
    std::vector<Profile> profiles;
    for (; !rs.eof(); rs.moveNext())
        profiles.push_back({ rs.field("idperfil").toInt(), textOf(rs.field("Descripcion")) });
    return profiles;
}

std::string profileEntry(int id, std::string_view description)
{
    std::string entry = std::to_string(id);
    if (entry.size() < 3)
        entry.append(3 - entry.size(), ' ');
    return entry.append(description);
}

int profileId(std::string_view entry)
{
    try {
        return db::Value::text(std::string(entry.substr(0, 3))).toInt();
    } catch (const db::DbError&) {
        return 0;
    }
}

} // namespace tpv::data
