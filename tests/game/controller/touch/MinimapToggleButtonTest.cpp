/*
 * Drives the minimap button with simulated taps and reads back its state, its reports and its
 * drawn pixels. The tap case reaches the button through a skills panel on the host, while the
 * others build one alone. Each step given to runFrames pairs an input action with a check, so a
 * state set inside one check first shows in the picture of the following frame.
 */
#include "TouchPanelFixture.h"

#include "game/controller/touch/MinimapToggleButton.h"
#include "game/controller/touch/TouchButtonCode.h"
#include "ui/element/ElementFlags.h"

namespace TouchPanelTest {
namespace {

class MinimapToggleButtonTest : public TouchPanelFixture {
protected:
    // Taps the panel's minimap button once per frame pair, recording the
    // button's state as each click report arrives.
    std::vector<bool> tapTwiceRecordingStates(SkillsPanel& panel)
    {
        std::vector<bool> states;
        // The state is read inside the callback, so a button that reported first and flipped
        // afterwards would record the old value. From an unset button two taps must give true,
        // then false.
        host->onReport = [&](const TouchHost::Report& report) {
            if ((report.flags & ElementFlags::kClicked) != 0) {
                EXPECT_EQ(report.touchedButton, TouchButtonCode::minimap);
                states.push_back(panel.minimapButton->state);
            }
        };
        const int x = centreX(*panel.minimapButton);
        const int y = centreY(*panel.minimapButton);
        runFrames(host, {{[&] { fingerDown(x, y); }, {}},
                         {[&] { fingerUp(x, y); }, {}},
                         {[&] { fingerDown(x, y); }, {}},
                         {[&] { fingerUp(x, y); }, {}}});
        // The callback holds references to locals of this helper, so it has to go before they do.
        host->onReport = {};
        return states;
    }
};

TEST_F(MinimapToggleButtonTest, EachTapFlipsTheStateBeforeItReportsCode8)
{
    const auto panel = addSkillsPanel();
    ASSERT_NE(panel->minimapButton, nullptr);
    EXPECT_EQ(tapTwiceRecordingStates(*panel), (std::vector<bool>{true, false}));
    EXPECT_FALSE(panel->minimapButton->state);

    // Starting from a state set by code shows that a tap inverts the current value: true becomes
    // false, with one tap instead of two.
    panel->minimapButton->setState(true);
    host->reports.clear();
    const int x = centreX(*panel->minimapButton);
    const int y = centreY(*panel->minimapButton);
    runFrames(host, {{[&] { fingerDown(x, y); }, {}}, {[&] { fingerUp(x, y); }, {}}});
    EXPECT_FALSE(panel->minimapButton->state);
    ASSERT_FALSE(host->reports.empty());
    EXPECT_EQ(host->reports.back().touchedButton, TouchButtonCode::minimap);
}

TEST_F(MinimapToggleButtonTest, ItsIniCannotRenameItNorStopItsReports)
{
    // The file must be in the pack before the button is constructed, because the values are
    // expected right after construction.
    writePackFile(SampleGen::kSampleMinimapIni, "[Init]\r\nName=map\r\nLeft=4\r\nTop=6\r\nWidth=50\r\nHeight=50\r\n");
    const auto button = std::make_shared<MinimapToggleButton>();
    EXPECT_EQ(button->name, "MinimapToggleButton");
    EXPECT_TRUE(button->clickReport);
    EXPECT_EQ(button->x, 4) << "the rest of the file applies";
    EXPECT_FALSE(button->state);
}

// The shown state's bar, read back: yellow over whatever the button shows.
bool isBarPixel(std::uint32_t pixel)
{
    return (pixel >> 16 & 0xFF) > 200 && (pixel >> 8 & 0xFF) > 180 && (pixel & 0xFF) < 140;
}

TEST_F(MinimapToggleButtonTest, TheShownStateDrawsABarWhoseThicknessFollowsTheWidth)
{
    struct Case {
        int size;
        int thickness;
        int width;
    };
    // Sizes 54 and 53 lie on either side of a step in thickness, 3 against 2, while the width is
    // the size less 13 on both sides: 54 - 26 = 28.
    for (const Case c : {Case{54, 3, 28}, Case{53, 2, 27}}) {
        SCOPED_TRACE(c.size);
        const auto button = std::make_shared<MinimapToggleButton>();
        button->x = 100;
        button->y = 120;
        button->w = c.size;
        button->h = c.size;
        host->removeAllChildren();
        host->addChild(button);
        // For size 54 the bar covers x 113 to 140 and rows 161 to 163; for 53 it covers x 113 to
        // 139 and rows 160 to 161.
        const int left = 100 + 13;
        const int top = 120 + c.size - 13;
        const int right = left + c.width;  // one past the bar
        runFrames(host, {{{},
                          [&] {
                              EXPECT_FALSE(isBarPixel(pixelAt(left, top))) << "no bar while hidden";
                              button->setState(true);
                          }},
                         {{}, [&] {
                              for (int row = top; row < top + c.thickness; ++row) {
                                  EXPECT_TRUE(isBarPixel(pixelAt(left, row))) << row;
                                  EXPECT_TRUE(isBarPixel(pixelAt(right - 1, row))) << row;
                                  EXPECT_FALSE(isBarPixel(pixelAt(left - 1, row))) << row;
                                  EXPECT_FALSE(isBarPixel(pixelAt(right, row))) << row;
                              }
                              EXPECT_FALSE(isBarPixel(pixelAt(left + 5, top - 1)));
                              EXPECT_FALSE(isBarPixel(pixelAt(left + 5, top + c.thickness)));
                          }}});
    }
}

}  // namespace
}  // namespace TouchPanelTest
