// Scripts editing the character and object lists of the current save: the
// list is read (save folder first, then the pack's base save), edited and
// written whole into the save folder; edits of the current map's character
// list reach the live characters too.
#include "script/api/entityfiles/EntityFileOperations.h"

#include "actors/NPCManager.h"
#include "actors/lists/ListFileCommon.h"
#include "platform/ini/INIReader.h"
#include "platform/log/Log.h"
#include "save/folders/SaveFileNames.h"
#include "save/folders/SaveFiles.h"
#include "save/folders/SaveRoot.h"
#include "script/api/entityfiles/EntityListEdit.h"
#include "script/api/npc/NpcOperations.h"
#include "script/queries/ScriptText.h"
#include "script/queries/StateQueries.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <cstring>

namespace EntityFileOperationsDetail {

// These prefixes do double duty: they start the section names, and comparing against kNpcPrefix
// decides the log wording and whether a name token is resolved.
constexpr std::string_view kNpcPrefix = "NPC";
constexpr std::string_view kObjectPrefix = "OBJ";

// Used for log text only; a prefix other than "NPC" is reported as an object list.
const char* listKind(std::string_view prefix)
{
    return prefix == kNpcPrefix ? "NPC" : "object";
}

}  // namespace EntityFileOperationsDetail

bool EntityFileOperations::editEntityListFile(LiveWorld& world, const std::string& file, std::string_view prefix,
                                              std::string_view matchKey, const std::string& matchValue,
                                              const AttributePairs& pairs)
{
    using namespace EntityFileOperationsDetail;
    // With no pairs there is nothing to set, so the file is neither read nor rewritten.
    if (file.empty() || pairs.empty())
        return false;
    // All pairs are checked before the first edit, so one bad pair rejects the whole call and a
    // list is never written with only some of them.
    for (const auto& [key, value] : pairs) {
        if (!EntityListEdit::fitsOnListLine(key, value))
            return false;
    }
    // Checked before anything is read: the name becomes a path in the save
    // folder, so folders, ".." and the save's own files are refused.
    if (!SaveFileManager::isAllowedSaveFileName(file)) {
        logMessage("ScriptAPI: refusing unsafe or reserved %s save file %s\n", listKind(prefix), file.c_str());
        return false;
    }
    FileBuffer buffer;
    std::int32_t size = 0;
    // The read limit bounds how much is loaded; a failed read ends the call before anything is
    // parsed or written.
    if (!SaveFileManager::readSaveFile(file, buffer, size, nullptr, ListFiles::kReadLimit))
        return false;
    // A NUL would cut the text short and the rewrite would drop the rest.
    if (std::memchr(buffer.get(), '\0', static_cast<std::size_t>(size)) != nullptr)
        return false;
    // The parser gets a bare pointer without the size, which is why the NUL check above has to
    // come first.
    INIReader document = INIReader::fromText(buffer.get());
    // The edit works on the parsed document alone, so the raw text is released before it.
    buffer.reset();
    if (document.parseError() != 0)
        return false;
    const Global* state = world.global();
    // Only character lists resolve name tokens, and only when the global state exists; otherwise
    // the value is compared exactly as the script gave it.
    const std::string match =
        prefix == kNpcPrefix && state ? state->resolveNameToken(matchValue) : matchValue;
    // Edits happen in memory only. Every outcome but Edited returns before saving, so a call
    // without a match does not leave a copy of the base list in the save folder.
    switch (EntityListEdit::editSections(document, prefix, matchKey, match, pairs)) {
    case EntityListEdit::Result::InvalidCount:
        logMessage("ScriptAPI: refusing to edit invalid entity count in %s\n", file.c_str());
        return false;
    case EntityListEdit::Result::NoMatch:
        return false;
    case EntityListEdit::Result::Edited:
        break;
    }
    // Saving goes to the current save root even when the list was read from the base save, so
    // later reads find the edited copy first.
    if (!document.saveToFile(SaveFileManager::currentSaveRoot() + file))
        return false;
    // Reached only after a successful write, so a failed one is not announced.
    SaveFileManager::onSaveFileWritten();
    return true;
}

