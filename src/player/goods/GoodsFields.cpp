/*
 * Ties the text keys of a goods file to the members of an item through two constant tables of
 * member pointers. Code that reads or writes whole items walks the tables through the two span
 * getters, while the two setters look up a single key and store one value. The tables are constant
 * data with static lifetime, so the returned spans stay valid for the whole run.
 */
#include "GoodsFields.h"

#include "Goods.h"

#include "platform/text/StringUtils.h"

#include <algorithm>

namespace {

// A new plain number key needs just a row here to be read, written and settable by name. The last
// column is what a missing or unreadable value becomes; it has to agree with the member's initial
// value in the class, as with the 1 of SpecialEffectValue.
constexpr GoodsNumberField kNumberFields[] = {
    {"Cost", &Goods::cost, 0},
    {"SellPrice", &Goods::explicitSellPrice, 0},
    {"EffectType", &Goods::effectType, 0},
    {"SpecialEffect", &Goods::specialEffect, 0},
    {"SpecialEffectValue", &Goods::specialEffectValue, 1},
    {"FighterFriendHasDrugEffect", &Goods::fighterFriendHasDrugEffect, 0},
    {"FollowPartnerHasDrugEffect", &Goods::followPartnerHasDrugEffect, 0},
    {"MinUserLevel", &Goods::minUserLevel, 0},
    {"Sex", &Goods::sex, 0},
    {"ChangeMoveSpeedPercent", &Goods::changeMoveSpeedPercent, 0},
    {"AddMagicEffectPercent", &Goods::addMagicEffectPercent, 0},
    {"AddMagicEffectAmount", &Goods::addMagicEffectAmount, 0},
    {"NoNeedToEquip", &Goods::noNeedToEquip, 0},
    {"MagicDirectionWhenBeAttacked", &Goods::magicDirectionWhenBeAttacked, 0},
    {"LifeMax", &Goods::lifeMax, 0},
    {"ThewMax", &Goods::thewMax, 0},
    {"ManaMax", &Goods::manaMax, 0},
    {"Life", &Goods::life, 0},
    {"Thew", &Goods::thew, 0},
    {"Mana", &Goods::mana, 0},
    {"Attack", &Goods::attack, 0},
    {"Attack2", &Goods::attack2, 0},
    {"Attack3", &Goods::attack3, 0},
    {"Defend", &Goods::defend, 0},
    {"Defend2", &Goods::defend2, 0},
    {"Defend3", &Goods::defend3, 0},
    {"Evade", &Goods::evade, 0},
};

// With true in the last column the value is also examined as a weighted choice list. The other
// texts are taken literally, so a comma in Intro stays plain punctuation.
constexpr GoodsTextField kTextFields[] = {
    {"Name", &Goods::name, false},
    {"Intro", &Goods::intro, false},
    {"Effect", &Goods::effect, false},
    {"Image", &Goods::image, false},
    {"Icon", &Goods::icon, false},
    {"Part", &Goods::part, false},
    {"Script", &Goods::script, false},
    {"AddMagicEffectName", &Goods::addMagicEffectName, false},
    {"AddMagicEffectType", &Goods::addMagicEffectType, false},
    {"MagicName", &Goods::magicName, false},
    {"MagicIniWhenUse", &Goods::magicIniWhenUse, true},
    {"ReplaceMagic", &Goods::replaceMagic, true},
    {"UseReplaceMagic", &Goods::useReplaceMagic, true},
    {"FlyIni", &Goods::flyIni, true},
    {"FlyIni2", &Goods::flyIni2, true},
    {"MagicToUseWhenBeAttacked", &Goods::magicToUseWhenBeAttacked, true},
};

bool sameKey(std::string_view a, std::string_view b)
{
    return toLowerCopy(a) == toLowerCopy(b);
}

}  // namespace

std::span<const GoodsNumberField> goodsNumberFields()
{
    return kNumberFields;
}

std::span<const GoodsTextField> goodsTextFields()
{
    return kTextFields;
}

bool setGoodsNumberField(Goods& goods, std::string_view key, std::int32_t value)
{
    // The cooldown is a 64-bit member and cannot sit in the int32 table, so it is matched before
    // the lookup.
    if (sameKey(key, kGoodsColdKey)) {
        goods.coldMilliSeconds = std::max(value, 0);
        return true;
    }
    const auto found = std::find_if(std::begin(kNumberFields), std::end(kNumberFields),
                                    [&](const GoodsNumberField& entry) { return sameKey(entry.key, key); });
    if (found == std::end(kNumberFields))
        return false;
    // The row's member pointer picks the field: the key "attack" with 15 sets goods.attack to 15.
    // An unknown key has returned by now with the item unchanged.
    goods.*(found->field) = value;
    return true;
}

bool setGoodsTextField(Goods& goods, std::string_view key, std::string value)
{
    const auto found = std::find_if(std::begin(kTextFields), std::end(kTextFields),
                                    [&](const GoodsTextField& entry) { return sameKey(entry.key, key); });
    if (found == std::end(kTextFields))
        return false;
    goods.*(found->field) = std::move(value);
    return true;
}
