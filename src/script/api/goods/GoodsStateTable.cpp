// GetGoodsState: the table of goods attribute keys. One row per value, its
// key and aliases (lower case) and how the value comes from the definition;
// the rows are tried in order and the first whose key or alias matches
// answers. The misspelled "issellpricesetted" stays a key on purpose:
// packs use it.
#include "script/api/goods/GoodsOperations.h"

#include "player/goods/Goods.h"
#include "script/api/ScriptVariables.h"
#include "script/queries/ScriptText.h"
#include "world/LiveWorld.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace GoodsStateTable {

using Value = std::int32_t (*)(const Goods& goods);

struct Row {
    std::array<std::string_view, 4> names;  // the key, then its aliases; empty names end the list
    Value value;
};

template <std::int32_t Goods::*Field>
std::int32_t field(const Goods& goods)
{
    return goods.*Field;
}

template <std::string Goods::*Field>
std::int32_t textIsSet(const Goods& goods)
{
    return (goods.*Field).empty() ? 0 : 1;
}

std::int32_t exists(const Goods& goods)
{
    const bool described = !goods.name.empty() || !goods.intro.empty() || !goods.image.empty() || !goods.icon.empty();
    return !goods.fileName.empty() && described ? 1 : 0;
}

// What the goods does, as one code: consumables by the state they cure,
// equipment by where it is worn and what its worn effect is. Any other
// combination is 0.
struct EffectCodeRow {
    std::int32_t kind;
    std::int32_t effectType;
    std::string_view part;  // trimmed, lower case; empty: any part
    std::int32_t code;
};

constexpr EffectCodeRow kEffectCodes[] = {
    {0, 1, "", 4},     {0, 2, "", 6},     {0, 3, "", 8},     {1, 1, "foot", 1},
    {1, 1, "neck", 2}, {1, 1, "hand", 3}, {1, 2, "hand", 5}, {1, 3, "hand", 7},
};

std::int32_t effectCode(const Goods& goods)
{
    const std::string part = ScriptText::trimmedLowerCase(goods.part);
    for (const EffectCodeRow& row : kEffectCodes) {
        if (row.kind == goods.kind && row.effectType == goods.effectType && (row.part.empty() || row.part == part))
            return row.code;
    }
    return 0;
}

// A cooldown is never negative; a longer one than 32 bits gives its low
// half, as every 64-bit millisecond value does for scripts.
std::int32_t coldMilliseconds(const Goods& goods)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(goods.coldMilliSeconds)));
}

std::span<const Row> rows()
{
    using G = const Goods&;
    static constexpr Row table[] = {
        {{"exists", "isok", "loadsucceeded"}, &exists},
        {{"filename", "hasfilename", "sourcefilename", "hasinifile"},
         [](G g) -> std::int32_t { return g.fileName.empty() ? 0 : 1; }},
        {{"hasrandattr", "hasrandomattributes"}, [](G g) -> std::int32_t { return g.hasRandomAttributes() ? 1 : 0; }},
        {{"theeffecttype", "goodseffecttype", "goodeffecttype"}, &effectCode},
        {{"effecttype", "raweffecttype"}, &field<&Goods::effectType>},
        {{"costraw", "rawcost"}, [](G g) { return g.value(); }},
        {{"buyprice"}, [](G g) { return g.buyPrice(100); }},
        {{"sellpriceactual", "recycleprice"}, [](G g) { return g.sellPrice(100); }},
        {{"issellpricesetted", "hasexplicitsellprice"},
         [](G g) -> std::int32_t { return g.hasExplicitSellPrice() ? 1 : 0; }},
        {{"kind"}, &field<&Goods::kind>},
        {{"cost"}, &field<&Goods::cost>},
        {{"sellprice"}, &field<&Goods::explicitSellPrice>},
        {{"specialeffect"}, &field<&Goods::specialEffect>},
        {{"specialeffectvalue"}, &field<&Goods::specialEffectValue>},
        {{"fighterfriendhasdrugeffect"}, &field<&Goods::fighterFriendHasDrugEffect>},
        {{"followpartnerhasdrugeffect"}, &field<&Goods::followPartnerHasDrugEffect>},
        {{"coldmilliseconds"}, &coldMilliseconds},
        {{"usercount", "allowedusercount"}, [](G g) { return static_cast<std::int32_t>(g.users.size()); }},
        {{"minuserlevel"}, &field<&Goods::minUserLevel>},
        {{"sex"}, &field<&Goods::sex>},
        {{"changemovespeedpercent"}, &field<&Goods::changeMoveSpeedPercent>},
        {{"addmagiceffectpercent"}, &field<&Goods::addMagicEffectPercent>},
        {{"addmagiceffectamount"}, &field<&Goods::addMagicEffectAmount>},
        {{"noneedtoequip"}, &field<&Goods::noNeedToEquip>},
        {{"magicdirectionwhenbeattacked"}, &field<&Goods::magicDirectionWhenBeAttacked>},
        {{"lifemax"}, &field<&Goods::lifeMax>},
        {{"thewmax"}, &field<&Goods::thewMax>},
        {{"manamax"}, &field<&Goods::manaMax>},
        {{"life"}, &field<&Goods::life>},
        {{"thew"}, &field<&Goods::thew>},
        {{"mana"}, &field<&Goods::mana>},
        {{"attack"}, &field<&Goods::attack>},
        {{"attack2"}, &field<&Goods::attack2>},
        {{"attack3"}, &field<&Goods::attack3>},
        {{"defend", "defence"}, &field<&Goods::defend>},
        {{"defend2", "defence2"}, &field<&Goods::defend2>},
        {{"defend3", "defence3"}, &field<&Goods::defend3>},
        {{"evade"}, &field<&Goods::evade>},
        {{"hasscript"}, &textIsSet<&Goods::script>},
        {{"haspart"}, &textIsSet<&Goods::part>},
        {{"hasmagicname"}, &textIsSet<&Goods::magicName>},
        {{"hasmagiciniwhenuse"}, &textIsSet<&Goods::magicIniWhenUse>},
        {{"hasreplacemagic"}, &textIsSet<&Goods::replaceMagic>},
        {{"hasusereplacemagic"}, &textIsSet<&Goods::useReplaceMagic>},
        {{"hasflyini"}, &textIsSet<&Goods::flyIni>},
        {{"hasflyini2"}, &textIsSet<&Goods::flyIni2>},
        {{"hasmagictousewhenbeattacked"}, &textIsSet<&Goods::magicToUseWhenBeAttacked>},
        {{"hasaddmagiceffectname"}, &textIsSet<&Goods::addMagicEffectName>},
        {{"hasaddmagiceffecttype"}, &textIsSet<&Goods::addMagicEffectType>},
    };
    return table;
}

// The value of the first row naming `key`; 0 when none does.
std::int32_t valueOf(const Goods& goods, std::string_view key)
{
    const ScriptText::NormalisedKey normalised(key);
    if (!normalised.fits())
        return 0;
    for (const Row& row : rows()) {
        for (const std::string_view name : row.names) {
            if (!name.empty() && name == normalised.view())
                return row.value(goods);
        }
    }
    return 0;
}

}  // namespace GoodsStateTable

void GoodsOperations::goodsState(LiveWorld& world, const std::string& file, const std::string& key,
                                 const std::string& variable)
{
    if (variable.empty())
        return;
    // Read afresh: an inventory slot may hold a changed or rolled copy, and
    // the script asks about the goods as the pack defines them.
    Goods definition;
    definition.loadFromIni(file);
    ScriptVariables::setVar(world, variable, GoodsStateTable::valueOf(definition, key));
}
