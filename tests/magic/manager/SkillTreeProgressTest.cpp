// The skill tree of the played character: which nodes unlock from the magic
// lists, why an upgrade is refused, what an upgrade does to the lists and
// the player, and where the tree file comes from.
#include "LearningFixture.h"

#include "../../player/skilltree/SkillTreeTexts.h"
#include "SampleSkillProgress.h"
#include "SampleSkillTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace Texts = SkillTreeTexts;

// Each test starts with the tree switched on, a player at level 1 and five points to spend. Tests
// arrange magics with learned(), write and load a tree with loadTree(), and read the outcome
// through node() or unlockedFlags(). Reading goes through skillTree(), which brings levels and
// unlock flags up to date, so a change to the player or the lists shows without a reload.
class SkillTreeProgressTest : public MagicTest::LearningFixture {
public:
    // The path used when no tree files are assigned to player indexes, that is, while
    // skillTreeHasFiles is false.
    static constexpr const char* kTreeFile = "ini/other/skilltree.json";

    void SetUp() override
    {
        LearningFixture::SetUp();
        startTalentWorld(false, false);
        world->manager->global()->skillTreeEnabled = true;
        player->Level = 1;
        player->SkillPoint = 5;
    }

    // Writes the default tree file and loads it for the player's index.
    void loadTree(const std::string& text)
    {
        writePack(kTreeFile, text);
        // The assertion leaves this helper but not the calling test, which goes on with whatever
        // tree is there.
        ASSERT_TRUE(playerMagics().reloadSkillTree(0));
    }

    // The reference points into the manager's own tree, so it should be used at once and not kept
    // across a reload.
    const SkillTreeNode& node(const std::string& id)
    {
        for (const SkillTreeNode& each : playerMagics().skillTree().nodes) {
            if (each.id == id)
                return each;
        }
        ADD_FAILURE() << "no node " << id;
        // A function that returns a value cannot use a fatal assertion, so the failure is recorded
        // and an empty node returned. It is static because the caller receives a reference that
        // must outlive the call.
        static const SkillTreeNode none;
        return none;
    }

    // Copies the flags in the order of the file, with one call to skillTree() for the whole list.
    std::vector<bool> unlockedFlags()
    {
        std::vector<bool> flags;
        for (const SkillTreeNode& each : playerMagics().skillTree().nodes)
            flags.push_back(each.unlocked);
        return flags;
    }

    // The node's magic "magic/<id>.ini" in a slot of the active list.
    MagicSlot& learned(std::size_t index, const std::string& id, std::int32_t level,
                       std::initializer_list<std::int32_t> levelupExp = {})
    {
        // A node finds its magic by this path, so the id has to match the one given to
        // Texts::node. The thresholds count from level 1: in {10, 40, 90} the 40 belongs to level
        // 2. Using an occupied index replaces what was there.
        return Builder(playerMagics()).active(index, definition("magic/" + id + ".ini", id, levelupExp), level);
    }
};

// ---- Unlocking ----

