#pragma once

#include "world/geometry/WorldCoords.h"

#include <cstdint>
#include <memory>
#include <string>

class GameElement;
class NPC;

// One candidate of the touch controls' fast interaction buttons: a
// character or object within a few steps of the commanded character. The
// game manager holds the list; the game controller refills it every frame
// while the touch controls show.
struct FastInteractionEntry {
    TileCoord tile;
    std::int32_t interactionKind = 0;  // a FastInteraction kind
    std::weak_ptr<GameElement> target;
    std::int32_t distance = 0;  // tile steps from the commanded character
    bool rightOnly = false;     // only a right-hand script to run

    static constexpr std::int32_t kNone = 0;
    static constexpr std::int32_t kTalk = 1;
    static constexpr std::int32_t kUse = 2;
    static constexpr std::int32_t kAttack = 3;
};

// What a fast button does with `character` for the commanding character:
// kTalk, kAttack, or kNone (no button) for a hostile fighter without any
// script while the commanding character fights and the setting
// "showenemybuttonsincombat" is off.
std::int32_t fastInteractionKind(const NPC& character, const NPC& commanding);

// A character's name as its button shows it: with `hideDigits` every ASCII
// and full-width digit goes, and a name that was only digits and blanks
// becomes "NPC".
std::string fastInteractionCaption(const std::string& name, bool hideDigits);

// The caption cut to what `width` holds at `fontSize` ((width - 12) /
// fontSize characters): its first characters followed by "…", or "…"
// alone when fewer than two fit. Counted in code points; a font size of 0
// or less shortens nothing.
std::string shortenFastCaption(const std::string& caption, std::int64_t width, std::int64_t fontSize);
