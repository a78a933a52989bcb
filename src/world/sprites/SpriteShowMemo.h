#pragma once

#include "engine/image/ImageHandle.h"
#include "engine/sprites/IMPImage.h"

#include <array>
#include <cstddef>
#include <cstdint>

class Engine;

// What one world draw has learnt about the sprites it draws, remembered for
// the rest of the draw. Whether a sprite can show a frame at all: the frame
// look-up makes a texture only from a frame that holds one, a picture or
// pixels, so a sprite with no such frame gives no frame however it is
// asked, and a draw of it can stop before choosing one. And the size of
// each frame texture drawn: hundreds of characters and effects show the
// same few frames, and every measure is an engine call. Neither answer
// changes during a draw (a sprite is edited and a texture made at another
// size only outside one), and the memo holds what it answered for, so none
// is freed and replaced at the same address while it lives.
class SpriteShowMemo {
public:
    // The memo of the draw running now on this thread, or null.
    static SpriteShowMemo* current();

    // Makes a memo current on this thread while it lives; scopes nest.
    class Scope {
    public:
        explicit Scope(SpriteShowMemo& memo);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        SpriteShowMemo* previous_;
    };

    SpriteShowMemo() = default;
    SpriteShowMemo(const SpriteShowMemo&) = delete;
    SpriteShowMemo& operator=(const SpriteShowMemo&) = delete;

    // True when no frame of `sprite` can be drawn, and for no sprite. Once
    // the memo is full a sprite it does not know counts as one that can.
    bool showsNothing(const IMPImagePtr& sprite) { return !sprite || remembersBlank(sprite); }
    // The size `engine` measures for `frame`, measured once; false, as for
    // the engine, when it has none. Once full, the memo measures a frame it
    // does not know every time.
    bool frameSize(Engine& engine, const Image& frame, int& width, int& height);

    // The area the draw fills, from (0, 0); none (the default) for a size
    // not above 0. A box wholly outside it shows nothing there, so its draw
    // can be left out, as the map leaves out its tiles.
    void setDrawArea(std::int32_t width, std::int32_t height)
    {
        areaWidth_ = width;
        areaHeight_ = height;
    }
    bool missesDrawArea(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height) const
    {
        return areaWidth_ > 0 && areaHeight_ > 0 &&
               (left >= areaWidth_ || top >= areaHeight_ || left + width <= 0 || top + height <= 0);
    }

private:
    bool remembersBlank(const IMPImagePtr& sprite);
    // The slot holding `key`, or a free one claimed for it (`claimed`
    // true); null when `key` is not held and `kept` has reached `mostKept`,
    // so a free slot always remains and a search always ends.
    template <typename Slot, std::size_t Count, typename Key>
    static Slot* findOrClaim(std::array<Slot, Count>& slots, std::size_t& kept, std::size_t mostKept, const Key& key,
                             bool& claimed);

    static constexpr std::size_t kSlots = 64;
    static constexpr std::size_t kMostKept = 48;
    static constexpr std::size_t kSizeSlots = 128;
    static constexpr std::size_t kMostSizesKept = 96;

    struct Entry {
        IMPImagePtr key;  // the sprite
        bool blank = false;
    };
    struct SizeEntry {
        Image key;  // the frame
        bool measured = false;
        std::int32_t width = 0;
        std::int32_t height = 0;
    };
    std::array<Entry, kSlots> entries_{};
    std::size_t kept_ = 0;
    std::array<SizeEntry, kSizeSlots> sizes_{};
    std::size_t sizesKept_ = 0;
    std::int32_t areaWidth_ = 0;
    std::int32_t areaHeight_ = 0;
};

// Whether no frame of the sprite holds a texture, a picture or pixels: the
// frame look-up then gives no frame for any index or time.
bool spriteShowsNothing(const IMPImage& sprite);
