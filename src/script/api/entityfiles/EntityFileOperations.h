#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class LiveWorld;
class NPC;

// The scripts' edits of the saved character and object list files.
namespace EntityFileOperations {

// ---- Editing the saved character and object lists ----
using AttributePairs = std::vector<std::pair<std::string, std::string>>;

// Reads the list `file` (the save folder first, then the pack's base
// save; at most 16 MiB, no NUL), sets every pair in each section
// `prefix` + "%03d" below its count whose `matchKey` equals `matchValue`
// ("#name" the player's name in "NPC" lists) and writes the whole list
// into the current save folder, replacing the file atomically. True once
// written; false, the file untouched, for a name that is no allowed save
// file name (logged), a pair that would not stay one "key=value" line,
// no file, a parse error, an invalid count (logged), no match or a
// failed write.
bool editEntityListFile(LiveWorld& world, const std::string& file, std::string_view prefix, std::string_view matchKey,
                        const std::string& matchValue, const AttributePairs& pairs);
bool editEntityListValue(LiveWorld& world, const std::string& file, std::string_view prefix,
                         std::string_view matchKey, const std::string& matchValue, const std::string& key,
                         const std::string& value);

// The file is the current map's character list (both trimmed, ASCII
// lower-cased); false without a world.
bool isCurrentNpcListFile(LiveWorld& world, const std::string& file);

// Every pair, in order, into every character of the name, the player
// included.
void applyNpcAttributesLive(LiveWorld& world, const std::string& name, const AttributePairs& pairs);

// SetMapNpcAttr: the "key:value;..." pairs into the list, and into the
// live characters when it is the current map's list.
void setMapNpcAttr(LiveWorld& world, const std::string& name, const std::string& attributes, const std::string& file);

// SetNpcTalkContent(name, content): the first character of the name only.
void setNpcTalkContent(LiveWorld& world, const std::string& name, const std::string& content);

// SetNpcTalkContent(name, content, file): the list, and the live
// characters when it is the current map's list.
void setNpcTalkContentInFile(LiveWorld& world, const std::string& name, const std::string& content,
                             const std::string& file);

// The list forms of SetNpcScript, SetNpcDeathScript and SetObjScript:
// the file only, never a live character.
void setNpcScriptInFile(LiveWorld& world, const std::string& name, const std::string& script, const std::string& file);
void setNpcDeathScriptInFile(LiveWorld& world, const std::string& name, const std::string& script,
                             const std::string& file);
void setObjScriptInFile(LiveWorld& world, const std::string& name, const std::string& script, const std::string& file);

}  // namespace EntityFileOperations
