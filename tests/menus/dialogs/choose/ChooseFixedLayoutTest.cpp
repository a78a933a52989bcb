/*
 * Checks the layout that puts a question at its configured rectangles instead of sizing the panel
 * to the text. The tests start from one question that fits, change what the layout reads, and
 * compare the result either with exact rectangles or with the measured layout of the same input. A
 * misfit falls back to the measured layout, unless growing is on and the pushed-down buttons still
 * end inside the panel. The last test covers the choice of these modes from style, theme and
 * alignment.
 */
#include "ChooseLayoutFixtures.h"

#include "ui/components/containers/Panel.h"

#include <gtest/gtest.h>

namespace {

// The baseline that fits the fixed layout. The default panel is 440 x 120 at (420, 590), so it
// ends at 710 on this 720-pixel screen; changes to a copy decide whether it still fits.
ChooseMenuLayoutInput tolmTwoAnswers()
{
    ChooseMenuLayoutInput input = chooseQuestion(1280, 720, "Go on?", {"Yes", "No"});
    input.fixedLayout = true;
    input.anchorMode = kChooseAnchorIniTop;
    return input;
}

TEST(ChooseFixedLayout, TwoShortAnswersStayAtTheirIniPlaces)
{
    // The places must not depend on a font: with a null measure the layout estimates text sizes
    // itself, and these short texts still fit.
    for (const bool measured : {true, false}) {
        ChooseMenuLayoutInput input = tolmTwoAnswers();
        if (!measured)
            input.measureText = nullptr;
        const ChooseMenuLayout layout = computeChooseMenuLayout(input);
        EXPECT_EQ(layout.panelRect, (Rect{420, 590, 440, 120})) << measured;
        EXPECT_EQ(layout.messageRect, (Rect{485, 600, 310, 40})) << measured;
        ASSERT_EQ(layout.placements.size(), 2u);
        // Button places are relative to the panel: 420 + 65 = 485 and 590 + 52 = 642. The second
        // follows 22 + 2 pixels lower, at 666.
        EXPECT_EQ(layout.placements[0].rect, (Rect{485, 642, 310, 22}));
        EXPECT_EQ(layout.placements[1].rect, (Rect{485, 666, 310, 22}));
        EXPECT_EQ(layout.placements[1].text, "No");
        EXPECT_EQ(layout.page, 0);
        EXPECT_EQ(layout.pageCount, 1);
        EXPECT_TRUE(isRectEmpty(layout.previousPageRect));
        EXPECT_TRUE(isRectEmpty(layout.speakerRect));
    }
}

TEST(ChooseFixedLayout, QuestionsThatDoNotFitFallBackToTheMeasuredLayout)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; each one edits
        // the input it is given.
        void (*change)(ChooseMenuLayoutInput&);
    };
    // Each case breaks one condition of the fixed layout. With 10-pixel characters, 40 letters
    // need 400 pixels and 32 letters need 320, both over the 310-pixel boxes. A font of 50 gives a
    // 52-pixel line in a 40-pixel box, and 24 gives 26 in 22. Buttons from y 90 put the second at
    // 114 to 136 in a 120-pixel panel, x 200 plus 310 passes 440, and a panel at 650 would end at
    // 770.
    const Case cases[] = {
        {"two-line message", [](ChooseMenuLayoutInput& in) { in.message = std::string(40, 'm'); }},
        {"message taller than its box", [](ChooseMenuLayoutInput& in) { in.messageFontSize = 50; }},
        {"answer too long for one line",
         [](ChooseMenuLayoutInput& in) { in.visibleOptions[1].text = std::string(32, 'a'); }},
        {"answer taller than its button", [](ChooseMenuLayoutInput& in) { in.buttonFontSize = 24; }},
        {"second button outside the panel", [](ChooseMenuLayoutInput& in) { in.buttonRect.y = 90; }},
        {"button box outside the panel", [](ChooseMenuLayoutInput& in) { in.buttonRect.x = 200; }},
        {"panel outside the screen", [](ChooseMenuLayoutInput& in) { in.panelRect.y = 650; }},
        {"a speaker", [](ChooseMenuLayoutInput& in) {
             in.showSpeaker = true;
             in.speakerName = "Lan";
         }},
        {"a portrait", [](ChooseMenuLayoutInput& in) { in.showPortrait = true; }},
        {"three options", [](ChooseMenuLayoutInput& in) { in.visibleOptions.push_back({2, "Maybe"}); }},
        {"multi-select", [](ChooseMenuLayoutInput& in) { in.multiSelect = true; }},
        {"two columns", [](ChooseMenuLayoutInput& in) { in.columns = 2; }},
    };
    // The unchanged question's layout, kept to show that a fallback really moved the first answer.
    // Without it, the comparison with the measured layout would also pass if both modes gave the
    // same places.
    const ChooseMenuLayout fixed = computeChooseMenuLayout(tolmTwoAnswers());
    for (const Case& c : cases) {
        ChooseMenuLayoutInput input = tolmTwoAnswers();
        c.change(input);
        const ChooseMenuLayout layout = computeChooseMenuLayout(input);
        // The same changed input with the mode switched off gives the reference that a fallback
        // has to match.
        input.fixedLayout = false;
        const ChooseMenuLayout measured = computeChooseMenuLayout(input);
        EXPECT_EQ(layout.panelRect, measured.panelRect) << c.name;
        EXPECT_EQ(layout.messageRect, measured.messageRect) << c.name;
        ASSERT_EQ(layout.placements.size(), measured.placements.size()) << c.name;
        for (std::size_t i = 0; i < layout.placements.size(); ++i)
            EXPECT_EQ(layout.placements[i].rect, measured.placements[i].rect) << c.name;
        ASSERT_FALSE(layout.placements.empty());
        EXPECT_NE(layout.placements[0].rect, fixed.placements[0].rect) << c.name;
    }
}

