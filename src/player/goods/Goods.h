#pragma once

#include "GoodsRandom.h"

#include "engine/sprites/IMPImage.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One item definition ("goods") from "ini\goods\": texts, kind, prices,
// pictures, what a consumable restores, what a piece of equipment adds, who
// may use it and the magics it carries. Every holder loads (or copies) its
// own; nothing caches definitions, because an inventory slot may change its
// copy.
//
// A definition whose number keys hold a range ("10>20") or a list
// ("3,5,7"), or whose magic file keys hold a weighted choice
// ("a.ini[3],b.ini"), is a template: makeRandomInstance rolls it into a
// concrete item with a file name of its own, which the inventory saves into
// the current save folder, where loadFromIni looks first.
//
// The fields are named after their keys, except SellPrice (`explicitSellPrice`,
// as sellPrice() is the price at a percent) and User (`users`, a list).
class NPC;

class Goods {
public:
    // Random attributes by key name ("Attack"), byte-wise ordered; the values
    // are the raw texts as written in the file.
    using RandomAttributes = std::map<std::string, std::string>;

    Goods() = default;
    Goods(const Goods&) = default;
    Goods& operator=(const Goods&) = default;
    virtual ~Goods();

    // Back to the defaults: invalid, no file name, no random attributes.
    void clear();

    // Clears the item, keeps `itemFile` as its file name and reads the item
    // from the current save folder (a rolled instance) or else from
    // "ini\goods\". Callers test `valid`. A name that is not a valid
    // resource path reads nothing.
    void loadFromIni(std::string_view itemFile);

    // Writes the item into the current save folder under `itemFile`, random
    // attributes left out. False for an empty or invalid name and when the
    // write fails; an existing file is then kept as it was.
    bool saveToIni(std::string_view itemFile) const;

    // Turns this object into a rolled instance of `source`: every random
    // attribute drawn with `random`, both maps emptied, the file name derived
    // from the template's and the rolled values. `source` may be this object.
    void makeRandomInstance(const Goods& source, const GoodsRandomSource& random = goodsRandomInt);

    bool hasRandomAttributes() const;
    // SellPrice above 0.
    bool hasExplicitSellPrice() const;

    // Prices are formed in 64 bits and clamped to 0..2147483647.
    std::int32_t value() const;
    std::int32_t buyPrice(std::int32_t percent) const;
    std::int32_t sellPrice(std::int32_t percent) const;

    // An empty User list allows everybody; names compare byte for byte.
    bool allowsUser(std::string_view name) const;
    // True when one of the non-empty `names` is allowed by a non-empty list.
    bool allowsAnyUser(const std::vector<std::string>& names) const;
    // The User names joined by the full-width comma, for tooltips.
    std::string userListText() const;

    // Inventory rules: whether `character` (may be none) may use the item,
    // with the wearer's checks when `equipment`; the refusal goes to
    // `message` (inventory/GoodsUseRules.cpp).
    static bool checkUser(const std::shared_ptr<Goods>& goods, const std::shared_ptr<NPC>& character, bool equipment,
                          std::string* message = nullptr);

    // The pictures of "Image" and "Icon" under "asf\goods\" or "mpc\goods\",
    // the first image candidate of the name that decodes; empty for an
    // empty name or when none decodes.
    IMPImagePtr loadImage() const;
    IMPImagePtr loadIcon() const;

    bool valid = false;
    std::string fileName;

    std::string name;                           // Name: shown to the player
    std::int32_t kind = 2;                      // Kind: 0 consumable, 1 equipment, else neither
    std::string intro;                          // Intro: description
    std::string effect;                         // Effect: effect description
    std::string image;                          // Image: picture name
    std::string icon;                           // Icon: icon name
    std::string part;                           // Part: equipment part name ("head" ... "foot")
    std::string script;                         // Script: run when used
    std::int32_t cost = 0;                      // Cost: above 0 replaces the computed value
    std::int32_t explicitSellPrice = 0;         // SellPrice: above 0 replaces half the value
    std::int32_t effectType = 0;                // EffectType: cure kind or weapon effect kind
    std::int32_t specialEffect = 0;             // SpecialEffect: 1 switches the worn effect on
    std::int32_t specialEffectValue = 1;        // SpecialEffectValue: its strength
    std::int32_t fighterFriendHasDrugEffect = 0;  // FighterFriendHasDrugEffect
    std::int32_t followPartnerHasDrugEffect = 0;  // FollowPartnerHasDrugEffect
    std::int64_t coldMilliSeconds = 0;          // ColdMilliSeconds: cooldown, never negative
    std::vector<std::string> users;             // User: allowed characters, empty for all
    std::int32_t minUserLevel = 0;              // MinUserLevel
    std::int32_t sex = 0;                       // Sex: condition on the user
    std::int32_t changeMoveSpeedPercent = 0;    // ChangeMoveSpeedPercent
    std::int32_t addMagicEffectPercent = 0;     // AddMagicEffectPercent
    std::int32_t addMagicEffectAmount = 0;      // AddMagicEffectAmount
    std::string addMagicEffectName;             // AddMagicEffectName
    std::string addMagicEffectType;             // AddMagicEffectType
    std::int32_t noNeedToEquip = 0;             // NoNeedToEquip: above 0 never equipped
    std::string magicName;                      // MagicName
    std::string magicIniWhenUse;                // MagicIniWhenUse
    std::string replaceMagic;                   // ReplaceMagic
    std::string useReplaceMagic;                // UseReplaceMagic
    std::string flyIni;                         // FlyIni
    std::string flyIni2;                        // FlyIni2
    std::string magicToUseWhenBeAttacked;       // MagicToUseWhenBeAttacked
    std::int32_t magicDirectionWhenBeAttacked = 0;  // MagicDirectionWhenBeAttacked
    std::int32_t lifeMax = 0;                   // LifeMax: equipment bonus or permanent raise
    std::int32_t thewMax = 0;                   // ThewMax
    std::int32_t manaMax = 0;                   // ManaMax
    std::int32_t life = 0;                      // Life: restored by a consumable
    std::int32_t thew = 0;                      // Thew
    std::int32_t mana = 0;                      // Mana
    std::int32_t attack = 0;                    // Attack: equipment bonuses
    std::int32_t attack2 = 0;                   // Attack2
    std::int32_t attack3 = 0;                   // Attack3
    std::int32_t defend = 0;                    // Defend
    std::int32_t defend2 = 0;                   // Defend2
    std::int32_t defend3 = 0;                   // Defend3
    std::int32_t evade = 0;                     // Evade

    RandomAttributes randomNumberAttributes;
    RandomAttributes randomTextAttributes;
};
