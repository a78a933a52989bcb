/*
 * Drives a memo through its public calls and compares the lines it keeps, what it tells its window
 * and the bytes it leaves in the save folder. Entries go in at the top as bulleted pieces of nine
 * characters, and removal looks for those same pieces. Saving writes memo.txt; loading weighs
 * memo.txt against memo.ini and reports through an out flag when the lines did not come from a
 * valid memo.txt. The fixture supplies the save folder and the log capture, and gtest builds a new
 * fixture, hence a new memo, for each test.
 */
#include "world/state/Memo.h"

#include "SaveFolderFixture.h"
#include "save/folders/SaveRoot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::deque<std::string>;

// Records what the memo tells its window.
class RecordingMemoMenu : public MemoMenuHooks {
public:
    void scrollToTop() override { calls.push_back("top"); }
    // The argument is the index of the last line, not the number of lines.
    void setLineCount(std::int32_t lastLine) override { calls.push_back("count " + std::to_string(lastLine)); }
    std::vector<std::string> calls;
};

class MemoTest : public TestSupport::SaveFolderFixture {
protected:
    static Lines linesOf(const Memo& memo) { return memo.getLines(); }

    Memo memo;
};

TEST_F(MemoTest, AnEntryBecomesBulletedLinesOfNineCharacters)
{
    memo.add("old");
    memo.add("一二三四五六七八九十abcdefghij");
    // The bullet counts as a character: with the 20 of the text it makes 21, cut into 9, 9 and 3.
    // Characters are counted, not bytes, as the Chinese ones take three bytes each in UTF-8.
    EXPECT_EQ(linesOf(memo), (Lines{"●一二三四五六七八", "九十abcdefg", "hij", "●old"}));
    memo.add("");
    EXPECT_EQ(memo.getLines().size(), 4u);
}

TEST_F(MemoTest, RemoveTakesTheUpperCopyOfACompleteEntry)
{
    memo.add("fetch water");
    memo.add("see the smith");
    memo.add("fetch water");
    // Six lines are held here, two for each entry with the newest on top. The top two go and the
    // older copy at the bottom stays.
    memo.remove("fetch water");
    EXPECT_EQ(linesOf(memo), (Lines{"●see the ", "smith", "●fetch wa", "ter"}));

    // The first piece matches, the second does not: nothing goes.
    memo.remove("see the sage");
    // This is the start of a stored entry that goes on in the next line with smith, so it is no
    // complete entry and must not take a part of one away.
    memo.remove("see the");
    memo.remove("");
    EXPECT_EQ(memo.getLines().size(), 4u);
}

TEST_F(MemoTest, TheBottomLineDropsPastTheLimit)
{
    memo.add("first");
    // Starts at 1 because first already fills one place. It is the bottom line once the memo is
    // full, so the next add pushes it out.
    for (std::size_t i = 1; i < Memo::maxLines; ++i)
        memo.add("x");
    ASSERT_EQ(memo.getLines().size(), Memo::maxLines);
    memo.add("new");
    EXPECT_EQ(memo.getLines().size(), Memo::maxLines);
    EXPECT_EQ(memo.getLines().front(), "●new");
    EXPECT_EQ(memo.getLines().back(), "●x");
}

TEST_F(MemoTest, WindowHearsOfAddsRemovesAndClears)
{
    const auto menu = std::make_shared<RecordingMemoMenu>();
    std::shared_ptr<MemoMenuHooks> open = menu;
    // The locator captures the pointer by reference and hands out its current value, so the reset
    // further down takes the window away without setting a new locator.
    memo.setMenuLocator([&open] { return open; });
    memo.add("a quest of twenty chars");  // 3 lines
    memo.remove("nothing");
    memo.remove("a quest of twenty chars");
    memo.add("x");
    memo.clear();
    // Three lines give 2. Removing them gives 0 rather than -1, and the single line of x gives 0
    // again. The remove that matched nothing made no call, and clear sends top without a count.
    EXPECT_EQ(menu->calls, (std::vector<std::string>{"count 2", "count 0", "count 0", "top"}));

    // Loading tells the window nothing; without a window nothing is told.
    writeSave("game/memo.txt", "[Memo]\r\nCount=1\r\n0=a\r\n");
    ASSERT_TRUE(memo.load(false));
    open.reset();
    memo.add("y");
    memo.clear();
    EXPECT_EQ(menu->calls.size(), 4u);
}

