// fuzz-links: veskara_game
// The team page's pack input: the team text file's bytes as the page
// accepts them, then a layout part file whose integer and colour keys are
// read as the page reads them. Input: the text, then "\n----\n" and the
// part file (none: an empty part).
//
// Whatever the bytes: an accepted text is well-formed UTF-8 without a NUL
// byte and holds something above a blank, and it is the input with at most
// a leading byte-order mark removed; an integer key is its default or lies
// in its range; a colour key is its default or the colour the INI reader
// reads from the same value.
#include "FuzzSupport.h"

#include "menus/system/title/TitleTeam.h"
#include "platform/ini/INIReader.h"
#include "platform/routing/ResourcePath.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

void checkText(std::string_view bytes)
{
    if (bytes.size() > static_cast<std::size_t>(TitleTeam::kMaxTextBytes))
        return;  // the page never reads more
    const std::string text = TitleTeam::acceptTeamText(std::string(bytes), "fuzz");
    if (text.empty())
        return;
    FUZZ_REQUIRE(isValidUtf8(text));
    FUZZ_REQUIRE(text.find('\0') == std::string::npos);
    FUZZ_REQUIRE(std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) > 0x20; }));
    FUZZ_REQUIRE(text == bytes || (bytes.starts_with("\xEF\xBB\xBF") && text == bytes.substr(3)));
}

void checkPart(std::string_view part)
{
    const INIReader reader = INIReader::fromText(std::string(part).c_str());
    for (const char* key : {"Left", "Top", "Width", "Height", "Font", "LineGap"}) {
        const std::int32_t value = TitleTeam::readIntKey(reader, key, -100, 1000, 4242);
        FUZZ_REQUIRE(value == 4242 || (value >= -100 && value <= 1000));
    }
    for (const char* key : {"Color", "BackgroundColor"}) {
        const std::uint32_t colour = TitleTeam::readColorKey(reader, key, 0x12345678u);
        FUZZ_REQUIRE(colour == 0x12345678u || colour == reader.getColor("Init", key, 0x12345678u));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto pieces = Fuzz::splitPieces(Fuzz::asText(data, size), "\n----\n", 2);
    checkText(pieces[0]);
    checkPart(pieces.size() > 1 ? pieces[1] : std::string_view());
    return 0;
}
