#pragma once

#include "ImageHandle.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// Blocks of one translucent colour each, which the engine copies in place of
// a blended fill on the software renderer (its blended copy is vectorised,
// its blended fill goes pixel by pixel). Keyed by the colour as 0xAARRGGBB.
// Bounded: when full, a new colour takes the place of the block used least
// recently, so the few colours drawn every frame stay while a fading colour
// passes through. Main thread only (the facade serialises other callers).
class FillBlockCache {
public:
    // The block's size: a life bar in one copy, a full screen in a few dozen.
    static constexpr int kBlockWidth = 64;
    static constexpr int kBlockHeight = 32;
    static constexpr std::size_t kMaxBlocks = 32;

    using MakeBlock = std::function<Image(std::uint32_t argb)>;

    // The block of `argb`, made by `make` on a miss and stored when made.
    // Null when `make` fails. The texture stays valid until the next call
    // or clear().
    SDL_Texture* getOrCreate(std::uint32_t argb, const MakeBlock& make);

    void clear() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::uint32_t argb = 0;
        std::uint64_t lastUse = 0;
        Image block;
    };
    std::vector<Entry> entries_;
    std::uint64_t useClock_ = 0;
};
