#pragma once

#include "platform/db/Connection.h"

#include <string>
#include <string_view>
#include <vector>

namespace tpv::data {

/// A send profile of the business database (table PerfilEnvio).
struct Profile {
    int id; // idperfil
    std::string description; // Descripcion, empty when null
};

/// Every send profile, in the order the database gives them
/// ("SELECT * FROM PerfilEnvio ").
std::vector<Profile> readProfiles(db::Connection& cnDatos);

/// The entry of a profile in the profile list: the id, padded with blanks
/// to three characters, then the description ("5  Cocina", "12 Postres").
std::string profileEntry(int id, std::string_view description);

/// The entry that stands for no profile.
inline constexpr const char* kNoProfile = "0   Ninguno";

/// The id an entry stands for: the integer value of its first three
/// characters (0 when they are not a number).
int profileId(std::string_view entry);

} // namespace tpv::data
