#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class INIReader;

// One parallel script waiting in a save: the script file (or path), the map
// whose script folder is searched (empty for the goods and common folders)
// and the milliseconds still to wait before it runs.
struct ParallelScriptEntry {
    std::string script;
    std::string map;
    std::uint64_t delayMs = 0;

    bool operator==(const ParallelScriptEntry&) const = default;
};

// Section [ParallelScript] of "game.ini": the parallel scripts that were
// queued when the game was saved.
//
//   Count            number of entries, 0 to 1024
//   Script<i>        the script of entry i (from 0)
//   Map<i>           its map
//   Delay<i>         its delay in milliseconds
//
// Older saves have no "Count": each numbered key ("0" to "1023") holds a
// script path, optionally followed by ":" and the delay.
struct ParallelScriptState {
    static constexpr std::size_t kMaxEntries = 1024;

    // Replaces the section with the entries that have a script, in order,
    // the first 1024 of them. An entry whose script or map holds a control
    // byte (below 0x20) is left out, with one log line per write: written,
    // a line break would add keys of its own choosing to the file.
    static void write(INIReader& document, const std::vector<ParallelScriptEntry>& entries);
    // At most 1024 entries, none with an empty script. A "Count" that is
    // not a number from 0 to 1024 drops them all. Entries of the older form
    // come in the order of their numbers, their paths normalised.
    static std::vector<ParallelScriptEntry> read(const INIReader& document);
};

// Older saves name a parallel script by its path in the pack; this turns
// such a path into a script name and its map, as the newer form stores them.
// Only an entry without a map changes: "\" becomes "/", leading "./" go,
// everything before the last "script/" (in any letter case) goes, then
// "script/map/<map>/<rest>" gives the map and the rest, "script/common/" and
// "script/goods/" give the rest without a map. Names keep their case.
void normalizeScriptPath(ParallelScriptEntry& entry);
