// VideoPlayer: a test clip (red over blue, 64 x 48, 0.4 s) played modally on
// a fake clock stepped 20 ms a frame, its endings, its reports to a parent,
// the cursor and where it draws.
#include "components/ComponentLoopFixture.h"

#include "VideoFixtures.h"
#include "engine/video/VideoStream.h"
#include "ui/components/core/ComponentRegistry.h"
#include "ui/components/labels/Label.h"
#include "ui/components/video/VideoPlayer.h"
#include "ui/element/ElementFlags.h"

#include <filesystem>

namespace {

using namespace ComponentTest;

// Runs a VideoPlayer in its modal loop and checks the result it returns, the reports its parent
// gets, the cursor and the pixels drawn. SetUp copies the clip into the pack folder, makePlayer
// builds a player for it, and play or playUnderParent hands that player to the fixture's runLoop.
// An action at the start of each frame queues input or dispatches actions, and an observer looks
// at frames that were drawn. The frame counter then tells in which frame the run ended, which is
// how the tests show that a stop took effect at once.
constexpr std::uint32_t kEnded = VideoPlayer::kVideoEnded;
constexpr std::uint64_t kStepMs = 20;

// A parent that takes click reports and remembers them.
class ReportingParent : public Element {
public:
    // Reports reach a parent only while this is set; one test clears it again and expects none.
    ReportingParent() { clickReport = true; }
    void onChildClick(std::shared_ptr<Element> sender) override
    {
        // Kept only to compare identities; the pointer does not own the sender.
        reports.push_back(sender.get());
        // The flags are copied during the call, because a report that is taken can clear the
        // sender's word, and reading it after the run would then give 0.
        senderFlags.push_back(sender->flags);
    }
    std::vector<Element*> reports;
    std::vector<std::uint32_t> senderFlags;
};

class VideoPlayerTest : public ComponentLoopTest {
protected:
    void SetUp() override
    {
        ComponentLoopTest::SetUp();
        // GTEST_SKIP returns from SetUp and the test body is not run. TearDown still is, so it has
        // to cope with a player that was never made.
        if (!VideoFixtures::haveTools())
            GTEST_SKIP() << VideoFixtures::kNoToolsReason;
        const std::filesystem::path clip = VideoFixtures::clip("split-mpeg4.mp4");
        ASSERT_FALSE(clip.empty());
        std::filesystem::create_directories(folder / packFolder / "video");
        std::filesystem::copy_file(clip, folder / packFolder / "video/intro.mp4",
                                   std::filesystem::copy_options::overwrite_existing);
    }

    void TearDown() override
    {
        // Players close their videos before the engine goes.
        player.reset();
        ComponentLoopTest::TearDown();
    }

    std::shared_ptr<VideoPlayer> makePlayer(const std::string& path = "video/intro.mp4")
    {
        // The member is set as well as returned, because play runs whatever player holds. The
        // rectangle covers x 200 to 327 and y 200 to 295, the edges that the pixel checks below
        // rely on.
        player = std::make_shared<VideoPlayer>(path);
        player->x = 200;
        player->y = 200;
        player->w = 128;
        player->h = 96;
        return player;
    }

    // Runs the player; `action` is called at the start of each frame.
    std::uint32_t play(FrameAction action = {}, DrawObserver observer = {})
    {
        return runLoop(player, [this] { return player->run(); }, kStepMs, std::move(action), std::move(observer));
    }

    // Runs the player as a modal child of a reporting parent.
    std::uint32_t playUnderParent(const std::shared_ptr<ReportingParent>& parent, FrameAction action = {})
    {
        // The player runs the loop, not the parent, so the parent only receives reports and the
        // result is the player's own.
        parent->addChild(player);
        return play(std::move(action));
    }

