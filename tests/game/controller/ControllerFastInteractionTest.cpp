/*
 * Tests the touch buttons that offer the nearest characters and objects for a quick interaction. A
 * test places targets around the player, pumps a frame so that the list and the buttons are built,
 * and then compares the captions, the colours and manager->fastInteractionList, whose entry n
 * belongs to button n. Other tests change the target or the button between two steps, or press a
 * button and look at the action the player gets.
 */
#include "TouchWorld.h"

#include "game/controller/FastInteraction.h"

#include <string>
#include <vector>

namespace ControllerTest {
namespace {

// The table tests run their rows in one world, so a row has to end with clearWorld or its targets
// and settings would leak into the next.
class ControllerFastInteractionTest : public TouchWorldTest {
protected:
    // The captions of the shown fast buttons, top to bottom.
    std::vector<std::string> shownCaptions()
    {
        std::vector<std::string> captions;
        for (const auto& button : skills().fastButtons)
            if (button->visible)
                captions.push_back(button->caption.text);
        return captions;
    }
    TextButton& fastButton(std::size_t n) { return *skills().fastButtons[n]; }
    // Undoes what a row of a table may have set up: characters, objects, the combat flag and the
    // two settings. The queued action is not touched, so a test that queues one resets it itself.
    void clearWorld()
    {
        manager->npcManager()->clear(false);
        // Iterates over a copy of the list, because removing objects while walking the manager's
        // own list would upset the loop.
        for (const std::shared_ptr<Object>& object : std::vector<std::shared_ptr<Object>>(objects->objects()))
            objects->removeObject(object);
        player->fighting = false;
        Config::settings().showEnemyButtonsInCombat = false;
        Config::settings().hideNpcQuickSelectDigits = false;
    }
};

TEST_F(ControllerFastInteractionTest, TheListShowsTheFourNearestCandidates)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::vector<std::string> captions;
        std::vector<bool> hostile;
    };
    const Case cases[] = {
        {"four nearest; an object before a character at the same distance",
         [&] {
             // The second argument is the distance. Bo stands at 1, Ann and Chest at 2, Cy and Box
             // at 3, Far at 5. Objects win ties, so the order is Bo, Chest, Ann, Box, and Cy is
             // the fifth who gets no button. Ann is placed before Chest to show that the order of
             // creation does not decide.
             npcAt(0, 2, 0, NPCRelation::Friend, "Ann");
             objectAt(4, 2, "Chest");
             npcAt(6, 1, 0, NPCRelation::Friend, "Bo");
             npcAt(2, 3, 0, NPCRelation::Friend, "Cy");
             objectAt(6, 3, "Box");
             npcAt(2, 5, 0, NPCRelation::Friend, "Far");
         },
         {"Bo", "Chest", "Ann", "Box"},
         {false, false, false, false}},
        {"hostile fighters are red and attacked",
         [&] { npcAt(0, 2, NPCKind::Fighter, NPCRelation::Enemy, "Foe", {}); },
         {"Foe"},
         {true}},
        {"in combat a hostile fighter without scripts gets no button",
         [&] {
             // Foe is nearer but has no script, so during the fight the first button goes to
             // Brute. Having a script does not make Brute friendly: the button is still red and
             // still attacks.
             player->fighting = true;
             npcAt(0, 1, NPCKind::Fighter, NPCRelation::Enemy, "Foe", {});
             npcAt(4, 2, NPCKind::Fighter, NPCRelation::Enemy, "Brute", "brute.lua");
         },
         {"Brute"},
         {true}},
        {"in combat with the enemy buttons on it gets one",
         [&] {
             player->fighting = true;
             Config::settings().showEnemyButtonsInCombat = true;
             npcAt(0, 1, NPCKind::Fighter, NPCRelation::Enemy, "Foe", {});
         },
         {"Foe"},
         {true}},
        {"digits hidden",
         [&] {
             // Digits are taken out and the spaces around them stay, so "Guard 7 Two" keeps two
             // spaces. A name with nothing but blanks left, such as "12 3", falls back to "NPC".
             Config::settings().hideNpcQuickSelectDigits = true;
             npcAt(0, 1, 0, NPCRelation::Friend, "12 3");
             npcAt(4, 2, 0, NPCRelation::Friend, "Guard 7 Two");
             npcAt(6, 3, 0, NPCRelation::Friend, "\xEF\xBC\x91\xEF\xBC\x92");
         },
         {"NPC", "Guard  Two", "NPC"},
         {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        pump();
        EXPECT_EQ(shownCaptions(), c.captions);
        // Stops here on a wrong count, since the loop below indexes the list without a check.
        ASSERT_EQ(manager->fastInteractionList.size(), c.captions.size());
        for (std::size_t n = 0; n < c.hostile.size(); ++n) {
            EXPECT_EQ(fastButton(n).color(), c.hostile[n] ? 0xFFFF0000u : 0xFF000000u) << n;
            EXPECT_EQ(manager->fastInteractionList[n].interactionKind == FastInteractionEntry::kAttack, c.hostile[n]);
        }
        clearWorld();
    }
}

TEST_F(ControllerFastInteractionTest, AnExpiredTargetHidesItsButton)
{
    auto npc = npcAt(0, 1, 0, NPCRelation::Friend, "Ann");
    pump();
    ASSERT_TRUE(fastButton(0).visible);
    // referenceIndexOf gives a number one higher than the index removeNpcAt takes.
    manager->npcManager()->removeNpcAt(manager->npcManager()->referenceIndexOf(npc) - 1);
    // The test's own pointer has to go too, or the character would stay alive and the target would
    // not expire.
    npc.reset();
    // Called directly instead of through pump(), which would build a new list without the dead
    // target and so never meet an expired entry.
    controller->showFastInteractionButtons();
    EXPECT_FALSE(fastButton(0).visible);
    EXPECT_EQ(fastButton(0).caption.text, "");
}

TEST_F(ControllerFastInteractionTest, CaptionsAreCutToAResizedButton)
{
    // The layout gives the buttons another size than the panel built them
    // with: the captions are cut and the font made to fit the height.
    // The group placed 50 pixels wide (in 1/10000 of the screen's height)
    // left of the middle, where nothing else stands.
    Config::settings().touchLayout.controls[static_cast<std::size_t>(fastInteractionsControl)] =
        TouchControlPlacement{TouchControlPlacement::bottomLeft, 4167, 5556, 694};
    // Gives the buttons a known font size of 20 to start from, which is the upper limit in the
    // check below.
    for (std::size_t n = 0; n < touchFastButtonCount; ++n)
        controller->fastButtonFontSizes[n] = 20;
    controller->layoutTouchControls();
    ASSERT_TRUE(controller->shortenFastLabels);
    TextButton& button = fastButton(0);
    // The font is the button's height less 6, held between 8 and 20: a height of 20 gives 14, a
    // height of 10 gives 8 and a height of 40 gives 20.
    EXPECT_EQ(button.fontSize(), std::min(20, std::max(8, button.h - 6)));

    struct Case {
        int width;
        int fontSize;
        std::string name;
        std::string shown;
    };
    // At font size 20 a width of 100 has room for 4 characters and a width of 40 for 1. The
    // ellipsis counts as one of them, so a long name keeps 3 characters and "…". With room for 1,
    // "Ab" becomes just "…" while "A" still fits.
    const Case cases[] = {
        {100, 20, "Abcdefgh", "Abc…"},           // 4 fit
        {100, 20, "Abcd", "Abcd"},               // fits as it is
        {100, 20, "守门的老兵张三", "守门的…"},  // cut by characters, not bytes
        {40, 20, "Ab", "…"},                     // fewer than two fit
        {40, 20, "A", "A"},
        {100, 0, "Abcdefgh", "Abcdefgh"},        // no font size shortens nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " " + std::to_string(c.width));
        button.w = c.width;
        button.setFontSize(c.fontSize);
        controller->setFastInteractionButton(0, true, c.name, false);
        EXPECT_TRUE(button.visible);
        EXPECT_EQ(button.caption.text, c.shown);
    }
    EXPECT_EQ(shortenFastCaption("Abcdef", 5, 1), "…") << "a negative count fits nothing";
}

TEST_F(ControllerFastInteractionTest, AReleaseRechecksTheTarget)
{
    struct Case {
        const char* name;
        std::function<void(std::shared_ptr<NPC>&)> change;
        bool queued;
    };
    // The button was built for a talk with a friend in reach. A row that breaks one of these
    // conditions must leave the player without an action, even though the button is still on the
    // screen.
    const Case cases[] = {
        {"unchanged", [](std::shared_ptr<NPC>&) {}, true},
        {"died",
         [&](std::shared_ptr<NPC>& npc) {
             manager->npcManager()->removeNpcAt(manager->npcManager()->referenceIndexOf(npc) - 1);
             npc.reset();
         },
         false},
        {"left the range", [](std::shared_ptr<NPC>& npc) { npc->tileY += 10; }, false},
        {"turned hostile",
         [](std::shared_ptr<NPC>& npc) {
             npc->Kind = NPCKind::Fighter;
             npc->Relation = NPCRelation::Enemy;
         },
         false},
        {"only a right-hand script left",
         [](std::shared_ptr<NPC>& npc) {
             npc->ScriptFile.clear();
             npc->ScriptFileRight = "right.lua";
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<NPC> npc = npcAt(0, 2, 0, NPCRelation::Friend, "Ann");
        pump();
        const PointI at = centreOf(fastButton(0));
        fingerFrame(SDL_EVENT_FINGER_DOWN, at);
        // Read before the change, because the row "died" leaves npc null.
        const TileCoord tile = npc->tile();
        c.change(npc);
        // Released in the same frame as the change, before the list is
        // built again.
        fingerFrame(SDL_EVENT_FINGER_UP, at);
        if (c.queued) {
            ASSERT_TRUE(player->nextAction);
            EXPECT_EQ(player->nextAction->interactionMode, NextAction::kTalk);
            EXPECT_EQ(player->nextAction->tile, tile);
            EXPECT_EQ(queuedTarget(), npc);
        } else {
            EXPECT_EQ(player->nextAction, nullptr);
        }
        player->nextAction.reset();
        clearWorld();
        // Takes the old button away before the next row places its own character.
        pump();
    }
}

TEST_F(ControllerFastInteractionTest, AFingerAsksForATouchRequestAndTheMouseForAPlainOne)
{
    // The empty fourth argument leaves the chest without a main script, so the interaction has to
    // pick the right-hand one by itself.
    const std::shared_ptr<Object> chest = objectAt(4, 2, "Chest", {}, "open.lua");
    pump();
    tapFinger(fastButton(0));
    ASSERT_EQ(player->touchRequests.size(), 1u);
    EXPECT_EQ(player->touchRequests[0].interactionMode, NextAction::kUseObject);
    EXPECT_TRUE(player->touchRequests[0].rightButton) << "its only script is the right-hand one";
    EXPECT_EQ(queuedTarget(), chest);

    // Clears what the tap left behind, so that the checks after the click see the mouse's effect
    // alone.
    player->nextAction.reset();
    player->touchRequests.clear();
    pump();
    clickMouse(fastButton(0));
    EXPECT_TRUE(player->touchRequests.empty());
    ASSERT_TRUE(player->nextAction);
    EXPECT_EQ(player->nextAction->kind, NPCActionKind::Run);
    EXPECT_EQ(queuedTarget(), chest);
}

}  // namespace
}  // namespace ControllerTest
