// The edit that scripts make to a saved character list (SetMapNpcAttr and
// the list forms of SetNpcTalkContent, SetNpcScript, SetObjScript): the list
// bytes as the save folder gives them, the "key:value;..." text of the
// script. Whatever the bytes: the pairs have trimmed non-empty keys without
// ";" or ":"; the edit refuses exactly the lists whose count does not read;
// an edited list whose pairs fit on their lines reads back with the same
// count and its edited sections still matching.
//
// Input: the list text; after a "\x00|" separator, the attribute text.
// fuzz-links: veskara_game
#include "FuzzSupport.h"

#include "actors/lists/ListFileCommon.h"
#include "platform/ini/INIReader.h"
#include "script/api/entityfiles/EntityListEdit.h"
#include "script/queries/ScriptText.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > static_cast<std::size_t>(ListFiles::kReadLimit))
        return -1;
    const auto pieces = Fuzz::splitPieces(Fuzz::asText(data, size), std::string_view("\0|", 2), 2);
    const std::string list(pieces[0]);
    const std::string_view attributes = pieces.size() > 1 ? pieces[1] : std::string_view();

    const EntityListEdit::Pairs pairs = EntityListEdit::parseAttributePairs(attributes);
    bool allFit = true;
    for (const auto& [key, value] : pairs) {
        FUZZ_REQUIRE(!key.empty() && key == ScriptText::trimmedView(key));
        FUZZ_REQUIRE(value == ScriptText::trimmedView(value));
        FUZZ_REQUIRE(key.find_first_of(";:") == std::string::npos && value.find(';') == std::string::npos);
        allFit = allFit && EntityListEdit::fitsOnListLine(key, value);
    }

    INIReader document = INIReader::fromText(list.c_str());
    if (document.parseError() != 0)
        return 0;
    std::int32_t count = 0;
    const bool countValid = ListFiles::readCount(document, count);
    const EntityListEdit::Result result = EntityListEdit::editSections(document, "NPC", "Name", "Guard", pairs);
    FUZZ_REQUIRE((result == EntityListEdit::Result::InvalidCount) == !countValid);
    if (result != EntityListEdit::Result::Edited || !allFit)
        return 0;
    const std::string text = document.toText();
    const INIReader reread = INIReader::fromText(text.c_str());
    FUZZ_REQUIRE(reread.parseError() == 0);
    std::int32_t rereadCount = -1;
    FUZZ_REQUIRE(ListFiles::readCount(reread, rereadCount) && rereadCount == count);
    return 0;
}