TEST_F(MemoTest, SavesCountAndLinesWithControlBytesAsBlanks)
{
    ASSERT_TRUE(memo.save());
    EXPECT_EQ(readSave("game/memo.txt"), "[Memo]\r\nCount=0\r\n");

    // The length 7 is given because a plain C string would end at the NUL. With the three UTF-8
    // bytes of the bullet the line in memory is 10 bytes. In the file a raw line break would split
    // the value, hence the blanks.
    memo.add(std::string("a\0b\rc\nd", 7));
    ASSERT_TRUE(memo.save());
    EXPECT_EQ(readSave("game/memo.txt"), "[Memo]\r\nCount=1\r\n0=●a b c d\r\n");
    EXPECT_EQ(memo.getLines().front(), std::string("●a\0b\rc\nd", 10)) << "memory keeps the bytes";
}

TEST_F(MemoTest, StrictParsing)
{
    // Status 0 is a valid memo, 1 a text without a [Memo] section and 2 a broken one. A text of no
    // bytes is broken, while one of comments alone merely has no memo.
    const struct {
        const char* what;
        std::string text;
        std::int32_t status;
        Lines lines;
    } cases[] = {
        {"missing key", "[Memo]\r\nCount=2\r\n0=first\r\n", 0, {"first", ""}},
        {"keys past Count", "[memo]\r\ncount= 1 \r\n0=a\r\n1=b\r\n", 0, {"a"}},
        {"signed zero", "[Memo]\r\nCount=-0\r\n", 0, {}},
        {"plus sign", "[Memo]\r\nCount=+1\r\n0=x\r\n", 0, {"x"}},
        {"the limit", "[Memo]\r\nCount=4096\r\n", 0, Lines(4096)},
        {"too many", "[Memo]\r\nCount=4097\r\n", 2, {}},
        {"negative", "[Memo]\r\nCount=-1\r\n", 2, {}},
        {"trailing text", "[Memo]\r\nCount=3x\r\n", 2, {}},
        {"hexadecimal", "[Memo]\r\nCount=0x2\r\n", 2, {}},
        {"no Count", "[Memo]\r\n0=a\r\n", 2, {}},
        {"huge Count", "[Memo]\r\nCount=99999999999999999999999\r\n", 2, {}},
        {"no [Memo]", "[Other]\r\nCount=1\r\n", 1, {}},
        {"comments only", "; nothing\r\n", 1, {}},
        {"bad line", "[Memo]\r\nCount=0\r\nbroken\r\n", 2, {}},
        {"NUL", std::string("[Memo]\r\nCount=0\r\n\0", 18), 2, {}},
        {"empty", "", 2, {}},
    };
    for (const auto& c : cases) {
        // The leftover line shows up if a result is added to the old lines or a refusal leaves
        // them in place.
        Lines lines{"stale"};
        EXPECT_EQ(Memo::classifyText(c.text, lines), c.status) << c.what;
        EXPECT_EQ(lines, c.lines) << c.what;
    }
}

TEST_F(MemoTest, SavedMemoReadsBackTheSameLines)
{
    memo.add("first entry");
    memo.add("second");
    ASSERT_TRUE(memo.save());
    Memo loaded;
    // Starts true, so the check below proves that load cleared it.
    bool rewrite = true;
    ASSERT_TRUE(loaded.load(false, &rewrite));
    EXPECT_FALSE(rewrite);
    EXPECT_EQ(loaded.getLines(), memo.getLines());
}