TEST_F(SkillTreeProgressTest, UnlockingRules)
{
    struct Case {
        const char* name;
        std::string extra;  // members of the node "t"
        std::int32_t playerLevel;
        bool unlocked;
    };
    // "p1" (level 2) and "p2" (level 1) list "t" as their child; "g" in the
    // same group is at level 3, so the group total is 6.
    const Case cases[] = {
        {"parents give 3 of 3", "\"RequiredPoints\":3", 1, true},
        {"parents give 3 of 4", "\"RequiredPoints\":4", 1, false},
        {"player level reached", "\"RequiredLevel\":7", 7, true},
        {"player level short", "\"RequiredLevel\":7", 6, false},
        {"group total reached", "\"RequiredTotalPoints\":6", 1, true},
        {"group total short", "\"RequiredTotalPoints\":7", 1, false},
        {"a required unlocked node", "\"RequiredSkillIds\":[\"p1\"]", 1, true},
        {"a required locked node", "\"RequiredSkillIds\":[\"locked\"]", 1, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The same manager serves every row, so the magics of the row before have to go first.
        playerMagics().clearAllMagic();
        player->Level = row.playerLevel;
        learned(1, "p1", 2);
        learned(2, "p2", 1);
        learned(3, "g", 3);
        // Points come from the levels of the parents, here 2 + 1 = 3, which meets 3 but not 4. The
        // group total adds "g" as well: 2 + 1 + 3 = 6. Loading anew for each row matters because a
        // flag once set would otherwise stay set. "locked" asks for level 99, which no row
        // reaches.
        loadTree(Texts::tree({Texts::group(
            1, {Texts::node("p1", "\"ChildIds\":[\"t\"]"), Texts::node("p2", "\"ChildIds\":[\"t\"]"),
                Texts::node("g"), Texts::node("locked", "\"RequiredLevel\":99"), Texts::node("t", row.extra)})}));
        EXPECT_EQ(node("t").unlocked, row.unlocked);
        EXPECT_EQ(node("p1").currentLevel, 2);
        // Unlocking is not learning: "t" has no magic in a list, so its level stays 0 in the rows
        // that unlock it too.
        EXPECT_EQ(node("t").currentLevel, 0);
    }
}

TEST_F(SkillTreeProgressTest, LearnedNodesUnlockThemselvesAndHiddenSlotsCount)
{
    learned(1, "own", 4);
    // The third argument is the index to return to, the fourth the level. A hidden magic counts
    // like a visible one, so "veiled" shows level 3.
    Builder(playerMagics()).hidden(0, definition("magic/veiled.ini"), 2, 3);
    // The player is at level 1, far below 50, so a node can open here only because its magic is
    // learned. "other" has no magic and stays shut.
    loadTree(Texts::tree({Texts::group(1, {Texts::node("own", "\"RequiredLevel\":50"),
                                           Texts::node("veiled", "\"RequiredLevel\":50"),
                                           Texts::node("other", "\"RequiredLevel\":50")})}));
    EXPECT_TRUE(node("own").unlocked);
    EXPECT_EQ(node("veiled").currentLevel, 3);
    EXPECT_TRUE(node("veiled").unlocked);
    EXPECT_FALSE(node("other").unlocked);
}

TEST_F(SkillTreeProgressTest, RequirementChainsUnlockInOneOrTwoPasses)
{
    learned(1, "a", 1);
    const std::string a = Texts::node("a");
    const std::string b = Texts::node("b", "\"RequiredSkillIds\":[\"a\"],\"RequiredLevel\":2");
    const std::string c = Texts::node("c", "\"RequiredSkillIds\":[\"b\"],\"RequiredLevel\":2");
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "C, B, A" : "A, B, C");
        // The level goes back to 1 for the second order, and the load that follows clears the
        // flags set by the first.
        player->Level = 1;
        loadTree(Texts::tree({Texts::group(1, reversed ? std::vector<std::string>{c, b, a}
                                                       : std::vector<std::string>{a, b, c})}));
        EXPECT_FALSE(node("b").unlocked);
        // Once the level allows them, both unlock in the passes of one refresh.
        player->Level = 2;
        // Listed A, B, C, one pass opens "b" and then "c". Listed C, B, A, the first pass meets
        // "c" while "b" is still locked, opens "b", and needs a second pass for "c".
        EXPECT_TRUE(node("b").unlocked);
        EXPECT_TRUE(node("c").unlocked);
    }
}

TEST_F(SkillTreeProgressTest, CyclesStayLockedAndTheRefreshEnds)
{
    // "self" could draw points only from itself, and at level 0 that is 0 of the 1 it needs. "x"
    // and "y" each wait for the other. "free" has no requirement, which shows that the cycles do
    // not hold up the rest of the tree.
    loadTree(Texts::tree({Texts::group(
        1, {Texts::node("self", "\"ChildIds\":[\"self\"],\"RequiredPoints\":1"),
            Texts::node("x", "\"RequiredSkillIds\":[\"y\"]"), Texts::node("y", "\"RequiredSkillIds\":[\"x\"]"),
            Texts::node("free")})}));
    EXPECT_EQ(unlockedFlags(), (std::vector<bool>{false, false, false, true}));
}

