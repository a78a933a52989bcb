// The attribute edits of a character's attributes and levels and of its
// magics. Current life, thew and mana stay within 0 and the effective
// maximum; a new base maximum lowers the current value, never raises it.
// A magic key takes its definition from the game's shared magic cache,
// which reads the file through the file layer's path checks.
#include "script/queries/NpcAttributeEditRow.h"

#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "world/LiveWorld.h"

#include <algorithm>
#include <memory>

// The rules of the rows below (a named namespace: the library builds in
// unity batches, where file-local names must not meet).
namespace AttributeMagicEditRules {

// v within 0 and the effective maximum; a negative maximum counts as 0.
template <std::int32_t NPC::*Current, std::int32_t (NPC::*EffectiveMax)()>
bool setWithinMaximum(NPC& c, std::int32_t v, LiveWorld&)
{
    const std::int32_t maximum = std::max((c.*EffectiveMax)(), 0);
    c.*Current = std::clamp(v, 0, maximum);
    return true;
}

// After a new base maximum the current value comes down to the effective
// maximum when it is above it.
template <std::int32_t NPC::*Current, std::int32_t (NPC::*EffectiveMax)()>
void lowerToMaximum(NPC& c)
{
    const std::int32_t maximum = (c.*EffectiveMax)();
    if (c.*Current > maximum)
        c.*Current = maximum;
}

// KindValue within 0 and KindValueMax, while that is above 0.
void keepKindValueInRange(NPC& c)
{
    if (c.KindValue < 0)
        c.KindValue = 0;
    else if (c.KindValueMax > 0 && c.KindValue > c.KindValueMax)
        c.KindValue = c.KindValueMax;
}

void applyLevel(NPC& c)
{
    c.setLevel(c.Level);
}

std::shared_ptr<Magic> cachedMagic(LiveWorld& game, const std::string& file)
{
    MagicManager* magics = game.magicManager();
    return magics ? magics->getCachedMagic(file) : nullptr;
}

// The file name and the shared definition it names replace the held ones.
template <std::string NPC::*File, std::shared_ptr<Magic> NPC::*Definition>
bool setMagicFile(NPC& c, const std::string& value, LiveWorld& game)
{
    c.*File = value;
    c.*Definition = cachedMagic(game, value);
    return true;
}

}  // namespace AttributeMagicEditRules

std::span<const NpcAttributeEditRow> attributeAndMagicEditRows()
{
    using namespace AttributeEdits;
    using namespace AttributeMagicEditRules;
    constexpr AttributeFollowUp rebuildMagics = then<&NPC::rebuildMagicList>;
    static constexpr NpcAttributeEditRow rows[] = {
        // ---- Attributes and levels ----
        integerKey("kindvalue", assign<&NPC::KindValue>, keepKindValueInRange),
        integerKey("kindvaluemax", assign<&NPC::KindValueMax>, keepKindValueInRange),
        integerKey("life", setWithinMaximum<&NPC::Life, &NPC::lifeMax>),
        integerKey("lifemax", assign<&NPC::LifeMax>, lowerToMaximum<&NPC::Life, &NPC::lifeMax>),
        integerKey("thew", setWithinMaximum<&NPC::Thew, &NPC::thewMax>),
        integerKey("thewmax", assign<&NPC::ThewMax>, lowerToMaximum<&NPC::Thew, &NPC::thewMax>),
        integerKey("mana", setWithinMaximum<&NPC::Mana, &NPC::manaMax>),
        integerKey("manamax", assign<&NPC::ManaMax>, lowerToMaximum<&NPC::Mana, &NPC::manaMax>),
        integerKey("attack", assign<&NPC::Attack>),
        integerKey("attack2", assign<&NPC::Attack2>),
        integerKey("attack3", assign<&NPC::Attack3>),
        integerKey("defend", assign<&NPC::Defend>),
        integerKey("defence", assign<&NPC::Defend>),
        integerKey("defend2", assign<&NPC::Defend2>),
        integerKey("defence2", assign<&NPC::Defend2>),
        integerKey("defend3", assign<&NPC::Defend3>),
        integerKey("defence3", assign<&NPC::Defend3>),
        integerKey("evade", assign<&NPC::Evade>),
        integerKey("duck", assign<&NPC::Duck>),
        integerKey("exp", assign<&NPC::Exp>),
        integerKey("expbonus", assign<&NPC::ExpBonus>),
        integerKey("levelupexp", assign<&NPC::LevelUpExp>),
        integerKey("canlevelup", assign<&NPC::CanLevelUp>),
        integerKey("canequip", assign<&NPC::CanEquip>),
        integerKey("steal", assign<&NPC::Steal>),
        integerKey("eloquence", assign<&NPC::Eloquence>),
        integerKey("leechcraft", assign<&NPC::Leechcraft>),
        integerKey("level", assign<&NPC::Level>, applyLevel),
        integerKey("attacklevel", assign<&NPC::AttackLevel>, rebuildMagics),
        integerKey("magiclevel", assign<&NPC::MagicLevel>, rebuildMagics),

        // ---- Magics ----
        textKey("flyini", setMagicFile<&NPC::FlyIni, &NPC::flyIniMagic>, rebuildMagics),
        textKey("flyini2", setMagicFile<&NPC::FlyIni2, &NPC::flyIni2Magic>, rebuildMagics),
        textKey("flyinis", assignText<&NPC::FlyInis>, rebuildMagics),
        textKey("magicini", assignText<&NPC::MagicIni>, rebuildMagics),
        textKey("magictousewhenlifelow", setMagicFile<&NPC::MagicToUseWhenLifeLow, &NPC::lifeLowMagic>),
        textKey("magictousewhenbeattacked", setMagicFile<&NPC::MagicToUseWhenBeAttacked, &NPC::beAttackedMagic>),
        textKey("magictousewhendeath", setMagicFile<&NPC::MagicToUseWhenDeath, &NPC::deathMagic>),
        integerKey("lifelowpercent", assign<&NPC::LifeLowPercent>),
        integerKey("keepradiuswhenlifelow", assign<&NPC::KeepRadiusWhenLifeLow>),
        integerKey("keepradiuswhenfrienddeath", assign<&NPC::KeepRadiusWhenFriendDeath>),
        integerKey("magicdirectionwhenbeattacked", assign<&NPC::MagicDirectionWhenBeAttacked>),
        integerKey("magicdirectionwhendeath", assign<&NPC::MagicDirectionWhenDeath>),
        integerKey("hurtplayerinterval", assignNotNegative<&NPC::HurtPlayerInterval>),
        integerKey("hurtplayerlife", assign<&NPC::HurtPlayerLife>),
        integerKey("hurtplayerradius", assignNotNegative<&NPC::HurtPlayerRadius>),
    };
    return rows;
}
