// Plain wrapping of UI texts from packs and saves, with the unit measure and
// with a measuring function. Whatever the text, the lines hold exactly its
// bytes without the breaks, no line holds a break, and a line wider than
// the limit is a single character.
//
// Input: two bytes of signed width, one byte choosing the measure, then the text.
// fuzz-links: veskara_ui_components
#include "FuzzSupport.h"
#include "ui/components/text/TextCharacters.h"
#include "ui/components/text/TextWrap.h"

#include <algorithm>
#include <string>

namespace {

// A width that depends on the whole text, not a sum of its characters.
int unevenMeasure(std::string_view text)
{
    int width = 3;
    for (const char c : text)
        width += (static_cast<unsigned char>(c) % 7) + 1;
    return width;
}

// The text with its breaks removed, scanning left to right as the wrapper does.
std::string withoutBreaks(std::string_view text)
{
    std::string kept;
    for (std::size_t position = 0; position < text.size();) {
        if (text.substr(position, 7) == "<enter>") {
            position += 7;
        } else if (text[position] == '\r' || text[position] == '\n') {
            ++position;
        } else {
            kept += text[position++];
        }
    }
    return kept;
}

int unitWidth(std::string_view line)
{
    int width = 0;
    for (std::size_t position = 0; position < line.size();) {
        const auto length = static_cast<std::size_t>(utf8SequenceLength(line, position));
        width += unitCharacterWidth(length);
        position += length;
    }
    return width;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::Reader reader(data, size);
    const auto width = static_cast<std::int16_t>(reader.takeByte() | reader.takeByte() << 8);
    const bool measured = reader.takeByte() & 1;
    const std::string_view text = Fuzz::asText(reader.rest(), reader.restSize());
    const TextMeasureFunction measure = measured ? TextMeasureFunction(unevenMeasure) : TextMeasureFunction();

    const std::vector<std::string> lines = wrapText(text, width, measure);
    FUZZ_REQUIRE(text.empty() == lines.empty());
    std::string joined;
    for (const std::string& line : lines) {
        FUZZ_REQUIRE(line.find('\n') == std::string::npos && line.find('\r') == std::string::npos);
        FUZZ_REQUIRE(line.find("<enter>") == std::string::npos);
        const int lineWidth = measured ? unevenMeasure(line) : unitWidth(line);
        const bool oneCharacter =
            !line.empty() && static_cast<std::size_t>(utf8SequenceLength(line, 0)) == line.size();
        FUZZ_REQUIRE(line.empty() || oneCharacter || lineWidth <= std::max<int>(width, 1));
        joined += line;
    }
    FUZZ_REQUIRE(joined == withoutBreaks(text));
    FUZZ_REQUIRE(wrapText(text, width, measure) == lines);
    return 0;
}
