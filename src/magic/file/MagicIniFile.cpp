// Reading a magic INI file into a Magic. The file is "ini\magic\" + the
// magic's file name; [Init] holds the whole-magic values and level 0,
// [Level1]..[Level10] the levels, each optional. The keys, their defaults,
// clamps and aliases are the tables of MagicIniTables.cpp; the linked
// magics are loaded afterwards (LinkedMagicLoad.cpp).
#include "LinkedMagicLoad.h"
#include "MagicIniSection.h"
#include "MagicIniTables.h"

#include "magic/definition/Magic.h"
#include "magic/definition/MagicFileKey.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/ini/INIReader.h"
#include "platform/log/Log.h"
#include "platform/routing/ResourceExistence.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <string>

namespace {

constexpr std::string_view kMagicFolder = "ini\\magic\\";
// A magic file is a few kilobytes; a pack file beyond this is refused unread
// rather than held in memory with its parsed document.
constexpr std::int32_t kMagicFileLimit = 1 << 20;

bool levelLimitFromDefinition()
{
    const LiveWorld* world = LiveWorld::current();
    return world && world->global() && world->global()->magicLevelLimitFromDefinition;
}

std::string levelSectionName(int level)
{
    return level == 0 ? std::string("Init") : "Level" + std::to_string(level);
}

}  // namespace

void Magic::loadFromFile(std::string_view name)
{
    loadFromFile(name, true);
}

void Magic::loadFromFile(std::string_view name, bool loadLinked)
{
    LinkedMagicLoadState state;
    state.path.push_back(normalizeMagicFileKey(name));
    loadFromIni(name, loadLinked, true, {}, state, 1);
}

void Magic::loadFromIni(std::string_view name, bool loadLinked, bool loadAttack, std::string_view rootName,
                        LinkedMagicLoadState& state, int depth)
{
    reset();
    releaseResources();
    loadFresh(name, loadLinked, loadAttack, rootName, state, depth);
}

void Magic::loadFresh(std::string_view name, bool loadLinked, bool loadAttack, std::string_view rootName,
                      LinkedMagicLoadState& state, int depth)
{
    fileName = name;
    rootFileName = rootName.empty() ? name : rootName;
    if (!readDefinitionFile())
        return;
    loadSprites();
    loaded = true;
    if (loadLinked)
        loadLinkedMagics(state, depth, loadAttack);
}

// Reads and parses the file and fills the definition values. The document
// is gone before any linked file is read, so a deep chain holds one parsed
// file at a time.
bool Magic::readDefinitionFile()
{
    // The record arrays are taken before the file is read: made while the
    // parsed document lives, they would settle in the heap the document
    // frees, and the next file's document would go to fresh pages.
    links.unshare();
    levels.unshare();
    const std::string path = std::string(kMagicFolder) + fileName;
    FileBuffer buffer;
    std::int32_t size = 0;
    if (!File::readFileWithLimit(path, buffer, size, kMagicFileLimit)) {
        // Missing files stay silent here; one that exists but cannot be
        // read (too large) is a broken definition.
        if (File::exists(path))
            logMessage("Magic: invalid ini file %s\n", path.c_str());
        return false;
    }
    if (size <= 0)
        return false;
    const INIReader document = INIReader::fromText(buffer.get());
    buffer.reset();
    if (document.parseError() != 0) {
        logMessage("Magic: invalid ini file %s\n", path.c_str());
        return false;
    }
    if (levelLimitFromDefinition())
        levelLimit = 1;

    const MagicIniKeyNames& names = magicIniKeyNames();
    static const std::uint16_t explodeKey = names.id("ExplodeMagicFile");
    const MagicIniSection init(document, "Init", &names);
    readWholeMagicKeys(init, *this);
    // The hand-drawn launch pattern, one for all levels.
    if (!RegionFile.empty())
        regionLoaded = loadRegionPattern(std::string(kMagicFolder) + RegionFile.str(), regionPattern);

    const MagicLevelLinks initLinks = levelLinksFromInit(*this);
    // Both record arrays are this definition's own from here on: taken
    // once, not on every access.
    MagicLevelLinks* const linkRecords = links.data();
    MagicLevelData* const levelRecords = levels.data();
    bool overrides = false;
    for (int level = 0; level < kLevelCount; ++level) {
        const MagicIniSection section =
            level == 0 ? init : MagicIniSection(document, levelSectionName(level), &names);
        linkRecords[level] = initLinks;
        MagicLevelData& data = levelRecords[level];
        if (level > 0) {
            readLevelLinkKeys(section, linkRecords[level]);
            if (levelLimit > 0 && section.exists())
                levelLimit = level;
            data = levelRecords[level - 1];
        }
        readLevelDataKeys(section, levelRecords[0], data);
        const IniText* explode = section.find(explodeKey);
        explodeMagicFileByLevel[level] = explode ? SharedText(explode->view()) : ExplodeMagicFile;
        data.hasLevelOverrides = readLevelOverrideKeys(section, *this, data) && level > 0;
        overrides = overrides || data.hasLevelOverrides;
    }
    for (MagicLevelData& data : levels)
        data.hasLevelOverrides = overrides;
    return true;
}
