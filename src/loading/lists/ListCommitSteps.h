#pragma once

// The main-thread halves of the list loads: each takes a prepared list, a
// list file or editor-run bytes into the live character or object list of
// `world`. The loads hand them to the owner-thread commit as bodies (or as
// the loaders of those bodies), which reads from the two moments they
// report whether a failure touched the world:
//
//   started    called just before the first change of the live world
//   completed  called once the change is done; a body that fails returns
//              false without calling it
//
// Successful bodies also record the list's name in the world state (Npc or
// Obj of game.ini), which a save writes the live list under. Without the
// list manager a body changes nothing and answers false. Main thread only.
//
// The character and object steps come in pairs but are not one step over
// two lists: the character list keeps the partners and rebuilds the map's
// occupancy when it is emptied, an empty character list name empties the
// list while an empty object list name is a load like any other, and only
// characters merge and load several lists at once. The two managers share
// no interface for these loads, so each pair stays written out.

#include "loading/commit/CommitPhase.h"

#include <string>
#include <string_view>
#include <vector>

class LiveWorld;
class PreparedObjectList;
struct PreparedNpcList;

namespace LoadingSteps {

// What a checkpoint load calls to change the live list: the started
// callable and the should-continue check in, whether it loaded out.
using ListLoader = std::function<bool(const PrimaryStarted& started, const ContinueCheck& check)>;

// ---- Commits of prepared lists ----

// An asynchronous character load's loader: the prepared list replaces the
// live list (the partners stay), `started` before the change.
bool commitPreparedNpcListStep(LiveWorld& world, const PreparedNpcList& list, const PrimaryStarted& started,
                               const ContinueCheck& check);
// An asynchronous object load's loader: the prepared list replaces the
// live objects (the record's document is taken over).
bool commitPreparedObjectListStep(LiveWorld& world, PreparedObjectList& list, const PrimaryStarted& started,
                                  const ContinueCheck& check);
// A save load's loaders: the same commits of the lists a save preparation
// made, without a started callable (the save load reports its own start).
bool commitSaveLoadNpcList(LiveWorld& world, const PreparedNpcList& list, const ContinueCheck& check);
bool commitSaveLoadObjectList(LiveWorld& world, PreparedObjectList& list, const ContinueCheck& check);

// ---- Bodies ----

// A character list by name. A name is loaded by `loader` when given, else
// by the NPC manager's compatible file load replacing the list; success
// makes it the Npc name. An empty name asks `check` first (a throwing check
// counts as no; no: false before started), then empties the list keeping
// the partners with their actions and rebuilds the map's occupancy, Npc
// empty. Then completed.
bool npcCheckpointLoad(LiveWorld& world, const std::string& name, const PrimaryStarted& started,
                       const PrimaryCompleted& completed, const ContinueCheck& check, const ListLoader& loader);
// An object list by name: `loader` when given, else the object manager's
// compatible file load, an empty name included; success makes it the Obj
// name, then completed.
bool objectCheckpointLoad(LiveWorld& world, const std::string& name, const PrimaryStarted& started,
                          const PrimaryCompleted& completed, const ContinueCheck& check, const ListLoader& loader);
// Lists an editor run found in its roots, as bytes: the exact reads
// (every promised section present), replacing the live list; success makes
// `name` the list's name, then completed.
bool npcListFromEditorRunBytes(LiveWorld& world, const std::string& name, std::string_view bytes,
                               const PrimaryStarted& started, const PrimaryCompleted& completed);
bool objectListFromEditorRunBytes(LiveWorld& world, const std::string& name, std::string_view bytes,
                                  const PrimaryStarted& started, const PrimaryCompleted& completed);
// An editor run whose roots hold no list: started, the list emptied (the
// character list keeping its partners, the occupancy rebuilt), the name
// empty, completed, true.
bool emptyEditorRunNpcList(LiveWorld& world, const PrimaryStarted& started, const PrimaryCompleted& completed);
bool emptyEditorRunObjectList(LiveWorld& world, const PrimaryStarted& started,
                              const PrimaryCompleted& completed);
// MergeNpc: the list file's characters are added to the live list
// (compatible read); the Npc name stays. Success: completed.
bool npcMerge(LiveWorld& world, const std::string& name, const PrimaryStarted& started,
              const PrimaryCompleted& completed);
// LoadOneNpc: the named lists in order, empty names skipped, each read
// strictly and committed; the first that commits replaces the live list,
// the later ones are added. Before anything changed a candidate that fails
// or throws a std::exception (logged) is passed over; once something
// changed a failure answers false at once and an exception passes out.
// None committed: false. Otherwise the Npc name ends empty (the live list
// comes from several files), then completed.
bool npcCollection(LiveWorld& world, const std::vector<std::string>& names, const PrimaryStarted& started,
                   const PrimaryCompleted& completed);

}  // namespace LoadingSteps