    std::shared_ptr<VideoPlayer> player;
};

TEST_F(VideoPlayerTest, AMissingVideoEndsTheRunBeforeItsFirstFrame)
{
    for (const char* path : {"", "video/none.mp4"}) {
        SCOPED_TRACE(path);
        makePlayer(path);
        // Hidden beforehand, so that a run which showed the cursor without having a video would be
        // noticed.
        engine.hideCursor();
        EXPECT_EQ(play(), kEnded);
        EXPECT_EQ(frames, 0);
        EXPECT_EQ(drawn, 0);
        EXPECT_EQ(player->video, nullptr);
        EXPECT_FALSE(engine.isCursorShown()) << "the cursor is only shown for a video";
    }
}

TEST_F(VideoPlayerTest, AClipPlaysToItsEndAndASecondRunStartsItAgain)
{
    makePlayer();
    std::vector<double> firstFrameTimes;
    const auto observe = [this, &firstFrameTimes](int frame) {
        // Both runs share this observer, so the list ends up with one time per run, each taken in
        // the run's first frame.
        if (frame == 1)
            firstFrameTimes.push_back(engine.getVideoTime(player->video));
    };
    EXPECT_EQ(play({}, observe), kEnded);
    const int firstRun = frames;
    // 400 ms in steps of 20 ms are 20 frames; the bounds leave some room on both sides.
    EXPECT_GE(firstRun, 15) << "0.4 s in 20 ms frames";
    EXPECT_LE(firstRun, 30);
    EXPECT_NE(player->video, nullptr) << "the video stays open until it is freed";
    EXPECT_TRUE(engine.isVideoFinished(player->video));

    // Clears the end flag of the first run, so it cannot pass for the result of the second.
    player->flags = 0;
    EXPECT_EQ(play({}, observe), kEnded);
    EXPECT_NEAR(frames, firstRun, 2) << "played again from the start";
    ASSERT_EQ(firstFrameTimes.size(), 2u);
    // A player that went on from where it had stopped would report a time near the clip's end
    // here.
    EXPECT_LE(firstFrameTimes[1], 40.0);

    player->freeResource();
    EXPECT_EQ(player->video, nullptr);
}

TEST_F(VideoPlayerTest, APlayerWithoutAVideoInARunningTreeReportsNothing)
{
    // The tree's run starts the player too; its video cannot be opened, and
    // it must not tell the parent of an end in every frame after that.
    makePlayer("video/none.mp4");
    auto parent = std::make_shared<ReportingParent>();
    parent->addChild(player);
    const std::uint32_t result = runLoop(parent, [&] { return parent->run(); }, kStepMs, [&](int frame) {
        // Ends the parent's loop after five frames, enough for a report repeated in every frame to
        // show up in the list.
        if (frame == 5)
            parent->exitLoop(0);
    });
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(frames, 5);
    EXPECT_TRUE(parent->reports.empty());
    EXPECT_EQ(player->flags, kEnded) << "the failed start is in the player's own word";
}

TEST_F(VideoPlayerTest, EscapeKeyDownOrUpStopsTheVideoInThatFrame)
{
    for (const std::uint32_t type : {AEventType::KeyDown, AEventType::KeyUp}) {
        SCOPED_TRACE(type);
        makePlayer();
        const std::uint32_t result = play([this, type](int frame) {
            if (frame == 2) {
                // A key other than Escape must not stop the video; if it did, the run would end in
                // frame 2 and not in frame 5.
                queue(inputEvent(AEventType::KeyDown, 40));  // Return
                queue(inputEvent(AEventType::KeyUp, 40));
            }
            if (frame == 5)
                queue(inputEvent(type, VideoPlayer::kEscapeScancode));
        });
        EXPECT_EQ(result, kEnded);
        EXPECT_EQ(frames, 5);
        // Holds both for a video that is open but stopped and for one that is gone.
        EXPECT_FALSE(player->video && player->video->playing) << "stopped";
    }
}

TEST_F(VideoPlayerTest, ConfirmAndCancelStopTheVideoOtherActionsDoNot)
{
    for (const UIAction action : {UIAction::Confirm, UIAction::Cancel}) {
        makePlayer();
        bool taken = false;
        // Both flags start with the value that fails the test, so an action that never ran cannot
        // pass.
        bool otherTaken = true;
        const std::uint32_t result = play([&](int frame) {
            if (frame == 2)
                otherTaken = Element::dispatchUIAction(UIAction::Secondary) ||
                             Element::dispatchUIAction(UIAction::Up);
            if (frame == 4)
                taken = Element::dispatchUIAction(action);
        });
        EXPECT_EQ(result, kEnded);
        EXPECT_TRUE(taken);
        EXPECT_FALSE(otherTaken);
        EXPECT_EQ(frames, 4);
    }
}

TEST_F(VideoPlayerTest, PressingTheSkipLabelStopsTheVideo)
{
    makePlayer();
    const auto pressLabel = [this](int frame) {
        if (frame == 3) {
            // The point (60, 35) is inside the label, which covers x 30 to 99 and y 20 to 54 on
            // the screen and is not shifted by the player's own position. The motion is queued
            // before the press so that the pointer is already there, and the press alone is
            // enough, without a release.
            queue(inputEvent(AEventType::MouseMotion, kMousePointerId, 60, 35));
            queue(inputEvent(AEventType::MouseButtonDown, 1, 60, 35));
        }
    };
    EXPECT_EQ(play(pressLabel), kEnded);
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(player->skipLabel->flags, 0u) << "the player took the label's flags";

    // A parent with click reports is told, and the player's result stays.
    makePlayer();
    auto parent = std::make_shared<ReportingParent>();
    EXPECT_EQ(playUnderParent(parent, pressLabel), kEnded);
    ASSERT_EQ(parent->reports.size(), 1u);
    EXPECT_EQ(parent->reports[0], player.get());
    EXPECT_EQ(parent->senderFlags[0], kEnded);

    // A parent without click reports is not.
    makePlayer();
    parent = std::make_shared<ReportingParent>();
    parent->clickReport = false;
    EXPECT_EQ(playUnderParent(parent, pressLabel), kEnded);
    EXPECT_TRUE(parent->reports.empty());
}

TEST_F(VideoPlayerTest, AParentThatTakesTheReportTakesTheResult)
{
    // The end of the video and Escape report to the parent and clear the player's word.
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape);
        makePlayer();
        auto parent = std::make_shared<ReportingParent>();
        const std::uint32_t result = playUnderParent(parent, [&](int frame) {
            if (escape && frame == 3)
                queue(inputEvent(AEventType::KeyDown, VideoPlayer::kEscapeScancode));
        });
        // The parent took the report, so the player's word is cleared and the run returns 0. The
        // end is still seen in the flags the parent copied during the report. Pressing the skip
        // label differs: there the parent is told and the run returns the end all the same.
        EXPECT_EQ(result, 0u);
        ASSERT_EQ(parent->reports.size(), 1u);
        EXPECT_EQ(parent->senderFlags[0], kEnded);
        if (escape) {
            EXPECT_EQ(frames, 3);
        }

