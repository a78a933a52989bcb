// The talk commands through Lua in the real talk dialog of the real menu
// controller: lines of the map's talk file with their portrait sides, runs
// of the talk text table, the forms of Say with its input switch, and the
// messages that do not wait. A per-frame action notes each line the dialog
// shows (text and portrait files) and answers it with Confirm.
#include "InterfaceCommandFixture.h"

#include "SampleTalkDialog.h"
#include "script/api/talk/TalkOperations.h"

#include "menus/dialogs/talk/Dialog.h"
#include "player/core/Player.h"
#include "ui/components/core/BaseComponent.h"
#include "ui/element/Element.h"
#include "ui/element/UIAction.h"
#include "world/state/TalkTextList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace InterfaceCommandTest {
namespace {

constexpr const char* kMapName = "garden";
// The folder in this path has to match kMapName, which SetUp makes the current map, because talk
// with a section name looks in that map's folder.
constexpr const char* kTalkFile = "script/map/garden/talk.txt";
// Portrait number to picture file. Each file name spells its number, so an expected line can be
// read back: portrait 2 must show as two.asf.
constexpr const char* kPortraitTable = "[PORTRAIT]\r\n0=zero.asf\r\n1=one.asf\r\n2=two.asf\r\n3=three.asf\r\n";

// An element of the world that counts its updates and notes the input
// switch in each, as the world's own elements read it.
class WorldProbe : public Element {
public:
    void update() override
    {
        ++updates;
        // Without a game or its global state the update still counts but notes no input, so
        // inputSeen can be shorter than updates.
        if (const GameManager* game = GameManager::getInstance(); game && game->global())
            inputSeen.push_back(game->global()->canInput);
    }
    int updates = 0;
    std::vector<bool> inputSeen;
};

// A talk command returns only when its lines have ended, so the test cannot answer them after the
// run. SetUp therefore hooks answer() into each frame of the script world, and shown() runs a
// chunk and returns what answer() noted meanwhile.
class TalkCommandsTest : public InterfaceCommandsTest {
protected:
    void SetUp() override
    {
        InterfaceCommandsTest::SetUp();
        // Pictures cached by an earlier test belong to an engine that is gone.
        BaseComponent::purgeImageCache();
        for (const SampleGen::SampleFile& file : SampleGen::sampleTalkDialogFiles())
            writePackFile(file.path, std::string(file.bytes.begin(), file.bytes.end()));
        // Written after the sample files and before dialog().init(), so that this table is the one
        // in the pack when the dialog sets itself up.
        writePackFile(SampleGen::kSamplePortraitTable, kPortraitTable);
        // The dialog was built before the pack held its files.
        dialog().init();
        global().mapName = kMapName;
        probe = std::make_shared<WorldProbe>();
        game().addChild(probe);
        world->everyFrame([this](int) { answer(); });
    }
    void TearDown() override
    {
        // The probe leaves the game and the menus drop their pictures while the engine still
        // exists; the base class takes the world down last.
        game().removeChild(probe);
        menus().freeResource();
        BaseComponent::purgeImageCache();
        InterfaceCommandsTest::TearDown();
    }

    Dialog& dialog() { return *menus().dialog; }
    Player& player() { return *game().player(); }

    // A line as shown: its text and the portrait beside it.
    static std::string describe(const Dialog& shown)
    {
        // The left side is looked at first, so a line with both portraits set would be described
        // by its left one alone.
        if (!shown.leftPortraitFile.empty())
            return shown.text + " [left " + shown.leftPortraitFile + "]";
        if (!shown.rightPortraitFile.empty())
            return shown.text + " [right " + shown.rightPortraitFile + "]";
        return shown.text + " []";
    }

    // Notes the running line once, then, after `waitFrames` more frames,
    // answers it with Confirm (the first completes the typing, the next
    // ends the line).
    void answer()
    {
        Dialog& shown = dialog();
        if (!shown.running)
            return;
        // The three lists grow together, one entry for each line, and noted_ keeps a line that
        // stays up for several frames from being entered again.
        if (!noted_) {
            noted_ = true;
            waited_ = 0;
            lines.push_back(describe(shown));
            visibleWhileShown.push_back(shown.visible != 0);
            inputAtLine.push_back(global().canInput);
        }
        // The count goes up after the comparison: with waitFrames = 3 the calls see 0, 1 and 2 and
        // return, and the fourth call answers. With 0 the line is answered in the frame that notes
        // it.
        if (waited_++ < waitFrames)
            return;
        // The limit keeps a line that ignores Confirm from hanging the test here. If it still runs
        // after eight presses, noted_ stays true and the next frame presses again without a second
        // entry.
        for (int press = 0; press < 8 && shown.running; ++press)
            Element::dispatchUIAction(UIAction::Confirm);
        // Cleared only once the line has ended, so the next line is noted even when its text is
        // the same.
        if (!shown.running)
            noted_ = false;
    }

