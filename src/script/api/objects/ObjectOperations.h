#pragma once

#include <cstdint>
#include <memory>
#include <string>

class LiveWorld;
class NPC;
class Object;

// The scripts' scene objects: finding, adding, removing, boxes and their
// scripts, and saving the object list.
namespace ObjectOperations {

// ---- Scene objects ----

// Objects are found by their ObjName, byte for byte; an empty name means
// the current object, the one whose script runs. Callers hold what they
// found until they return, so a script may remove its own object.

// None without a world or an object list, or when no object bears the
// name; the first in list order otherwise.
std::shared_ptr<Object> findObject(LiveWorld& world, const std::string& name);

// SaveObj: the live objects into `name` (empty: the current object list
// name; both empty: nothing) of the current save folder. A name given
// by the script becomes the current object list name once written.
void saveObjectList(LiveWorld& world, const std::string& name);

// A list name a script chose may be written into the save folder: an
// allowed save file name, and not `otherListName` in other letter case.
// A refusal logs one line naming `kind` ("object", "NPC") and the name.
bool isSafeListSaveName(const std::string& name, const std::string& otherListName, const char* kind);

// AddObj: "ini\obj\" + file on (x, y) facing `direction`; a negative
// value takes the player's tile x, tile y or direction.
void addObject(LiveWorld& world, const std::string& file, std::int32_t x, std::int32_t y, std::int32_t direction);

// DelObj: every object of the name; an empty name the current object.
void deleteObject(LiveWorld& world, const std::string& name);

// OpenBox, CloseBox: a box (Kind 1) starts opening or closing; other
// kinds stay as they are.
void openBox(LiveWorld& world, const std::string& name);
void closeBox(LiveWorld& world, const std::string& name);

// RunObjScript: the object's ScriptFile, or ScriptFileRight when `right`
// (with `automatic`, also when it has only that one). Queued behind the
// running script, with the object as the current object.
void runObjectScript(LiveWorld& world, const std::string& name, bool right, bool automatic);

}  // namespace ObjectOperations