        // Without its own click-report flag the player keeps the result.
        makePlayer();
        // A report needs the flag on both sides. Here the parent would take it, but the player
        // does not send it, so the end stays in its own word and becomes the result.
        player->clickReport = false;
        parent = std::make_shared<ReportingParent>();
        EXPECT_EQ(playUnderParent(parent, [&](int frame) {
                      if (escape && frame == 3)
                          queue(inputEvent(AEventType::KeyDown, VideoPlayer::kEscapeScancode));
                  }),
                  kEnded);
        EXPECT_TRUE(parent->reports.empty());
    }
}

TEST_F(VideoPlayerTest, AClickIsReportedAndTheVideoGoesOn)
{
    const auto click = [this](int frame) {
        if (frame == 2) {
            // (250, 250) is inside the player's rectangle and away from the skip label. Press and
            // release come in separate frames, so the click is complete before frame 4 looks at
            // the player.
            queue(inputEvent(AEventType::MouseMotion, kMousePointerId, 250, 250));
            queue(inputEvent(AEventType::MouseButtonDown, 1, 250, 250));
        }
        if (frame == 3)
            queue(inputEvent(AEventType::MouseButtonUp, 1, 250, 250));
        if (frame == 4) {
            EXPECT_TRUE(player->running) << "still playing after the click";
        }
    };
    makePlayer();
    // With no parent to take it, the click stays in the player's word, and the end is added to it
    // when the clip is over.
    EXPECT_EQ(play(click), kEnded | ElementFlags::kClicked);
    EXPECT_GE(frames, 15);

    makePlayer();
    auto parent = std::make_shared<ReportingParent>();
    // Each report that is taken clears the word, so the parent sees the click alone and then the
    // end alone, and nothing is left for the result.
    EXPECT_EQ(playUnderParent(parent, click), 0u);
    ASSERT_EQ(parent->reports.size(), 2u) << "the click, then the end";
    EXPECT_EQ(parent->senderFlags[0], ElementFlags::kClicked);
    EXPECT_EQ(parent->senderFlags[1], kEnded);
    EXPECT_GE(frames, 15);
}

