#pragma once

#include "engine/core/Rect.h"

#include <cstdint>
#include <string_view>
#include <vector>

// One field of the dice duel's screen, designed on a 549 x 300 frame: where
// it sits, the picture the profile names for it and the look of its text.
// The field's name is also the profile section of its position and text keys.
struct DiceDisplayField {
    // What the profile may place: nothing (a picture only), a point or a rectangle.
    enum Kind : std::int32_t { PictureOnly = 0, Point = 1, Area = 2 };

    std::string_view name;
    std::string_view caption;  // for tools that edit profiles; never shown
    Kind kind = PictureOnly;
    Rect defaultRect;  // design pixels; a point keeps its size 0
    // The picture is the value of this key in this section; no key, no picture.
    std::string_view imageSection;
    std::string_view imageKey;
    std::int32_t fontSize = 0;  // 0: the field has no text keys
    std::uint32_t colour = 0xFFFFFFFFu;
    bool lineGap = false;  // the field has a LineGap key
};

// The 36 fields in their fixed order: the pictures of the frame, the trays
// and dice, the faces, the texts and the four hit areas. Built on first use
// and kept for the life of the process.
const std::vector<DiceDisplayField>& diceDisplayFields();

// The field of that name; an unknown name gives the first field ("Frame").
const DiceDisplayField& diceDisplayField(std::string_view name);