TEST_F(SkillTreeProgressTest, ALongChainInReverseOrderUnlocksCompletely)
{
    // n511 requires n510, ..., n1 requires n0; listed from n511 down, each
    // pass unlocks exactly one more node.
    constexpr int kCount = 512;
    std::vector<std::string> nodes;
    for (int i = kCount - 1; i >= 0; --i) {
        const std::string id = "n" + std::to_string(i);
        nodes.push_back(i == 0 ? Texts::node(id)
                               : Texts::node(id, "\"RequiredSkillIds\":[\"n" + std::to_string(i - 1) + "\"]"));
    }
    learned(1, "n0", 1);
    loadTree(Texts::tree({Texts::group(1, nodes)}));
    // With 512 nodes in reverse order, n0 opens in the first pass and n511 in the last. A small
    // fixed limit on passes would leave the nodes at the front of the list locked.
    const std::vector<bool> flags = unlockedFlags();
    ASSERT_EQ(flags.size(), static_cast<std::size_t>(kCount));
    EXPECT_EQ(std::count(flags.begin(), flags.end(), true), kCount);
}

TEST_F(SkillTreeProgressTest, UnlockedFlagsOnlyGrowUntilTheNextLoad)
{
    learned(1, "a", 1);
    // At player level 1 node "a" misses its required level 9 and opens only because it is learned;
    // "b" then follows from "a".
    const std::string text =
        Texts::tree({Texts::group(1, {Texts::node("a", "\"RequiredLevel\":9"),
                                      Texts::node("b", "\"RequiredSkillIds\":[\"a\"],\"RequiredLevel\":1")})});
    loadTree(text);
    // Reading here, before the magic is removed, makes sure that both flags are set and have
    // something to keep.
    EXPECT_TRUE(node("b").unlocked);

    playerMagics().removeMagic("magic/a.ini");
    EXPECT_EQ(node("a").currentLevel, 0);
    EXPECT_TRUE(node("a").unlocked) << "removing the magic keeps its node unlocked";
    EXPECT_TRUE(node("b").unlocked);

    // The text is the same, but "a" is no longer learned and its level requirement counts again,
    // which shuts "b" as well.
    loadTree(text);
    EXPECT_FALSE(node("a").unlocked) << "a new load starts over";
    EXPECT_FALSE(node("b").unlocked);
}

// ---- Refusals ----

