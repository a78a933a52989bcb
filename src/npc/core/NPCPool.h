#pragma once

#include <memory>

class NPC;

// Every pass of a frame walks every character, each some nine kilobytes:
// from the general heap a few thousand of them span more pages than the
// address translation caches hold, and each costs a miss per walk.
// Characters made here share large blocks laid out in huge pages where the
// system offers them (see SlotStore); each keeps its own slot until the
// last reference goes. Values and lifetimes are those of a plain
// std::make_shared<NPC>().
namespace NPCPool {

std::shared_ptr<NPC> make();

}  // namespace NPCPool