bool EntityFileOperations::editEntityListValue(LiveWorld& world, const std::string& file, std::string_view prefix,
                                               std::string_view matchKey, const std::string& matchValue,
                                               const std::string& key, const std::string& value)
{
    return editEntityListFile(world, file, prefix, matchKey, matchValue, {{key, value}});
}

bool EntityFileOperations::isCurrentNpcListFile(LiveWorld& world, const std::string& file)
{
    const Global* state = world.global();
    // Trimming and lower-casing apply to both sides of the comparison, so " Town.NPC" matches
    // "town.npc"; without the global state no file counts as current.
    return state && ScriptText::trimmedLowerCase(file) == ScriptText::trimmedLowerCase(state->npcListFile);
}

void EntityFileOperations::applyNpcAttributesLive(LiveWorld& world, const std::string& name,
                                                  const AttributePairs& pairs)
{
    if (pairs.empty() || !world.npcManager())
        return;
    // Pairs are applied in the order given for each character, so if a key appears twice its later
    // value is applied last.
    for (const std::shared_ptr<NPC>& character : NpcOperations::findNpcsByName(world, name)) {
        for (const auto& [key, value] : pairs)
            StateQueries::applyNpcAttribute(&world, character, key, value);
    }
}

void EntityFileOperations::setMapNpcAttr(LiveWorld& world, const std::string& name, const std::string& attributes,
                                         const std::string& file)
{
    const EntityListEdit::Pairs pairs = EntityListEdit::parseAttributePairs(attributes);
    // Text without a single usable pair stops here, before both the file and the live characters.
    if (pairs.empty())
        return;
    editEntityListFile(world, file, EntityFileOperationsDetail::kNpcPrefix, "Name", name, pairs);
    // The live characters change even when the file edit found nothing.
    if (isCurrentNpcListFile(world, file))
        applyNpcAttributesLive(world, name, pairs);
}

void EntityFileOperations::setNpcTalkContent(LiveWorld& world, const std::string& name, const std::string& content)
{
    // When no character has the name, the pointer is null and nothing changes; no list file is
    // involved in this form.
    if (const std::shared_ptr<NPC> character = NpcOperations::findFirstNpc(world, name))
        StateQueries::applyNpcAttribute(&world, character, "TalkContent", content);
}

void EntityFileOperations::setNpcTalkContentInFile(LiveWorld& world, const std::string& name,
                                                   const std::string& content, const std::string& file)
{
    const EntityListEdit::Pairs pairs = {{"TalkContent", content}};
    // The result is ignored on purpose of the flow below: the live update depends only on which
    // file was named, not on whether the edit succeeded.
    editEntityListFile(world, file, EntityFileOperationsDetail::kNpcPrefix, "Name", name, pairs);
    if (isCurrentNpcListFile(world, file))
        applyNpcAttributesLive(world, name, pairs);
}

void EntityFileOperations::setNpcScriptInFile(LiveWorld& world, const std::string& name, const std::string& script,
                                              const std::string& file)
{
    // The result is dropped, so a refused or unmatched edit passes silently to the script apart
    // from what editEntityListFile logs.
    editEntityListValue(world, file, EntityFileOperationsDetail::kNpcPrefix, "Name", name, "ScriptFile", script);
}

void EntityFileOperations::setNpcDeathScriptInFile(LiveWorld& world, const std::string& name,
                                                   const std::string& script, const std::string& file)
{
    editEntityListValue(world, file, EntityFileOperationsDetail::kNpcPrefix, "Name", name, "DeathScript", script);
}

void EntityFileOperations::setObjScriptInFile(LiveWorld& world, const std::string& name, const std::string& script,
                                              const std::string& file)
{
    // Object lists match on "ObjName" where character lists use "Name", and the "OBJ" prefix also
    // means a "#name" value is taken literally.
    editEntityListValue(world, file, EntityFileOperationsDetail::kObjectPrefix, "ObjName", name, "ScriptFile", script);
}
