// Scripts editing the character and object lists of the current save: the
// list is read (save folder first, then the pack's base save), edited and
// written whole into the save folder; edits of the current map's character
// list reach the live characters too.
#include "script/api/ScriptAPI.h"

#include "actors/NPCManager.h"
#include "actors/lists/ListFileCommon.h"
#include "platform/ini/INIReader.h"
#include "platform/log/Log.h"
#include "save/folders/SaveFileNames.h"
#include "save/folders/SaveFiles.h"
#include "save/folders/SaveRoot.h"
#include "script/api/entityfiles/EntityListEdit.h"
#include "script/queries/ScriptText.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <cstring>

namespace EntityFileOperationsDetail {

constexpr std::string_view kNpcPrefix = "NPC";
constexpr std::string_view kObjectPrefix = "OBJ";

const char* listKind(std::string_view prefix)
{
    return prefix == kNpcPrefix ? "NPC" : "object";
}

}  // namespace EntityFileOperationsDetail

bool ScriptAPI::editEntityListFile(const std::string& file, std::string_view prefix, std::string_view matchKey,
                                   const std::string& matchValue, const AttributePairs& pairs)
{
    using namespace EntityFileOperationsDetail;
    if (file.empty() || pairs.empty())
        return false;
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
    if (!SaveFileManager::readSaveFile(file, buffer, size, nullptr, ListFiles::kReadLimit))
        return false;
    // A NUL would cut the text short and the rewrite would drop the rest.
    if (std::memchr(buffer.get(), '\0', static_cast<std::size_t>(size)) != nullptr)
        return false;
    INIReader document = INIReader::fromText(buffer.get());
    buffer.reset();
    if (document.parseError() != 0)
        return false;
    const Global* state = game_->global();
    const std::string match =
        prefix == kNpcPrefix && state ? state->resolveNameToken(matchValue) : matchValue;
    switch (EntityListEdit::editSections(document, prefix, matchKey, match, pairs)) {
    case EntityListEdit::Result::InvalidCount:
        logMessage("ScriptAPI: refusing to edit invalid entity count in %s\n", file.c_str());
        return false;
    case EntityListEdit::Result::NoMatch:
        return false;
    case EntityListEdit::Result::Edited:
        break;
    }
    if (!document.saveToFile(SaveFileManager::currentSaveRoot() + file))
        return false;
    SaveFileManager::onSaveFileWritten();
    return true;
}

bool ScriptAPI::editEntityListValue(const std::string& file, std::string_view prefix, std::string_view matchKey,
                                    const std::string& matchValue, const std::string& key, const std::string& value)
{
    return editEntityListFile(file, prefix, matchKey, matchValue, {{key, value}});
}

bool ScriptAPI::isCurrentNpcListFile(const std::string& file) const
{
    const Global* state = game_->global();
    return state && ScriptText::trimmedLowerCase(file) == ScriptText::trimmedLowerCase(state->npcListFile);
}

void ScriptAPI::applyNpcAttributesLive(const std::string& name, const AttributePairs& pairs)
{
    if (pairs.empty() || !game_->npcManager())
        return;
    for (const std::shared_ptr<NPC>& character : findNpcsByName(name)) {
        for (const auto& [key, value] : pairs)
            applyNpcAttribute(game_, character, key, value);
    }
}

void ScriptAPI::setMapNpcAttr(const std::string& name, const std::string& attributes, const std::string& file)
{
    const EntityListEdit::Pairs pairs = EntityListEdit::parseAttributePairs(attributes);
    if (pairs.empty())
        return;
    editEntityListFile(file, EntityFileOperationsDetail::kNpcPrefix, "Name", name, pairs);
    // The live characters change even when the file edit found nothing.
    if (isCurrentNpcListFile(file))
        applyNpcAttributesLive(name, pairs);
}

void ScriptAPI::setNpcTalkContent(const std::string& name, const std::string& content)
{
    if (const std::shared_ptr<NPC> character = findFirstNpc(name))
        applyNpcAttribute(game_, character, "TalkContent", content);
}

void ScriptAPI::setNpcTalkContentInFile(const std::string& name, const std::string& content, const std::string& file)
{
    const EntityListEdit::Pairs pairs = {{"TalkContent", content}};
    editEntityListFile(file, EntityFileOperationsDetail::kNpcPrefix, "Name", name, pairs);
    if (isCurrentNpcListFile(file))
        applyNpcAttributesLive(name, pairs);
}

void ScriptAPI::setNpcScriptInFile(const std::string& name, const std::string& script, const std::string& file)
{
    editEntityListValue(file, EntityFileOperationsDetail::kNpcPrefix, "Name", name, "ScriptFile", script);
}

void ScriptAPI::setNpcDeathScriptInFile(const std::string& name, const std::string& script, const std::string& file)
{
    editEntityListValue(file, EntityFileOperationsDetail::kNpcPrefix, "Name", name, "DeathScript", script);
}

void ScriptAPI::setObjScriptInFile(const std::string& name, const std::string& script, const std::string& file)
{
    editEntityListValue(file, EntityFileOperationsDetail::kObjectPrefix, "ObjName", name, "ScriptFile", script);
}