TEST_F(VideoPlayerTest, TheCursorIsShownWhileItPlaysAndHiddenAgainWhenItWasHidden)
{
    for (const bool shownBefore : {false, true}) {
        SCOPED_TRACE(shownBefore);
        makePlayer();
        if (shownBefore)
            engine.showCursor();
        else
            engine.hideCursor();
        std::vector<bool> during;
        // The state is sampled at the start of every frame, so a cursor shown only for part of the
        // run would fail the count below.
        play([&](int) { during.push_back(engine.isCursorShown()); });
        ASSERT_FALSE(during.empty());
        EXPECT_EQ(std::count(during.begin(), during.end(), true), static_cast<long>(during.size()));
        EXPECT_EQ(engine.isCursorShown(), shownBefore);
        // The note that the cursor has to be hidden again must not outlive the run, or it could
        // act on a later one.
        EXPECT_FALSE(player->restoreHiddenCursor);
    }
}

TEST_F(VideoPlayerTest, TheVideoFillsTheScreenOrTheRectangle)
{
    // The first frame of the clip: red over blue, 4:3.
    for (const bool covers : {true, false}) {
        SCOPED_TRACE(covers);
        makePlayer();
        player->coversScreen = covers ? 1 : 0;
        std::vector<std::uint32_t> seen;
        play(
            [this](int frame) {
                // By frame 2 the observer has already taken its pixels from frame 1, so the rest
                // of the clip is not needed.
                if (frame == 2)
                    queue(inputEvent(AEventType::KeyDown, VideoPlayer::kEscapeScancode));
            },
            [&](int frame) {
                // The first two points lie in the upper and lower half of the screen, the next two
                // near its left and right edges, then two in the halves of the rectangle and one
                // just left of it. A letterboxed 4:3 picture 720 high would be 960 wide and leave
                // bars of 160 pixels, so the points at x 20 and 1260 tell cropping from bars.
                if (frame != 1)
                    return;
                // The screen is 1280 x 720; the rectangle (200, 200, 128, 96).
                for (const auto& [px, py] : std::vector<std::pair<int, int>>{
                         {640, 100}, {640, 620}, {20, 100}, {1260, 620}, {264, 210}, {264, 285}, {190, 250}})
                    seen.push_back(pixelAt(px, py));
            });
        ASSERT_EQ(seen.size(), 7u);
        if (covers) {
            // The wide tolerance allows for the colour error of lossy video coding.
            EXPECT_TRUE(colourNear(seen[0], kRed, 40));
            EXPECT_TRUE(colourNear(seen[1], kBlue, 40));
            // 4:3 on 16:9 is cropped to fill the screen rather than letterboxed.
            EXPECT_TRUE(colourNear(seen[2], kRed, 40));
            EXPECT_TRUE(colourNear(seen[3], kBlue, 40));
        } else {
            EXPECT_FALSE(colourNear(seen[0], kRed, 40)) << "nothing outside the rectangle";
            EXPECT_FALSE(colourNear(seen[3], kBlue, 40));
            EXPECT_TRUE(colourNear(seen[4], kRed, 40));
            EXPECT_TRUE(colourNear(seen[5], kBlue, 40));
            EXPECT_FALSE(colourNear(seen[6], kRed, 40) || colourNear(seen[6], kBlue, 40));
        }
    }
}

