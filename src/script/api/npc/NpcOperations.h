#pragma once

#include "world/geometry/WorldCoords.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class LiveWorld;
class NPC;

// The scripts' characters by name: lookup, entering and leaving, AI and
// watching, properties, scripts, magics, moves and actions.
namespace NpcOperations {

// ---- Characters by name ----

// Names match byte for byte; "#name" stands for the player's name.
// Callers hold what they found until they return, so a character the
// command removes meanwhile stays valid.
using NpcList = std::vector<std::shared_ptr<NPC>>;

// The player first when it bears the name, then the listed characters
// of that name in list order; empty without a world or NPC manager.
// An empty name matches the player and the unnamed characters.
NpcList findNpcsByName(LiveWorld& world, const std::string& name);

// The first of findNpcsByName; none when nothing bears the name.
std::shared_ptr<NPC> findFirstNpc(LiveWorld& world, const std::string& name);

// The player when it comes first, else the last of findNpcsByName: the
// character of that name added most recently.
std::shared_ptr<NPC> findLastNpc(LiveWorld& world, const std::string& name);

// findNpcsByName; under the extended NPC runtime profile only the
// player and the characters their visibility variable shows.
NpcList findShownNpcsByName(LiveWorld& world, const std::string& name);

// The character whose script runs (a character's own script, or the
// target of a target script); none otherwise.
std::shared_ptr<NPC> scriptTarget(LiveWorld& world);

// For the commands that take an empty name as the script target: that
// target for an empty name (none without one), else findFirstNpc.
std::shared_ptr<NPC> findNpcOrScriptTarget(LiveWorld& world, const std::string& name);

// ---- Characters entering and leaving ----

// AddNpc: "ini\npc\" + file on (x, y) facing `direction`; a negative
// value takes the player's tile x, tile y or direction (0 without one).
void addNpc(LiveWorld& world, const std::string& file, std::int32_t x, std::int32_t y, std::int32_t direction);

// DelNpc: every listed character of the name except partners; the
// player stays.
void deleteNpc(LiveWorld& world, const std::string& name);

// SaveNpc: the live list into `file` (empty: the current NPC list name;
// both empty: nothing) of the current save folder. A name given by the
// script becomes the current NPC list name once written.
void saveNpc(LiveWorld& world, const std::string& file);

// ShowNpc: hides (visible false) or shows the last character of the
// name, the player when it bears it.
void showNpc(LiveWorld& world, const std::string& name, bool visible);

// ---- Character AI and watching ----

// The world's NPC AI switch; partners keep their AI either way.
void enableNpcAI(LiveWorld& world);
void disableNpcAI(LiveWorld& world);

// One character's AI (empty name: the script target's); disabling makes
// it forget its targets.
void setNpcAIEnabled(LiveWorld& world, const std::string& name, bool enabled);

// SetAllNpcIsEnemy: every listed character a hostile fighter (Kind 1,
// Relation 1), standing; stops at a partner whose record cannot be
// written, which also ends the running script.
void setAllNpcIsEnemy(LiveWorld& world);

// Watch: mode 0 turns the two toward each other, mode 1 the watcher
// toward the target, other modes nothing. A target "allnpc" (any case)
// that no character bears turns everybody shown toward the watcher.
void watch(LiveWorld& world, const std::string& watcher, const std::string& target, std::int32_t mode);

// ---- Character properties ----

// findNpcsByName without the player, in the same order.
NpcList findNpcsWithoutPlayer(LiveWorld& world, const std::string& name);

// Kind (relation kept) or relation of every shown character of the
// name (empty: the script target). A partner that cannot leave keeps
// its side, ends the running script, and the others still change.
void setNpcKind(LiveWorld& world, const std::string& name, std::int32_t kind);

// Under the extended runtime profile a character turned hostile, or
// leaving the hostile side, forgets its target; otherwise it stands.
void setNpcRelation(LiveWorld& world, const std::string& name, std::int32_t relation);

// The first character of the name (empty: the script target) at that
// level of its table.
void setNpcLevel(LiveWorld& world, const std::string& name, std::int32_t level);

// Every partner, in list order.
void setPartnersLevel(LiveWorld& world, std::int32_t level);

// The character at the player's level, by its level table (a hostile
// fighter's default "level-npc.ini", a friendly one's or a partner's
// "level-partner.ini"), pools refilled.
void setNpcLevelEqualPlayer(LiveWorld& world, const std::string& name);

// The pool becomes `percent` of its effective maximum (150 gives one
// and a half times it, a negative percent a negative pool), clamped to
// 32 bits.
void changeLife(LiveWorld& world, const std::string& name, std::int32_t percent);
void changeMana(LiveWorld& world, const std::string& name, std::int32_t percent);
void changeThew(LiveWorld& world, const std::string& name, std::int32_t percent);

// KindValue + delta, at least 0 and at most KindValueMax when that is
// positive.
void addKindValue(LiveWorld& world, const std::string& name, std::int32_t delta);

// A new resource file, every action sprite reloaded from it (empty
// name: the script target).
void setNpcRes(LiveWorld& world, const std::string& name, const std::string& file);

// One action's sprite; `action` is numbered as the scripts of the
// pack's action profile number it.
void setNpcActionFile(LiveWorld& world, const std::string& name, std::int32_t action, const std::string& file);
void setDropIni(LiveWorld& world, const std::string& name, const std::string& file);
void enableDrop(LiveWorld& world);
void disableDrop(LiveWorld& world);
void enablePartnerCombat(LiveWorld& world);
void disablePartnerCombat(LiveWorld& world);

// The signal tip over the character's head, its icon looked up anew.
void showSignalTip(LiveWorld& world, const std::string& name, std::int32_t index, const std::string& type);
void setSignalTipHidden(LiveWorld& world, const std::string& name);

// "NpcCount": 1 when the living player has that kind and relation,
// else the living listed characters that have them.
void getNpcCount(LiveWorld& world, std::int32_t kind, std::int32_t relation);

// ---- Character scripts, destinations and partners ----

// The talk or death script of the first character of the name (empty:
// the script target).
void setNpcScript(LiveWorld& world, const std::string& name, const std::string& script);
void setNpcDeathScript(LiveWorld& world, const std::string& name, const std::string& script);

// Every character of the name but the player; an empty name is the
// script target, as for setNpcScript.
void setAllNpcScript(LiveWorld& world, const std::string& name, const std::string& script);
void setAllNpcDeathScript(LiveWorld& world, const std::string& name, const std::string& script);

// The kept destination of every character of the name but the player
// (empty: the script target); a negative x or y keeps the character's
// own column or row. A destination walk under way is forgotten.
void setNpcDestination(LiveWorld& world, const std::string& name, std::int32_t x, std::int32_t y);

// The tile every character of the name but the player keeps attacking.
void setKeepAttack(LiveWorld& world, const std::string& name, std::int32_t x, std::int32_t y);

// The first character of the name joins the party (Kind 3, Relation 0),
// following the player from where it stands. Never the player; a
// partner whose record cannot be written stays as it is and ends the
// running script.
void setNpcPartner(LiveWorld& world, const std::string& name);

// ---- Character magics ----

// Definitions come from the player's magic cache; a file that does not
// load is still stored, and the rebuilt magic list lacks it.

// FlyIni or FlyIni2 of every character of the name but the player, its
// definition and the magic list with it; an empty magic empties both.
void changeFlyIni(LiveWorld& world, const std::string& name, const std::string& magic);
void changeFlyIni2(LiveWorld& world, const std::string& name, const std::string& magic);

// FlyIni of the first character of the name (empty: the script target).
void setNpcMagicFile(LiveWorld& world, const std::string& name, const std::string& magic);

// Appends "magic:level;" to the FlyInis of every character of the name
// but the player, closing an open last entry first; the same magic may
// be listed twice. Nothing for an empty magic.
void addFlyInis(LiveWorld& world, const std::string& name, const std::string& magic, std::int32_t level);

// Appends "magic:0;" to the FlyInis of the first character of the name
// (the player included) unless the magic, trimmed and lower-cased, is
// already its FlyIni, FlyIni2 or a listed entry.
void addNpcMagic(LiveWorld& world, const std::string& name, const std::string& magic);

// The magic (and its direction setting) every character of the name
// but the player casts back when attacked; the magic list stays.
void setNpcMagicWhenAttacked(LiveWorld& world, const std::string& name, const std::string& magic,
                             std::int32_t direction);

// AttackLevel and MagicLevel of the first character of the name, then
// its magic list anew.
void setNpcAttackAndMagicLevel(LiveWorld& world, const std::string& name, std::int32_t level);

// ---- Characters moving and acting ----

// The named character is the first match; where the command allows it
// an empty name is the script target. Nobody found: nothing happens.
// Negative x or y take the character's own column or row, except for
// npcAttack, which aims at the tile as given.

// GetNpcPos: the first match's tile, the player's for an empty name;
// 0, 0 for nobody.
TileCoord npcPosition(LiveWorld& world, const std::string& name);

// InteractNearestNpc: true when the player's interaction was queued.
bool interactNearestNpc(LiveWorld& world, bool useRightScript, bool run, std::int32_t radius);
void setNpcState(LiveWorld& world, const std::string& name, std::int32_t value);

// Blocking walks and runs: the world's input is off until they return.
void npcGoto(LiveWorld& world, const std::string& name, std::int32_t x, std::int32_t y);

// An empty name does nothing here.
void npcRunTo(LiveWorld& world, const std::string& name, std::int32_t x, std::int32_t y);
void npcGotoDir(LiveWorld& world, const std::string& name, std::int32_t direction, std::int32_t steps);

// Starts a walk to a scripted destination and returns at once.
void npcGotoEx(LiveWorld& world, const std::string& name, std::int32_t x, std::int32_t y);
void followNpc(LiveWorld& world, const std::string& name, const std::string& leader);
void followPlayer(LiveWorld& world, const std::string& name);
void npcAttack(LiveWorld& world, const std::string& name, std::int32_t x, std::int32_t y);

// The magic comes from the player's magic cache.
void npcUseMagic(LiveWorld& world, const std::string& name, const std::string& magicFile, std::int32_t x,
                 std::int32_t y, std::int32_t level);
void setNpcPos(LiveWorld& world, const std::string& name, std::int32_t x, std::int32_t y);
void setNpcDir(LiveWorld& world, const std::string& name, std::int32_t direction);

// The special actions: waiting per the NPC runtime profile, always with
// the input off under profile 1, or never.
void npcSpecialAction(LiveWorld& world, const std::string& name, const std::string& spriteFile);
void npcSpecialActionEx(LiveWorld& world, const std::string& name, const std::string& spriteFile);
void npcSpecialActionNonBlocking(LiveWorld& world, const std::string& name, const std::string& spriteFile);
void playNpcSpecialAction(LiveWorld& world, const std::string& name, const std::string& spriteFile, bool wait);

// SetNpcAction: the script action number through the pack's NPC action
// profile to one request; an unsupported number is logged only.
void setNPCAction(LiveWorld& world, const std::string& name, std::int32_t action, std::int32_t x, std::int32_t y);

// SetNpcActionType: the character's Action attribute.
void setNpcActionType(LiveWorld& world, const std::string& name, std::int32_t type);

}  // namespace NpcOperations