TEST(ChooseFixedLayout, EmptyAnswersAreDroppedBeforeCounting)
{
    ChooseMenuLayoutInput input = tolmTwoAnswers();
    // The list now holds indices 0, 7 and 1. Counting the empty one would make three options and
    // force the fallback; dropped first, it leaves two, and "No" keeps its own index 1 and the
    // second button's place.
    input.visibleOptions.insert(input.visibleOptions.begin() + 1, {7, ""});
    const ChooseMenuLayout layout = computeChooseMenuLayout(input);
    EXPECT_EQ(layout.panelRect, (Rect{420, 590, 440, 120}));
    ASSERT_EQ(layout.placements.size(), 2u);
    EXPECT_EQ(layout.placements[1].optionIndex, 1);
    EXPECT_EQ(layout.placements[1].rect, (Rect{485, 666, 310, 22}));
}

TEST(ChooseFixedLayout, GrowingLayoutPushesTheButtonsDownInsteadOfFallingBack)
{
    ChooseMenuLayoutInput input = tolmTwoAnswers();
    input.fixedLayoutGrow = true;
    input.anchorMode = kChooseAnchorAboveReserve;
    input.messageFontSize = 50;  // a 52-pixel line in a 40-pixel box
    ChooseMenuLayout layout = computeChooseMenuLayout(input);
    EXPECT_EQ(layout.panelRect, (Rect{420, 590, 440, 120}));
    // The message box grows from 40 to 52 and ends at 652, past the usual button start of 642, so
    // the first button moves down to 652 and the second to 652 + 22 + 2 = 676.
    EXPECT_EQ(layout.messageRect, (Rect{485, 600, 310, 52}));
    ASSERT_EQ(layout.placements.size(), 2u);
    EXPECT_EQ(layout.placements[0].rect, (Rect{485, 652, 310, 22}));
    EXPECT_EQ(layout.placements[1].rect, (Rect{485, 676, 310, 22}));

    input.messageFontSize = 14;
    input.buttonFontSize = 24;  // 26-pixel answers in 22-pixel buttons
    layout = computeChooseMenuLayout(input);
    EXPECT_EQ(layout.messageRect, (Rect{485, 600, 310, 40}));
    ASSERT_EQ(layout.placements.size(), 2u);
    // The message fits again, so the first button returns to 642. Both buttons grow to 26, which
    // puts the second at 642 + 26 + 2 = 670.
    EXPECT_EQ(layout.placements[0].rect, (Rect{485, 642, 310, 26}));
    EXPECT_EQ(layout.placements[1].rect, (Rect{485, 670, 310, 26}));

    input.buttonFontSize = 30;  // 32-pixel buttons: the second still ends at 118 of 120
    layout = computeChooseMenuLayout(input);
    ASSERT_EQ(layout.placements.size(), 2u);
    EXPECT_EQ(layout.placements[1].rect, (Rect{485, 676, 310, 32}));

    // The second button would start at 642 + 36 + 2 = 680 and end at 716, past the panel's end at
    // 710, so even the growing layout falls back.
    input.buttonFontSize = 34;  // 36-pixel buttons no longer fit the panel
    layout = computeChooseMenuLayout(input);
    input.fixedLayout = false;
    const ChooseMenuLayout measured = computeChooseMenuLayout(input);
    ASSERT_EQ(layout.placements.size(), 2u);
    EXPECT_EQ(layout.placements[0].rect, measured.placements[0].rect);
    EXPECT_EQ(layout.panelRect, measured.panelRect);
    EXPECT_NE(layout.placements[0].rect.h, 36);
}

