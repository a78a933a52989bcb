// What the state page shows: the values of the player and of the partner
// the equipment window selected, the rage line, the attribute point button,
// and that the values are kept current while the page is hidden.
#include "StateWorld.h"

#include "menus/inventory/points/AttributePointMenu.h"
#include "ui/components/buttons/FlatTextButton.h"
#include "ui/components/buttons/TextButton.h"

#include <gtest/gtest.h>

#include <string>

namespace StateTest {
namespace {

// A label that is absent or of another type arrives here as null. The placeholder then makes the
// comparison fail with a readable message instead of a crash.
std::string text(const std::shared_ptr<Label>& label)
{
    return label ? label->text : "<missing>";
}

// The level spreads into distinct values, so a label bound to the wrong field or character is
// noticed. Level 7 gives experience 70 of 700, life 8, thew 9 and mana 10; level 4 gives 40 of
// 400, then 5, 6 and 7.
void setValues(NPC& character, int level)
{
    character.Level = level;
    character.Exp = level * 10;
    character.LevelUpExp = level * 100;
    character.Life = level + 1;
    character.Thew = level + 2;
    character.Mana = level + 3;
}

// Compares the labels as they stand, so the page has to be refreshed after a change of values or
// of character. The maxima and the fighting values come from the character's own methods, not from
// setValues.
void expectValuesOf(StateWorld& w, NPC& character)
{
    EXPECT_EQ(text(w.label("labLevel")), std::to_string(character.Level));
    EXPECT_EQ(text(w.label("labExp")), std::to_string(character.Exp));
    EXPECT_EQ(text(w.label("labExpUp")), std::to_string(character.LevelUpExp));
    EXPECT_EQ(text(w.label("labAttack")), std::to_string(character.attack()));
    EXPECT_EQ(text(w.label("labDefend")), std::to_string(character.defend()));
    EXPECT_EQ(text(w.label("labEvade")), std::to_string(character.evade()));
    EXPECT_EQ(text(w.label("labLife")), std::to_string(character.Life) + "/" + std::to_string(character.lifeMax()));
    EXPECT_EQ(text(w.label("labThew")), std::to_string(character.Thew) + "/" + std::to_string(character.thewMax()));
    EXPECT_EQ(text(w.label("labMana")), std::to_string(character.Mana) + "/" + std::to_string(character.manaMax()));
}

TEST_F(StateWindowTest, ThePageShowsThePlayerThenThePartnerTheEquipmentWindowSelected)
{
    StateWorld w([](Global& global) { global.rageSystem = true; });
    setValues(w.player(), 7);
    w.player().Rage = 30;
    w.player().RageMax = 90;
    const auto scout = w.addPartner("Sample scout");
    setValues(*scout, 4);
    w.open();

    // No frame runs in this test, so the refresh is called by hand after each change.
    w.state().refresh();
    expectValuesOf(w, w.player());
    ASSERT_TRUE(w.label("labRage"));
    EXPECT_TRUE(w.label("labRage")->visible);
    EXPECT_EQ(text(w.label("labRage")), "30/90");

    // The selection is made in the equipment window alone; the page picks it up from there at its
    // next refresh.
    ASSERT_TRUE(w.equip().selectCharacter(scout, false));
    w.state().refresh();
    expectValuesOf(w, *scout);
    // Rage is the player's: hidden for a partner, its text still the player's.
    EXPECT_FALSE(w.label("labRage")->visible);
    EXPECT_EQ(text(w.label("labRage")), "30/90");
}

TEST_F(StateWindowTest, WithoutTheRageSystemTheRageLineStaysHidden)
{
    StateWorld w;
    w.open();
    w.state().refresh();
    // The label must exist and be hidden; a missing one would not count.
    ASSERT_TRUE(w.label("labRage"));
    EXPECT_FALSE(w.label("labRage")->visible);
}

TEST_F(StateWindowTest, TheValuesFollowTheWorldEveryFrameWhileThePageIsHidden)
{
    StateWorld w;
    std::string hiddenLevel;
    std::string shownLevel;
    // Each frame changes the level in its first function and reads the label in its second, so the
    // new value has to arrive within that same frame. The page is still hidden in the first frame
    // and is opened in the second.
    w.world.runFrames({
        {[&w] { w.player().Level = 12; }, [&] { hiddenLevel = text(w.label("labLevel")); }},
        {[&w] {
             w.player().Level = 13;
             w.world.controller().toggleStateMenu();
         },
         [&] { shownLevel = text(w.label("labLevel")); }},
    });
    EXPECT_EQ(hiddenLevel, "12");
    EXPECT_EQ(shownLevel, "13");
}

TEST_F(StateWindowTest, TheAttributeButtonShowsOnlyWithTheRulesOnAndThePlayerShown)
{
    // Without the rules: never made.
    {
        // The inner block ends this world, and its destructor frees the controller's windows,
        // before the next world is built.
        StateWorld w;
        w.open();
        w.state().refresh();
        EXPECT_FALSE(w.state().attributeButton);
    }
    StateWorld w([](Global& global) { global.attributePointRules.enabled = true; });
    const auto scout = w.addPartner("Sample scout");
    // A rebuild while a partner shows: not made again until the player shows.
    ASSERT_TRUE(w.equip().selectCharacter(scout, false));
    w.state().init();
    w.state().refresh();
    EXPECT_FALSE(w.state().attributeButton);

    // Null selects the player again, and the next refresh is then allowed to make the button.
    ASSERT_TRUE(w.equip().selectCharacter(nullptr, false));
    w.state().refresh();
    const std::shared_ptr<FlatTextButton> button = w.state().attributeButton;
    ASSERT_TRUE(button);
    EXPECT_EQ(button->caption.text, "属性分配");
    EXPECT_TRUE(button->visible);
    EXPECT_EQ(button->w, 88);
    EXPECT_EQ(button->h, 44);
    // The 100 is the button's width of 88 plus a margin of 12 to the page's right edge.
    EXPECT_EQ(button->x, SampleGen::kSampleStateLeft + SampleGen::kSampleStateWidth - 100);
    EXPECT_EQ(button->y, SampleGen::kSampleStateTop + 8);

    ASSERT_TRUE(w.equip().selectCharacter(scout, false));
    w.state().refresh();
    // Once made, the button is kept and only hidden, with its input switched off, while a partner
    // shows.
    EXPECT_EQ(w.state().attributeButton, button);
    EXPECT_FALSE(button->visible);
    EXPECT_FALSE(button->inputEnabled);
}

TEST_F(StateWindowTest, ANarrowPagePutsTheButtonAtItsLeftEdge)
{
    StateWorld w([](Global& global) { global.attributePointRules.enabled = true; });
    // At width 60 the usual place would be 60 - 100, or 40 pixels left of the page, so the button
    // is held at the page's own x.
    w.state().w = 60;
    w.state().refreshAttributeButton();
    ASSERT_TRUE(w.state().attributeButton);
    EXPECT_EQ(w.state().attributeButton->x, w.state().x);
}

TEST_F(StateWindowTest, AClickOnTheButtonOpensTheAttributePointWindowWithThisPage)
{
    StateWorld w([](Global& global) { global.attributePointRules.enabled = true; });
    w.open();
    w.state().refresh();
    ASSERT_TRUE(w.state().attributeButton);
    // Held by shared pointer because the windows go when runFrames ends, and the comparison comes
    // after that.
    const std::shared_ptr<Element> page = w.world.controller().stateMenu;
    std::shared_ptr<Element> opener;
    // The click takes its coordinates from the button now, so the button has to be made and placed
    // before the frames are built.
    std::vector<Frame> frames = StateWorld::click(*w.state().attributeButton);
    frames.push_back({{}, [&] { opener = w.world.attributePoints()->opener; }});
    w.world.runFrames(frames);
    EXPECT_EQ(w.world.log.count("attributePoints.open"), 1);
    EXPECT_EQ(opener, page);
}

TEST_F(StateWindowTest, ARelayoutRebuildsThePageAndItsButton)
{
    StateWorld w([](Global& global) { global.attributePointRules.enabled = true; });
    w.open();
    w.state().refresh();
    // Keeping the old button alive means a new one cannot be given the same address, so the
    // inequality below proves that it was rebuilt.
    const std::shared_ptr<FlatTextButton> before = w.state().attributeButton;
    ASSERT_TRUE(before);
    w.state().init();
    // The rebuilt page counts as showing nobody until the next refresh.
    EXPECT_EQ(w.state().shownCharacterIndex, StateMenu::kNoCharacter);
    w.state().refresh();
    ASSERT_TRUE(w.state().attributeButton);
    EXPECT_NE(w.state().attributeButton, before);
    EXPECT_TRUE(w.state().attributeButton->visible);
}

}  // namespace
}  // namespace StateTest
