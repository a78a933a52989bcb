// Goods files as the items' loader reads them once the bytes are in: the
// INI text parsed, the keys of "[Init]" read with their ranges, lists and
// weighted choices. Whatever is read must keep the item's promises, roll
// into an instance without random attributes and a name of the template's
// form, price within 32 bits, and read back as itself once written.
//
// Input: the text of a goods file.
// fuzz-links: veskara_game
#include "FuzzSupport.h"
#include "platform/ini/INIReader.h"
#include "player/goods/Goods.h"
#include "player/goods/GoodsFields.h"
#include "player/goods/GoodsFile.h"

#include <algorithm>
#include <climits>
#include <string>

namespace {

constexpr std::string_view kTemplateName = "fuzz\\item.ini";

bool isNumberKey(const std::string& key)
{
    const auto fields = goodsNumberFields();
    return key == kGoodsColdKey ||
           std::any_of(fields.begin(), fields.end(), [&](const GoodsNumberField& entry) { return entry.key == key; });
}

bool isChoiceKey(const std::string& key)
{
    const auto fields = goodsTextFields();
    return std::any_of(fields.begin(), fields.end(),
                       [&](const GoodsTextField& entry) { return entry.choices && entry.key == key; });
}

void checkItem(const Goods& goods)
{
    FUZZ_REQUIRE(goods.coldMilliSeconds >= 0);
    for (const std::string& user : goods.users) {
        FUZZ_REQUIRE(!user.empty() && user.find(',') == std::string::npos);
        FUZZ_REQUIRE(user.front() != ' ' && user.back() != ' ' && user.front() != '\t' && user.back() != '\t');
    }
    for (const auto& [key, raw] : goods.randomNumberAttributes)
        FUZZ_REQUIRE(isNumberKey(key) && !raw.empty());
    for (const auto& [key, raw] : goods.randomTextAttributes)
        FUZZ_REQUIRE(isChoiceKey(key) && raw.find(',') != std::string::npos);
    for (const std::int32_t percent : {INT_MIN, -1, 0, 1, 100, 150, INT_MAX}) {
        FUZZ_REQUIRE(goods.buyPrice(percent) >= 0);
        FUZZ_REQUIRE(goods.sellPrice(percent) >= 0);
        if (percent <= 0)
            FUZZ_REQUIRE(goods.buyPrice(percent) == 0 && goods.sellPrice(percent) == 0);
    }
    FUZZ_REQUIRE(goods.value() >= 0);
    // No user name is empty.
    FUZZ_REQUIRE(goods.allowsUser("") == goods.users.empty());
}

// Written and read again, the item has the same fields.
void checkWritten(const Goods& goods)
{
    const std::string written = makeGoodsDocument(goods).toText();
    const INIReader document = INIReader::fromText(written.c_str());
    FUZZ_REQUIRE(document.parseError() == 0);
    Goods reread;
    readGoodsFields(document, reread);
    // The INI reader trims VT and FF at the ends of a value too, while the
    // goods value forms trim only spaces, tabs, CR and LF: a rolled choice
    // may start with one and lose it when read again.
    if (written.find_first_of("\v\f") == std::string::npos)
        FUZZ_REQUIRE(makeGoodsDocument(reread).toText() == written);
    FUZZ_REQUIRE(reread.randomNumberAttributes.empty());
    FUZZ_REQUIRE(reread.randomTextAttributes.empty() || goods.hasRandomAttributes());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The loader refuses bigger files.
    if (size > static_cast<std::size_t>(kGoodsFileLimit))
        return -1;
    // The file read hands the text on up to its first NUL, as here.
    const std::string text(Fuzz::asText(data, size));
    const INIReader document = INIReader::fromText(text.c_str());
    if (document.parseError() != 0)
        return 0;
    Goods item;
    item.fileName = kTemplateName;
    readGoodsFields(document, item);
    checkItem(item);
    checkWritten(item);

    // Roll with a source that alternates between the bounds it is given,
    // steered by the input's length, and check the bounds it was asked for.
    bool high = (size & 1) != 0;
    Goods instance;
    instance.makeRandomInstance(item, [&high](std::int64_t lo, std::int64_t hi) {
        FUZZ_REQUIRE(lo <= hi);
        high = !high;
        return high ? hi : lo;
    });
    FUZZ_REQUIRE(!instance.hasRandomAttributes());
    FUZZ_REQUIRE(instance.fileName.starts_with("fuzz\\item") && instance.fileName.ends_with(".ini"));
    FUZZ_REQUIRE(item.hasRandomAttributes() || instance.fileName == kTemplateName);
    checkItem(instance);
    checkWritten(instance);
    return 0;
}
