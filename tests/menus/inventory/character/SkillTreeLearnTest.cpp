// Learning in the skill tree window: the two confirmations, the refusals
// shown as the message line, what drops or keeps a pending confirmation,
// and that no point is spent once the world changed under the window.
#include "SkillTreeWorld.h"

#include "magic/definition/Magic.h"

namespace {

using SkillTreeTest::kSlash;
using SkillTreeTest::kThrust;
using SkillTreeTest::SkillTreeWorld;
using SkillTreeTest::treeJson;
using SkillTreeTest::treeNode;
using TreeFrames = std::vector<TestSupport::MenuWorld::Frame>;

// Expected text while a confirmation is pending. The text alone does not prove that one is: after
// scrolling the message still reads this although confirmPending is already false, so the tests
// check both.
constexpr const char* kCostPrompt = "再次确认将花费 1 个技能点。";

// Gives two frames, key down and then key up, so that each call counts as one separate press. Both
// check slots stay empty; a test reads the result in a frame it appends afterwards.
TreeFrames keyPress(SDL_Scancode scancode)
{
    return {{[scancode] { TestSupport::pushKey(scancode, true); }, {}},
            {[scancode] { TestSupport::pushKey(scancode, false); }, {}}};
}

// Takes `more` by value so that the list returned by keyPress can be moved from, callables
// included. The order is kept, which matters because the frames are the script of the test.
void append(TreeFrames& frames, TreeFrames more)
{
    for (auto& frame : more)
        frames.push_back(std::move(frame));
}

// The slot of the node's magic in the player's list; null when not learned.
MagicSlot* slotOf(SkillTreeWorld& tree, const char* file)
{
    return tree.magics().findActiveSlotByFile(file);
}

// Learns the magic and sets its level, as a game in progress would have it.
void learnAt(SkillTreeWorld& tree, const char* file, std::int32_t level)
{
    // A failed ASSERT leaves only this helper, not the test that called it: the level is then not
    // set and the caller goes on. It also needs the helper to return void.
    ASSERT_NE(tree.magics().learnMagic(file, false, false, false), nullptr) << file;
    tree.magics().setMagicLevel(file, level);
    // The magic was changed through the manager and not through the window, so the tree state is
    // brought up to date by hand before the caller opens the tree.
    tree.magics().refreshSkillTreeState();
}

// Looks for a part of each cached hint, not for an equal text, so a hint may hold more than the
// searched words. No hints at all gives false.
bool hintsSay(SkillTreeMenu& menu, const std::string& text)
{
    return std::any_of(menu.hintCaches.begin(), menu.hintCaches.end(),
                       [&](const CachedText& cache) { return cache.text.find(text) != std::string::npos; });
}

// Each pair of Return presses costs one point: the first only asks, the second pays. From 3 points
// the first pair learns the slash at level 1 and leaves 2, the second pair raises it to level 2
// and leaves 1.
TEST(SkillTreeLearnTest, TheSecondConfirmSpendsOnePointTheFirstNothing)
{
    SkillTreeWorld tree;
    tree.world.connectPad();
    auto* pad = tree.world.pad.get();
    SkillTreeMenu& menu = tree.menu();
    // Opening happens inside the first frame, so the key presses that follow find the window open.
    // A failed ASSERT here ends only the lambda; the later frames still run.
    TreeFrames frames{{[&] { ASSERT_TRUE(tree.open()); }, {}}};
    append(frames, keyPress(SDL_SCANCODE_RETURN));
    frames.push_back({{}, [&] {
                          EXPECT_EQ(tree.player().SkillPoint, SkillTreeWorld::kStartPoints) << "nothing spent yet";
                          EXPECT_TRUE(menu.confirmPending);
                          EXPECT_EQ(menu.message, kCostPrompt);
                          EXPECT_EQ(menu.learnButton->caption.text, "确认花费 1 点");
                          EXPECT_EQ(slotOf(tree, "sample-slash.ini"), nullptr);
                      }});
    // The pad's Secondary does nothing in the tree and brings the hint band.
    frames.push_back({[=] { pad->setButton(SDL_GAMEPAD_BUTTON_WEST, true); }, {}});
    // One more frame with the button still held and nothing done, before the next one reads the
    // hint texts.
    frames.push_back({});
    frames.push_back({[=] { pad->setButton(SDL_GAMEPAD_BUTTON_WEST, false); }, [&] {
                          EXPECT_TRUE(menu.confirmPending);
                          EXPECT_TRUE(hintsSay(menu, "确认扣点"));
                          EXPECT_TRUE(hintsSay(menu, "取消"));
                      }});
    // The pad button left the confirmation pending, so this single Return is already the second
    // confirm and spends the point.
    append(frames, keyPress(SDL_SCANCODE_RETURN));
    frames.push_back({{}, [&] {
                          EXPECT_EQ(tree.player().SkillPoint, SkillTreeWorld::kStartPoints - 1);
                          EXPECT_FALSE(menu.confirmPending);
                          EXPECT_EQ(menu.message, "学习成功。");
                          const MagicSlot* slot = slotOf(tree, "sample-slash.ini");
                          ASSERT_NE(slot, nullptr) << "the magic went into the list";
                          EXPECT_EQ(slot->Level, 1);
                          EXPECT_EQ(menu.learnButton->caption.text, "升级（1 点）");
                      }});
    // Learning cleared the pending confirmation, so the upgrade has to be asked for and confirmed
    // again; one press would leave the points at 2 and the level at 1.
    append(frames, keyPress(SDL_SCANCODE_RETURN));
    append(frames, keyPress(SDL_SCANCODE_RETURN));
    frames.push_back({{}, [&] {
                          EXPECT_EQ(tree.player().SkillPoint, SkillTreeWorld::kStartPoints - 2);
                          EXPECT_EQ(menu.message, "学习成功。");
                          const MagicSlot* slot = slotOf(tree, "sample-slash.ini");
                          ASSERT_NE(slot, nullptr);
                          EXPECT_EQ(slot->Level, 2) << "the upgrade raised the slot one level";
                      }});
    // The frames hold references to locals of this test, so they must be run before it returns.
    tree.world.runFrames(std::move(frames));
}

// Escape works in two steps: with a confirmation pending it only withdraws that, and the next
// press closes the window. No point is spent on either way out.
TEST(SkillTreeLearnTest, CancelDropsTheConfirmationThenCloses)
{
    SkillTreeWorld tree;
    MenuController& menus = tree.world.controller();
    // The magic window has to be shown first, so that there is a window for the focus to go back
    // to when the tree closes.
    ASSERT_TRUE(menus.toggleMenu(MenuController::kMagicListId));
    SkillTreeMenu& menu = tree.menu();
    TreeFrames frames{{[&] { ASSERT_TRUE(tree.open()); }, {}}};
    append(frames, keyPress(SDL_SCANCODE_RETURN));
    append(frames, keyPress(SDL_SCANCODE_ESCAPE));
    frames.push_back({{}, [&] {
                          EXPECT_TRUE(menu.visible);
                          EXPECT_FALSE(menu.confirmPending);
                          EXPECT_EQ(menu.message, "");
                          // rfind with position 0 tries the start of the text only, so the result
                          // 0 means "begins with". With the message gone, the detail starts
                          // directly with the character level line.
                          EXPECT_EQ(menu.detailText.rfind("角色等级：", 0), 0u) << "the plain detail";
                          EXPECT_EQ(menu.learnButton->caption.text, "学习（1 点）");
                      }});
    append(frames, keyPress(SDL_SCANCODE_ESCAPE));
    frames.push_back({{}, [&] {
                          EXPECT_FALSE(menu.visible);
                          EXPECT_EQ(menus.controllerFocusElement(), menus.magicMenu);
                          EXPECT_EQ(tree.player().SkillPoint, SkillTreeWorld::kStartPoints);
                      }});
    tree.world.runFrames(std::move(frames));
}

// Every row gets a world of its own, is arranged before the window opens and then confirmed.
// Whatever the reason for the refusal, the window stays open, nothing is left pending and the
// points are those the arrangement left.
TEST(SkillTreeLearnTest, RefusalsShowAsTheMessageLine)
{
    // `confirms` tells where the refusal comes from: 1 when the check before the question already
    // refuses, 2 when the question is asked and only the learning itself fails. `node` counts over
    // the whole tree, in node order.
    struct Row {
        const char* name;
        std::function<void(SkillTreeWorld&)> arrange;
        std::size_t node;
        int confirms;
        const char* message;
        const char* caption;
    };
    const Row rows[] = {
        // The skill point test comes before the maximum level.
        {"no point, at the maximum",
         [](SkillTreeWorld& tree) {
             learnAt(tree, "sample-slash.ini", 5);
             // Both reasons to refuse now hold. The message names the missing point, while the
             // button caption still shows the maximum level.
             tree.player().SkillPoint = 0;
         },
         kSlash, 1, "需要 1 个技能点", "已满级"},
        {"points left, at the maximum", [](SkillTreeWorld& tree) { learnAt(tree, "sample-slash.ini", 5); }, kSlash, 1,
         "技能已达到最高等级", "已满级"},
        {"a locked node", [](SkillTreeWorld&) {}, kThrust, 1, "尚未达到角色等级、分支投入或前置解锁条件",
         "学习（1 点）"},
        {"an unlearned prerequisite",
         [](SkillTreeWorld& tree) {
             // Player level 3 and the slash at level 2 get the thrust past the unlock conditions
             // that refuse it in the row above, so the prerequisite check is the one that answers.
             tree.player().Level = 3;
             learnAt(tree, "sample-slash.ini", 2);
         },
         kThrust, 1, "需要先学会前置技能", "学习（1 点）"},
        {"a full magic list",
         [](SkillTreeWorld& tree) {
             // Fills the list by writing the slots directly, the same magic in each, instead of
             // learning many different ones. The slash is not among them, so confirming it asks
             // for a new slot.
             MagicManager& magics = tree.magics();
             for (std::int32_t index = 0; index < magics.slotCount(); ++index) {
                 // Only store and bottom slots count for a full list here; slots of other kinds
                 // are left as they are, and the refusal still comes.
                 if (!magics.isStoreIndex(index) && !magics.isBottomIndex(index))
                     continue;
                 MagicSlot& slot = magics.activeSlots[static_cast<std::size_t>(index)];
                 slot.magic = magics.makeSlotMagic("sample-fireball.ini", "a full list");
                 slot.IniFile = "sample-fireball.ini";
                 slot.Level = 1;
             }
         },
         kSlash, 1, "武功栏已满", "学习（1 点）"},
        {"a magic file that cannot be read",
         [](SkillTreeWorld& tree) {
             // The tree itself loads, as only the magic file named by its node is missing. The
             // first confirm therefore asks as usual, and the second fails when it tries to learn.
             tree.useTree(treeJson({{"剑法", {treeNode("lost", "missing-skill.ini", 0, 0)}}}));
         },
         0, 2, "武功资源无法读取或武功栏已满", "学习（1 点）"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SkillTreeWorld tree;
        row.arrange(tree);
        // Read after the arrangement because a row may change the points: 0 is expected to stay 0
        // in the first row, 3 to stay 3 in the others.
        const std::int32_t points = tree.player().SkillPoint;
        ASSERT_TRUE(tree.open());
        SkillTreeMenu& menu = tree.menu();
        // Rows for the node selected on opening need nothing. The thrust is selected directly; it
        // shares the first group with the slash, hence group index 0.
        if (row.node != menu.selectedNode) {
            menu.groupIndex = 0;
            menu.selectNode(row.node);
        }
        // A refused confirm still returns true: the window has handled the action, and the refusal
        // shows only in its message.
        for (int confirm = 0; confirm < row.confirms; ++confirm)
            EXPECT_TRUE(menu.onHandleUIAction(UIAction::Confirm));
        EXPECT_EQ(menu.message, row.message);
        EXPECT_FALSE(menu.confirmPending);
        EXPECT_TRUE(menu.visible);
        EXPECT_EQ(menu.learnButton->caption.text, row.caption);
        EXPECT_EQ(menu.detailText.rfind(std::string(row.message) + "<enter>", 0), 0u) << "the message line";
        EXPECT_EQ(tree.player().SkillPoint, points);
    }
}

// Each row makes a first confirm, acts once and compares flag and message separately, since they
// do not always change together: another node or branch clears both, scrolling drops the flag but
// leaves the prompt, paging keeps both.
TEST(SkillTreeLearnTest, WhatDropsOrKeepsAPendingConfirmation)
{
    struct Row {
        const char* name;
        std::function<void(SkillTreeWorld&, SkillTreeMenu&)> act;
        bool pending;
        const char* message;
    };
    const Row rows[] = {
        {"another node", [](SkillTreeWorld&, SkillTreeMenu& m) { m.onHandleUIAction(UIAction::Down); }, false, ""},
        {"another branch", [](SkillTreeWorld&, SkillTreeMenu& m) { m.onHandleUIAction(UIAction::NextTab); }, false,
         ""},
        {"scrolling", [](SkillTreeWorld&, SkillTreeMenu& m) { m.onHandleUIAction(UIAction::ScrollDown); }, false,
         kCostPrompt},
        {"a failed check",
         [](SkillTreeWorld& tree, SkillTreeMenu& m) {
             // The point disappears after the first confirm has passed its check. The second
             // confirm must check again; relying on the first would spend a point the player no
             // longer has.
             tree.player().SkillPoint = 0;
             m.onHandleUIAction(UIAction::Confirm);
         },
         false, "需要 1 个技能点"},
        {"paging", [](SkillTreeWorld&, SkillTreeMenu& m) { m.onHandleUIAction(UIAction::PageDown); }, true,
         kCostPrompt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SkillTreeWorld tree;
        ASSERT_TRUE(tree.open());
        SkillTreeMenu& menu = tree.menu();
        menu.onHandleUIAction(UIAction::Confirm);
        ASSERT_TRUE(menu.confirmPending);
        row.act(tree, menu);
        EXPECT_EQ(menu.confirmPending, row.pending);
        EXPECT_EQ(menu.message, row.message);
        // The caption has to follow the flag and not the message: after scrolling the prompt is
        // still shown, but the button must not offer to confirm.
        if (!row.pending) {
            EXPECT_NE(menu.learnButton->caption.text, "确认花费 1 点");
        }
    }
    // After scrolling, the next Confirm asks again.
    SkillTreeWorld tree;
    ASSERT_TRUE(tree.open());
    SkillTreeMenu& menu = tree.menu();
    menu.onHandleUIAction(UIAction::Confirm);
    menu.onHandleUIAction(UIAction::ScrollDown);
    EXPECT_EQ(menu.learnButton->caption.text, "学习（1 点）");
    // Counts as a first confirm again, so it leaves the 3 points alone and sets the flag anew.
    menu.onHandleUIAction(UIAction::Confirm);
    EXPECT_TRUE(menu.confirmPending);
    EXPECT_EQ(tree.player().SkillPoint, SkillTreeWorld::kStartPoints);
}

// The second confirm looks at the world again before it pays. When input was disabled, the
// character changed or a script is running, it closes the window instead of learning.
TEST(SkillTreeLearnTest, NoPointIsSpentOnceTheWorldChanged)
{
    struct Row {
        const char* name;
        std::function<void(SkillTreeWorld&)> change;
    };
    const Row rows[] = {
        {"input disabled", [](SkillTreeWorld& tree) { tree.global().canInput = false; }},
        {"another character", [](SkillTreeWorld& tree) { tree.world.game().setCurrentPlayerIndex(1); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SkillTreeWorld tree;
        MenuController& menus = tree.world.controller();
        // The state window holds the focus; the magic window is shown.
        ASSERT_TRUE(menus.toggleMenu(MenuController::kMagicListId));
        ASSERT_TRUE(menus.toggleMenu(MenuController::kStateMenuId));
        // Places the focus outside the magic window on purpose. An ordinary close hands it to the
        // magic window, so finding it still on the state window afterwards shows that this close
        // left it alone.
        ASSERT_TRUE(menus.focusMenuElement(menus.stateMenu, tree.world.state()->slots.at(0).item));
        ASSERT_TRUE(tree.open());
        SkillTreeMenu& menu = tree.menu();
        menu.onHandleUIAction(UIAction::Confirm);
        ASSERT_TRUE(menu.confirmPending);
        row.change(tree);
        menu.onHandleUIAction(UIAction::Confirm);
        EXPECT_FALSE(menu.visible);
        EXPECT_EQ(tree.player().SkillPoint, SkillTreeWorld::kStartPoints);
        EXPECT_EQ(slotOf(tree, "sample-slash.ini"), nullptr);
        EXPECT_EQ(menus.controllerFocusElement(), menus.stateMenu) << "the focus is not given back";
    }

    // A script starting between the two confirmations.
    SkillTreeWorld tree;
    ASSERT_TRUE(tree.open());
    SkillTreeMenu& menu = tree.menu();
    menu.onHandleUIAction(UIAction::Confirm);
    // The second confirm is sent from inside the running script, not after it. duringScript also
    // expects that the script ran, so the test cannot pass with this confirm left out.
    tree.duringScript([&] { menu.onHandleUIAction(UIAction::Confirm); });
    EXPECT_FALSE(menu.visible);
    EXPECT_EQ(tree.player().SkillPoint, SkillTreeWorld::kStartPoints);
}

}  // namespace
