// A logical-size change while a line is read: the window is built anew, and
// the reader stays on the same page with the same glyphs shown, the
// portrait and the running loop kept.
#include "TalkDialogWorld.h"

namespace {

using TalkTest::TalkDialogWorld;

const std::string kLongLine(560, 'x');  // six pages beside a portrait

void relayoutClick()
{
    TestSupport::pushMouseButton(true, 320, 400);
}

// A change of the window's layout as the platform reports it: the engine
// announces a logical-size change, which the loop relays to every window.
void layoutChange()
{
    SDL_Event event = TestSupport::sdlEvent(SDL_EVENT_WINDOW_SAFE_AREA_CHANGED);
    SDL_PushEvent(&event);
}

// Frames that read on to the start of page `page` (0-based) by clicks.
std::vector<TalkDialogWorld::Frame> turnTo(int page)
{
    std::vector<TalkDialogWorld::Frame> frames;
    for (int turned = 0; turned < page; ++turned) {
        frames.push_back({relayoutClick, {}});
        frames.push_back({relayoutClick, {}});
    }
    return frames;
}

TEST(DialogRelayoutTest, TheMiddleOfPageThreeStaysWithItsGlyphsPortraitAndLoop)
{
    TalkDialogWorld talk;
    talk.showLine(kLongLine, SampleGen::kSamplePortrait1);
    ASSERT_GE(talk.dialog().pages.size(), 4u);
    std::vector<TalkDialogWorld::Frame> frames = turnTo(2);
    const TalkLabel* before = nullptr;
    bool changed = false;
    // Wait for the seventh glyph, then change the layout.
    for (int i = 0; i < 40; ++i) {
        frames.push_back({{}, [&] {
                              if (before || talk.label().revealedCount < 7)
                                  return;
                              ASSERT_EQ(talk.dialog().pageIndex, 2);
                              ASSERT_EQ(talk.label().revealedCount, 7);
                              before = &talk.label();
                              layoutChange();
                          }});
        frames.push_back({{}, [&] {
                              if (!before || changed)
                                  return;
                              changed = true;
                              Dialog& dialog = talk.dialog();
                              EXPECT_NE(&talk.label(), before) << "a new label";
                              EXPECT_EQ(dialog.pageIndex, 2);
                              EXPECT_EQ(talk.label().glyphs, dialog.pages[2]);
                              EXPECT_EQ(talk.label().revealedCount, 7);
                              EXPECT_FALSE(talk.label().finished);
                              EXPECT_TRUE(dialog.running);
                              EXPECT_TRUE(dialog.visible);
                              EXPECT_EQ(dialog.leftPortraitFile, SampleGen::kSamplePortrait1);
                              ASSERT_NE(dialog.leftPortrait->image, nullptr);
                              EXPECT_EQ(dialog.leftPortrait->w, SampleGen::kSamplePortraitContentWidth);
                              ImageContainer& head = *dialog.leftPortrait;
                              EXPECT_EQ(TalkTest::readScreen(Rect{head.x + 5, head.y + 5, 1, 1}).pixels.at(0),
                                        SampleGen::kSamplePortrait1Colour);
                          }});
    }
    // The line reads on to its end after the change.
    for (std::size_t page = 2; page < talk.dialog().pages.size(); ++page) {
        frames.push_back({relayoutClick, {}});
        frames.push_back({relayoutClick, {}});
    }
    frames.push_back({});
    EXPECT_EQ(talk.runLine(frames), 1u);
    EXPECT_TRUE(changed);
    EXPECT_EQ(talk.framesRun(), frames.size() - 1);
}

// At a page end the old label decides: a fully shown page stays shown, a
// page just turned (nothing shown yet) stays the new page.
TEST(DialogRelayoutTest, APositionAtAPageEndStaysWhereTheReaderWas)
{
    TalkDialogWorld talk;
    struct Case {
        const char* name;
        int clicksBeforeChange;  // clicks from the start of the line
        std::int32_t page;
        bool fullyShown;
    };
    const Case cases[] = {
        {"page 2 fully shown", 3, 1, true},
        {"page 3 just turned", 4, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        talk.showLine(kLongLine, SampleGen::kSamplePortrait1);
        std::vector<TalkDialogWorld::Frame> frames;
        for (int i = 0; i + 1 < c.clicksBeforeChange; ++i)
            frames.push_back({relayoutClick, {}});
        // The last click and the change in one frame: the relayout sees the
        // page exactly as the click left it.
        frames.push_back({[] {
                              relayoutClick();
                              layoutChange();
                          },
                          [&] {
                              Dialog& dialog = talk.dialog();
                              EXPECT_EQ(dialog.pageIndex, c.page);
                              EXPECT_EQ(talk.label().glyphs, dialog.pages[static_cast<std::size_t>(c.page)]);
                              const int shown = c.fullyShown ? static_cast<int>(talk.label().glyphs.size()) : 0;
                              EXPECT_EQ(talk.label().revealedCount, shown);
                              EXPECT_EQ(talk.label().finished, c.fullyShown);
                          }});
        frames.push_back({});
        EXPECT_EQ(talk.runLine(frames), TalkDialogWorld::kFramesRanOut);
    }
}

// An empty line is still waiting for its one input after a change.
TEST(DialogRelayoutTest, AnEmptyLineStillWaitsAfterAChange)
{
    TalkDialogWorld talk;
    talk.showLine("");
    EXPECT_EQ(talk.runLine({{layoutChange, {}}, {}, {}}), TalkDialogWorld::kFramesRanOut);
    ASSERT_EQ(talk.dialog().pages.size(), 1u);
    EXPECT_EQ(talk.dialog().pageIndex, 0);
    EXPECT_EQ(talk.runLine({{relayoutClick, {}}, {}}), 1u);
}

}  // namespace
