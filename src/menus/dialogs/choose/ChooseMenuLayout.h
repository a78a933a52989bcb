#pragma once

#include "engine/core/Rect.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Placement of the choice menu's message, speaker name, portrait, option
// buttons and page and multi-select buttons, as a pure function of the
// menu's reference rectangles, font sizes and question. It touches no
// element, engine or world: text is measured through the input's optional
// callable, so the whole layout runs without fonts.
//
// Two layouts exist. The fixed layout keeps the panel, message and two
// answer buttons exactly where the menu INI puts them; it is tried only when
// the input asks for it, for a plain two-answer question whose texts fit in
// one line each. Every other question gets the measured layout: the panel
// widens to fit the option columns, grows to fit the wrapped message and
// options, stays inside the screen margins, and splits the options into
// pages when they do not all fit. The reference rectangles come from a pack
// and may hold any int32: the arithmetic runs in 64 bits, so absurd values
// give a clipped layout, never an overflow.

// Pixel size of a text at a font size.
struct ChooseTextExtent {
    std::int32_t width = 0;
    std::int32_t height = 0;
};
using ChooseTextMeasure = std::function<ChooseTextExtent(std::string_view text, std::int32_t fontSize)>;

// An option the question shows, with its index among all the options.
struct ChooseMenuOption {
    std::int32_t optionIndex = 0;
    std::string text;
};

// The choice menu's own reference rectangles when its INI names none.
namespace ChooseMenuDefaults {
inline constexpr Rect kPanelRect{420, 590, 440, 120};
inline constexpr Rect kMessageRect{65, 10, 310, 40};  // relative to the panel
inline constexpr Rect kButtonRect{65, 52, 310, 22};   // relative to the panel
inline constexpr std::int32_t kButtonGap = 2;
inline constexpr std::int32_t kFontSize = 14;
inline constexpr std::int32_t kColumnGap = 10;
}  // namespace ChooseMenuDefaults

// How the measured layout places the panel vertically.
enum ChooseMenuAnchor : std::int32_t {
    // Bottom at the INI bottom, but above a reserve for the bottom bar.
    kChooseAnchorAboveReserve = 0,
    // Top at the INI top.
    kChooseAnchorIniTop = 1,
    // Bottom at the INI bottom, using the whole screen height if needed.
    kChooseAnchorIniBottom = 2,
};

struct ChooseMenuLayoutInput {
    std::int32_t screenWidth = 0;
    std::int32_t screenHeight = 0;
    Rect panelRect = ChooseMenuDefaults::kPanelRect;      // absolute
    Rect messageRect = ChooseMenuDefaults::kMessageRect;  // relative to the panel
    Rect buttonRect = ChooseMenuDefaults::kButtonRect;    // relative to the panel
    std::int32_t messageFontSize = ChooseMenuDefaults::kFontSize;
    std::int32_t buttonFontSize = ChooseMenuDefaults::kFontSize;
    std::int32_t speakerFontSize = ChooseMenuDefaults::kFontSize;
    // Empty when no font can measure; heights are then estimated from the font size.
    ChooseTextMeasure measureText;
    std::int32_t rowGap = ChooseMenuDefaults::kButtonGap;
    std::int32_t columnGap = ChooseMenuDefaults::kColumnGap;
    std::int32_t columns = 1;
    std::int32_t page = 0;
    std::int32_t anchorMode = kChooseAnchorAboveReserve;
    bool fixedLayout = false;
    // The fixed layout may grow the message and buttons to their text.
    bool fixedLayoutGrow = false;
    bool multiSelect = false;
    bool showSpeaker = false;
    bool fitSpeaker = false;
    bool showPortrait = false;
    std::string message;
    std::string speakerName;
    std::vector<ChooseMenuOption> visibleOptions;
};

struct ChoicePlacement {
    std::int32_t optionIndex = 0;
    std::string text;
    Rect rect;
};

// Rectangles are empty (isRectEmpty) unless set.
struct ChooseMenuLayout {
    Rect panelRect;
    Rect messageRect;
    Rect speakerRect;
    Rect portraitRect;
    Rect previousPageRect;  // set only when the options need pages
    Rect nextPageRect;
    Rect clearRect;  // set only for a multi-select question
    Rect confirmRect;
    // The current page's options, row by row, left to right.
    std::vector<ChoicePlacement> placements;
    std::int32_t page = 0;
    std::int32_t pageCount = 1;
    bool fitSpeaker = false;
};

// The fixed-layout and anchor fields for a two-answer question, by the UI
// profile (Global::menuStyle: 1 tolm, 2 lorun, anything else none), the
// theme switch and the menu panel's alignment (a Panel::Alignment value).
struct ChooseMenuLayoutModes {
    bool fixedLayout = false;
    bool fixedLayoutGrow = false;
    std::int32_t anchorMode = kChooseAnchorAboveReserve;
};
ChooseMenuLayoutModes chooseMenuLayoutModes(std::int32_t menuStyle, bool themeOn, std::int32_t panelAlignment);

// The speaker fields of a question asked by a speaker (`speakerChoice`):
// display mode 0 shows the name row, 1 shows it with the name fitted to its
// right edge, any other mode (also a negative one) hides it; the portrait
// shows whenever a portrait file is named.
struct ChooseSpeakerFlags {
    bool showSpeaker = false;
    bool fitSpeaker = false;
    bool showPortrait = false;
};
ChooseSpeakerFlags chooseSpeakerFlags(bool speakerChoice, std::int32_t speakerDisplay, std::string_view speakerName,
                                      std::string_view portraitFile);

ChooseMenuLayout computeChooseMenuLayout(const ChooseMenuLayoutInput& input);

// The height of `text` wrapped to `width` at `fontSize`, with 2 pixels
// between lines; with the input's measureText the line height is the
// tallest piece measured, else the font size. A text with colour tags is
// wrapped as coloured runs. The number of lines goes to `lineCount` when given.
std::int32_t measureWrappedTextHeight(const ChooseMenuLayoutInput& input, std::string_view text, std::int32_t width,
                                      std::int32_t fontSize, std::int32_t* lineCount = nullptr);

bool isRectEmpty(const Rect& rect);
// `inner` has a positive size and lies inside `outer`; edges may touch.
bool rectInside(const Rect& inner, const Rect& outer);
// The rectangle moved into 0..screen size and cut at the screen's right and
// bottom edges; its size may become 0.
Rect fitRectToScreen(const Rect& rect, std::int32_t screenWidth, std::int32_t screenHeight);
// One half of a row of two buttons across the content width, `gap` apart.
Rect splitActionRow(std::int32_t panelX, std::int32_t leftPad, std::int32_t y, std::int32_t contentWidth,
                    std::int32_t height, std::int32_t gap, bool rightHalf);
