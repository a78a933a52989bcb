#include "world/sprites/SpriteShowMemo.h"

#include "engine/Engine.h"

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

// The top `bits` bits of a multiplicative hash of the address.
std::size_t slotOf(const void* address, int bits)
{
    const auto word = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(address));
    return static_cast<std::size_t>((word * 0x9E3779B97F4A7C15ull) >> (64 - bits));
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

bool SpriteShowMemo::remembersBlank(const IMPImagePtr& sprite)
{
    static_assert(kSlots == 64, "six bits of hash");
    for (std::size_t slot = slotOf(sprite.get(), 6);; slot = (slot + 1) & (kSlots - 1)) {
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

bool SpriteShowMemo::frameSize(Engine& engine, const Image& frame, int& width, int& height)
{
    if (!frame)
        return false;
    static_assert(kSizeSlots == 128, "seven bits of hash");
    for (std::size_t slot = slotOf(frame.get(), 7);; slot = (slot + 1) & (kSizeSlots - 1)) {
        SizeEntry& entry = sizes_[slot];
        if (entry.frame == frame) {
            width = entry.width;
            height = entry.height;
            return entry.measured;
        }
        if (!entry.frame) {
            // Never full: at most kMostSizesKept of the slots are taken.
            if (sizesKept_ >= kMostSizesKept)
                return engine.getImageSize(frame, width, height);
            int measuredWidth = 0;
            int measuredHeight = 0;
            entry.frame = frame;
            entry.measured = engine.getImageSize(frame, measuredWidth, measuredHeight);
            entry.width = measuredWidth;
            entry.height = measuredHeight;
            ++sizesKept_;
            width = entry.width;
            height = entry.height;
            return entry.measured;
        }
    }
}
