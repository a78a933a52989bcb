#include "script/ScriptMemory.h"

#include <algorithm>
#include <cstdlib>

void* scriptAllocate(void* memory, void* block, std::size_t oldSize, std::size_t newSize)
{
    auto& account = *static_cast<ScriptMemory*>(memory);
    // Without a block Lua passes a type tag in oldSize, not a size.
    const std::size_t held = block ? oldSize : 0;
    if (newSize == 0) {
        std::free(block);
        account.used -= held;
        return nullptr;
    }
    if (newSize > held && newSize - held > account.cap - std::min(account.used, account.cap))
        return nullptr;
    void* moved = std::realloc(block, newSize);
    if (!moved)
        // A shrink must not fail: the old block is still large enough.
        return newSize <= held ? block : nullptr;
    account.used = account.used - held + newSize;
    return moved;
}
