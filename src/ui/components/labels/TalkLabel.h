#pragma once

#include "ui/components/items/Item.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ComponentRegistry;

// One character cell of a talk page.
struct TalkGlyph {
    std::uint32_t colour = 0;  // 0xAARRGGBB
    std::string text;          // the bytes of one character
    std::int32_t column = 0;
    std::int32_t row = 0;

    bool operator==(const TalkGlyph&) const = default;
};

using TalkPage = std::vector<TalkGlyph>;

// The speech of the talk dialog: the text is cut into pages of a fixed grid
// of character cells, coloured by "<color=...>" tags, broken by line breaks
// and "<enter>" (a new page), and revealed one character at a time on the
// element's clock. Each step draws only the new characters into the page
// image, which Item draws.
//
// TalkLabel.cpp holds configuration, revealing and drawing;
// TalkPageLayout.cpp the page layout.
class TalkLabel : public Item {
public:
    static constexpr std::uint8_t kDefaultTalkPriority = 35;
    static constexpr std::int32_t kDefaultRevealInterval = 60;  // milliseconds per character
    static constexpr std::int32_t kDefaultCharactersPerLine = 19;
    static constexpr std::int32_t kDefaultLineCount = 3;

    TalkLabel();
    ~TalkLabel() override;

    static void registerType(ComponentRegistry& registry);

    // The typing: reveals a character per revealInterval of element time.
    void update() override;

    using Item::initFromIni;
    void initFromIni(const INIReader& ini) override;

    // A talk label shows pages, not Item's text.
    void setText(const std::string& newText) override;
    void drawText() override;

    // Shows a page from its start.
    virtual void setLines(const TalkPage& page);

    int defaultCharactersPerLine() const;
    int charactersPerLine() const;
    int lineHeight() const;
    int charactersPerPage() const;
    // The pages of a talk text in this label's grid and colour; the label
    // itself does not change.
    std::vector<TalkPage> layoutPages(std::string_view talkText) const;

    // Shows the whole page at once.
    void revealAll();
    // Continues where `previous` (the label this one replaces after a
    // relayout) had got to: its interval, `count` characters shown.
    void restoreReveal(const TalkLabel& previous, int count);
    // Brings the page image up to the first `count` characters.
    void renderGlyphs(int count);

    TalkPage glyphs;
    std::int32_t revealedCount = 0;
    std::int32_t drawnCount = 0;  // characters already drawn into image
    std::int64_t revealTime = 0;  // element time from which the next character is due
    std::int32_t revealInterval = kDefaultRevealInterval;
    bool finished = true;  // every character of the page is shown
    std::int32_t configuredLineCount = 0;  // 0 or less: from the height
    std::int32_t configuredCharactersPerLine = 0;  // 0 or less: from the width
    std::int32_t configuredLineHeight = 0;  // 0 or less: the font size

private:
    // Lines per page.
    int lineCount() const;
    // Whether image can take more characters: its frame is exactly w x h.
    bool imageFitsLabel();
};

// Whether the character is punctuation that must not start a page
// ("，。！？：；、％…）］｝》〉】〕」』”’" and ".,!?:;%)]}").
bool isClosingPunctuation(std::string_view character);
