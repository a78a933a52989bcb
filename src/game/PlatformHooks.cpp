/*
 * Gives constant answers and keeps no state: requesting access does nothing, and its finished
 * check stays false afterwards.
 */
#include "game/PlatformHooks.h"

bool hasAllFilesAccess()
{
    return false;
}

void requestAllFilesAccess() {}

bool allFilesAccessRequestFinished()
{
    return false;
}

std::string getExternalResourceDirectory()
{
    return {};
}

PickedResourcePackage pollPickedResourcePackage()
{
    return {};
}

int32_t getNetworkConnectionKind()
{
    return 0;
}
