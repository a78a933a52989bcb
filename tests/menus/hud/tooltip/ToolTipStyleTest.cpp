// The tooltip's look and what each look does to its labels where the
// layout's own files are silent.
#include "ToolTipWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ToolTipTest {
namespace {

TEST_F(ToolTipWindowTest, TheThemeAndTheLayoutProfileChooseTheLook)
{
    // The theme outranks the profile: with it on, profiles 0, 1 and 2 give the same look. Without
    // it 1 and 2 have looks of their own, and an unknown value such as 7 falls back to the same
    // look as 0.
    const struct {
        bool theme;
        std::int32_t profile;
        ToolTipStyle expected;
    } cases[] = {
        {true, 0, ToolTipStyle::Varneo},    {true, 1, ToolTipStyle::Varneo},    {true, 2, ToolTipStyle::Varneo},
        {false, 1, ToolTipStyle::Tolm},     {false, 2, ToolTipStyle::Lorun},    {false, 0, ToolTipStyle::Universal},
        {false, 7, ToolTipStyle::Universal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.theme) + " " + std::to_string(c.profile));
        // Each case builds its own world, with the settings changed before the menus are created,
        // because the tooltip takes its look when it is made.
        MenuWorld world(realToolTip([&c](Global& global) {
            global.varneoThemeActive = c.theme;
            global.menuStyle = c.profile;
        }));
        EXPECT_EQ(world.controller().toolTip->style, c.expected);
    }
}

TEST_F(ToolTipWindowTest, WithoutAWorldTheLookIsUniversal)
{
    // Profile 2 would give the Lorun look while the world exists. A universal tooltip after the
    // reset therefore comes from the fallback, not from this setting.
    MenuWorld world(realToolTip([](Global& global) { global.menuStyle = 2; }));
    world.world.reset();
    EXPECT_EQ(ToolTip::createDefault()->style, ToolTipStyle::Universal);
}

class ToolTipLabelTest : public ToolTipPackTest {};

struct LabelOptions {
    bool shrink;
    bool wrap;
};

void expectLabelOptions(const std::shared_ptr<Label>& label, LabelOptions expected, const char* name)
{
    // A fatal assertion in a helper leaves only the helper, so the caller still checks its
    // remaining labels. It also keeps the lines below from following a null pointer.
    ASSERT_TRUE(label) << name;
    EXPECT_EQ(label->autoShrink, expected.shrink) << name << " AutoShrink";
    EXPECT_EQ(label->autoNextLine, expected.wrap) << name << " AutoNextLine";
}

