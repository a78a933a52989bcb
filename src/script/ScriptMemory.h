#pragma once

#include <cstddef>

// The memory of one Lua state: every allocation of the state goes through
// scriptAllocate, which refuses growth past the cap (Lua then raises its
// memory error in the script) and never refuses a free or a shrink. The cap
// keeps a runaway script from taking the machine's memory.
struct ScriptMemory {
    static constexpr std::size_t kDefaultCap = std::size_t{256} * 1024 * 1024;

    std::size_t used = 0;
    std::size_t cap = kDefaultCap;
};

// A lua_Alloc; `memory` is the state's ScriptMemory.
void* scriptAllocate(void* memory, void* block, std::size_t oldSize, std::size_t newSize);
