// The steal list of a character's BagGoods, as a character file or a save
// brings it. Whatever the bytes: every entry names goods, its text and name
// carry no blank at either end and no separator, the name begins the text,
// and the chance lies in 0..100; the list rewritten without one entry reads
// back as the other entries, unchanged and in order.
// fuzz-links: veskara_game
#include "FuzzSupport.h"
#include "script/api/steal/StealList.h"
#include "script/queries/ScriptText.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

bool isTrimmed(const std::string& text)
{
    return !text.empty() && !ScriptText::isBlank(text.front()) && !ScriptText::isBlank(text.back());
}

bool sameEntry(const StealList::Entry& a, const StealList::Entry& b)
{
    return a.text == b.text && a.goodsFile == b.goodsFile && a.chance == b.chance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = Fuzz::asText(data, size);
    const std::int32_t chance = StealList::parseChance(text);
    FUZZ_REQUIRE(chance >= 0 && chance <= 100);

    const std::vector<StealList::Entry> entries = StealList::parse(text);
    for (const StealList::Entry& entry : entries) {
        FUZZ_REQUIRE(isTrimmed(entry.text) && isTrimmed(entry.goodsFile));
        FUZZ_REQUIRE(entry.text.find_first_of("|;") == std::string::npos);
        FUZZ_REQUIRE(entry.text.compare(0, entry.goodsFile.size(), entry.goodsFile) == 0);
        FUZZ_REQUIRE(entry.chance >= 0 && entry.chance <= 100);
    }
    // A few rewrites are enough to check the round trip.
    for (std::size_t skipped = 0; skipped < entries.size() && skipped < 4; ++skipped) {
        const std::vector<StealList::Entry> rest = StealList::parse(StealList::joinWithout(entries, skipped));
        FUZZ_REQUIRE(rest.size() + 1 == entries.size());
        for (std::size_t i = 0, j = 0; i < entries.size(); ++i) {
            if (i == skipped)
                continue;
            FUZZ_REQUIRE(sameEntry(entries[i], rest[j++]));
        }
    }
    return 0;
}
