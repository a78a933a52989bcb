// Rich wrapping of UI texts with colour tags, from packs and saves. Whatever
// the text: runs are never empty, never hold a break and never neighbour a
// run of the same colour; a line wider than the limit is a single
// character; the text's bytes are never multiplied.
//
// Input: two bytes of signed width, four of default colour, one choosing
// the measure, then the text.
// fuzz-links: veskara_ui_components
#include "FuzzSupport.h"
#include "ui/components/text/TextCharacters.h"
#include "ui/components/text/TextWrap.h"

#include <algorithm>
#include <string>

namespace {

int unevenMeasure(std::string_view text)
{
    int width = 3;
    for (const char c : text)
        width += (static_cast<unsigned char>(c) % 7) + 1;
    return width;
}

// A removed tag can join a lone lead byte and a stray continuation byte in
// one run, which stepping the run again would read as one character. So
// widths are checked exactly where that cannot happen: with the measuring
// function, which measures the run itself, or on ASCII lines.
void checkLine(const RichTextLine& line, int width, bool measured, std::size_t& bytes)
{
    std::int64_t lineWidth = 0;
    std::size_t characters = 0;
    bool ascii = true;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const TextRun& run = line[i];
        FUZZ_REQUIRE(!run.text.empty());
        FUZZ_REQUIRE(run.text.find('\n') == std::string::npos && run.text.find('\r') == std::string::npos);
        FUZZ_REQUIRE(i == 0 || line[i - 1].colour != run.colour);
        // Stepping again may join characters, never split them: a lower bound.
        characters += static_cast<std::size_t>(countUtf8Characters(run.text));
        ascii = ascii && std::all_of(run.text.begin(), run.text.end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        lineWidth += measured ? unevenMeasure(run.text) : 2 * static_cast<std::int64_t>(run.text.size());
        bytes += run.text.size();
    }
    if (measured || ascii)
        FUZZ_REQUIRE(characters <= 1 || lineWidth <= std::max<int>(width, 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::Reader reader(data, size);
    const auto width = static_cast<std::int16_t>(reader.takeByte() | reader.takeByte() << 8);
    const std::uint32_t defaultColour = reader.takeWord();
    const bool measured = reader.takeByte() & 1;
    const std::string_view text = Fuzz::asText(reader.rest(), reader.restSize());
    const TextMeasureFunction measure = measured ? TextMeasureFunction(unevenMeasure) : TextMeasureFunction();

    const RichTextLayout layout = wrapRichText(text, width, defaultColour, measure);
    FUZZ_REQUIRE(text.empty() == layout.empty());
    std::size_t bytes = 0;
    for (const RichTextLine& line : layout)
        checkLine(line, width, measured, bytes);
    FUZZ_REQUIRE(bytes <= text.size());
    FUZZ_REQUIRE(wrapRichText(text, width, defaultColour, measure) == layout);
    return 0;
}
