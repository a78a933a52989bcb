/*
 * Drives a joystick panel through scripted finger input, frame by frame, and checks the direction
 * candidates and the walk or run state it derives. Each test adds the panel to a host element,
 * takes the stick's centre as the origin of the drag, and hands a list of input and check pairs to
 * the frame runner. State carries over from one step to the next, so the order of the steps
 * matters. One test uses a real joystick, the other a menu whose component of that name is a
 * different type.
 */
#include "TouchPanelFixture.h"

#include "ui/components/input/Joystick.h"
#include "ui/element/ElementFlags.h"

namespace TouchPanelTest {
namespace {

class JoystickPanelTest : public TouchPanelFixture {};

TEST_F(JoystickPanelTest, AFingerDraggedRightWalksThenRunsAndThePressReachesTheParent)
{
    auto panel = std::make_shared<JoystickPanel>();
    host->addChild(panel);
    ASSERT_NE(panel->joystick, nullptr);
    const Joystick& stick = *panel->joystick;
    const int x = centreX(stick);
    const int y = centreY(stick);
    std::vector<int> candidates;
    runFrames(host, {
                        {[&] { fingerDown(x, y); },
                         [&] {
                             // Stops this check before reports[0] is read from an empty list;
                             // inside a lambda it leaves only the lambda, so later steps still
                             // run.
                             ASSERT_EQ(host->reports.size(), 1u);
                             EXPECT_EQ(host->reports[0].sender, panel.get());
                             EXPECT_NE(host->reports[0].flags & ElementFlags::kPressed, 0u);
                             EXPECT_TRUE(panel->directionCandidates().empty()) << "in the dead zone";
                             EXPECT_FALSE(panel->isWalking());
                             EXPECT_FALSE(panel->isRunning());
                         }},
                        {[&] { fingerMove(x + 12, y); },
                         [&] {
                             // Right is direction 6; its neighbours follow, the nearer first.
                             EXPECT_EQ(panel->directionCandidates(), (std::vector<int>{6, 7, 5}));
                             // An offset of 12 pixels is past the dead zone but short of running.
                             EXPECT_TRUE(panel->isWalking());
                             EXPECT_FALSE(panel->isRunning());
                         }},
                        {[&] { fingerMove(x + 45, y); },
                         [&] {
                             // Pushing from 12 to 45 pixels along the same line changes the pace,
                             // not the candidates or their order.
                             EXPECT_EQ(panel->directionCandidates(), (std::vector<int>{6, 7, 5}));
                             EXPECT_TRUE(panel->isRunning());
                             EXPECT_FALSE(panel->isWalking());
                         }},
                        {[&] { fingerUp(x + 45, y); },
                         [&] {
                             EXPECT_TRUE(panel->directionCandidates().empty()) << "released";
                             EXPECT_FALSE(panel->isRunning());
                             // The list is not cleared between steps, so a size of 1 covers the
                             // moves and the release too.
                             EXPECT_EQ(host->reports.size(), 1u) << "only the press is reported";
                         }},
                    });
}

TEST_F(JoystickPanelTest, AJoystickThatIsAPlainRoundButtonSteersNothing)
{
    std::string menu(SampleGen::kSampleJoystickMenu);
    // Must be written before the panel is built below, so that the panel is made from this menu.
    // The component keeps the name joystick and changes only in type.
    writePackFile(menu, "[menu]\r\nname=JoystickPanel\r\nwindow=ini\\ui\\mobile\\joystick\\window.ini\r\n"
                        "[component1]\r\ntype=RoundButton\r\nname=joystick\r\n"
                        "file=ini\\ui\\mobile\\joystick\\joystick.ini\r\n");
    auto panel = std::make_shared<JoystickPanel>();
    host->addChild(panel);
    EXPECT_EQ(panel->joystick, nullptr);
    const auto button = panel->getComponent("joystick");
    ASSERT_NE(button, nullptr) << "the component itself is made";
    const int x = centreX(*button);
    const int y = centreY(*button);
    runFrames(host, {
                        {[&] { fingerDown(x, y); }, {}},
                        {[&] { fingerMove(x + 45, y); },
                         [&] {
                             // The same 45 pixel drag makes a real joystick run, so the stillness
                             // here comes from the component's type, not from too short a drag.
                             EXPECT_TRUE(panel->directionCandidates().empty());
                             EXPECT_FALSE(panel->isWalking());
                             EXPECT_FALSE(panel->isRunning());
                         }},
                        {[&] { fingerUp(x + 45, y); }, {}},
                    });
}

}  // namespace
}  // namespace TouchPanelTest
