/*
 * Turns the [Save] section of a parsed game.ini into version stamps and puts them through the
 * engine and resource rules, which supply the refusal text.
 */
#include "SaveSlotVersionCheck.h"

#include "SaveVersionRules.h"

#include "platform/ini/INIReader.h"
#include "resources/profile/GameProfile.h"

SaveVersionStamps readSaveVersionStamps(const INIReader& gameIni)
{
    const IniSectionView save = gameIni.section("Save");
    SaveVersionStamps stamps;
    stamps.engineVersion = save.getString("EngineVersion", kDefaultVersionStamp);
    // Needs the engine version read just above: a save stamped only with engine 1.1.0 asks for
    // reader 1.1.0, so its reader cannot be newer than its writer.
    stamps.minimumReaderVersion = save.getString("MinimumReaderVersion", stamps.engineVersion);
    stamps.resourceVersion = save.getString("ResourceVersion", kDefaultVersionStamp);
    return stamps;
}

bool checkSaveSlotVersions(const INIReader& gameIni, std::int32_t slot, const GameProfile& pack,
                           std::string& message)
{
    const SaveVersionStamps stamps = readSaveVersionStamps(gameIni);
    const bool baseSave = slot == 0;
    if (!checkSaveEngineVersion(stamps.engineVersion, stamps.minimumReaderVersion, baseSave, message))
        return false;
    return checkSaveResourceVersion(stamps.resourceVersion, pack.version, pack.minimumCompatibleResourceVersion,
                                    baseSave, message);
}
