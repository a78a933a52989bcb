// game.ini: the world-wide state of a running game in the current save
// root, with the versions a later reader checks before it loads the slot.
#include "Global.h"

#include "RuleFiles.h"

#include "platform/files/reading/WholeFileRead.h"
#include "platform/ini/INIReaderValues.h"
#include "platform/log/Log.h"
#include "platform/text/StringUtils.h"
#include "resources/ResourceManager.h"
#include "resources/profile/ProgramVersion.h"
#include "save/folders/SaveRoot.h"
#include "save/versions/SaveVersionRules.h"

#include <optional>
#include <string>

namespace {

std::string gameStatePath()
{
    // The root is copied under its mutex; the file work runs without it.
    return SaveFileManager::currentSaveRoot() + "game.ini";
}

// The document, or nothing for a missing, empty, over-cap or unparsable
// file. A NUL byte marks a damaged file: the text after it would be lost.
std::optional<INIReader> readGameStateDocument(const std::string& path)
{
    FileBuffer buffer;
    std::int32_t size = 0;
    if (!File::readFileWithLimit(path, buffer, size, kGameStateFileLimit) || !buffer || size <= 0)
        return std::nullopt;
    const std::string_view bytes(buffer.get(), static_cast<std::size_t>(size));
    if (bytes.find('\0') != std::string_view::npos)
        return std::nullopt;
    INIReader document = INIReader::fromText(buffer.get());
    if (document.parseError() != 0)
        return std::nullopt;
    return document;
}

// A tint read as a colour. Black written without an alpha ("0,0,0" or
// "0") is the older files' way of asking for the grey copy of the image.
std::uint32_t readTint(const INIReader& document, std::string_view key)
{
    const std::uint32_t tint = document.getColor("Option", key, Global::kUntinted);
    if ((tint & 0xFFFFFF) != 0)
        return tint;
    const std::string text = document.getString("Option", key, "");
    if (splitString(text, ",").size() <= 3)
        return Global::kGreyTint;
    return tint;
}

// Opaque black keeps its alpha in the file: written as "0,0,0" it would
// read back as the grey copy.
std::string tintText(std::uint32_t tint)
{
    std::string text = formatColorValue(tint);
    if ((tint & 0xFFFFFF) == 0 && (tint >> 24) == 0xFF)
        text += ",255";
    return text;
}

}  // namespace

bool Global::loadGameState()
{
    return loadGameState(ResourceManager::instance().activeGameProfile());
}

bool Global::loadGameState(const GameProfile& activeProfile)
{
    const std::string path = gameStatePath();
    const std::optional<INIReader> read = readGameStateDocument(path);
    if (!read) {
        logMessage("Global: invalid game state INI %s\n", path.c_str());
        return false;
    }
    const INIReader& document = *read;

    // A save runs under the flags of the pack that is active now.
    useWavAudio = activeProfile.useWav;
    applyGameProfile(activeProfile);

    mapName = document.getString("State", "Map", "");
    npcListFile = document.getString("State", "Npc", "");
    objectListFile = document.getString("State", "Obj", "");
    musicFile = document.getString("State", "Bgm", "");
    playerCharacterIndex = getInt32(document, "State", "Chr", -1);

    spriteTint = readTint(document, "AsfStyle");
    tileTint = readTint(document, "MpcStyle");
    if (!setScreenColorText(document.getString("Option", "ScreenColor", "")))
        screenColor = kWhiteScreen;
    mainLum = getInt32(document, "Option", "MainLum", 31);
    fadeLum = getInt32(document, "Option", "FadeLum", 0);
    mapTime = getInt32(document, "Option", "mapTime", 0);

    snowShow = document.getBoolean("Option", "SnowShow", false);
    rainShow = document.getBoolean("Option", "RainShow", false);
    npcAIEnabled = document.getBoolean("Option", "NPCAI", true);
    partnerCombat = document.getBoolean("Option", "PartnerCombat", true);
    canInput = document.getBoolean("Option", "CanInput", true);
    saveDisabled = document.getBoolean("Option", "SaveDisabled", false);
    dropDisabled = document.getBoolean("Option", "DropDisabled", false);
    scriptShowMapPos = document.getBoolean("Option", "ScriptShowMapPos", false);
    waterEnabled = document.getBoolean("Option", "Water", false);
    rainFile = document.getString("Option", "RainFile", "");
    return true;
}

bool Global::saveGameState() const
{
    return saveGameState(ResourceManager::instance().activeGameProfile());
}

bool Global::saveGameState(const GameProfile& activeProfile) const
{
    return gameStateDocument(activeProfile).saveToFile(gameStatePath());
}

INIReader Global::gameStateDocument() const
{
    return gameStateDocument(ResourceManager::instance().activeGameProfile());
}

INIReader Global::gameStateDocument(const GameProfile& activeProfile) const
{
    INIReader document(INIReader::lowerCaseKeys);

    document.setString("Save", "EngineVersion", kProgramVersion);
    document.setString("Save", "MinimumReaderVersion", kStampedMinimumReaderVersion);
    document.setString("Save", "ResourceVersion",
                       activeProfile.version.empty() ? kDefaultVersionStamp : activeProfile.version);

    document.setString("State", "Map", mapName);
    document.setString("State", "Npc", npcListFile);
    document.setString("State", "Obj", objectListFile);
    document.setString("State", "Bgm", musicFile);
    document.setInteger("State", "Chr", playerCharacterIndex);

    document.setString("Option", "AsfStyle", tintText(spriteTint));
    document.setString("Option", "MpcStyle", tintText(tileTint));
    document.setString("Option", "ScreenColor", formatString("#%06X", screenColor & 0xFFFFFFu));
    document.setInteger("Option", "MainLum", mainLum);
    document.setInteger("Option", "FadeLum", fadeLum);
    document.setInteger("Option", "mapTime", mapTime);
    document.setBoolean("Option", "SnowShow", snowShow);
    document.setBoolean("Option", "RainShow", rainShow);
    document.setBoolean("Option", "NPCAI", npcAIEnabled);
    document.setBoolean("Option", "PartnerCombat", partnerCombat);
    document.setBoolean("Option", "CanInput", canInput);
    document.setBoolean("Option", "SaveDisabled", saveDisabled);
    document.setBoolean("Option", "DropDisabled", dropDisabled);
    document.setBoolean("Option", "ScriptShowMapPos", scriptShowMapPos);
    document.setBoolean("Option", "Water", waterEnabled);
    document.setString("Option", "RainFile", rainFile);
    return document;
}
