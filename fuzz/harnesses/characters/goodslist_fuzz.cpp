// Goods lists as shops read them, from a file or from the Base64 text in a
// character's section: the list is reset, keeps at most 81 entries, and
// serializes into a text that parses back to the same list, also through
// Base64.
//
// Input: the text of a goods list.
// fuzz-links: veskara_game
#include "FuzzSupport.h"
#include "player/goodslist/Base64.h"
#include "player/goodslist/GoodsList.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = Fuzz::asText(data, size);
    GoodsList list;
    list.count = 5;
    list.entries.resize(5);
    if (!GoodsList::parse(text, list)) {
        FUZZ_REQUIRE(list == GoodsList());
        return 0;
    }
    FUZZ_REQUIRE(list.count >= 0 && list.count <= GoodsList::kMaxCount);
    FUZZ_REQUIRE(list.entries.size() == static_cast<std::size_t>(list.count));
    for (const GoodsListEntry& entry : list.entries)
        FUZZ_REQUIRE(!entry.iniFile.empty() || entry.number == 0);

    const std::string written = GoodsList::serialize(list);
    GoodsList back;
    FUZZ_REQUIRE(GoodsList::parse(written, back));
    FUZZ_REQUIRE(back == list);
    FUZZ_REQUIRE(GoodsList::serialize(back) == written);

    std::string decoded;
    FUZZ_REQUIRE(base64Decode(base64Encode(written), decoded));
    FUZZ_REQUIRE(decoded == written);
    return 0;
}
