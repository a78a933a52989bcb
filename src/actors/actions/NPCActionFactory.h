#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class NPC;
class NPCActionBase;

// The factory of the action states: one table from kind to state maker
// (NPCActionFactory.cpp). Kinds without a row make a Stand state.
namespace NPCActionFactory {

// The state for `kind`, owned through the returned pointer only.
std::shared_ptr<NPCActionBase> makeAction(NPC& npc, std::int32_t kind);

// A test seam: while installed, the override is asked first and its
// non-null result is used in place of the table's. Returns the previous one.
using Override = std::function<std::shared_ptr<NPCActionBase>(NPC& npc, std::int32_t kind)>;
Override setOverrideForTesting(Override override);

}  // namespace NPCActionFactory
