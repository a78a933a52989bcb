#include "world/sprites/SpriteShowMemo.h"

#include <cstdint>

namespace {

thread_local SpriteShowMemo* currentMemo = nullptr;

// The frame look-up's own tests for a frame it can make a texture from.
bool frameCanShow(const IMPFrame& frame)
{
    if (frame.image)
        return true;
    if (frame.encodedSize >= 1 && !frame.encodedBytes.empty())
        return true;
    return frame.width >= 1 && frame.height >= 1 &&
           frame.pixels.size() >= static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height);
}

// The top six bits of a multiplicative hash: 64 slots.
std::size_t slotOf(const IMPImage* sprite)
{
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(sprite));
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 58);
}

}  // namespace

bool spriteShowsNothing(const IMPImage& sprite)
{
    for (const IMPFrame& frame : sprite.frames)
        if (frameCanShow(frame))
            return false;
    return true;
}

SpriteShowMemo* SpriteShowMemo::current()
{
    return currentMemo;
}

SpriteShowMemo::Scope::Scope(SpriteShowMemo& memo) : previous_(currentMemo)
{
    currentMemo = &memo;
}

SpriteShowMemo::Scope::~Scope()
{
    currentMemo = previous_;
}

bool SpriteShowMemo::showsNothing(const IMPImagePtr& sprite)
{
    if (!sprite)
        return true;
    static_assert(kSlots == 64, "slotOf hashes to 64 slots");
    for (std::size_t slot = slotOf(sprite.get());; slot = (slot + 1) & (kSlots - 1)) {
        Entry& entry = entries_[slot];
        if (entry.sprite == sprite)
            return entry.blank;
        if (!entry.sprite) {
            // Never full: at most kMostKept of the slots are taken.
            if (kept_ >= kMostKept)
                return false;
            entry.sprite = sprite;
            entry.blank = spriteShowsNothing(*sprite);
            ++kept_;
            return entry.blank;
        }
    }
}