    // Runs the chunk (which must succeed) and returns the lines it showed.
    std::vector<std::string> shown(const std::string& chunk)
    {
        forgetLines();
        const TestSupport::ScriptRun outcome = world->run(chunk);
        // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_EQ(outcome.status, 0) << chunk << "\n" << outcome.log;
        EXPECT_FALSE(dialog().visible) << "hidden after the lines";
        return lines;
    }

    // A line that a quit ended stays unanswered: the next run starts anew.
    void forgetLines()
    {
        // Only the texts are cleared. visibleWhileShown and inputAtLine keep growing over the runs
        // of a test, so a test that compares them after several runs clears them itself.
        lines.clear();
        noted_ = false;
        waited_ = 0;
    }

    std::shared_ptr<WorldProbe> probe;
    std::vector<std::string> lines;
    std::vector<bool> visibleWhileShown;
    std::vector<bool> inputAtLine;
    // Frames a line stays up before it is answered. Above zero, the world gets updates between the
    // noting and the answer.
    int waitFrames = 0;

private:
    bool noted_ = false;
    int waited_ = 0;
};

using Lines = std::vector<std::string>;

TEST_F(TalkCommandsTest, TalkShowsTheLinesOfASectionOfTheMapsTalkFile)
{
    struct Case {
        const char* name;
        const char* file;  // null: no talk file
        const char* chunk;
        Lines lines;
    };
    const Case cases[] = {
        {"a gap ends the talk", "[a]\r\n1=one\r\n2=two\r\n4=four\r\n", "talk('a')", {"one []", "two []"}},
        {"a side keeps its portrait", "[a]\r\n1=one\r\n2=two\r\n3=three\r\nhead1=f.asf\r\nhead3=NoHeadChange\r\n",
         "talk('a')", {"one [right f.asf]", "two []", "three [right f.asf]"}},
        {"an empty portrait becomes the side's",
         "[a]\r\n1=l1\r\n2=l2\r\n3=l3\r\n4=l4\r\n5=l5\r\n6=l6\r\nhead2=g.asf\r\nhead4=\r\nhead6=NoHeadChange\r\n",
         "talk('a')", {"l1 []", "l2 [left g.asf]", "l3 []", "l4 []", "l5 []", "l6 []"}},
        {"an empty even portrait from the start", "[a]\r\n1=l1\r\n2=l2\r\n3=l3\r\n4=l4\r\nhead2=\r\nhead4=NoHeadChange\r\n",
         "talk('a')", {"l1 []", "l2 []", "l3 []", "l4 []"}},
        {"sections and keys in any case", "[Guard]\r\n1=halt\r\nHEAD1=guard.asf\r\n", "talk('guard')",
         {"halt [right guard.asf]"}},
        {"one number names a section", "[5]\r\n1=five\r\n[a]\r\n1=wrong\r\n", "talk(5)", {"five []"}},
        {"#name in a line", "[a]\r\n1=hello #name\r\n", "talk('a')", {"hello Lin []"}},
        {"no such section", "[a]\r\n1=one\r\n", "talk('b')", {}},
        {"no line 1", "[a]\r\n2=two\r\n", "talk('a')", {}},
        {"no talk file", nullptr, "talk('a')", {}},
        {"no argument", "[a]\r\n1=one\r\n", "talk()", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file of the previous case is still in the pack, so a case without one has to delete
        // it.
        if (c.file)
            writePackFile(kTalkFile, c.file);
        else
            std::filesystem::remove(packRoot() / kTalkFile);
        EXPECT_EQ(shown(c.chunk + std::string(" after = 1")), c.lines);
        EXPECT_EQ(world->globalInteger("after"), 1) << "the script goes on";
        // Otherwise the next case would pass its check on the value left by this one.
        world->run("after = nil");
    }
}

TEST_F(TalkCommandsTest, ATalkFileAboveTheCapCountsAsMissing)
{
    std::string text = "[a]\r\n1=one\r\n";
    const std::string filler = "; " + std::string(1000, 'x') + "\r\n";
    // Whole comment lines of 1004 bytes are added while they fit. The rest, at most 1003 bytes, is
    // filled with semicolons, which form one last comment line, so the section stays readable at
    // exactly the cap.
    while (text.size() + filler.size() <= static_cast<std::size_t>(TalkOperations::kMaxTalkFileBytes))
        text += filler;
    text.append(static_cast<std::size_t>(TalkOperations::kMaxTalkFileBytes) - text.size(), ';');
    ASSERT_EQ(text.size(), static_cast<std::size_t>(TalkOperations::kMaxTalkFileBytes));
    writePackFile(kTalkFile, text);
    EXPECT_EQ(shown("talk('a')"), Lines{"one []"}) << "exactly the cap is read";
    // One byte more, still inside a comment: only the size differs from the file that was read
    // above.
    writePackFile(kTalkFile, text + ";");
    EXPECT_EQ(shown("talk('a') after = 1"), Lines{});
    EXPECT_EQ(world->globalInteger("after"), 1);
}

TEST_F(TalkCommandsTest, RangesOfTheTalkTextTableStopAtTheFirstGreaterId)
{
    struct Case {
        const char* table;
        const char* chunk;
        Lines lines;
    };
    // Each row is [id,portrait]text. Id 4 appears twice, and portrait 9 has no entry in
    // kPortraitTable, so that line shows no picture.
    const char* ascending = "[3,1]three\n[4,2]four a\n[4,0]four b\n[5,3]five #name\n[7,9]seven\n";
    // Each run starts on the left and changes sides with every line, whatever the id: four a is on
    // the right in talk(3, 5) but on the left in talk(4, 9). The first id must exist, so talk(6,
    // 9) shows nothing although 7 lies in the range. In the last table the run ends at 9, and the
    // 4 behind it is not reached.
    const Case cases[] = {
        {ascending, "talk(3, 5)",
         {"three [left one.asf]", "four a [right two.asf]", "four b [left zero.asf]", "five Lin [right three.asf]"}},
        {ascending, "talk(4, 9, 'ignored')",
         {"four a [left two.asf]", "four b [right zero.asf]", "five Lin [left three.asf]", "seven []"}},
        {ascending, "talk(6, 9)", {}},
        {ascending, "talk(5, 3)", {}},
        {ascending, "showtalk(5, 5)", {"five Lin [left three.asf]"}},
        {ascending, "showtalk(3)", {}},
        {"[3,1]three\n[9,1]nine\n[4,1]four\n", "showtalk(3, 5)", {"three [left one.asf]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        game().talkTextList()->loadFromBytes(c.table);
        EXPECT_EQ(shown(c.chunk), c.lines);
    }
}

TEST_F(TalkCommandsTest, SayFormsChooseTextSpeakerAndPortrait)
{
    struct Case {
        const char* chunk;
        const char* line;  // null: nothing shown
    };
    // A second argument that reads as a number is the portrait, even as the string '2'; other text
    // makes the first argument the speaker. An empty speaker also drops the colon, and a negative
    // portrait means none.
    const Case cases[] = {
        {"say('t')", "t []"},
        {"say('t', 2)", "t [left two.asf]"},
        {"say('t', '2')", "t [left two.asf]"},
        {"say('t', -1)", "t []"},
        {"say('Ann', 'hi')", "Ann: hi []"},
        {"say('Ann', 'hi', 3)", "Ann: hi [left three.asf]"},
        {"say('Ann', 'hi', -3)", "Ann: hi []"},
        {"say('', 'hi')", "hi []"},
        {"say('#name', 'hi')", "Lin: hi []"},
        {"say('#name, hi')", "Lin, hi []"},
        {"say()", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        EXPECT_EQ(shown(c.chunk), c.line ? Lines{c.line} : Lines{});
    }
    // With the global name empty, #name falls back to the name of the player character.
    global().playerName.clear();
    game().player()->Name = "Ren";
    EXPECT_EQ(shown("say('#name', 'hi')"), Lines{"Ren: hi []"}) << "the player character's name";
}

TEST_F(TalkCommandsTest, SaySwitchesInputOffForItsLineOnly)
{
    // The line has to stay up for some frames, or the probe would have no update in which to see
    // the switch.
    waitFrames = 3;
    // Starting with input off as well shows that the old value is put back, rather than input
    // simply being turned on.
    for (const bool before : {true, false}) {
        SCOPED_TRACE(before);
        global().canInput = before;
        probe->inputSeen.clear();
        EXPECT_EQ(shown("say('t')"), Lines{"t []"});
        // Without this check an empty list would let the loop below pass without testing anything.
        ASSERT_FALSE(probe->inputSeen.empty()) << "the world updated while the line waited";
        for (const bool seen : probe->inputSeen)
            EXPECT_FALSE(seen);
        EXPECT_EQ(global().canInput, before);
    }
    game().talkTextList()->loadFromBytes("[1,0]one\n");
    writePackFile(kTalkFile, "[a]\r\n1=one\r\n");
    for (const bool before : {true, false}) {
        SCOPED_TRACE(before);
        global().canInput = before;
        // forgetLines() leaves this list alone, so the entries of the first pass would still be in
        // it on the second.
        inputAtLine.clear();
        EXPECT_EQ(shown("talk('a') talk(1, 1) showtalk(1, 1)").size(), 3u);
        EXPECT_EQ(inputAtLine, std::vector<bool>(3, before)) << "the talks leave the switch alone";
        EXPECT_EQ(global().canInput, before);
    }
}

TEST_F(TalkCommandsTest, AQuitDuringALineEndsTheRunAndRestoresInput)
{
    // Far beyond the quit at frame 3, so the line is still unanswered when the quit comes.
    waitFrames = 100;
    game().talkTextList()->loadFromBytes("[1,0]one\n[2,0]two\n");
    for (const char* chunk : {"say('t') after = 1", "talk(1, 2) after = 1"}) {
        SCOPED_TRACE(chunk);
        global().canInput = true;
        // These runs do not go through shown(), and the line cut off in the first one would
        // otherwise count as already noted.
        forgetLines();
        world->quitAt(3);
        const TestSupport::ScriptRun outcome = world->run(chunk);
        EXPECT_TRUE(outcome.aborted);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(lines.size(), 1u) << "no line after the quit";
        EXPECT_TRUE(global().canInput);
        EXPECT_FALSE(dialog().visible);
        EXPECT_EQ(world->globalType("after"), "nil");
        // The request would outlast this run and stop the next chunk as well.
        TestSupport::ScriptWorld::clearQuit();
    }
}

TEST_F(TalkCommandsTest, LinesAreModalWhileTheWorldGoesOn)
{
    waitFrames = 4;
    player().fighting = true;
    player().fightingTimeLeft = 5000;
    const int updatesBefore = probe->updates;
    const TestSupport::ScriptRun outcome = world->run("say('a') say('b')");
    EXPECT_EQ(lines, (Lines{"a []", "b []"}));
    EXPECT_EQ(visibleWhileShown, (std::vector<bool>{true, true}));
    // Each line is up for five frames, four of waiting and the one that answers it, so two lines
    // need at least 2 * 5 = 10. The probe's bound of 8 counts just the waiting frames, 2 * 4.
    EXPECT_GE(outcome.frames, 10);
    EXPECT_GE(probe->updates - updatesBefore, 8) << "the world is updated while a line waits";
    EXPECT_FALSE(player().fighting) << "the command character left its fighting stance";
    EXPECT_EQ(player().fightingTimeLeft, 0u);
}

TEST_F(TalkCommandsTest, DisplayMessageReturnsAtOnceWithTheTextInTheMessageBox)
{
    for (const char* command : {"displaymessage", "messagebox", "message"}) {
        SCOPED_TRACE(command);
        const std::string name = command;
        run(name + "('first #name')");
        // Nothing has confirmed the message, yet the run is over and the box still shows: the
        // command did not wait. The second message then arrives while the first is up.
        EXPECT_TRUE(messageBox().showing);
        EXPECT_EQ(messageBox().message, "first Lin");
        run(name + "('second')");
        EXPECT_EQ(messageBox().message, "second") << "a later message replaces it";
        EXPECT_TRUE(lines.empty()) << "no talk line";
    }
}

}  // namespace
}  // namespace InterfaceCommandTest
