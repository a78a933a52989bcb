// The memo commands from scripts: entries split into the memo's lines,
// talk texts by number, the player's name, removal by text, and a memo
// that lasts through the save folder.
#include "LoadStepsFixture.h"

#include "world/state/Memo.h"
#include "world/state/TalkTextList.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace LoadStepsTest {
namespace {

// These tests run memo commands through the script world and compare the memo's lines with the
// expected lists. SetUp names the player Lin and loads a small talk-text table, so both name
// replacement and lookup by number have known results. Script calls go through run, which expects
// status 0, and lines reads the memo back as a copy, so a list taken earlier can be compared after
// later commands.
class MemoCommandsTest : public LoadStepsTest {
protected:
    void SetUp() override
    {
        LoadStepsTest::SetUp();
        state().playerName = "Lin";
        // Number 9 is listed with an empty text and 7 is not listed at all, which gives the lookup
        // tests two ways to find nothing.
        game().talkTextList()->loadFromBytes("[5,0]Key\r\n[9,0]\r\n[12,0]Twelve\r\n[14,0]#name won\r\n");
    }

    Memo& memo() { return *game().memo(); }
    std::deque<std::string> lines() { return memo().getLines(); }

    void run(const std::string& chunk)
    {
        const TestSupport::ScriptRun outcome = world->run(chunk);
        EXPECT_EQ(outcome.status, 0) << chunk << "\n" << outcome.log;
    }
};

TEST_F(MemoCommandsTest, AnEntryBecomesLinesOfNineCharactersNewestFirst)
{
    run("memo('older')");
    run("memo('abcdefghijklmnopqrst')");
    // The bullet counts as a character: with 20 letters it makes 21, cut into 9, 9 and 3. The
    // newer entry comes first, but its own lines stay in reading order.
    EXPECT_EQ(lines(), (std::deque<std::string>{"●abcdefgh", "ijklmnopq", "rst", "●older"}));
    run("memo('#name came')");
    EXPECT_EQ(lines().front(), "●Lin came");
    run("memo() memo('')");
    // Three lines, one and one from the earlier entries make five.
    EXPECT_EQ(lines().size(), 5u) << "nothing to add";
}

TEST_F(MemoCommandsTest, AddToMemoTakesATalkTextByNumberOrTheTextItself)
{
    const struct {
        const char* call;
        std::deque<std::string> added;
    } cases[] = {
        {"addmemobyid(5)", {"●Key"}},
        {"addtomemo('12')", {"●Twelve"}},
        {"addmemo(14)", {"●Lin won"}},
        {"addmemobyid(7)", {}},
        {"addmemobyid(9)", {}},
        {"addmemobyid('a text')", {"●a text"}},
        {"addmemo('#name sat')", {"●Lin sat"}},
        {"addtomemo()", {}},
    };
    for (const auto& [call, added] : cases) {
        SCOPED_TRACE(call);
        run("clearmemo()");
        run(call);
        EXPECT_EQ(lines(), added);
    }
}

TEST_F(MemoCommandsTest, DeletingTakesTheTextNotATalkText)
{
    // memo(12) stores the digits themselves, while addmemobyid(12) stores talk text 12, so the two
    // entries show which of them a deletion by 12 matches.
    run("memo(12) addmemobyid(12) memo('#name came')");
    ASSERT_EQ(lines(), (std::deque<std::string>{"●Lin came", "●Twelve", "●12"}));
    run("deletememobyid(12)");
    EXPECT_EQ(lines(), (std::deque<std::string>{"●Lin came", "●Twelve"}));
    run("delmemo('#name came')");
    EXPECT_EQ(lines(), (std::deque<std::string>{"●Twelve"}));
    run("deletememo('Twelve') delmemo()");
    EXPECT_TRUE(lines().empty());

    run("memo('one') memo('two') clearmemo()");
    EXPECT_TRUE(lines().empty());
}

TEST_F(MemoCommandsTest, TheMemoSurvivesASaveAndALoad)
{
    run("memo('abcdefghijklmnopqrst') addmemobyid(14)");
    const std::deque<std::string> before = lines();
    ASSERT_TRUE(memo().save());
    run("clearmemo()");
    ASSERT_TRUE(lines().empty());
    ASSERT_TRUE(memo().load(false));
    EXPECT_EQ(lines(), before);
    // The full text removes all three of its lines at once, leaving the other entry.
    run("delmemo('abcdefghijklmnopqrst')");
    EXPECT_EQ(lines(), (std::deque<std::string>{"●Lin won"})) << "a loaded entry can be removed";
}

}  // namespace
}  // namespace LoadStepsTest
