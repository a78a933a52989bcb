/*
 * Feeds generated questions to the choice layout and checks rules that must hold whatever the
 * input, instead of exact rectangles. A seeded generator draws sizes, modes and texts for each
 * round, and the tests compare the layout with the non-empty options of that input. One test
 * checks pages, order and rectangle bounds for a single page; the other walks through all pages
 * and joins them. Draws share one random engine, so their order decides every later question.
 */
#include "ChooseLayoutFixtures.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

namespace {

// Random questions, from the ordinary to the absurd, for the layout's
// invariants. The sanitizer build turns any arithmetic overflow into a failure.
class ChooseLayoutQuestions {
public:
    // With a fixed seed, a failing round number leads to the same question again on the same
    // standard library.
    explicit ChooseLayoutQuestions(std::uint32_t seed) : random_(seed) {}

    // Adding, removing or reordering a draw here shifts the random sequence, so the round numbers
    // of earlier failures then stand for other questions.
    ChooseMenuLayoutInput next()
    {
        ChooseMenuLayoutInput in;
        // The picked values include empty and negative screens and both sides of a margin step: a
        // quarter of 39 is 9, of 40 it is 10. For the height, a quarter of 383 is 95 and of 384 it
        // is 96.
        in.screenWidth = chance(20) ? pick({0, -1, INT_MIN, 39, 40}) : between(1, 4000);
        in.screenHeight = chance(20) ? pick({0, -1, INT_MIN, 383, 384}) : between(1, 4000);
        in.panelRect = rect();
        in.messageRect = rect();
        in.buttonRect = rect();
        in.messageFontSize = between(0, 200);
        in.buttonFontSize = between(0, 200);
        in.speakerFontSize = between(0, 200);
        if (chance(70))
            in.measureText = fakeChooseTextExtent;
        in.rowGap = value();
        in.columnGap = value();
        in.columns = chance(80) ? between(-2, 8) : value();
        in.page = chance(80) ? between(-2, 10) : value();
        in.anchorMode = between(-1, 3);
        in.fixedLayout = chance(30);
        in.fixedLayoutGrow = chance(50);
        in.multiSelect = chance(30);
        in.showSpeaker = chance(30);
        in.fitSpeaker = chance(50);
        in.showPortrait = chance(30);
        in.message = text();
        in.speakerName = text();
        const int options = between(0, 60);
        // Indices go up in twos, so a layout that returned an option's position instead of its
        // index would be caught.
        for (int i = 0; i < options; ++i)
            in.visibleOptions.push_back({i * 2, text()});
        return in;
    }

private:
    std::int32_t between(std::int32_t low, std::int32_t high)
    {
        return std::uniform_int_distribution<std::int32_t>(low, high)(random_);
    }
    // The draw covers 0 to 99, so chance(20) is true for the 20 values from 0 to 19.
    bool chance(int percent) { return between(0, 99) < percent; }
    std::int32_t pick(std::initializer_list<std::int32_t> values)
    {
        return *(values.begin() + between(0, static_cast<std::int32_t>(values.size()) - 1));
    }
    // Mostly plausible, sometimes negative or at the int32 extremes.
    std::int32_t value()
    {
        if (chance(15))
            return pick({INT_MIN, INT_MIN + 1, -1, 0, INT_MAX - 1, INT_MAX});
        return chance(20) ? between(-5000, 5000) : between(0, 800);
    }
    // Braces evaluate their values from left to right, which fixes the order of the four draws.
    Rect rect() { return {value(), value(), value(), value()}; }
    std::string text()
    {
        // The mix covers wrapping at a space, a multi-byte character, tags and line breaks. Zero
        // pieces give an empty text, and as an option that must not be shown.
        static const char* const pieces[] = {"a", "Word ", "字", "<enter>", "<color=red>", "<color=default>", "\n"};
        std::string result;
        for (int count = between(0, 12); count > 0; --count)
            result += pieces[between(0, 6)];
        return result;
    }

