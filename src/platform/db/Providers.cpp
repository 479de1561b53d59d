/*
 * Holds one process-wide ProviderSettings: configureProviders replaces it, providerSettings reads
 * it, and drivePaths builds paths from its driveRoot.
 */
#include "platform/db/Providers.h"

namespace tpv::db {
namespace {
ProviderSettings g_settings;
}

void configureProviders(const ProviderSettings& settings)
{
    g_settings = settings;
}

const ProviderSettings& providerSettings()
{
    return g_settings;
}

DrivePaths drivePaths()
{
    return DrivePaths(g_settings.driveRoot);
}

} // namespace tpv::db
