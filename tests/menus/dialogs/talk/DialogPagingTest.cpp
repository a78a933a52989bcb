// Reading a talk line page by page: typing, completing, turning and ending.
#include "TalkDialogWorld.h"

namespace {

using TalkTest::TalkDialogWorld;

// Walks a dialog through whole lines by scripted frames, each a pair of an input and a check that
// runs after it in the same frame. A page takes two inputs, one to complete the typing and one to
// turn it, and on the last page the second input ends the line. The expected scripts are built
// from the pages that showLine made, so showLine has to come first. The typing speed is measured
// against the label's own clock and against the pixels drawn.
std::function<void()> pagingClick()
{
    return [] { TestSupport::pushMouseButton(true, 320, 400); };
}

TEST(DialogPagingTest, AClickCompletesThePageTheNextTurnsItAndTheLastEndsTheLine)
{
    TalkDialogWorld talk;
    talk.showLine(std::string(250, 'x'));
    Dialog& dialog = talk.dialog();
    ASSERT_EQ(dialog.pages.size(), 3u);
    // The first click can only complete a page that is still typing, so this must hold before the
    // script starts.
    ASSERT_FALSE(talk.label().finished);
    std::vector<TalkDialogWorld::Frame> frames;
    for (std::size_t page = 0; page < dialog.pages.size(); ++page) {
        const auto size = static_cast<std::int32_t>(dialog.pages[page].size());
        const auto index = static_cast<std::int32_t>(page);
        // The page number and size are captured by value: the check runs inside runLine, after
        // this loop and its locals are gone.
        frames.push_back({pagingClick(), [&talk, index, size] {
                              EXPECT_EQ(talk.dialog().pageIndex, index) << "completed, not turned";
                              EXPECT_TRUE(talk.label().finished);
                              EXPECT_EQ(talk.label().revealedCount, size);
                          }});
        // The last page has no successor, so its second click is added after the loop as the one
        // that ends the line.
        if (page + 1 < dialog.pages.size()) {
            frames.push_back({pagingClick(), [&talk, index] {
                                  EXPECT_EQ(talk.dialog().pageIndex, index + 1) << "turned";
                                  const auto next = static_cast<std::size_t>(index) + 1;
                                  EXPECT_EQ(talk.label().glyphs, talk.dialog().pages[next]);
                                  EXPECT_FALSE(talk.label().finished) << "typing again";
                              }});
        }
    }
    frames.push_back({pagingClick(), {}});
    // A spare frame that must not be reached. Three pages give 2 + 2 + 1 frames, the ending click
    // makes 6 and this one 7, so framesRun has to be 6.
    frames.push_back({});
    EXPECT_EQ(talk.runLine(frames), 1u);
    EXPECT_EQ(talk.framesRun(), frames.size() - 1) << "the click on the shown last page ended it";
    EXPECT_FALSE(dialog.visible) << "hidden again by the caller";
}

TEST(DialogPagingTest, AnEmptyLineShowsOneEmptyPageThatWaitsForOneInput)
{
    TalkDialogWorld talk;
    talk.showLine("");
    ASSERT_EQ(talk.dialog().pages.size(), 1u);
    EXPECT_TRUE(talk.dialog().pages[0].empty());
    EXPECT_EQ(talk.runLine(TalkDialogWorld::idle(5)), TalkDialogWorld::kFramesRanOut) << "it waits";
    // Runs the same line on without a new showLine. One click is enough, since an empty page has
    // no typing to complete.
    EXPECT_EQ(talk.runLine({{pagingClick(), {}}, {}}), 1u);
    EXPECT_EQ(talk.framesRun(), 1u);
}

// One glyph per 60 ms of the dialog's element time, drawn as it comes.
TEST(DialogPagingTest, TypingRevealsOneGlyphPerSixtyMillisecondsOfElementTime)
{
    TalkDialogWorld talk;
    // Twenty glyphs need 1200 ms, twice what the 30 frames cover, so the typing cannot finish
    // during the test.
    talk.showLine("远方的客人请你留下来，这里的风景最美丽。");
    // The label's clock may already have advanced, so the count is taken from this reading and not
    // from zero.
    const std::uint64_t start = talk.label().time();
    std::vector<int> inked;
    std::vector<TalkDialogWorld::Frame> frames(30);
    for (auto& frame : frames) {
        frame.check = [&] {
            TalkLabel& label = talk.label();
            // The division rounds down: 59 ms shows nothing, 60 ms one glyph, 140 ms two.
            EXPECT_EQ(label.revealedCount, static_cast<int>((label.time() - start) / 60));
            inked.push_back(TalkTest::readScreen(Rect{label.x, label.y, label.w, label.h})
                                .countUnlike(SampleGen::kSampleDialogFill));
        };
    }
    EXPECT_EQ(talk.runLine(frames), TalkDialogWorld::kFramesRanOut);
    // 600 ms would give ten glyphs; asking for eight leaves room for the frames at either end.
    EXPECT_GE(talk.label().revealedCount, 8) << "30 frames of 20 ms";
    EXPECT_FALSE(talk.label().finished);
    ASSERT_EQ(inked.size(), frames.size());
    EXPECT_EQ(inked.front(), 0) << "nothing shown in the first frame";
    // Three frames of 20 ms make one glyph, so frame 6 must show more ink than frame 3, while
    // neighbouring frames may be equal.
    for (std::size_t i = 3; i < inked.size(); i += 3)
        EXPECT_GT(inked[i], inked[i - 3]) << "frame " << i;
}

// Without its text component the dialog has nothing to read: the line ends
// in the first frame, without waiting for input.
TEST(DialogPagingTest, AMenuWithoutTheLabelEndsEachLineInItsFirstFrame)
{
    // The third component is a plain Label where the dialog expects a TalkLabel, though its name
    // is the right one.
    TalkDialogWorld talk(TalkTest::PackEdits{{SampleGen::kSampleDialogMenu,
                           "[menu]\nname=Dialog\nwindow=ini\\ui\\dialog\\window.ini\n"
                           "[component1]\ntype=ImageContainer\nname=head1\nfile=ini\\ui\\dialog\\head1.ini\n"
                           "[component2]\ntype=ImageContainer\nname=head2\nfile=ini\\ui\\dialog\\head2.ini\n"
                           "[component3]\ntype=Label\nname=label\nfile=ini\\ui\\dialog\\hint.ini\n"}});
    EXPECT_EQ(talk.dialog().textLabel, nullptr) << "a label of another type counts as missing";
    talk.showLine("你好");
    EXPECT_TRUE(talk.dialog().pages.empty());
    // The idle frames hold no input, so a result of 1 can only come from the dialog ending by
    // itself.
    EXPECT_EQ(talk.runLine(TalkDialogWorld::idle(3)), 1u);
    EXPECT_EQ(talk.framesRun(), 1u);
}

}  // namespace