// memo.txt wins when valid; memo.ini, its older name, stands in for it; a
// broken file is logged as an invalid alias.
TEST_F(MemoTest, ChoosesBetweenMemoTxtAndMemoIni)
{
    const std::string valid = "[Memo]\r\nCount=1\r\n0=txt\r\n";
    const std::string validIni = "[Memo]\r\nCount=1\r\n0=ini\r\n";
    const std::string noMemo = "[Other]\r\na=1\r\n";
    const std::string invalid = "[Memo]\r\nCount=x\r\n";
    const std::string alias = "Memo: invalid memo alias in save\\game\\";
    const std::string nothing = "Memo: no semantic memo exists in save\\game\\";
    // A valid memo.txt is the one case that leaves rewrite false. When no valid memo is found,
    // allowMissing decides between success with no lines and failure with the lines in memory
    // kept. The alias message appears for a broken file that no valid one replaced, even when
    // missing is allowed.
    const struct {
        const char* what;
        const std::string* txt;  // null: no file
        const std::string* ini;
        bool allowMissing;
        bool result;
        bool rewrite;
        Lines lines;  // {"before"}: unchanged
        const std::string* log;
    } cases[] = {
        {"txt valid", &valid, &validIni, false, true, false, {"txt"}, nullptr},
        {"ini only", nullptr, &validIni, false, true, true, {"ini"}, nullptr},
        {"txt invalid, ini valid", &invalid, &validIni, false, true, true, {"ini"}, nullptr},
        {"txt without memo, ini valid", &noMemo, &validIni, false, true, true, {"ini"}, nullptr},
        {"txt invalid", &invalid, nullptr, false, false, true, {"before"}, &alias},
        {"txt invalid, allowed", &invalid, nullptr, true, true, true, {}, &alias},
        {"txt invalid, ini without memo", &invalid, &noMemo, false, false, true, {"before"}, &alias},
        {"ini invalid", nullptr, &invalid, false, false, true, {"before"}, &alias},
        {"ini invalid, txt without memo", &noMemo, &invalid, true, true, true, {}, &alias},
        {"nothing", nullptr, nullptr, false, false, true, {"before"}, &nothing},
        {"nothing, allowed", nullptr, nullptr, true, true, true, {}, nullptr},
        {"no memo anywhere", &noMemo, &noMemo, false, false, true, {"before"}, &nothing},
        {"no memo anywhere, allowed", &noMemo, &noMemo, true, true, true, {}, nullptr},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(savePath("game"));
        std::filesystem::create_directories(savePath("game"));
        if (c.txt)
            writeSave("game/memo.txt", *c.txt);
        if (c.ini)
            writeSave("game/memo.ini", *c.ini);
        memo.clear();
        memo.add("before");
        bool rewrite = false;
        // Starts as the opposite of the expected value, so a result that was not set fails the
        // check.
        bool result = !c.result;
        const std::string log = capturedLog([&] { result = memo.load(c.allowMissing, &rewrite); });
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(rewrite, c.rewrite) << c.what;
        // add put a bullet in front of before, so the unchanged memo has one too. Lines from a
        // file get none on loading: 0=txt stays txt.
        EXPECT_EQ(linesOf(memo), c.lines == Lines{"before"} ? Lines{"●before"} : c.lines) << c.what;
        if (c.log)
            EXPECT_NE(log.find(*c.log), std::string::npos) << c.what << ": " << log;
        else
            EXPECT_EQ(log.find("Memo:"), std::string::npos) << c.what << ": " << log;
    }
}