    std::mt19937 random_;
};

void expectRectOnScreen(const Rect& r, std::int32_t width, std::int32_t height, const char* what, int round)
{
    EXPECT_GE(r.w, 0) << what << " round " << round;
    EXPECT_GE(r.h, 0) << what << " round " << round;
    EXPECT_GE(r.x, 0) << what << " round " << round;
    EXPECT_GE(r.y, 0) << what << " round " << round;
    // The sum is made in 64 bits, since x plus w at the int32 extremes would overflow in the check
    // itself.
    EXPECT_LE(std::int64_t{r.x} + r.w, width) << what << " round " << round << " " << chooseRectText(r);
    EXPECT_LE(std::int64_t{r.y} + r.h, height) << what << " round " << round << " " << chooseRectText(r);
}

TEST(ChooseLayoutProperties, RandomQuestionsGiveSoundLayouts)
{
    ChooseLayoutQuestions questions(20240611);
    for (int round = 0; round < 3000; ++round) {
        const ChooseMenuLayoutInput input = questions.next();
        const ChooseMenuLayout layout = computeChooseMenuLayout(input);
        // These stop the test at once, as the later checks rely on a valid page.
        ASSERT_GE(layout.pageCount, 1) << round;
        ASSERT_GE(layout.page, 0) << round;
        ASSERT_LT(layout.page, layout.pageCount) << round;

        std::vector<std::int32_t> shown;
        for (const ChooseMenuOption& option : input.visibleOptions) {
            if (!option.text.empty())
                shown.push_back(option.optionIndex);
        }
        // The placements are one run of the shown options, in order.
        const std::vector<std::int32_t> placed = placedOptionIndices(layout);
        // The indices are unique, so a run can match in one place only. An empty run is found at
        // the start, which equals the end when nothing is shown; the check below therefore accepts
        // an empty run separately.
        const auto start = std::search(shown.begin(), shown.end(), placed.begin(), placed.end());
        EXPECT_TRUE(placed.empty() || start != shown.end()) << round;
        EXPECT_EQ(placed.empty(), shown.empty()) << round;

        const std::int32_t width = std::max(1, input.screenWidth);
        const std::int32_t height = std::max(1, input.screenHeight);
        const Rect rects[] = {layout.panelRect,        layout.messageRect,  layout.speakerRect,
                              layout.portraitRect,     layout.previousPageRect, layout.nextPageRect,
                              layout.clearRect,        layout.confirmRect};
        // Screen bounds are checked only when the fixed mode was not asked for, because that mode
        // uses the given rectangles, which may be anywhere. Sizes must not be negative in either
        // mode.
        const bool measured = !input.fixedLayout;
        for (const Rect& r : rects) {
            EXPECT_GE(r.w, 0) << round;
            EXPECT_GE(r.h, 0) << round;
            if (measured)
                expectRectOnScreen(r, width, height, "rectangle", round);
        }
        for (const ChoicePlacement& placement : layout.placements) {
            EXPECT_GE(placement.rect.w, 0) << round;
            EXPECT_GE(placement.rect.h, 0) << round;
            if (measured)
                expectRectOnScreen(placement.rect, width, height, "option", round);
        }
        if (measured) {
            EXPECT_FALSE(isRectEmpty(layout.panelRect)) << round;
        }
        // Stops after the first bad round, so the output describes one question and not thousands.
        if (::testing::Test::HasFailure())
            return;
    }
}

TEST(ChooseLayoutProperties, EveryShownOptionIsOnExactlyOnePage)
{
    ChooseLayoutQuestions questions(77);
    for (int round = 0; round < 300; ++round) {
        ChooseMenuLayoutInput input = questions.next();
        input.fixedLayout = false;
        std::vector<std::int32_t> shown;
        for (const ChooseMenuOption& option : input.visibleOptions) {
            if (!option.text.empty())
                shown.push_back(option.optionIndex);
        }
        input.page = 0;
        // The page count is read once from page 0 and used for the whole walk, so it must not
        // depend on the page asked for.
        const std::int32_t pages = computeChooseMenuLayout(input).pageCount;
        std::vector<std::int32_t> all;
        for (std::int32_t page = 0; page < pages; ++page) {
            input.page = page;
            const std::vector<std::int32_t> placed = placedOptionIndices(computeChooseMenuLayout(input));
            EXPECT_TRUE(!placed.empty() || shown.empty()) << round << " page " << page;
            all.insert(all.end(), placed.begin(), placed.end());
        }
        // Equality of the joined pages rules out missing, repeated and reordered options in one
        // step.
        ASSERT_EQ(all, shown) << round;
    }
}

}  // namespace