TEST_F(SkillTreeProgressTest, RefusalsInOrder)
{
    struct Case {
        const char* name;
        std::function<void(SkillTreeProgressTest&)> arrange;
        const char* id;
        std::string expected;
    };
    // "open" is unlocked and unlearned, "up" learned at level 2 of 3 with a
    // threshold of 50 for its level 2.
    const Case cases[] = {
        {"no tree enabled", [](SkillTreeProgressTest& t) { t.world->manager->global()->skillTreeEnabled = false; },
         "open", "当前角色没有技能树"},
        {"an unknown id", [](SkillTreeProgressTest&) {}, "nothing", "技能节点不存在"},
        {"an id differing in case", [](SkillTreeProgressTest&) {}, "OPEN", "技能节点不存在"},
        {"no points, locked node", [](SkillTreeProgressTest& t) { t.player->SkillPoint = 0; }, "locked",
         "需要 1 个技能点"},
        {"negative points", [](SkillTreeProgressTest& t) { t.player->SkillPoint = -2; }, "up", "需要 1 个技能点"},
        {"locked", [](SkillTreeProgressTest&) {}, "locked", "尚未达到角色等级、分支投入或前置解锁条件"},
        {"at the node's maximum", [](SkillTreeProgressTest& t) { t.learned(1, "up", 3, {50, 50, 50}); }, "up",
         "技能已达到最高等级"},
        {"at the magic's level limit",
         [](SkillTreeProgressTest& t) { t.learned(1, "up", 2, {50, 50}).magic->levelLimit = 2; }, "up",
         "武功资源已达到最高等级"},
        {"no threshold for the level", [](SkillTreeProgressTest& t) { t.learned(1, "up", 2, {50}); }, "up",
         "武功缺少本级升级经验门槛"},
        {"a required node unlearned", [](SkillTreeProgressTest&) {}, "needs", "需要先学会前置技能"},
        {"a full list",
         [](SkillTreeProgressTest& t) {
             // Fills each free slot from the store to the end of the bottom bar and passes over
             // the practice index, which does not count as room for a new magic. "open" is
             // unlearned and would need a slot.
             MagicManager& magics = t.playerMagics();
             for (std::int32_t i = magics.storeIndexBegin(); i <= magics.bottomIndexEnd(); ++i) {
                 if (magics.activeSlots[static_cast<std::size_t>(i)].isEmpty() && !magics.isXiuLianIndex(i))
                     t.learned(static_cast<std::size_t>(i), "fill" + std::to_string(i), 1);
             }
         },
         "open", "武功栏已满"},
        {"a learned node", [](SkillTreeProgressTest&) {}, "up", ""},
        {"an unlearned node", [](SkillTreeProgressTest&) {}, "open", ""},
    };
    // "needs" requires "open", which is unlocked but not learned. That is enough to unlock
    // "needs", yet its upgrade is refused until "open" has been learned.
    const std::string text = Texts::tree({Texts::group(
        1, {Texts::node("open"), Texts::node("up", "\"MaxLevel\":3"), Texts::node("locked", "\"RequiredLevel\":9"),
            Texts::node("needs", "\"RequiredSkillIds\":[\"open\"]")})});
    writePack(kTreeFile, text);
    // The last row really learns "open", so its magic file has to exist.
    writeNamed("magic/open.ini", "Open");
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        playerMagics().clearAllMagic();
        // The first row switches the tree off, and a reload in that state would give an empty
        // tree, so the switch is set again before loading.
        world->manager->global()->skillTreeEnabled = true;
        player->SkillPoint = 1;
        learned(1, "up", 2, {50, 50});
        ASSERT_TRUE(playerMagics().reloadSkillTree(0));
        // Runs after the load, so the first row switches off a tree that is already loaded; the
        // refusal shows that the switch is read when the question is asked.
        row.arrange(*this);
        // Taken after the arrangement, which may itself set the points to 0 or -2.
        const std::int32_t points = player->SkillPoint;
        EXPECT_EQ(playerMagics().skillNodeUpgradeError(row.id), row.expected);
        // The old text shows that a successful upgrade clears the error and does not leave it
        // untouched. The upgrade must give the same answer as the query above.
        std::string error = "stale";
        EXPECT_EQ(playerMagics().upgradeSkillNode(row.id, &error), row.expected.empty());
        EXPECT_EQ(error, row.expected);
        EXPECT_EQ(player->SkillPoint, points - (row.expected.empty() ? 1 : 0)) << "a refusal spends nothing";
    }
}

TEST_F(SkillTreeProgressTest, WithoutAGameOrPlayerThereIsNoTree)
{
    MagicManager loose;
    world.reset();
    EXPECT_EQ(loose.skillNodeUpgradeError("a"), "当前角色没有技能树");
    // Having no tree is a valid state and not a failed load, so the result is true.
    EXPECT_TRUE(loose.reloadSkillTree(0));
    EXPECT_TRUE(loose.skillTree().nodes.empty());
}

// ---- Upgrading ----

