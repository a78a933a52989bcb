#pragma once

#include <cstdint>
#include <memory>
#include <string>

class Goods;
class NPC;
class Object;

// One script run that the game manager could not start at once, because a
// dispatched script was still running, or that waits for its time (a
// parallel script with a delay). The per-frame drain runs the queue oldest
// first.
struct ScriptRequest {
    // What runs, and through which of the game manager's run operations.
    enum Kind : std::int32_t {
        Parallel = 1,  // a parallel script (RunParallelScript), with its delay
        NpcScript = 2,
        TargetScript = 3,
        ObjectScript = 4,
        TrapScript = 5,
        GoodsScript = 6,
    };

    std::int32_t kind = 0;
    std::shared_ptr<NPC> npc;        // NpcScript: the character; TargetScript: the target
    std::shared_ptr<Object> object;  // ObjectScript
    std::shared_ptr<Goods> goods;    // GoodsScript: the item whose Script runs
    // NpcScript and ObjectScript: drop the player's queued action when the
    // request finally runs.
    bool cancelPlayerAction = true;
    std::string script;  // TrapScript: the trap's script
    std::string map;     // Parallel, TargetScript, TrapScript: whose script folder is searched
    std::int32_t trapIndex = 0;   // TrapScript: 1 to 255
    std::uint64_t delayMs = 0;    // Parallel: still to wait; 0 = due
    bool parallel = false;        // Parallel: handed on to the run
    std::uint64_t parentExecutionId = 0;  // Parallel: the script that queued it
};