TEST_F(VideoPlayerTest, WithoutAVideoItDrawsABlackArea)
{
    makePlayer("");
    beginFrame();
    // On a white screen every black pixel must come from the player, so its exact edges can be
    // checked.
    engine.fillRect(0, 0, kScreenWidth, kScreenHeight, 255, 255, 255, 255);
    player->draw();
    EXPECT_TRUE(colourNear(pixelAt(200, 200), kBlack, 0));
    // The last pixel inside is 200 + 128 - 1 = 327 across and 200 + 96 - 1 = 295 down; x 328 and x
    // 199 are the first ones outside.
    EXPECT_TRUE(colourNear(pixelAt(327, 295), kBlack, 0));
    EXPECT_TRUE(colourNear(pixelAt(328, 250), kWhite, 0));
    EXPECT_TRUE(colourNear(pixelAt(199, 250), kWhite, 0));

    // The same player now ignores its rectangle and reaches the corners of the 1280 x 720 screen.
    player->coversScreen = 1;
    player->draw();
    EXPECT_TRUE(colourNear(pixelAt(0, 0), kBlack, 0));
    EXPECT_TRUE(colourNear(pixelAt(1279, 719), kBlack, 0));
}

TEST_F(VideoPlayerTest, ConstructionAndTheSkipLabel)
{
    // Created by name through the registry; the cast gives null if the name is unknown or makes
    // another type.
    auto made = std::dynamic_pointer_cast<VideoPlayer>(ComponentRegistry::instance().create("VideoPlayer"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name, "VideoPlayer");
    EXPECT_EQ(made->priority, 36);
    EXPECT_EQ(made->flags, 0u);
    EXPECT_TRUE(made->hitTestable);
    EXPECT_TRUE(made->clickReport);
    EXPECT_EQ((Rect{made->x, made->y, made->w, made->h}), (Rect{0, 0, 0, 0}));
    EXPECT_TRUE(made->path.empty());
    ASSERT_NE(made->skipLabel, nullptr);
    ASSERT_EQ(made->children.size(), 1u);
    // The label is both a member and the only child, so the tree and the player share one object.
    EXPECT_EQ(made->children[0], made->skipLabel);
    const Label& label = *made->skipLabel;
    EXPECT_EQ((Rect{label.x, label.y, label.w, label.h}), (Rect{30, 20, 70, 35}));
    EXPECT_EQ(label.fontSize, 30);
    EXPECT_EQ(label.text, "\xE8\xB7\xB3\xE8\xBF\x87");
    EXPECT_TRUE(label.hitTestable);

    // The label is drawn over the video with the CJK font.
    makePlayer();
    player->coversScreen = 1;
    play([this](int frame) {
        if (frame == 2)
            queue(inputEvent(AEventType::KeyDown, VideoPlayer::kEscapeScancode));
    });
    // The label's texture is looked at after the run, because at least one frame has to be drawn
    // with it first.
    ASSERT_EQ(player->skipLabel->lineTextures.size(), 1u);
    int width = 0;
    int height = 0;
    ASSERT_TRUE(engine.getImageSize(player->skipLabel->lineTextures[0], width, height));
    // Equal widths show that the texture holds the whole text at size 30.
    EXPECT_EQ(width, textWidth("\xE8\xB7\xB3\xE8\xBF\x87", 30));
}

TEST_F(VideoPlayerTest, DraggingTurnsHitTestingOffAndMovesThePlayer)
{
    makePlayer();
    int a = 0;
    int b = 0;
    player->onDragStart(a, b);
    EXPECT_FALSE(player->hitTestable);
    // The end of the drag turns hit testing on again and takes the given point as the new
    // position, even though the first argument is null.
    player->onDragEnd(nullptr, 40, 50);
    EXPECT_TRUE(player->hitTestable);
    EXPECT_EQ(player->x, 40);
    EXPECT_EQ(player->y, 50);

    // Dragged: drawn at the given place in its own size.
    makePlayer("");
    beginFrame();
    engine.fillRect(0, 0, kScreenWidth, kScreenHeight, 255, 255, 255, 255);
    // The area starts at (600, 400) and keeps the size 128 x 96, so its last pixel is (727, 495).
    // The white pixel at (250, 250) shows that nothing is drawn at the player's own position as
    // well.
    player->drawDragged(600, 400);
    EXPECT_TRUE(colourNear(pixelAt(600, 400), kBlack, 0));
    EXPECT_TRUE(colourNear(pixelAt(727, 495), kBlack, 0));
    EXPECT_TRUE(colourNear(pixelAt(728, 495), kWhite, 0));
    EXPECT_TRUE(colourNear(pixelAt(250, 250), kWhite, 0));
}

}  // namespace
