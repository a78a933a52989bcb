/*
 * Checks how MagicManager saves its slots to an INI file in the save folder and loads them again.
 * Saving turns slot indexes into section numbers one higher, places hidden slots above a
 * configurable start, and puts the current bottom magic in a head section, with replacement lists
 * in sections of their own. Loading goes the other way, clamping values and skipping entries it
 * cannot use, and a file it rejects must leave the live slots as they were. Most tests fill a
 * manager through Builder or hand-write a list, then compare bytes or slots.
 */
#include "LearningFixture.h"

#include "platform/files/writing/AtomicReplace.h"
#include "world/global/Global.h"

#include <climits>

namespace MagicTest {
namespace {

class MagicListFileTest : public LearningFixture {
public:
    // The base sets up the folders, so it has to run before the files are written. These four
    // names can then be loaded in each test, while a name such as missing.ini cannot.
    void SetUp() override
    {
        LearningFixture::SetUp();
        for (const char* file : {"a.ini", "b.ini", "c.ini", "own.ini"})
            writeNamed(file, file);
    }
    // The hook is shared by the whole process, so a test that makes replacing fail would otherwise
    // pass that failure on to later tests.
    void TearDown() override
    {
        setAtomicReplaceHookForTesting({});
        LearningFixture::TearDown();
    }

    // Writes the player's list file "game/magic0.ini" of the save folder.
    void writeList(std::string_view text) const { writeSave("game/magic0.ini", text); }
    // The default name is the file that saveList(0) writes; pass a name to read the list of
    // another number.
    std::string readList(std::string_view name = "magic0.ini") const { return readSave("game/" + std::string(name)); }

