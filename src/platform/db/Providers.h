#pragma once

#include "platform/db/DrivePaths.h"

#include <string>

namespace tpv::db {

/// How the providers named in connection strings are reached here: the
/// drive root for drive-letter files, and the ODBC driver that serves the
/// SQL Server provider. Set once at program start (tests set their own).
struct ProviderSettings {
    std::filesystem::path driveRoot;
    std::string sqlDriver = "FreeTDS";
    int loginTimeoutSeconds = 5;
    int queryTimeoutSeconds = 15;
    int busyTimeoutMs = 5000;
};

void configureProviders(const ProviderSettings& settings);
const ProviderSettings& providerSettings();
DrivePaths drivePaths();

} // namespace tpv::db
