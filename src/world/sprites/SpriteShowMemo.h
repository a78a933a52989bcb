#pragma once

#include "engine/sprites/IMPImage.h"

#include <array>
#include <cstddef>

// Whether a sprite can show a frame at all, remembered per sprite for one
// world draw. The frame look-up makes a texture only from a frame that holds
// one, a picture or pixels; a sprite with no such frame gives no frame
// however it is asked, so a draw of it can stop before choosing one. The
// answer changes only when a sprite is edited, never during a draw, and the
// memo holds the sprites it answered for, so none is freed and replaced at
// the same address while it lives.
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
    bool showsNothing(const IMPImagePtr& sprite);

private:
    static constexpr std::size_t kSlots = 64;
    static constexpr std::size_t kMostKept = 48;

    struct Entry {
        IMPImagePtr sprite;
        bool blank = false;
    };
    std::array<Entry, kSlots> entries_{};
    std::size_t kept_ = 0;
};

// Whether no frame of the sprite holds a texture, a picture or pixels: the
// frame look-up then gives no frame for any index or time.
bool spriteShowsNothing(const IMPImage& sprite);
