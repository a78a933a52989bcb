// The player values that menu labels bind to: every key against a player
// whose values all differ, the keys that are not quite a key, and a bound
// label of a live world's menu.
#include "GamePackFixture.h"
#include "WorldFixture.h"

#include "game/GameManager.h"
#include "magic/definition/Magic.h"
#include "player/core/Player.h"
#include "ui/components/labels/Label.h"
#include "ui/components/panels/ConfigDrivenPanel.h"
#include "ui/components/panels/MenuWorldAccess.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

namespace player_bindings_test {

// A weakening that takes half the attack and a quarter of the defence, and
// a buff that doubles the evade: the computed values differ from the stored.
void weaken(Player& player)
{
    // With the values of giveDistinctValues this gives 200 less 50% = 100 attack, 120 less 25% =
    // 90 defence and 33 plus 100% = 66 evade. The stored numbers are not touched.
    player.weakMagic = std::make_shared<Magic>();
    player.weakMagic->WeakAttackPercent = 50;
    player.weakMagic->WeakDefendPercent = 25;
    player.buffMagic = std::make_shared<Magic>();
    player.buffMagic->EvadeAddPercent = 100;
}

// No two stored values are equal, so a key that reads the wrong field is noticed. None is 0,
// because 0 is the answer for an unknown key. INT_MAX shows that the largest 32-bit amount comes
// through whole.
void giveDistinctValues(Player& player)
{
    player.Level = 3;
    player.Exp = 47;
    player.LevelUpExp = 90;
    player.effective.Attack = 200;
    player.effective.Defend = 120;
    player.effective.Evade = 33;
    player.Life = 510;
    player.effective.LifeMax = 620;
    player.Thew = 71;
    player.effective.ThewMax = 82;
    player.Mana = 93;
    player.effective.ManaMax = 104;
    player.Rage = 15;
    player.RageMax = 160;
    player.Money = INT_MAX;
}

// Adds a live world to the pack fixture. The world exists only between SetUp and TearDown, so
// game() and player() may be used only in that span.
class PlayerBindingsTest : public GamePackFixture {
protected:
    void SetUp() override
    {
        // The folders, settings and element globals have to be in place before the world is built
        // on them.
        GamePackFixture::SetUp();
        world = std::make_unique<TestSupport::GameWorld>();
    }
    void TearDown() override
    {
        // The world goes first, so that its destruction still finds the roots and settings that
        // the base fixture clears next.
        world.reset();
        GamePackFixture::TearDown();
    }

    std::unique_ptr<TestSupport::GameWorld> world;
    GameManager& game() { return *world->manager; }
    Player& player() { return *world->player; }
};

TEST_F(PlayerBindingsTest, EveryKeyReadsItsValue)
{
    giveDistinctValues(player());
    weaken(player());
    // Each weakened value appears twice: the info key must still read the stored 200, the
    // effective key the computed 100.
    const std::pair<const char*, std::int32_t> table[] = {
        {"player.level", 3},
        {"player.exp", 47},
        {"player.levelUpExp", 90},
        {"player.info.attack", 200},
        {"player.info.defend", 120},
        {"player.info.evade", 33},
        {"player.effectiveAttack", 100},
        {"player.effectiveDefend", 90},
        {"player.effectiveEvade", 66},
        {"player.life", 510},
        {"player.info.lifeMax", 620},
        {"player.thew", 71},
        {"player.info.thewMax", 82},
        {"player.mana", 93},
        {"player.info.manaMax", 104},
        {"player.rage", 15},
        {"player.rageMax", 160},
        {"player.money", INT_MAX},
    };
    for (const auto& [key, value] : table)
        EXPECT_EQ(game().getPlayerBindingValue(key), value) << key;

    // Keys must match exactly: another case, a trailing space, a bare prefix and the empty string
    // all answer 0.
    for (const char* near : {"Player.level", "player.level ", "", "player.", "player.info.Attack", "player.gold"})
        EXPECT_EQ(game().getPlayerBindingValue(near), 0) << '"' << near << '"';
}

TEST_F(PlayerBindingsTest, StoredAndComputedAttackDifferOnlyWhileWeakened)
{
    giveDistinctValues(player());
    // Without a weakening the two keys agree; the same player is weakened only after this check.
    EXPECT_EQ(game().getPlayerBindingValue("player.effectiveAttack"), game().getPlayerBindingValue("player.info.attack"));
    weaken(player());
    EXPECT_EQ(game().getPlayerBindingValue("player.info.attack"), 200);
    EXPECT_EQ(game().getPlayerBindingValue("player.effectiveAttack"), 100);
    player().Money = -5;
    // Far above the maximum of 620 set earlier, to show that reading the life does not cap it.
    player().Life = 9000;
    EXPECT_EQ(game().getPlayerBindingValue("player.money"), -5) << "as stored, unclamped";
    EXPECT_EQ(game().getPlayerBindingValue("player.life"), 9000);
}

TEST_F(PlayerBindingsTest, ABoundLabelShowsTheMoneyAfterAFrame)
{
    const auto access = MenuWorldAccess::current();
    ASSERT_TRUE(access.has_value());
    ASSERT_TRUE(access->bindingValue);

    // Both files must exist before init() reads them. The initial text "start" differs from every
    // expected text, so a label that was never refreshed fails.
    writePackFile("ini/ui/b/label.ini", "[Init]\nLeft=0\nTop=0\nWidth=200\nHeight=30\nFont=16\nText=start\n");
    writePackFile("ini/ui/b/money.menu.ini",
                  "[component1]\ntype=Label\nname=money\nfile=ini\\ui\\b\\label.ini\nbind=player.money\n"
                  "format=%d两\n");
    auto panel = std::make_shared<ConfigDrivenPanel>();
    // Written with slashes above but named with backslashes here, as in the "file" entry, so the
    // lookup has to treat both as the same path.
    panel->menuPath = "ini\\ui\\b\\money.menu.ini";
    panel->init();
    const auto label = std::dynamic_pointer_cast<Label>(panel->getComponent("money"));
    // Null if the component is missing or is no Label; the test must end here, as the pointer is
    // used below.
    ASSERT_NE(label, nullptr);

    player().Money = 12345;
    panel->onEventsDone();
    EXPECT_EQ(label->text, "12345两");
    player().Money = 7;
    // The second round shows that the text is built anew from the format: "12345两" becomes "7两".
    panel->onEventsDone();
    EXPECT_EQ(label->text, "7两");
}

}  // namespace player_bindings_test
