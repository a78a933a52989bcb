/*
 * Tests how MagicManager swaps the player's own magic list for a temporary one and back.
 * applyReplacement turns a list text and an owner into entries and a key, keeps the own list in
 * stashedPrimarySlots and fills activeSlots with the replacement; restoreReplacedMagics reverses
 * this. A replacement that gives way to another is stored in replacementLists under its key, so
 * its experience survives. Meanwhile learning, lookups and level changes work on the stashed list,
 * while the current bottom index is shared by both.
 */
#include "LearningFixture.h"

namespace MagicTest {
namespace {

class MagicReplacementTest : public LearningFixture {
public:
    void SetUp() override
    {
        LearningFixture::SetUp();
        // missing.ini, which a test below names, is not among these files, so loading it fails
        // there.
        for (const char* file : {"a.ini", "b.ini", "c.ini", "own.ini", "other.ini"})
            writeNamed(file, file);
    }
};

TEST_F(MagicReplacementTest, Entries)
{
    struct Case {
        std::string listText;
        std::vector<std::string> entries;
    };
    // An entry ends at an ASCII or full-width semicolon, its name at either kind of colon, and
    // white space around the name goes. The second text splits into four pieces, two of them
    // empty, which leaves two names. In ":5" nothing stands before the colon, so that entry drops
    // out. 无 alone means an empty list, but beside another entry it is an ordinary name.
    const std::vector<Case> cases = {
        {"a.ini：3；b.ini", {"a.ini", "b.ini"}},
        {" a.ini : 2 ;; \tb.ini\r\n;", {"a.ini", "b.ini"}},
        {":5;c.ini", {"c.ini"}},
        {"无", {}},
        {"无;a.ini", {"无", "a.ini"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MagicManager::replacementEntries(c.listText), c.entries) << c.listText;
}

TEST_F(MagicReplacementTest, TheExampleFillsTheBottomBar)
{
    startTalentWorld(false, false);
    MagicManager& magics = playerMagics();
    Builder(magics).active(0, magics.makeSlotMagic("own.ini", "test"));
    // The bottom bar begins at index 36, so the two entries land at 36 and 37. The key is the
    // owner, an underscore, the names joined by underscores and a closing ".ini"; the ":3" has no
    // part in it.
    magics.applyReplacement("a.ini：3；b.ini", "Hero_Shift");
    EXPECT_TRUE(magics.replacementActive);
    EXPECT_EQ(magics.replacementKey, "Hero_Shift_a.ini_b.ini.ini");
    EXPECT_EQ(magics.activeSlots.size(), 42u);
    EXPECT_EQ(magics.activeSlots[36].IniFile, "a.ini");
    EXPECT_EQ(magics.activeSlots[37].IniFile, "b.ini");
    EXPECT_EQ(magics.activeSlots[37].Level, 1);
    EXPECT_EQ(magics.activeSlots[37].HideCount, 1);
    EXPECT_TRUE(magics.activeSlots[0].isEmpty());
    EXPECT_EQ(magics.stashedPrimarySlots[0].IniFile, "own.ini");
    ASSERT_EQ(magics.replacementLists.count("Hero_Shift_a.ini_b.ini.ini"), 1u);
    EXPECT_EQ(player->attributeRefreshes, 1);
    EXPECT_EQ(menus->count("bottom"), 1);
    EXPECT_EQ(menus->count("magic"), 1);
}

TEST_F(MagicReplacementTest, KeysAndEmptyReplacements)
{
    MagicManager magics;
    magics.applyReplacement("", "Hero");
    EXPECT_FALSE(magics.replacementActive);

    // Unlike an empty text, 无 does set a key and gives a list without magics. With no names to
    // join, the key shrinks to "Hero_.ini".
    magics.applyReplacement("无", "Hero");
    EXPECT_EQ(magics.replacementKey, "Hero_.ini");
    for (const MagicSlot& slot : magics.activeSlots)
        EXPECT_TRUE(slot.isEmpty());
    magics.restoreReplacedMagics();

    // Without an owner the list text is the key.
    magics.applyReplacement("a.ini;b.ini", "");
    EXPECT_EQ(magics.replacementKey, "a.ini;b.ini");
}

TEST_F(MagicReplacementTest, SurplusEntriesDropAndFailuresKeepTheirPlace)
{
    startTalentWorld(false, false);
    world->manager->global()->magicLayout = MagicSlotLayout{0, 1, 2, 3, 4, 1000, -1, -1};
    MagicManager magics;
    ASSERT_EQ(magics.slotCount(), 5);
    // Six entries meet four usable slots. The bottom slots 2 and 3 fill first, then 0 and 1: a.ini
    // takes 2, missing.ini leaves 3 empty, b.ini takes 0 and c.ini 1. The last two entries are
    // dropped without a log line.
    const std::string listText = "a.ini;missing.ini;b.ini;c.ini;own.ini;other.ini";
    const std::string log = capturedLog([&] { magics.applyReplacement(listText, "X"); });
    EXPECT_EQ(managerLines(log),
              std::vector<std::string>{"MagicManager: skip unavailable Magic missing.ini from replacement list"});
    EXPECT_EQ(magics.activeSlots[2].IniFile, "a.ini");
    EXPECT_TRUE(magics.activeSlots[3].isEmpty());
    EXPECT_EQ(magics.activeSlots[0].IniFile, "b.ini");
    EXPECT_EQ(magics.activeSlots[1].IniFile, "c.ini");
    EXPECT_TRUE(magics.activeSlots[4].isEmpty());  // never the practice slot
    EXPECT_EQ(MagicManager::indexOfFile(magics.activeSlots, "own.ini"), -1);
}

TEST_F(MagicReplacementTest, StateIsKeptPerReplacement)
{
    MagicManager magics;
    magics.applyReplacement("a.ini", "P");
    magics.activeSlots[36].Exp = 50;
    // The same replacement again keeps running with its state.
    magics.applyReplacement("a.ini", "P");
    EXPECT_EQ(magics.replacementKey, "P_a.ini.ini");
    EXPECT_EQ(magics.activeSlots[36].Exp, 50);

    // Another one stores the running one first.
    magics.applyReplacement("b.ini", "P");
    EXPECT_EQ(magics.replacementKey, "P_b.ini.ini");
    EXPECT_EQ(magics.replacementLists.at("P_a.ini.ini")[36].Exp, 50);
    EXPECT_EQ(magics.activeSlots[36].IniFile, "b.ini");
    EXPECT_EQ(magics.stashedPrimarySlots[36].IniFile, "");  // the own list, not the first replacement
    magics.activeSlots[36].Exp = 9;

    // Coming back to the first key brings its stored list with Exp 50, and the second list is
    // stored with its 9 on the way out.
    magics.applyReplacement("a.ini", "P");
    EXPECT_EQ(magics.activeSlots[36].Exp, 50);
    EXPECT_EQ(magics.replacementLists.at("P_b.ini.ini")[36].Exp, 9);
}

TEST_F(MagicReplacementTest, TheCurrentBottomIndexCarriesOver)
{
    MagicManager magics;
    Builder build(magics);
    build.active(37, magics.makeSlotMagic("own.ini", "test"));
    // The selection is an index, not a magic: 37 means own.ini now and b.ini once the replacement
    // is in place.
    magics.selectBottomMagic(37);
    magics.applyReplacement("a.ini;b.ini", "P");
    EXPECT_EQ(magics.currentMagicDefinition(), magics.activeSlots[37].magic);
    EXPECT_EQ(magics.activeSlots[37].IniFile, "b.ini");

    // Meanwhile lookups, learning and levels use the own list.
    EXPECT_EQ(magics.findSlotByFile("own.ini"), &magics.stashedPrimarySlots[37]);
    EXPECT_EQ(magics.findSlotByFile("b.ini"), nullptr);
    EXPECT_EQ(magics.learnMagic("c.ini", false, false, false), &magics.stashedPrimarySlots[0]);
    magics.setMagicLevel("own.ini", 4);
    EXPECT_EQ(magics.stashedPrimarySlots[37].Level, 4);

    // The magic at the same bottom index of the own list becomes current.
    magics.selectBottomMagic(36);
    magics.restoreReplacedMagics();
    EXPECT_FALSE(magics.replacementActive);
    EXPECT_TRUE(magics.replacementKey.empty());
    EXPECT_TRUE(magics.stashedPrimarySlots.empty());
    EXPECT_EQ(magics.activeSlots[37].IniFile, "own.ini");
    EXPECT_EQ(magics.activeSlots[0].IniFile, "c.ini");
    EXPECT_EQ(magics.currentMagicDefinition(), nullptr);  // own slot 36 is empty
    magics.applyReplacement("a.ini;b.ini", "P");
    magics.selectBottomMagic(37);
    magics.restoreReplacedMagics();
    EXPECT_EQ(magics.currentMagicDefinition(), magics.activeSlots[37].magic);
    // Restoring with none active does nothing.
    magics.restoreReplacedMagics();
    EXPECT_EQ(magics.activeSlots[37].IniFile, "own.ini");
}

TEST_F(MagicReplacementTest, AKeyIsKeptInTheFormTheListFileGivesBack)
{
    MagicManager magics;
    // The blank before the owner is trimmed, but the one after it now stands inside the key and
    // stays. Further down, a semicolon ends the key: "Hero ;x" is cut to "Hero " and then trimmed
    // to "Hero".
    magics.applyReplacement("a.ini", " Hero ");
    EXPECT_EQ(magics.replacementKey, "Hero _a.ini.ini");
    magics.restoreReplacedMagics();
    magics.applyReplacement("b.ini", "Hero ;x");
    EXPECT_EQ(magics.replacementKey, "Hero");
}

}  // namespace
}  // namespace MagicTest
