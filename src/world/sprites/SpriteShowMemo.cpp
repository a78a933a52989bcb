/*
 * Keeps a draw's sprite and frame answers in two fixed hash tables. A look-up probes onward from
 * the key's hash slot; a new key claims the first free slot, and the caller then fills in its
 * answer. Slots are not released one by one, so a free slot proves that the key is absent. Scope
 * makes a memo reachable through a thread-local pointer.
 */
#include "world/sprites/SpriteShowMemo.h"

#include "engine/Engine.h"
#include "engine/sprites/IMPImageTextures.h"

#include <bit>
#include <cstdint>

namespace {

thread_local SpriteShowMemo* currentMemo = nullptr;

// The top `bits` bits of a multiplicative hash of the address.
std::size_t slotOf(const void* address, int bits)
{
    const auto word = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(address));
    // `bits` must lie between 1 and 63 for a valid shift; 64 slots give 6 bits, a shift of 58 and
    // a result from 0 to 63.
    return static_cast<std::size_t>((word * 0x9E3779B97F4A7C15ull) >> (64 - bits));
}

}  // namespace

bool spriteShowsNothing(const IMPImage& sprite)
{
    for (const IMPFrame& frame : sprite.frames)
        if (frame.image || IMP::holdsTextureSource(frame))
            return false;
    return true;
}

SpriteShowMemo* SpriteShowMemo::current()
{
    return currentMemo;
}

SpriteShowMemo::Scope::Scope(SpriteShowMemo& memo) : previous_(currentMemo)
{
    // The memo must outlive the scope, and nested scopes must end in reverse order to restore the
    // right one.
    currentMemo = &memo;
}

SpriteShowMemo::Scope::~Scope()
{
    currentMemo = previous_;
}

template <typename Slot, std::size_t Count, typename Key>
Slot* SpriteShowMemo::findOrClaim(std::array<Slot, Count>& slots, std::size_t& kept, std::size_t mostKept,
                                  const Key& key, bool& claimed)
{
    static_assert(std::has_single_bit(Count), "a power of two of slots");
    claimed = false;
    // Masking with Count - 1 wraps the probe: after slot 63 of 64 comes slot 0.
    for (std::size_t slot = slotOf(key.get(), std::countr_zero(Count));; slot = (slot + 1) & (Count - 1)) {
        Slot& entry = slots[slot];
        if (entry.key == key)
            return &entry;
        if (!entry.key) {
            if (kept >= mostKept)
                return nullptr;
            entry.key = key;
            ++kept;
            claimed = true;
            return &entry;
        }
    }
}

bool SpriteShowMemo::remembersBlank(const IMPImagePtr& sprite)
{
    bool claimed = false;
    Entry* entry = findOrClaim(entries_, kept_, kMostKept, sprite, claimed);
    if (!entry)
        return false;
    if (claimed)
        entry->blank = spriteShowsNothing(*sprite);
    return entry->blank;
}

bool SpriteShowMemo::frameSize(Engine& engine, const Image& frame, int& width, int& height)
{
    // A null key would equal the key of a free slot and pass for a remembered frame, so it leaves
    // first.
    if (!frame)
        return false;
    bool claimed = false;
    SizeEntry* entry = findOrClaim(sizes_, sizesKept_, kMostSizesKept, frame, claimed);
    if (!entry)
        return engine.getImageSize(frame, width, height);
    // A failed measure is remembered as well, so the engine is not asked again for that frame.
    if (claimed)
        entry->measured = engine.getImageSize(frame, entry->width, entry->height);
    width = entry->width;
    height = entry->height;
    return entry->measured;
}