TEST_F(MemoTest, AnUnreadableFileFailsTheLoadWithoutChange)
{
    // A folder where the file should be exists but cannot be read.
    for (const char* name : {"game/memo.txt", "game/memo.ini"}) {
        std::filesystem::remove_all(savePath("game"));
        std::filesystem::create_directories(savePath(name));
        memo.clear();
        memo.add("kept");
        // allowMissing covers absent memos, not a file that exists and cannot be read.
        EXPECT_FALSE(memo.load(true)) << name;
        EXPECT_EQ(linesOf(memo), Lines{"●kept"}) << name;
    }
    MemoReadResult result;
    // Uses the folder that the last round of the loop left under this name. found is true although
    // the call fails, which tells an unreadable file from a missing one.
    EXPECT_FALSE(Memo::readMemoFile("save\\game\\", "memo.ini", result));
    EXPECT_TRUE(result.found);
}

TEST_F(MemoTest, ReadMemoFileReportsWhatItFound)
{
    MemoReadResult result;
    result.lines = {"stale"};
    // A missing file is no failure: the call returns true with found false. The status is 2 as for
    // a broken text, so found is what tells the two apart.
    ASSERT_TRUE(Memo::readMemoFile("save\\game\\", "memo.txt", result));
    EXPECT_FALSE(result.found);
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(result.lines.empty());

    writeSave("game/memo.txt", "");
    ASSERT_TRUE(Memo::readMemoFile("save\\game\\", "memo.txt", result));
    EXPECT_TRUE(result.found);
    EXPECT_EQ(result.status, 2) << "an empty file is no memo";

    // Leading zeros stretch this Count=1 past 16 MiB. Cut before the final 1, it would look like a
    // Count of 0, a different memo.
    writeSave("game/memo.txt", "[Memo]\r\nCount=" + std::string(16 * 1024 * 1024, '0') + "1\r\n");
    EXPECT_FALSE(Memo::readMemoFile("save\\game\\", "memo.txt", result)) << "over the cap: refused, not cut";
}

// A save turns control bytes into blanks, cuts a line at a blank before
// ";" and trims it; the entry must still be removable after a reload.
TEST_F(MemoTest, EntriesCanBeRemovedAfterASaveAndReload)
{
    // The nine-character cut turns the first entry into the bullet with "  go eas" and then "t
    // now ", whose last blank is lost on reload. The tab entry is cut before its CR and LF, so its
    // second line comes back as end.
    const std::vector<std::string> entries = {
        "  go east  now ",  // pieces with edge blanks
        "ask him ; later",  // " ;" would start a comment
        "tab\there\r\nend",
        "plain entry",
    };
    for (const std::string& entry : entries)
        memo.add(entry);
    memo.add("keep me");
    ASSERT_TRUE(memo.save());
    Memo loaded;
    ASSERT_TRUE(loaded.load(false));
    ASSERT_EQ(loaded.getLines().size(), memo.getLines().size());
    // The entries are given as first added, not as they look after the reload, so the match has to
    // allow for what the file changed.
    for (const std::string& entry : entries)
        loaded.remove(entry);
    EXPECT_EQ(linesOf(loaded), (Lines{"●keep me"}));

    // The format on disk is unchanged by this.
    ASSERT_TRUE(loaded.save());
    EXPECT_EQ(readSave("game/memo.txt"), "[Memo]\r\nCount=1\r\n0=●keep me\r\n");
}

TEST_F(MemoTest, FollowsTheSaveRoot)
{
    writeSave("rpg4/memo.ini", "[Memo]\r\nCount=1\r\n0=from slot\r\n");
    Memo slot;
    {
        SaveFileManager::ScopedSaveRoot scope("save\\rpg4");
        ASSERT_TRUE(scope.isActive());
        bool rewrite = false;
        ASSERT_TRUE(slot.load(false, &rewrite));
        // The lines came from memo.ini, so a rewrite is asked for; the save below then puts them
        // into memo.txt in the same folder.
        EXPECT_TRUE(rewrite);
        ASSERT_TRUE(slot.save());
    }
    EXPECT_EQ(readSave("rpg4/memo.txt"), "[Memo]\r\nCount=1\r\n0=from slot\r\n");
}

}  // namespace
