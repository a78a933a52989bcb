// The state page's build: the label fitting of the universal layout, and a
// broken pack (missing parts, values at the integer limits, unreadable
// pictures) that leaves the game going.
#include "StateWorld.h"

#include "SavedRouting.h"

#include "ui/components/containers/ImageContainer.h"

#include <gtest/gtest.h>

#include <string>

namespace StateTest {
namespace {

// The right edge of the page, against which the label widths are measured, as labels are placed
// relative to the page.
constexpr int kWindowWidth = SampleGen::kSampleStateWidth;

// A label file of the sample layout, relative to the page.
std::string labelFile(int left, int width, int height, int font)
{
    // Top is the same for all labels, because the cases differ only in left, width, height and
    // font.
    return "[Init]\r\nLeft=" + std::to_string(left) + "\r\nTop=60\r\nWidth=" + std::to_string(width) +
           "\r\nHeight=" + std::to_string(height) + "\r\nFont=" + std::to_string(font) + "\r\n";
}

// labLevel: font 20, low; labExp: font 10, low; labExpUp reaches past the
// right edge; labAttack starts beyond the last usable column.
void writeFittingLabels(const StatePack& pack)
{
    pack.write("ini/ui/state/lab0.ini", labelFile(140, 100, 10, 20));
    pack.write("ini/ui/state/lab1.ini", labelFile(140, 100, 4, 10));
    pack.write("ini/ui/state/lab2.ini", labelFile(200, 200, 20, 14));
    pack.write("ini/ui/state/lab3.ini", labelFile(kWindowWidth - 2, 50, 20, 14));
}

// The values the fitting may change. Left and top are not among them, so a moved label would not
// be noticed here.
struct LabelState {
    int fontSize;
    int minimumFont;
    bool autoShrink;
    int width;
    int height;
};

LabelState stateOf(const std::shared_ptr<Label>& label)
{
    return {label->fontSize, label->minimumFont, label->autoShrink, label->w, label->h};
}

// A missing label stops this helper before it is read, but the calling test goes on with its next
// label. The fields are compared one by one so that a failure names the one that differs.
void expectState(const std::shared_ptr<Label>& label, const LabelState& expected, const std::string& context)
{
    ASSERT_TRUE(label) << context;
    const LabelState shown = stateOf(label);
    EXPECT_EQ(shown.fontSize, expected.fontSize) << context;
    EXPECT_EQ(shown.minimumFont, expected.minimumFont) << context;
    EXPECT_EQ(shown.autoShrink, expected.autoShrink) << context;
    EXPECT_EQ(shown.width, expected.width) << context;
    EXPECT_EQ(shown.height, expected.height) << context;
}

// The expected numbers follow from the files: font 20 comes down to 16, and a height below the
// font grows to it, 10 to 16 and 4 to 10. The minimum font is 12, or the font itself when that is
// smaller, as with 10.
TEST_F(StateWindowTest, TheUniversalLayoutFitsTheLabelsIntoThePage)
{
    StatePack pack;
    writeFittingLabels(pack);
    StateWorld w({}, &pack);
    expectState(w.label("labLevel"), {16, 12, true, 100, 16}, "font 20");
    expectState(w.label("labExp"), {10, 10, true, 100, 10}, "font 10");
    // Ends 4 pixels inside the right edge.
    expectState(w.label("labExpUp"), {14, 12, true, kWindowWidth - 4 - 200, 20}, "past the edge");
    // Starting 2 pixels before the edge, with 4 to be kept free, the room would be -2; the width
    // must become 0 and not negative.
    expectState(w.label("labAttack"), {14, 12, true, 0, 20}, "beyond the line");
}

// Three cases in which the fitting must stay out. The label then keeps what its file says: font
// 20, 100 by 10, no shrinking.
TEST_F(StateWindowTest, TheThemeAnotherProfileOrNoGameLeaveTheLabelsAsLoaded)
{
    StatePack pack;
    writeFittingLabels(pack);
    // Taken from a fresh label instead of a written number, so the test still holds when the
    // default changes.
    const int defaultMinimum = Label().minimumFont;
    const LabelState loaded{20, defaultMinimum, false, 100, 10};
    {
        StateWorld w([](Global& global) { global.varneoThemeActive = true; }, &pack);
        // The theme may redirect the menu file; the sample has no theme
        // folder, so the same labels load.
        expectState(w.label("labLevel"), loaded, "theme");
    }
    {
        StateWorld w([](Global& global) { global.menuStyle = 1; }, &pack);
        expectState(w.label("labLevel"), loaded, "profile 1");
    }
    {
        // There is no StateWorld in this block, so the file roots are set by hand. They are static
        // settings that would outlast the block, hence the restore at its end.
        SavedRouting routing;
        File::setCollectionRoot(TestSupport::sampleAssetsRoot().string() + "/");
        File::setActivePackRoot(pack.root());
        const auto page = std::make_shared<StateMenu>();
        expectState(std::dynamic_pointer_cast<Label>(page->getComponent("labLevel")), loaded, "no game");
        page->refresh();  // nothing to show without a game
        routing.restore();
    }
}

// Each case damages a fresh pack before the world loads it, then opens the page and switches to a
// partner. Passing means that the last frame was reached and no portrait is drawn outside its
// area.
TEST_F(StateWindowTest, ABrokenPackLeavesThePageWorking)
{
    struct Case {
        const char* name;
        std::function<void(const StatePack&)> change;
    };
    // In the first case, 2147483647 is the largest signed 32-bit value: adding even 1 to such a
    // width in that type would overflow.
    const std::vector<Case> cases{
        {"area as wide as the integer range",
         [](const StatePack& pack) { pack.writePortraitArea("0", "0", "2147483647", "2147483647"); }},
        {"negative left", [](const StatePack& pack) { pack.writePortraitArea("-5", "0", "40", "40"); }},
        {"labels and image missing",
         [](const StatePack& pack) {
             // The menu file now names only the window, so the page has to do without all its
             // other parts.
             pack.write(SampleGen::kSampleStateMenu, "[menu]\r\nname=StateMenu\r\nwindow=ini\\ui\\state\\window.ini\r\n");
         }},
        {"unreadable paper", [](const StatePack& pack) { pack.write("asf/ui/state/paper.asf", "not a picture"); }},
        {"unreadable generic picture",
         [](const StatePack& pack) { pack.write("asf/ui/state/panel.asf", "not a picture"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StatePack pack;
        c.change(pack);
        StateWorld w([](Global& global) { global.characterPanelImages = true; }, &pack);
        const auto scout = w.addPartner("Sample scout");
        w.open();
        // Both flags start with the failing value. If the last frame never runs, the two
        // expectations below fail instead of passing unnoticed.
        bool drew = false;
        bool portraitOutside = true;
        w.world.runFrames({
            {{}, {}},
            {[&w, scout] { w.equip().selectCharacter(scout, false); }, {}},
            {{}, [&] {
                 drew = true;
                 // Either outcome is accepted: no portrait at all, or one whose area fits.
                 portraitOutside = w.state().drawPortrait && !w.state().portraitAreaFits();
             }},
        });
        EXPECT_TRUE(drew);
        EXPECT_FALSE(portraitOutside);
    }
}

}  // namespace
}  // namespace StateTest