TEST(ChooseFixedLayout, ModesFollowTheProfileThemeAndPanelAlignment)
{
    struct Case {
        std::int32_t menuStyle;
        bool theme;
        std::int32_t alignment;
        bool fixed, grow;
        std::int32_t anchor;
    };
    // Style 1 is fixed without growing: a theme gives anchor 0, otherwise the four bottom
    // alignments give 2 and the other listed ones 1. Style 2 is fixed and growing only without a
    // theme, with anchor 2 for bottom alignments and 0 for top. The remaining styles, and style 2
    // with a theme, use neither mode and anchor 0.
    const Case cases[] = {
        {1, false, Panel::alBottom, true, false, 2},
        {1, false, Panel::alLBCorner, true, false, 2},
        {1, false, Panel::alRBCorner, true, false, 2},
        {1, false, Panel::alBottomCenter, true, false, 2},
        {1, false, Panel::alCenter, true, false, 1},
        {1, false, Panel::alNone, true, false, 1},
        {1, false, Panel::alLTCorner, true, false, 1},
        {1, true, Panel::alBottom, true, false, 0},
        {1, true, Panel::alCenter, true, false, 0},
        {2, false, Panel::alBottom, true, true, 2},
        {2, false, Panel::alBottomCenter, true, true, 2},
        {2, false, Panel::alTop, true, true, 0},
        {2, true, Panel::alBottom, false, false, 0},
        {0, false, Panel::alBottom, false, false, 0},
        {3, false, Panel::alBottom, false, false, 0},
        {-1, true, Panel::alCenter, false, false, 0},
    };
    for (const Case& c : cases) {
        const ChooseMenuLayoutModes modes = chooseMenuLayoutModes(c.menuStyle, c.theme, c.alignment);
        EXPECT_EQ(modes.fixedLayout, c.fixed) << c.menuStyle << " " << c.theme << " " << c.alignment;
        EXPECT_EQ(modes.fixedLayoutGrow, c.grow) << c.menuStyle << " " << c.theme << " " << c.alignment;
        EXPECT_EQ(modes.anchorMode, c.anchor) << c.menuStyle << " " << c.theme << " " << c.alignment;
    }
}

}  // namespace