TEST_F(SkillTreeProgressTest, UpgradingALearnedNodeRaisesExactlyOneLevel)
{
    MagicSlot& slot = learned(1, "up", 2, {10, 40, 90});
    // The experience falls from 500 to 40, the second threshold, because the level came from 2.
    // Keeping 500 would leave more than the 90 that level 3 asks for.
    slot.Exp = 500;  // more than every threshold: still one level only
    loadTree(Texts::tree({Texts::group(1, {Texts::node("up")})}));
    // Loading may have caused calls of its own; clearing the records here leaves those of the
    // upgrade.
    menus->forget();
    player->attributeRefreshes = 0;
    std::string error = "stale";
    ASSERT_TRUE(playerMagics().upgradeSkillNode("up", &error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(slot.Level, 3);
    EXPECT_EQ(slot.Exp, 40) << "the threshold of the level it came from";
    EXPECT_EQ(player->SkillPoint, 4);
    EXPECT_EQ(player->attributeRefreshes, 1);
    EXPECT_EQ(menus->count("magic"), 1);
    EXPECT_EQ(menus->count("bottom"), 1);
    EXPECT_TRUE(menus->messages.empty()) << "no level-up notice";
    EXPECT_EQ(node("up").currentLevel, 3);
}

TEST_F(SkillTreeProgressTest, UpgradingAHiddenSlotRaisesIt)
{
    // The magic remembers index 3. The upgrade raises it from 1 to 2 where it is, and index 3
    // stays empty: spending a point does not show a hidden magic.
    MagicSlot& slot = Builder(playerMagics()).hidden(0, definition("magic/veiled.ini", "V", {5, 5}), 3, 1);
    loadTree(Texts::tree({Texts::group(1, {Texts::node("veiled")})}));
    ASSERT_TRUE(playerMagics().upgradeSkillNode("veiled"));
    EXPECT_EQ(slot.Level, 2);
    EXPECT_TRUE(playerMagics().activeSlots[3].isEmpty());
}

TEST_F(SkillTreeProgressTest, UpgradingInATalentSlotGivesTheTalentBonus)
{
    // This sets up another world after the one from SetUp, so the switch and the points have to be
    // set again.
    startTalentWorld(true, true);
    world->manager->global()->skillTreeEnabled = true;
    player->SkillPoint = 1;
    auto magic = definition("magic/gift.ini", "G", {5, 5});
    // The upgrade goes from level 1 to 2, so the 7 of the level reached is what the player gains.
    magic->levels[2].JumpRadius = 7;
    Builder(playerMagics()).active(415, magic, 1);
    const std::int32_t before = player->JumpRadius;
    loadTree(Texts::tree({Texts::group(1, {Texts::node("gift")})}));
    ASSERT_TRUE(playerMagics().upgradeSkillNode("gift"));
    EXPECT_EQ(player->JumpRadius, before + 7);
}

TEST_F(SkillTreeProgressTest, UpgradingAnUnlearnedNodeLearnsIt)
{
    writeNamed("magic/fresh.ini", "Fresh");
    learned(0, "other", 1);
    // Asks the manager for the free index before the upgrade, so the test holds wherever the
    // search begins. Index 0 is already taken by "other".
    const std::int32_t first = playerMagics().findFreeSlotIndex(false);
    loadTree(Texts::tree({Texts::group(1, {Texts::node("fresh")})}));
    ASSERT_TRUE(playerMagics().upgradeSkillNode("fresh"));
    const MagicSlot& slot = playerMagics().activeSlots[static_cast<std::size_t>(first)];
    EXPECT_EQ(slot.IniFile, "magic/fresh.ini");
    EXPECT_EQ(slot.Level, 1);
    EXPECT_EQ(player->SkillPoint, 4);
    EXPECT_TRUE(menus->messages.empty()) << "no learning notice";
    EXPECT_EQ(node("fresh").currentLevel, 1);
}

TEST_F(SkillTreeProgressTest, AFailedLearningSpendsNoPoint)
{
    // The node's magic file is not in the pack.
    loadTree(Texts::tree({Texts::group(1, {Texts::node("absent")})}));
    // The node is unlocked and a slot is free, so the refusal comes from the learning step itself.
    // The point must be spent after that step succeeds, or it would be lost here.
    std::string error;
    capturedLog([&] { EXPECT_FALSE(playerMagics().upgradeSkillNode("absent", &error)); });
    EXPECT_EQ(error, "武功资源无法读取或武功栏已满");
    EXPECT_EQ(player->SkillPoint, 5);
}

// ---- Loading ----

TEST_F(SkillTreeProgressTest, DisabledOrUnassignedGivesNoTree)
{
    // Both files exist, so an empty tree below comes from the settings and not from a missing
    // file.
    writePack(kTreeFile, Texts::tree({Texts::group(1, {Texts::node("a")})}));
    writePack("ini/other/tree7.json", Texts::tree({Texts::group(1, {Texts::node("seven")})}));
    Global& global = *world->manager->global();

    global.skillTreeEnabled = false;
    EXPECT_TRUE(playerMagics().reloadSkillTree(0));
    EXPECT_TRUE(playerMagics().skillTree().nodes.empty());

    global.skillTreeEnabled = true;
    global.skillTreeHasFiles = true;
    // Once files are assigned by index, an index without one has no tree: index 0 does not fall
    // back to the default file. The tree still counts as enabled, so asking for a node reports an
    // unknown node and not a character without a tree.
    global.skillTreeFiles = {{7, "ini/other/tree7.json"}};
    std::string error = "stale";
    EXPECT_TRUE(playerMagics().reloadSkillTree(0, &error));
    EXPECT_EQ(error, "");
    EXPECT_TRUE(playerMagics().skillTree().nodes.empty());
    for (const char* id : {"a", "seven", ""})
        EXPECT_EQ(playerMagics().skillNodeUpgradeError(id), "技能节点不存在") << id;

    EXPECT_TRUE(playerMagics().reloadSkillTree(7));
    EXPECT_EQ(node("seven").id, "seven");
}

TEST_F(SkillTreeProgressTest, UnreadableAndInvalidTreeFiles)
{
    // Loads a tree that must fail and returns the one log line, or the number of lines when it is
    // not one, so that a comparison with the expected text fails readably. The result starts as
    // true, so a call that never ran could not pass.
    const auto failedLoad = [&](std::string* error) {
        bool result = true;
        const std::string log = capturedLog([&] { result = playerMagics().reloadSkillTree(0, error); });
        EXPECT_FALSE(result);
        EXPECT_TRUE(playerMagics().skillTree().nodes.empty());
        const std::vector<std::string> lines = managerLines(log);
        return lines.size() == 1 ? lines[0] : std::string("lines: ") + std::to_string(lines.size());
    };
    std::string error;
    // No tree file has been written yet.
    EXPECT_EQ(failedLoad(&error), "MagicManager: 技能树文件无法读取：ini/other/skilltree.json");
    EXPECT_EQ(error, "技能树文件无法读取：ini/other/skilltree.json");

    // Only the active pack counts: a dependency's tree is not this game's.
    dir.writeFile("assets/base/ini/other/skilltree.json", Texts::tree({Texts::group(1, {Texts::node("a")})}));
    File::setDependencyRoots({(dir / "assets/base").string() + "/"});
    EXPECT_EQ(failedLoad(&error), "MagicManager: 技能树文件无法读取：ini/other/skilltree.json");

    // An empty file is reported as unreadable, not as a format error.
    writePack(kTreeFile, "");
    EXPECT_EQ(failedLoad(&error), "MagicManager: 技能树文件无法读取：ini/other/skilltree.json");

    const std::string small = Texts::tree({Texts::group(1, {Texts::node("a")})});
    // The size limit is inclusive: a text padded to 1048576 still loads and one larger by 1 is
    // refused. The content is the same small tree both times, so size alone decides.
    writePack(kTreeFile, Texts::paddedTo(small, 1048577));
    EXPECT_EQ(failedLoad(&error), "MagicManager: 技能树文件无法读取：ini/other/skilltree.json");
    writePack(kTreeFile, Texts::paddedTo(small, 1048576));
    EXPECT_TRUE(playerMagics().reloadSkillTree(0));
    EXPECT_EQ(playerMagics().skillTree().nodes.size(), 1u);

    // The load just before left one node in the manager, so the empty tree that failedLoad checks
    // also shows that a failure drops the previous tree.
    writePack(kTreeFile, "{\"Groups\":[");
    const std::string line = failedLoad(&error);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(line, "MagicManager: " + error) << "the reader's own text";
    EXPECT_EQ(error.find("技能树文件无法读取"), std::string::npos);
}

TEST_F(SkillTreeProgressTest, EachListLoadReloadsTheTreeOfItsIndex)
{
    Global& global = *world->manager->global();
    global.skillTreeHasFiles = true;
    global.skillTreeFiles = {{0, "ini/other/tree0.json"}, {1, "ini/other/tree1.json"}};
    writePack("ini/other/tree0.json", Texts::tree({Texts::group(1, {Texts::node("zero")})}));
    writePack("ini/other/tree1.json", Texts::tree({Texts::group(1, {Texts::node("one")})}));

    ASSERT_TRUE(playerMagics().loadList(1));
    EXPECT_EQ(node("one").id, "one");
    ASSERT_TRUE(playerMagics().loadList(0));
    EXPECT_EQ(node("zero").id, "zero");

    // A broken tree is logged, and the list still loads.
    writePack("ini/other/tree0.json", "not json");
    std::string error = "stale";
    std::string log = capturedLog([&] { EXPECT_TRUE(playerMagics().loadList(0, &error)); });
    // The list load reports its own outcome, so the tree's failure reaches the log but not this
    // string.
    EXPECT_EQ(error, "");
    EXPECT_EQ(managerLines(log).size(), 1u);
    EXPECT_TRUE(playerMagics().skillTree().nodes.empty());

    // The next list load looks the path up again, so a changed assignment takes effect without
    // further calls.
    global.skillTreeFiles[0] = "ini/other/missing.json";
    log = capturedLog([&] { EXPECT_TRUE(playerMagics().loadList(0)); });
    EXPECT_EQ(managerLines(log), (std::vector<std::string>{"MagicManager: 技能树文件无法读取：ini/other/missing.json"}));
}

// ---- The sample pack ----

TEST_F(SkillTreeProgressTest, TheSamplePackTreeCanBeUpgradedInANewGame)
{
    writePack(kTreeFile, SampleGen::sampleSkillTreeText());
    for (const SampleGen::SampleTextFile& file : SampleGen::sampleSkillProgressFiles())
        writePack(file.path, file.text);
    Global& global = *world->manager->global();
    // Switched off first, so the true below can only come from the settings that
    // loadLayoutSettings reads. No files are assigned there, and the tree therefore comes from the
    // default path.
    global.skillTreeEnabled = false;
    global.loadLayoutSettings();
    EXPECT_TRUE(global.skillTreeEnabled);
    EXPECT_FALSE(global.skillTreeHasFiles);
    // The slots are set up after the layout settings are loaded and before the list goes into
    // them.
    playerMagics().initializeSlots();

    // A new game: no list file yet, one point to spend.
    player->SkillPoint = 2;
    std::string log = capturedLog([&] { ASSERT_TRUE(playerMagics().loadList(0)); });
    EXPECT_TRUE(managerLines(log).empty()) << log;
    ASSERT_EQ(playerMagics().skillTree().nodes.size(), 3u);
    EXPECT_EQ(playerMagics().skillNodeUpgradeError("thrust"), "尚未达到角色等级、分支投入或前置解锁条件");

    // The first upgrade learns "slash" at level 1 and the second raises it to 2, which uses up
    // both points. The log must not mention "Magic", so the sample's magic file has to load
    // without complaint.
    log = capturedLog([&] {
        EXPECT_TRUE(playerMagics().upgradeSkillNode("slash"));
        EXPECT_TRUE(playerMagics().upgradeSkillNode("slash"));
    });
    EXPECT_EQ(log.find("Magic"), std::string::npos) << log;
    EXPECT_EQ(node("slash").currentLevel, 2);
    EXPECT_EQ(player->SkillPoint, 0);
}

}  // namespace