    // A manager with one slot, to see that a failed load leaves it alone.
    static void holdOne(MagicManager& magics) { Builder(magics).active(5, Builder::definition("kept.ini")); }
};

// The keys come out in alphabetical order with CRLF line ends and a blank line after the section.
// The parameters do not follow that order: level and exp come first, then the hide values.
std::string slotSection(std::string_view name, std::string_view file, int level, int exp, int hideCount, int lastIndex)
{
    return "[" + std::string(name) + "]\r\nexp=" + std::to_string(exp) + "\r\nhidecount=" + std::to_string(hideCount) +
           "\r\ninifile=" + std::string(file) + "\r\nlastindexwhenhide=" + std::to_string(lastIndex) +
           "\r\nlevel=" + std::to_string(level) + "\r\n\r\n";
}

// ---- Writing ----

TEST_F(MagicListFileTest, TheWrittenFileByteForByte)
{
    MagicManager magics;
    Builder build(magics);
    // The two numbers are level 2 and experience 5; the calls without them expect level 1 and
    // experience 0 in the file.
    build.active(0, "a.ini", 2, 5);
    build.active(36, "own.ini");
    build.active(3, "broken.ini", 11);  // not usable: not written
    build.hidden(0, Builder::definition("b.ini"), 4);
    build.replacement("K1", 36, Builder::definition("c.ini"));
    build.replacement("K2", 36, Builder::definition("a.ini"));
    // K2 runs: its live state (experience 7, current) is what counts.
    build.activateReplacement("K2");
    // With K2 running, this changes the live slot of the replacement, not the player's own list.
    // So section 37 still names own.ini, while the experience of 7 lands in replacementlist2:37.
    build.active(36, "a.ini", 1, 7);
    magics.selectBottomMagic(36);
    ASSERT_TRUE(magics.saveList(0));

    // Sections are sorted as text, which puts 1001 before 37. The count of 2 covers the visible
    // slots of the own list, without the hidden one, and the head names own.ini although a
    // replacement is running.
    const std::string expected = slotSection("1", "a.ini", 2, 5, 1, 0) + slotSection("1001", "b.ini", 1, 0, 0, 4) +
                                 slotSection("37", "own.ini", 1, 0, 1, 0) +
                                 "[head]\r\ncount=2\r\ncurrentusemagicfile=own.ini\r\ncurrentusemagicindex=37\r\n\r\n"
                                 "[replacementlist1]\r\nkey=K1\r\n\r\n" +
                                 slotSection("replacementlist1:37", "c.ini", 1, 0, 1, 0) +
                                 "[replacementlist2]\r\nkey=K2\r\n\r\n" +
                                 slotSection("replacementlist2:37", "a.ini", 1, 7, 1, 0);
    EXPECT_EQ(readList(), expected);
}

TEST_F(MagicListFileTest, FileNamesAndAFailedWrite)
{
    MagicManager magics;
    // Number -1 gives a file name without a number. An empty manager still writes a full head
    // section.
    ASSERT_TRUE(magics.saveList(-1));
    EXPECT_EQ(readList("magic.ini"), "[head]\r\ncount=0\r\ncurrentusemagicfile=\r\ncurrentusemagicindex=0\r\n\r\n");
    ASSERT_TRUE(magics.saveList(3));
    EXPECT_TRUE(saveExists("game/magic3.ini"));

    Builder(magics).active(0, "a.ini");
    // The hook makes the final replacement of the file report failure. Slot 0 now holds a.ini, so
    // finding the earlier empty list shows that the old file survived untouched.
    setAtomicReplaceHookForTesting([] { return false; });
    EXPECT_FALSE(magics.saveList(3));
    EXPECT_EQ(readList("magic3.ini"), "[head]\r\ncount=0\r\ncurrentusemagicfile=\r\ncurrentusemagicindex=0\r\n\r\n");
}

TEST_F(MagicListFileTest, ACurrentMagicOffTheBottomBarIsNotRecorded)
{
    MagicManager magics;
    Builder build(magics);
    build.active(2, "a.ini");
    // The field is set directly to get a current magic outside the bottom slots; the file must
    // then record an empty name and index 0.
    magics.currentMagic = magics.activeSlots[2].magic;
    ASSERT_TRUE(magics.saveList(0));
    EXPECT_NE(readList().find("currentusemagicfile=\r\ncurrentusemagicindex=0\r\n"), std::string::npos);
}

// ---- Reading ----

TEST_F(MagicListFileTest, SectionsAndClamps)
{
    // The count of 0 does not limit what is read, as the sections below it are still loaded.
    // Section 43 lies past the 42 slots, section 2 has no file, and 0, -1 and +5 are not taken as
    // slot numbers.
    writeList("[Head]\r\nCount=0\r\n"
              "[1]\r\nIniFile=a.ini\r\nLevel=0\r\nExp=-5\r\n"
              "[37]\r\nIniFile=b.ini\r\nLevel=15\r\nExp=3\r\nHideCount=4\r\nLastIndexWhenHide=-2\r\n"
              "[43]\r\nIniFile=c.ini\r\n"
              "[1000]\r\nIniFile=c.ini\r\nHideCount=5\r\nLastIndexWhenHide=12\r\n"
              "[1002]\r\nIniFile=own.ini\r\n"
              "[2]\r\nLevel=3\r\n"
              "[3]\r\nIniFile=..\\..\\outside.ini\r\n"
              "[4]\r\nIniFile=missing.ini\r\n"
              "[ReplacementList1:3]\r\nIniFile=a.ini\r\n"
              "[0]\r\nIniFile=a.ini\r\n"
              "[-1]\r\nIniFile=a.ini\r\n"
              "[+5]\r\nIniFile=a.ini\r\n");
    // The file is written to the pack, so the skip of the path with parent folders is not simply
    // due to an absent file.
    writePack("outside.ini", "[Init]\r\nName=Outside\r\n");
    MagicManager magics;
    // A successful load has to clear the old text, so the error string starts out filled.
    std::string error = "old";
    const std::string log = capturedLog([&] { EXPECT_TRUE(magics.loadList(0, &error)); });
    EXPECT_EQ(error, "");
    EXPECT_EQ(managerLines(log), (std::vector<std::string>{
                                     "MagicManager: skip unavailable Magic ..\\..\\outside.ini from save data",
                                     "MagicManager: skip unavailable Magic missing.ini from save data"}));

    const MagicSlot& first = magics.activeSlots[0];
    EXPECT_EQ(first.IniFile, "a.ini");
    // Level 0 rises to 1 and an experience of -5 to 0, while a missing HideCount becomes 1. In
    // section 37, level 15 drops to 10 and the last index of -2 becomes 0.
    EXPECT_EQ(first.Level, 1);
    EXPECT_EQ(first.Exp, 0);
    EXPECT_EQ(first.HideCount, 1);
    const MagicSlot& bottom = magics.activeSlots[36];
    EXPECT_EQ(bottom.Level, 10);
    EXPECT_EQ(bottom.Exp, 3);
    EXPECT_EQ(bottom.HideCount, 4);
    EXPECT_EQ(bottom.LastIndexWhenHide, 0);
    EXPECT_TRUE(bottom.isUsable());
    // Section 1000 is hidden entry 0, as 1001 would be; 1002 is entry 1.
    EXPECT_EQ(magics.hiddenSlots[0].IniFile, "c.ini");
    // For a hidden entry the stored HideCount of 5 is not kept but set to 0, while the last index
    // of 12 is.
    EXPECT_EQ(magics.hiddenSlots[0].HideCount, 0);
    EXPECT_EQ(magics.hiddenSlots[0].LastIndexWhenHide, 12);
    EXPECT_EQ(magics.hiddenSlots[1].IniFile, "own.ini");
    // Everything else stayed empty.
    int usable = 0;
    for (const MagicSlot& slot : magics.activeSlots)
        usable += slot.isUsable() ? 1 : 0;
    // Just sections 1 and 37 may fill a visible slot; each rejected section would raise this
    // number if it were let through.
    EXPECT_EQ(usable, 2);
    EXPECT_TRUE(magics.replacementLists.empty());
    EXPECT_EQ(magics.activeSlots.size(), 42u);
}

TEST_F(MagicListFileTest, TheCurrentMagic)
{
    struct Case {
        const char* head;
        std::int32_t current;  // the slot index, -1 for none
    };
    // A stored index is one above the slot, so 38 means slot 37. An index within the list decides
    // alone, even when it leads to nothing; a missing, negative or too large one falls back to the
    // file name, which ignores case.
    const Case cases[] = {
        {"CurrentUseMagicIndex=38\r\nCurrentUseMagicFile=b.ini\r\n", 37},
        {"CurrentUseMagicFile=A.INI\r\n", 36},
        {"CurrentUseMagicFile=c.ini\r\n", -1},                          // list slot 2: not a bottom one
        {"CurrentUseMagicIndex=0\r\nCurrentUseMagicFile=a.ini\r\n", -1},  // 0: none, the file is not consulted
        {"CurrentUseMagicIndex=3\r\nCurrentUseMagicFile=a.ini\r\n", -1},  // by index, not a bottom one
        {"CurrentUseMagicIndex=43\r\nCurrentUseMagicFile=a.ini\r\n", 36},  // beyond the list: by file
        {"CurrentUseMagicIndex=-4\r\nCurrentUseMagicFile=b.ini\r\n", 37},
        {"CurrentUseMagicIndex=40\r\n", -1},  // an empty bottom slot
    };
    for (const Case& c : cases) {
        writeList(std::string("[Head]\r\nCount=3\r\n") + c.head +
                  "[37]\r\nIniFile=a.ini\r\n[38]\r\nIniFile=b.ini\r\n[3]\r\nIniFile=c.ini\r\n");
        MagicManager magics;
        ASSERT_TRUE(magics.loadList(0));
        // The magic is compared as a pointer, so it has to be the very object held by the slot and
        // not an equal copy.
        const std::shared_ptr<Magic> expected =
            c.current < 0 ? nullptr : magics.activeSlots[static_cast<std::size_t>(c.current)].magic;
        EXPECT_EQ(magics.currentMagicDefinition(), expected) << c.head;
    }
}

TEST_F(MagicListFileTest, ReplacementListsComeBackInactive)
{
    // The first list has a key, one valid entry and one in section 43, past the last slot. The
    // second has no key, so it is dropped whole, entry included, with a single log line.
    writeList("[Head]\r\nCount=1\r\n[1]\r\nIniFile=own.ini\r\n"
              "[ReplacementList1]\r\nKey=Hero_a.ini.ini\r\n"
              "[ReplacementList1:37]\r\nIniFile=a.ini\r\nExp=8\r\n"
              "[ReplacementList1:43]\r\nIniFile=b.ini\r\n"
              "[ReplacementList2]\r\nIniFile=b.ini\r\n"
              "[ReplacementList2:1]\r\nIniFile=b.ini\r\n");
    MagicManager magics;
    std::string log = capturedLog([&] { EXPECT_TRUE(magics.loadList(0)); });
    EXPECT_EQ(managerLines(log),
              std::vector<std::string>{"MagicManager: skip replacement list without a key replacementlist2"});
    ASSERT_EQ(magics.replacementLists.size(), 1u);
    const MagicSlotList& list = magics.replacementLists.at("Hero_a.ini.ini");
    EXPECT_EQ(list.size(), 42u);
    EXPECT_EQ(list[36].IniFile, "a.ini");
    EXPECT_EQ(list[36].Exp, 8);
    EXPECT_FALSE(magics.replacementActive);
    EXPECT_TRUE(magics.stashedPrimarySlots.empty());
    EXPECT_EQ(magics.activeSlots[0].IniFile, "own.ini");
    EXPECT_EQ(magics.activeSlots[0].cooldownMs, 0u);
    // b.ini appears only in replacement sections, so finding it here would mean that those had
    // leaked into the player's own slots.
    EXPECT_EQ(MagicManager::indexOfFile(magics.activeSlots, "b.ini"), -1);

    // The remembered state comes back with the replacement.
    magics.applyReplacement("a.ini", "Hero");
    // The stored key, Hero_a.ini.ini, is the one this call arrives at from the name Hero and the
    // list a.ini, so the saved experience of 8 returns instead of a fresh 0.
    EXPECT_EQ(magics.activeSlots[36].Exp, 8);
}

TEST_F(MagicListFileTest, LoadingReplacesTheLiveStateWhole)
{
    writeList("[Head]\r\nCount=1\r\n[1]\r\nIniFile=a.ini\r\n");
    MagicManager magics;
    Builder build(magics);
    // The setup fills each kind of live state the load must clear: a visible and a hidden slot, a
    // running replacement, a cached magic and a cooldown.
    holdOne(magics);
    build.hidden(0, Builder::definition("h.ini"));
    build.replacement("old", 36, Builder::definition("c.ini"));
    build.activateReplacement("old");
    magics.getCachedMagic("c.ini");
    magics.activeSlots[0].cooldownMs = 5;
    ASSERT_TRUE(magics.loadList(0));
    EXPECT_FALSE(magics.replacementActive);
    EXPECT_TRUE(magics.replacementKey.empty());
    EXPECT_TRUE(magics.replacementLists.empty());
    EXPECT_TRUE(magics.magicCache.empty());
    EXPECT_TRUE(magics.hiddenSlots[0].isEmpty());
    EXPECT_TRUE(magics.activeSlots[5].isEmpty());
    EXPECT_EQ(magics.activeSlots[0].IniFile, "a.ini");
    EXPECT_EQ(magics.activeSlots[0].cooldownMs, 0u);
}

TEST_F(MagicListFileTest, AMissingFileIsAnEmptyList)
{
    MagicManager magics;
    holdOne(magics);
    std::string error = "old";
    // An absent file counts as success, unlike an empty one, so the slot held before is cleared
    // and not kept.
    EXPECT_TRUE(magics.loadList(7, &error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(magics.activeSlots.size(), 42u);
    for (const MagicSlot& slot : magics.activeSlots)
        EXPECT_TRUE(slot.isEmpty());
}

TEST_F(MagicListFileTest, ErrorsLeaveTheLiveListAlone)
{
    const std::string unreadable = "武功数据文件无法读取或格式错误：magic0.ini";
    struct Case {
        std::string name;
        std::string bytes;
        std::string error;
    };
    // The zero-byte case gives its length, 18, because the text would otherwise end at the
    // embedded zero. The head text takes 17 bytes, so the padding brings the large case to exactly
    // 16 MiB plus one byte.
    const std::vector<Case> cases = {
        {"empty", "", unreadable},
        {"zero byte", std::string("[Head]\r\nCount=1\0\r\n", 18), unreadable},
        {"parse error", "[Head]\r\nCount=1\r\nno pair here\r\n", unreadable},
        {"too large", "[Head]\r\nCount=1\r\n" + std::string(16 * 1024 * 1024 + 1 - 17, ';'), unreadable},
        {"no head", "[1]\r\nIniFile=a.ini\r\n", "武功数据缺少 [Head]：magic0.ini"},
        {"negative count", "[Head]\r\nCount=-1\r\n[1]\r\nIniFile=a.ini\r\n", "武功数据数量无效：magic0.ini"},
        {"no count", "[Head]\r\nCurrentUseMagicIndex=0\r\n", "武功数据数量无效：magic0.ini"},
        {"count not a number", "[Head]\r\nCount=many\r\n", "武功数据数量无效：magic0.ini"},
    };
    for (const Case& c : cases) {
        writeList(c.bytes);
        MagicManager magics;
        holdOne(magics);
        std::string error;
        EXPECT_FALSE(magics.loadList(0, &error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        // Two of the files hold a valid section 1. Slot 5 still filled and slot 0 still empty show
        // that nothing is applied before the file has been accepted.
        EXPECT_TRUE(magics.activeSlots[5].isUsable()) << c.name;
        EXPECT_TRUE(magics.activeSlots[0].isEmpty()) << c.name;
    }
    // Exactly at the limit is read.
    writeList("[Head]\r\nCount=1\r\n" + std::string(16 * 1024 * 1024 - 17, ';'));
    MagicManager magics;
    // The padding is one byte shorter than in the rejected case, making 16 MiB exactly, so the
    // limit itself is still allowed.
    EXPECT_TRUE(magics.loadList(0));
}

// ---- Round trips ----

TEST_F(MagicListFileTest, SaveLoadSaveGivesTheSameBytes)
{
    MagicManager magics;
    magics.learnMagic("a.ini", false, false, false);
    magics.learnMagic("own.ini", false, false, false);
    // The two learned magics take slots 0 and 1; the swap moves own.ini to slot 36, a bottom slot
    // that can be selected further down.
    magics.swapSlots(1, 36);
    magics.activeSlots[0].Exp = 77;
    magics.activeSlots[0].HideCount = 3;
    magics.learnMagic("b.ini", false, false, false);
    magics.setMagicHidden("b.ini", true, false, false);
    magics.selectBottomMagic(36);
    magics.applyReplacement("c.ini；a.ini：2", " Hero ");
    // The replacement is running, so this changes its second entry, a.ini, and the experience must
    // be saved under the list's key.
    magics.activeSlots[37].Exp = 4;
    ASSERT_TRUE(magics.saveList(0));
    const std::string first = readList();

    MagicManager loaded;
    ASSERT_TRUE(loaded.loadList(0));
    ASSERT_TRUE(loaded.saveList(0));
    // The replacement was running when saved; loaded, none runs, and the
    // own list's current bottom slot is the one recorded.
    EXPECT_EQ(readList(), first);
    // The second file matching the first shows that the lists survived; this shows that the
    // current magic is again the one in the own list's slot 36.
    EXPECT_EQ(loaded.currentMagicDefinition(), loaded.activeSlots[36].magic);
    EXPECT_EQ(loaded.hiddenSlots[0].IniFile, "b.ini");

    // The key with its edge blanks finds its remembered state again.
    loaded.applyReplacement("c.ini；a.ini：2", " Hero ");
    // One list, not two, means that the call found the stored key again; a key altered on the way
    // through the file would have added a second list.
    EXPECT_EQ(loaded.replacementLists.size(), 1u);
    EXPECT_EQ(loaded.activeSlots[37].Exp, 4);
}

TEST_F(MagicListFileTest, ReadingGivesNoTalentBonus)
{
    startTalentWorld(true, true);
    writeNamed("leap.ini", "Leap", 0, {2});
    MagicManager& magics = playerMagics();
    magics.learnMagic("leap.ini", false, false, true);
    // Learning has already given the bonus once. If loading gave it again, the radius would be 4
    // at the end of the test.
    ASSERT_EQ(player->JumpRadius, 2);
    ASSERT_TRUE(magics.saveList(0));
    ASSERT_TRUE(magics.loadList(0));
    EXPECT_TRUE(magics.activeSlots[415].isUsable());
    EXPECT_EQ(player->JumpRadius, 2);
}

TEST_F(MagicListFileTest, TheLayoutMendKeepsVisibleSlotsVisible)
{
    struct Case {
        const char* hideStart;
        bool kept;
    };
    // The last hidden entry, index 41, needs section start + 42. From 2147483605 that is
    // 2147483647, the largest 32-bit signed value; one more would overflow.
    const Case cases[] = {
        {"43", true},  // right above the slots
        {"42", false},  // section 42 is the last visible slot's
        {"10", false},
        {"-1", false},
        {"2147483605", true},
        {"2147483606", false},  // the last hidden entry would need 2^31
    };
    for (const Case& c : cases) {
        writePack("ini/ui/ui_settings.ini", std::string("[MagicInit]\r\nHideStartIndex=") + c.hideStart + "\r\n");
        startRecordingWorld();
        Global& global = *world->manager->global();
        const std::string log = capturedLog([&] { global.loadLayoutSettings(); });
        const std::int32_t hideStart = global.magicLayout.hideStartIndex;
        // A rejected start falls back to 1000 and leaves a log line; an accepted one is used as
        // given and logs nothing.
        EXPECT_EQ(hideStart, c.kept ? std::stoi(c.hideStart) : 1000) << c.hideStart;
        EXPECT_EQ(log.empty(), c.kept) << c.hideStart << log;

        MagicManager magics;
        Builder build(magics);
        // Slot 41 probes a start of 42 and slot 20 a start of 10, where its section 21 would be
        // read as a hidden entry. Hidden slot 41 takes the highest section number.
        build.active(20, "a.ini");
        build.active(41, "b.ini");
        build.hidden(41, Builder::definition("c.ini"), 3);
        ASSERT_TRUE(magics.saveList(0));
        MagicManager loaded;
        ASSERT_TRUE(loaded.loadList(0));
        EXPECT_EQ(loaded.activeSlots[20].IniFile, "a.ini") << c.hideStart;
        EXPECT_EQ(loaded.activeSlots[41].IniFile, "b.ini") << c.hideStart;
        EXPECT_EQ(loaded.hiddenSlots[41].IniFile, "c.ini") << c.hideStart;
        // Each turn writes new settings, so the old world is dropped here and the next one starts
        // from them.
        world.reset();
    }
}

}  // namespace
}  // namespace MagicTest
