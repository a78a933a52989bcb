// The page layout of talk texts from packs and scripts. Whatever the text
// and the label's grid: every character sits in a cell of the grid, in
// reading order, no page holds more cells than the grid, the text's bytes
// are never multiplied, and no page after the first is left empty at the end.
//
// Input: two bytes each of width and height, one byte each of font size,
// characters per line and line count (0: from the size), then the text.
// fuzz-links: veskara_ui_components
#include "FuzzSupport.h"
#include "ui/components/labels/TalkLabel.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::Reader reader(data, size);
    static const std::shared_ptr<TalkLabel> label = std::make_shared<TalkLabel>();
    label->w = static_cast<std::int16_t>(reader.takeByte() | reader.takeByte() << 8);
    label->h = static_cast<std::int16_t>(reader.takeByte() | reader.takeByte() << 8);
    label->fontSize = static_cast<std::int8_t>(reader.takeByte());
    label->configuredCharactersPerLine = reader.takeByte() % 40;
    label->configuredLineCount = reader.takeByte() % 8;
    const std::string_view text = Fuzz::asText(reader.rest(), reader.restSize());

    const int perLine = label->charactersPerLine();
    const int perPage = label->charactersPerPage();
    const int lines = std::max(perPage / perLine, 1);
    const std::vector<TalkPage> pages = label->layoutPages(text);
    FUZZ_REQUIRE(!pages.empty());
    FUZZ_REQUIRE(pages.size() == 1 || !pages.back().empty());
    std::size_t bytes = 0;
    for (const TalkPage& page : pages) {
        FUZZ_REQUIRE(page.size() <= static_cast<std::size_t>(perPage));
        std::int64_t previousCell = -1;
        for (const TalkGlyph& glyph : page) {
            FUZZ_REQUIRE(!glyph.text.empty() && glyph.text.size() <= 6);
            FUZZ_REQUIRE(glyph.column >= 0 && glyph.column < perLine && glyph.row >= 0 && glyph.row < lines);
            const std::int64_t cell = std::int64_t{glyph.row} * perLine + glyph.column;
            FUZZ_REQUIRE(cell > previousCell);
            previousCell = cell;
            bytes += glyph.text.size();
        }
    }
    FUZZ_REQUIRE(bytes <= text.size());
    FUZZ_REQUIRE(label->layoutPages(text) == pages);
    return 0;
}
