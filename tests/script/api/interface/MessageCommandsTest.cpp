// The message commands through Lua: ShowMessage in the real message box
// (talk texts by number, texts as given, "#name"), the game's own messages
// on the same road, and ShowSystemMsg and TalkSelfTip in the real script
// message log.
#include "InterfaceCommandFixture.h"

#include "world/state/TalkTextList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace InterfaceCommandTest {
namespace {

// Adds a small talk text list to the interface world, and helpers that read back what the message
// box and the script message log hold.
class MessageCommandsTest : public InterfaceCommandsTest {
protected:
    void SetUp() override
    {
        // The base must run first: it builds the world that game() reaches and sets the player
        // name "Lin" that replaces #name.
        InterfaceCommandsTest::SetUp();
        // Three kinds of entry: 3 holds a #name to replace, 7 exists but is empty, 12 is plain.
        // Number 13 is left out for the missing case.
        game().talkTextList()->loadFromBytes("[3,0]three for #name\n[7,0]\n[12,0]twelve\n");
    }

    // The box's text, or "(none)" while it shows nothing.
    std::string boxText() { return messageBox().showing ? messageBox().message : std::string("(none)"); }
    // The script message lines, oldest first.
    std::vector<std::string> lineTexts()
    {
        std::vector<std::string> texts;
        for (const SystemNotice::NoticeLine& line : scriptMessages().lines)
            texts.push_back(line.text);
        return texts;
    }
    // Needs at least one line in the log, since back() on an empty list is undefined.
    std::uint64_t lastDuration() { return scriptMessages().lines.back().duration; }
};

TEST_F(MessageCommandsTest, ShowMessageTakesTalkTextsByNumberAndOtherTextsAsTheyStand)
{
    struct Case {
        const char* chunk;
        const char* shown;
    };
    // A number, or text that reads as one even with blanks around it, is looked up in the list. A
    // missing or empty entry shows nothing, yet an empty string given as text does open the box.
    const Case cases[] = {
        {"showmessage(12)", "twelve"},
        {"showmessage('12')", "twelve"},
        {"showmessage(' 12 ')", "twelve"},
        {"showmessage(3)", "three for Lin"},
        {"showmessage(13)", "(none)"},
        {"showmessage(7)", "(none)"},
        {"showmessage()", "(none)"},
        {"showmessage('abc')", "abc"},
        {"showmessage('#name, welcome')", "Lin, welcome"},
        {"showmessage('')", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        // Closes the box and plants a marker text, so neither an earlier case's message nor an
        // unchanged one can pass for this case's result.
        messageBox().showing = false;
        messageBox().message = "(before)";
        run(c.chunk);
        EXPECT_EQ(boxText(), c.shown);
        if (messageBox().showing) {
            // The expected time is worked out from the text after #name was replaced, not from the
            // text in the chunk.
            EXPECT_EQ(messageBox().displayTime, MsgBox::displayTimeFor(c.shown)) << "the box's own time";
        }
    }
}

TEST_F(MessageCommandsTest, TheGamesOwnMessagesReachTheSameBox)
{
    // Called straight from C++ without a script, and #name is still replaced.
    game().showMessage("#name found a key");
    EXPECT_EQ(boxText(), "Lin found a key");
    EXPECT_EQ(messageBox().displayTime, MsgBox::displayTimeFor("Lin found a key"));
}

TEST_F(MessageCommandsTest, ShowSystemMsgAddsATimedLine)
{
    struct Case {
        const char* chunk;
        const char* line;
        std::uint64_t duration;
    };
    // Without a duration a line gets 3000, a negative one such as -5 becomes 0, and the number 42
    // is shown as text.
    const Case cases[] = {
        {"showsystemmsg('plain')", "plain", 3000},
        {"showsystemmessage('alias', 1200)", "alias", 1200},
        {"showsystemmsg('past', -5)", "past", 0},
        {"showsystemmsg('#name is here', 10)", "Lin is here", 10},
        {"showsystemmsg(42)", "42", 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        run(c.chunk);
        ASSERT_FALSE(scriptMessages().lines.empty());
        EXPECT_EQ(scriptMessages().lines.back().text, c.line);
        EXPECT_EQ(lastDuration(), c.duration);
    }
    // Only five lines are in the log here, well below its limit of 15, so an added line would have
    // to raise the count.
    const std::size_t count = scriptMessages().lines.size();
    run("showsystemmsg()");
    EXPECT_EQ(scriptMessages().lines.size(), count) << "no text, no line";
}

TEST_F(MessageCommandsTest, TheSixteenthLineDropsTheOldest)
{
    run("for i = 1, 16 do showsystemmsg('line ' .. i) end");
    const std::vector<std::string> texts = lineTexts();
    // Must stop the test on a mismatch, because front() and back() below need a filled list.
    ASSERT_EQ(texts.size(), 15u);
    EXPECT_EQ(texts.front(), "line 2");
    EXPECT_EQ(texts.back(), "line 16");
}

TEST_F(MessageCommandsTest, TalkSelfTipNamesTheSpeakerWhenThereIsOne)
{
    struct Case {
        const char* chunk;
        const char* line;  // null: nothing added
    };
    // The first argument is the speaker and the rest are joined without a gap. An empty speaker
    // drops the "n: " part, and a speaker without any text adds nothing.
    const Case cases[] = {
        {"talkselftip('', 'a', 'b')", "ab"},
        {"talkselftip('n', 'a', 'b')", "n: ab"},
        {"talkselftip('n', 'a')", "n: a"},
        {"talkselftip('#name', 'hm')", "Lin: hm"},
        {"talkselftip('n')", nullptr},
        {"talkselftip()", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        // Emptied for each case, so the log must hold exactly this case's line or none.
        scriptMessages().clear();
        run(c.chunk);
        if (!c.line) {
            EXPECT_TRUE(scriptMessages().lines.empty());
            continue;
        }
        ASSERT_EQ(lineTexts(), std::vector<std::string>{c.line});
        EXPECT_EQ(lastDuration(), 3000u);
    }
}

}  // namespace
}  // namespace InterfaceCommandTest
