// The character's eighteen action records: filling them from an npcres
// file, replacing single records for scripts and the special action, and
// loading and releasing their sprites through the NPC manager's cache.
#include "npc/core/NPC.h"

#include "actors/NPCManager.h"
#include "actors/actions/NPCActionKind.h"
#include "npc/resources/CharacterSprites.h"
#include "npc/resources/NpcResourceFile.h"
#include "platform/ini/INIReader.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

using namespace NPCActionKind;

namespace {

// The walk's "asf\a\walk.asf" has the shadow "walk.shd": script-set action
// shadows are looked up by bare name in the character folders.
std::string shadeOfActionFile(const std::string& file)
{
    std::string path = file;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return std::filesystem::path(path).stem().string() + ".shd";
}

// A special action sprite keeps its folder in the shadow name: only an
// extension after the last separator is swapped.
std::string shadeOfSpecialFile(const std::string& file)
{
    const std::size_t separator = file.find_last_of("\\/");
    const std::size_t dot = file.rfind('.');
    const bool hasExtension = dot != std::string::npos && (separator == std::string::npos || dot > separator);
    return (hasExtension ? file.substr(0, dot) : file) + ".shd";
}

bool hasFolder(const std::string& file)
{
    return file.find_first_of("\\/") != std::string::npos;
}

}  // namespace

void NPC::setNpcIni(const std::string& file)
{
    // A new look replaces the character's own one, never a magic's.
    restoreAppearance(false);
    loadNpcResourceFile(file);
    restartActionTiming();
}

bool NPC::loadNpcResourceFile(const std::string& file)
{
    // The reset comes first: a name that finds nothing leaves no old look.
    resetActionResources(actionResources);
    // The NPC manager keeps each file it read beside the sprites it names.
    std::shared_ptr<INIReader> document;
    if (NPCManager* cache = characterSpriteCache())
        document = cache->npcResourceDocument(file);
    else if (std::optional<INIReader> read = readNpcResourceDocument(file))
        document = std::make_shared<INIReader>(std::move(*read));
    if (!document)
        return false;
    for (const NpcResourceSection& section : npcResourceSections())
        readActionResource(&actionResources[section.index], document.get(), std::string(section.name));
    // A fight section that says anything replaces its combat-stance record
    // wholly, its absent keys included.
    for (const NpcResourceSection& section : npcResourceFightSections())
        if (hasActionResourceKey(*document, section.name))
            readActionResource(&actionResources[section.index], document.get(), std::string(section.name));
    return true;
}

void NPC::readActionResource(NPCActionResource* record, INIReader* ini, const std::string& section)
{
    if (!record || !ini)
        return;
    record->imageFile = ini->getString(section, "Image", "");  // sprite file
    record->shadeFile = ini->getString(section, "Shade", "");  // shadow sprite file
    record->soundFile = ini->getString(section, "Sound", "");  // sound file
    loadActionSprites(*record);
}

void NPC::loadActionSprites(NPCActionResource& record)
{
    NPCManager* cache = characterSpriteCache();
    if (!cache) {
        unloadActionSprites(record);
        return;
    }
    record.image = loadCharacterSprite(*cache, record.imageFile);
    record.shadow = loadCharacterSprite(*cache, record.shadeFile);
}

void NPC::loadAllActionSprites()
{
    // The special and special attack records are set by scripts and deaths
    // and are not part of the reload.
    for (std::size_t i = 0; i < actionResources.size(); ++i)
        if (i != ActionResourceIndex::Special && i != ActionResourceIndex::SpecialAttack)
            loadActionSprites(actionResources[i]);
}

void NPC::unloadActionSprites(NPCActionResource& record)
{
    record.image.reset();
    record.shadow.reset();
}

void NPC::setActionFile(const std::string& file, std::int32_t kind)
{
    const std::size_t index = actionResourceIndexOfKind(kind);
    if (index == ActionResourceIndex::None)
        return;
    NPCActionResource& record = actionResources[index];
    record.imageFile = file;
    record.shadeFile = shadeOfActionFile(file);
    loadActionSprites(record);
    restartActionTiming();
}

void NPC::setSpecialActionFile(const std::string& file)
{
    NPCActionResource& record = actionResources[ActionResourceIndex::Special];
    record.imageFile = file;
    record.shadeFile = shadeOfSpecialFile(file);
    record.soundFile.clear();
    NPCManager* cache = characterSpriteCache();
    if (!cache)
        return;
    // A name with a folder is an exact pack path; a bare one is looked up
    // in the character folders like every other action sprite.
    if (hasFolder(file)) {
        record.image = loadSpriteByPath(*cache, record.imageFile);
        record.shadow = loadSpriteByPath(*cache, record.shadeFile);
    } else {
        record.image = loadCharacterSprite(*cache, record.imageFile);
        record.shadow = loadCharacterSprite(*cache, record.shadeFile);
    }
}

void NPC::restartActionTiming()
{
    const bool timedKind = (actionKind >= Stand && actionKind <= Run) || actionKind == FightStand
                           || actionKind == FightWalk || actionKind == FightRun;
    if (!timedKind || !canPerformAction(actionKind))
        return;
    actionStartTime = time();
    // The field of the element, hidden here by the kind's length operation.
    GameElement::actionDuration = actionDuration(actionKind);
}