TEST_F(ToolTipLabelTest, EachLookShrinksAndWrapsItsLabelsWhereTheFilesAreSilent)
{
    ToolTipLayout{}.write(pack);
    // Per look: name, cost, intro1, intro2, magicIntro. A label's own
    // default is neither shrinking nor wrapping.
    const struct {
        ToolTipStyle style;
        // Each pair is shrink first, then wrap, and the labels come in the order of these members.
        // In the Lorun row, {false, true} for cost means that it wraps at full size.
        LabelOptions name, cost, intro1, intro2, magicIntro;
    } cases[] = {
        {ToolTipStyle::Universal, {true, false}, {true, false}, {true, false}, {true, true}, {true, true}},
        {ToolTipStyle::Tolm, {true, false}, {true, false}, {true, true}, {true, true}, {true, true}},
        {ToolTipStyle::Lorun, {true, false}, {false, true}, {false, true}, {false, true}, {false, true}},
        {ToolTipStyle::Varneo, {true, false}, {true, false}, {true, true}, {false, true}, {false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        const std::shared_ptr<ToolTip> tip = makeToolTip(c.style);
        expectLabelOptions(tip->nameLabel, c.name, "name");
        expectLabelOptions(tip->costLabel, c.cost, "cost");
        expectLabelOptions(tip->intro1Label, c.intro1, "intro1");
        expectLabelOptions(tip->intro2Label, c.intro2, "intro2");
        expectLabelOptions(tip->magicIntroLabel, c.magicIntro, "magicIntro");
    }
}

TEST_F(ToolTipLabelTest, AKeyTheFileGivesAlwaysWins)
{
    // Both values are needed: "0" has to switch off what a look turns on by default, and "1" has
    // to switch on what it leaves off.
    for (const char* value : {"0", "1"}) {
        ToolTipLayout layout;
        for (const char* label : {"name", "cost", "intro1", "intro2", "magicIntro"})
            layout.keys[label] = {{"AutoShrink", value}, {"AutoNextLine", value}, {"MinimumFont", "5"}};
        // At 24 the universal look would cap the name's font and choose a minimum of 12, so the 5
        // expected below can only come from the file's key.
        layout.fontName = 24;
        layout.write(pack);
        const bool on = std::string(value) == "1";
        for (const ToolTipStyle style :
             {ToolTipStyle::Universal, ToolTipStyle::Tolm, ToolTipStyle::Lorun, ToolTipStyle::Varneo}) {
            SCOPED_TRACE(std::string(value) + " " + std::to_string(static_cast<int>(style)));
            const std::shared_ptr<ToolTip> tip = makeToolTip(style);
            expectLabelOptions(tip->nameLabel, {on, on}, "name");
            expectLabelOptions(tip->costLabel, {on, on}, "cost");
            expectLabelOptions(tip->intro1Label, {on, on}, "intro1");
            expectLabelOptions(tip->intro2Label, {on, on}, "intro2");
            expectLabelOptions(tip->magicIntroLabel, {on, on}, "magicIntro");
            EXPECT_EQ(tip->nameLabel->minimumFont, 5);
            EXPECT_EQ(tip->costLabel->minimumFont, 5);
        }
    }
}

TEST_F(ToolTipLabelTest, TheUniversalLookCapsItsFontsAndSetsTheirMinimum)
{
    ToolTipLayout layout;
    // The sizes lie on both sides of the caps: 24 is cut to 18 and 20 to 16, while the cost's 14
    // passes unchanged.
    layout.fontName = 24;
    layout.fontCost = 14;
    layout.fontText = 20;
    layout.write(pack);
    const struct {
        ToolTipStyle style;
        int name, nameMinimum, cost, costMinimum, intro1, intro1Minimum;
    } cases[] = {
        {ToolTipStyle::Universal, 18, 12, 14, 9, 16, 12},
        // The other looks keep the files' sizes and the label's own minimum.
        {ToolTipStyle::Lorun, 24, Label::kDefaultMinimumFont, 14, Label::kDefaultMinimumFont, 20,
         Label::kDefaultMinimumFont},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        const std::shared_ptr<ToolTip> tip = makeToolTip(c.style);
        EXPECT_EQ(tip->nameLabel->fontSize, c.name);
        EXPECT_EQ(tip->nameLabel->minimumFont, c.nameMinimum);
        EXPECT_EQ(tip->costLabel->fontSize, c.cost);
        EXPECT_EQ(tip->costLabel->minimumFont, c.costMinimum);
        EXPECT_EQ(tip->intro1Label->fontSize, c.intro1);
        EXPECT_EQ(tip->intro1Label->minimumFont, c.intro1Minimum);
        // The three text labels share one size in the layout, so the expected value for intro1
        // serves for intro2 and magicIntro as well.
        EXPECT_EQ(tip->intro2Label->fontSize, c.intro1);
        EXPECT_EQ(tip->magicIntroLabel->fontSize, c.intro1);
    }
}

TEST_F(ToolTipLabelTest, AnUncappedSmallFontKeepsTheSmallerMinimum)
{
    ToolTipLayout layout;
    // The universal minimum must not exceed the font itself. With a name size of 10 it drops from
    // 12 to 10, and with a cost size of 8 from 9 to 8.
    layout.fontName = 10;
    layout.fontCost = 8;
    layout.write(pack);
    const std::shared_ptr<ToolTip> tip = makeToolTip(ToolTipStyle::Universal);
    EXPECT_EQ(tip->nameLabel->fontSize, 10);
    EXPECT_EQ(tip->nameLabel->minimumFont, 10);
    EXPECT_EQ(tip->costLabel->minimumFont, 8);
}

TEST_F(ToolTipLabelTest, TheLorunLookCentresTheTopLabelsWhateverTheFilesSay)
{
    ToolTipLayout layout;
    // Only intro2 gets the key, so the centred labels of the Lorun look are centred by the look
    // itself.
    layout.keys["intro2"] = {{"CenterText", "1"}};
    layout.write(pack);
    const std::shared_ptr<ToolTip> lorun = makeToolTip(ToolTipStyle::Lorun);
    EXPECT_EQ(lorun->nameLabel->horizontalAlignment, Label::kAlignCentre);
    EXPECT_EQ(lorun->costLabel->horizontalAlignment, Label::kAlignCentre);
    EXPECT_EQ(lorun->intro1Label->horizontalAlignment, Label::kAlignCentre);
    // Here the look overrules the file, which asks for centred text. The universal look below is
    // made from the same file and follows it.
    EXPECT_EQ(lorun->intro2Label->horizontalAlignment, Label::kAlignStart);
    const std::shared_ptr<ToolTip> universal = makeToolTip(ToolTipStyle::Universal);
    EXPECT_EQ(universal->nameLabel->horizontalAlignment, Label::kAlignStart);
    EXPECT_EQ(universal->intro2Label->horizontalAlignment, Label::kAlignCentre) << "as its file says";
}

}  // namespace
}  // namespace ToolTipTest
