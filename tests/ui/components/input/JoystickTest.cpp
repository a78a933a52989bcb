// Joystick: the movement state and directions from the thumb, the thumb
// through real pointers, its drawing and its image errors.
#include "components/buttons/ButtonFixture.h"

#include "ui/components/input/Joystick.h"
#include "ui/element/ElementFlags.h"

namespace {

using namespace ButtonTest;
using ComponentTest::kGreen;
using ComponentTest::kRed;
namespace Flags = ElementFlags;

// The down, move, up and cancel events of one touch must all carry this id, as the joystick
// follows only the pointer that pressed it.
constexpr std::uint64_t kJoystickFinger = 3;

class JoystickTest : public ButtonLoopTest {
protected:
    // A joystick of "range" 200 whose centre is (200, 200) of its own rectangle.
    static std::shared_ptr<Joystick> stick()
    {
        auto joystick = std::make_shared<Joystick>();
        joystick->w = joystick->h = 400;
        joystick->initFromIni(iniOf("[Init]\nrange=200\n"));
        return joystick;
    }
    // Sets the thumb directly, without pointer events, as an offset from the centre of stick().
    // The thumb's coordinates count from the joystick's own top left corner, so dx = -40 gives
    // thumbX = 160.
    static void thumbAt(Joystick& joystick, int dx, int dy)
    {
        joystick.thumbX = 200 + dx;
        joystick.thumbY = 200 + dy;
    }
};

TEST_F(JoystickTest, TheStateFollowsTheDistanceWithDeadZoneHysteresisAndDelay)
{
    testing::internal::CaptureStderr();  // no image: logged, not a failure here
    auto joystick = stick();
    testing::internal::GetCapturedStderr();
    struct Step {
        int distance;
        std::uint64_t time;
        int state;
    };
    // Each sequence starts idle with no exit delay pending. Within a sequence the state carries
    // over from step to step, which is what the hysteresis and delay cases depend on.
    const auto run = [&](const char* what, std::initializer_list<Step> steps) {
        SCOPED_TRACE(what);
        joystick->moveState = Joystick::kIdle;
        joystick->runExitArmed = 0;
        for (const Step& step : steps) {
            thumbAt(*joystick, step.distance, 0);
            joystick->setTime(step.time);
            // The query comes before moveState is compared, because it is worked out from the
            // thumb and the time at the moment of asking.
            const bool running = joystick->isRunning();
            EXPECT_EQ(joystick->moveState, step.state) << step.distance << " px at " << step.time;
            EXPECT_EQ(running, step.state == Joystick::kRun);
            EXPECT_EQ(joystick->isWalking(), step.state == Joystick::kWalk);
        }
    };
    // A distance of 10 still counts as the dead zone, and walking starts at 11.
    run("dead zone", {{10, 0, Joystick::kIdle}, {0, 0, Joystick::kIdle}});
    run("walk", {{11, 0, Joystick::kWalk}, {20, 0, Joystick::kWalk}, {34, 0, Joystick::kWalk}});
    // It takes 35 to start running, but 26 is enough to keep running. Without that gap a thumb
    // trembling around 35 would flip between the two states.
    run("run and hysteresis", {{35, 0, Joystick::kRun}, {26, 0, Joystick::kRun}});
    // At 25 the run is due to end, but only after 300 ms: the delay starts at 1000, 1299 is still
    // running, and 1300 walks.
    run("delay", {{35, 0, Joystick::kRun}, {25, 1000, Joystick::kRun}, {25, 1299, Joystick::kRun},
                  {25, 1300, Joystick::kWalk}});
    // Going back to 26 at 1100 drops the delay begun at 1000, and 25 at 1200 begins a new one. So
    // 1450 still runs, being only 250 ms into it, and 1500 walks.
    run("the delay is cancelled", {{35, 0, Joystick::kRun}, {25, 1000, Joystick::kRun}, {26, 1100, Joystick::kRun},
                                   {25, 1200, Joystick::kRun}, {25, 1450, Joystick::kRun},
                                   {25, 1500, Joystick::kWalk}});
    // The dead zone ends a run at once, with no delay.
    run("back into the dead zone", {{35, 0, Joystick::kRun}, {10, 0, Joystick::kIdle}});

    // The directions have a limit of their own: exactly 10 already gives three candidates although
    // the movement state is idle there, and 9 gives none.
    thumbAt(*joystick, 10, 0);
    EXPECT_EQ(joystick->directionCandidates().size(), 3u);
    thumbAt(*joystick, 9, 0);
    EXPECT_TRUE(joystick->directionCandidates().empty());
    // With a diameter of 0 there is no scale to measure against, so even a thumb 100 pixels out
    // gives no movement and no direction.
    joystick->diameter = 0;
    thumbAt(*joystick, 100, 0);
    EXPECT_FALSE(joystick->isRunning());
    EXPECT_FALSE(joystick->isWalking());
    EXPECT_TRUE(joystick->directionCandidates().empty());
}

TEST_F(JoystickTest, DirectionsNearestFirstThenTheThumbsSide)
{
    testing::internal::CaptureStderr();
    auto joystick = stick();
    testing::internal::GetCapturedStderr();
    struct Case {
        int dx;
        int dy;
        std::vector<int> directions;
    };
    // The numbers run clockwise on the screen from 0 for down, through 2 for left and 4 for up, to
    // 6 for right, and wrap from 7 to 0. The nearest comes first, then its neighbour on the
    // thumb's side, then the other. Exactly on an axis the next higher number wins, so straight up
    // gives 4, 5, 3, while one pixel to the left gives 4, 3, 5.
    const Case cases[] = {
        {0, -50, {4, 5, 3}}, {1, -50, {4, 5, 3}}, {-1, -50, {4, 3, 5}}, {0, 50, {0, 1, 7}},
        {-50, 0, {2, 3, 1}}, {50, 0, {6, 7, 5}},  {-40, 45, {1, 0, 2}},
    };
    for (const Case& c : cases) {
        thumbAt(*joystick, c.dx, c.dy);
        EXPECT_EQ(joystick->directionCandidates(), c.directions) << c.dx << "," << c.dy;
    }
    // The rest value in thumbX alone is enough to mean that there is no thumb, whatever thumbY
    // still holds.
    joystick->thumbX = Joystick::kRestCoordinate;
    EXPECT_TRUE(joystick->directionCandidates().empty());
}

TEST_F(JoystickTest, TheThumbFollowsOnlyThePressingPointer)
{
    testing::internal::CaptureStderr();
    auto joystick = std::make_shared<Recording<Joystick>>();
    joystick->x = joystick->y = 100;
    joystick->w = joystick->h = 200;
    joystick->initFromIni(iniOf("[Init]\nrange=200\n"));
    testing::internal::GetCapturedStderr();
    scene->addChild(joystick);
    auto raised = std::make_shared<std::uint32_t>(0);
    // Joins the flags of all frames into one value, so the checks at the end also see a bit that
    // was raised in a single frame.
    const auto take = [joystick, raised] { *raised |= joystick->takeFlags(); };

    // A mouse that only hovers changes nothing.
    runScript(scene, {{{mouseMove(250, 200)}, 16, take}, {{mouseMove(kRestX, kRestY)}, 16, take}});
    EXPECT_TRUE(joystick->isAtRest());

    bool runningFarOff = false;
    // The finger goes down at the centre and then far outside the 200 x 200 rectangle. The thumb
    // is not clamped: 500 - 100 = 400 and 450 - 100 = 350. The checks sit in a frame without
    // events, after the move has arrived and before the lift.
    runScript(scene, {{{fingerDown(kJoystickFinger, 200, 200)}, 16, take},
                      {{fingerMove(kJoystickFinger, 500, 450)}, 16, take},
                      {{}, 16, [&] {
                           take();
                           runningFarOff = joystick->isRunning();
                           EXPECT_EQ(joystick->thumbX, 400);
                           EXPECT_EQ(joystick->thumbY, 350);
                       }},
                      {{fingerUp(kJoystickFinger, 500, 450)}, 16, take},
                      {{}, 16, take}});
    EXPECT_TRUE(runningFarOff);
    EXPECT_TRUE(joystick->isAtRest());
    EXPECT_FALSE(joystick->isRunning());
    EXPECT_EQ(joystick->moveState, Joystick::kIdle);

    // A cancelled touch must bring the thumb to rest just as a lift does, or the joystick would go
    // on steering with no finger on it.
    runScript(scene, {{{fingerDown(kJoystickFinger, 230, 200)}, 16, take}, {{fingerCancel(kJoystickFinger)}, 16, take}});
    EXPECT_TRUE(joystick->isAtRest());
    runScript(scene, {{{fingerDown(kJoystickFinger, 230, 200)}, 16, take},
                      {{}, 16, [&] {
                           take();
                           EXPECT_FALSE(joystick->isAtRest());
                           // The reset comes while the finger is still down. The thumb rests at
                           // once, and the lift that follows must not raise a click.
                           joystick->onPointersReset();
                           EXPECT_TRUE(joystick->isAtRest());
                       }},
                      {{fingerUp(kJoystickFinger, 230, 200)}, 16, take}});
    // Over all the touches above, a press is reported but never a click or a release, and nothing
    // is played.
    EXPECT_EQ(*raised & (Flags::kClicked | Flags::kReleased), 0u);
    EXPECT_NE(*raised & Flags::kPressed, 0u);
    EXPECT_TRUE(joystick->played.empty());
}

TEST_F(JoystickTest, BaseAndThumbAreDrawnCentredAndScaled)
{
    writePicture("ui/base.png", 40, 40, kRed);
    writePicture("ui/thumb.png", 10, 10, kGreen);
    auto joystick = make<Joystick>("[Init]\nrange=100\nBaseImage=ui/base.png\nThumbImage=ui/thumb.png\n", 100, 100,
                                   100, 100);
    ASSERT_TRUE(joystick->customImages);
    drawAlone(*joystick);
    EXPECT_TRUE(drawnAt(100, 100, kRed));  // stretched
    EXPECT_TRUE(drawnAt(199, 199, kRed));

    // The thumb is centred on (130, 140), so its 10 x 10 picture covers columns 125 to 134 and
    // rows 135 to 144.
    joystick->thumbX = 30;
    joystick->thumbY = 40;
    drawAlone(*joystick);
    EXPECT_TRUE(drawnAt(125, 135, kGreen));
    EXPECT_TRUE(drawnAt(134, 144, kGreen));
    EXPECT_TRUE(drawnAt(135, 144, kRed));

    // Half the base size: the thumb at half its size around (330, 140).
    ASSERT_TRUE(engine.prepareFrame());
    // Only the size is scaled, not the thumb's offset: the centre is 300 + 30 and 100 + 40, and 10
    // x 50 / 100 = 5 pixels cover columns 328 to 332 and rows 138 to 142.
    ASSERT_TRUE(joystick->drawInRect(Rect{300, 100, 50, 50}, true));
    EXPECT_TRUE(drawnAt(328, 138, kGreen));
    EXPECT_TRUE(drawnAt(332, 142, kGreen));
    EXPECT_TRUE(drawnAt(333, 142, kRed));
    EXPECT_TRUE(drawnAt(327, 142, kRed));

    // Unstretched, the 40 x 40 base is centred in the 100 x 100 area: (100 - 40) / 2 = 30, so it
    // covers 130 to 169.
    joystick->stretch = 0;
    joystick->thumbX = Joystick::kRestCoordinate;
    drawAlone(*joystick);
    EXPECT_TRUE(emptyAt(129, 129));
    EXPECT_TRUE(drawnAt(130, 130, kRed));
    EXPECT_TRUE(drawnAt(169, 169, kRed));
    EXPECT_TRUE(emptyAt(170, 170));
}

TEST_F(JoystickTest, CustomImagesShowTheirFirstFrameAndTheSpriteGivesBaseAndThumb)
{
    writeSprite("ui/anim.imp", 100);
    auto joystick = make<Joystick>("[Init]\nBaseImage=ui/anim.imp\nThumbImage=ui/anim.imp\n", 100, 100, 10, 10);
    // The clock has moved on, yet the red first frame must still be the one drawn.
    joystick->setTime(150);
    drawAlone(*joystick);
    EXPECT_TRUE(drawnAt(105, 105, kRed));

    writeSprite("ui/stick.imp");
    joystick = make<Joystick>("[Init]\nImage=ui/stick.imp\n", 100, 100, 10, 10);
    EXPECT_FALSE(joystick->customImages);
    // (5, 5) is the centre of the 10 x 10 joystick, so the thumb lies over the base where the
    // pixel is read.
    joystick->thumbX = joystick->thumbY = 5;
    drawAlone(*joystick);
    EXPECT_TRUE(drawnAt(101, 101, kGreen));  // the thumb (frame 1) over the base (frame 0)
}

TEST_F(JoystickTest, MissingImagesAreLoggedAndTheQueriesStillAnswer)
{
    writePicture("ui/thumb.png", 10, 10, kGreen);
    struct Case {
        const char* keys;
        const char* line;
    };
    // One missing picture of the pair is enough for an error, and the line then names both. A
    // missing sprite, and no image key at all, give the other form of the line.
    const Case cases[] = {
        {"BaseImage=ui/none.png\nThumbImage=ui/thumb.png\n",
         "Joystick: base/thumb image file error:ui/none.png,ui/thumb.png\n"},
        {"Image=ui/none.imp\n", "Joystick:,ui/none.imp image file error\n"},
        {"", "Joystick:, image file error\n"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        auto joystick = make<Joystick>(std::string("[Init]\nrange=200\n") + c.keys, 0, 0, 400, 400);
        const std::string logged = testing::internal::GetCapturedStderr();
        EXPECT_NE(logged.find(c.line), std::string::npos) << logged;
        // 50 is beyond the 35 needed to run, and straight right gives 6, then 7, then 5. Movement
        // must not depend on having pictures.
        thumbAt(*joystick, 50, 0);
        EXPECT_TRUE(joystick->isRunning());
        EXPECT_EQ(joystick->directionCandidates(), (std::vector<int>{6, 7, 5}));
    }
}

}  // namespace
