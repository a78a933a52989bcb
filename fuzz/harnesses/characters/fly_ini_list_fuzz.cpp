// fuzz-links: veskara_game
// A character's fly-ini list ("FlyInis" of a character file or a save), as
// the magic list build and the scripts' duplicate test read it. Every entry
// has a name that is trimmed and holds no separator, ASCII or full-width;
// there are never more entries than pieces between ";"; and the entries
// read back the same from their written form "name:number;".
#include "FuzzSupport.h"

#include "npc/magicuse/MagicListText.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool isListBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = Fuzz::asText(data, size);
    const std::vector<MagicListEntry> entries = readMagicListText(text);

    std::size_t pieces = 1;
    for (const char c : text)
        pieces += c == ';' ? 1 : 0;
    pieces += text.size() / 3;  // every full-width semicolon is three bytes
    FUZZ_REQUIRE(entries.size() <= pieces);

    std::string written;
    for (const MagicListEntry& entry : entries) {
        const std::string& name = entry.name;
        FUZZ_REQUIRE(!name.empty());
        FUZZ_REQUIRE(!isListBlank(name.front()) && !isListBlank(name.back()));
        FUZZ_REQUIRE(name.find_first_of(":;") == std::string::npos);
        FUZZ_REQUIRE(name.find("\xEF\xBC\x9A") == std::string::npos && name.find("\xEF\xBC\x9B") == std::string::npos);
        written += name + ":" + std::to_string(entry.number) + ";";
    }
    FUZZ_REQUIRE(readMagicListText(written) == entries);
    return 0;
}
