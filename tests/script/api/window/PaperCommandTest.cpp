// OpenPaper on the real paper reader: what opens, and a script that goes
// on while the reader stays.
#include "WindowCommandFixture.h"

#include "SpriteFileWriter.h"

#include "engine/Engine.h"

namespace WindowCommandTest {
namespace {

// One call of OpenPaper and the pages the reader should hold after it.
struct PaperRow {
    const char* name;
    const char* chunk;
    std::vector<std::string> shown;  // empty: nothing opens
};

TEST_F(WindowCommandsTest, OpenPaperOpensKindsOneToThreeWithTexts)
{
    const PaperRow rows[] = {
        {"kind 1 shows the first text only", "openpaper(1, \"甲\", \"乙\")", {"甲"}},
        {"kind 3 shows every text", "openpaper(3, \"甲\", \"乙\")", {"甲", "乙"}},
        {"a number is a text", "openpaper(3, 12)", {"12"}},
        {"kind 4", "openpaper(4, \"甲\")", {}},
        {"kind 0", "openpaper(0, \"甲\")", {}},
        {"a kind without texts", "openpaper(1)", {}},
        {"no arguments", "openpaper()", {}},
    };
    for (const PaperRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The trailing assignment is part of the same chunk, so it shows that the script ran on
        // past the command, also for the calls that open nothing.
        const auto outcome = run(row.chunk + std::string(" went = 1"));
        EXPECT_EQ(world->globalInteger("went"), 1);
        EXPECT_EQ(outcome.frames, 0) << "the command does not wait";
        const bool open = paper() && paper()->visible;
        EXPECT_EQ(open, !row.shown.empty());
        if (open) {
            EXPECT_EQ(paper()->sources, row.shown);
        }
        // An open reader refuses new content, so it must be closed here or the next row would see
        // the texts of this one.
        if (paper())
            paper()->close();
        // Cleared so that the check of the next row cannot pass on the 1 left by this one.
        run("went = nil");
    }
}

TEST_F(WindowCommandsTest, OpenPaperOfKindTwoShowsPicturesOfTheBookFolder)
{
    // Only the first of the two pictures is written to the pack, and it has to be there before the
    // command opens the reader.
    TestSupport::writeCountedAsf(temp(), "pack/asf/chinesebook/page1.asf", 1);
    run("openpaper(2, \"page1.asf\", \"missing.asf\")");
    ASSERT_NE(paper(), nullptr);
    ASSERT_TRUE(paper()->visible);
    EXPECT_EQ(paper()->sources, (std::vector<std::string>{"page1.asf", "missing.asf"}));
    EXPECT_NE(paper()->pagePicture, nullptr) << "asf\\chinesebook\\page1.asf";
    // Page index 1 is the missing file: it keeps its place in sources but has no picture.
    paper()->showPage(1);
    EXPECT_EQ(paper()->pagePicture, nullptr);
}

TEST_F(WindowCommandsTest, AReaderShowingStaysAsItIs)
{
    run("openpaper(3, \"甲\", \"乙\")");
    ASSERT_NE(paper(), nullptr);
    // Turning to the second page makes a kept reader tell itself apart from one opened anew, by
    // its page as well as its texts.
    paper()->showPage(1);
    // Both calls use valid kinds with texts, so only the open reader can be what stops them.
    run("openpaper(1, \"丙\") openpaper(2, \"x.asf\")");
    EXPECT_EQ(paper()->sources, (std::vector<std::string>{"甲", "乙"}));
    EXPECT_EQ(paper()->pageIndex, 1u);
    EXPECT_TRUE(paper()->visible) << "the reader stays open after the script";
}

TEST_F(WindowCommandsTest, ThePressThatRanTheScriptDoesNotReachTheReader)
{
    // The serial counts resets of the controller input. Comparing it before and after shows
    // whether opening the reader cleared the key press that started the script.
    const std::uint64_t before = Engine::getInstance().getControllerInput().getResetSerial();
    run("openpaper(4, \"甲\")");
    EXPECT_EQ(Engine::getInstance().getControllerInput().getResetSerial(), before) << "nothing opened";
    run("openpaper(1, \"甲\")");
    // Only growth is asked for, so more than one reset during the opening is also accepted.
    EXPECT_GT(Engine::getInstance().getControllerInput().getResetSerial(), before)
        << "the action states were cleared as the reader opened";
}

TEST_F(WindowCommandsWithoutWindowsTest, WithoutAReaderOpenPaperDoesNothing)
{
    // run() also demands status 0, so the absent reader must not raise a script error.
    const auto outcome = run("openpaper(1, \"甲\") went = 1");
    EXPECT_EQ(world->globalInteger("went"), 1);
    EXPECT_EQ(paper(), nullptr);
    EXPECT_EQ(outcome.log.find("error"), std::string::npos);
}

}  // namespace
}  // namespace WindowCommandTest
