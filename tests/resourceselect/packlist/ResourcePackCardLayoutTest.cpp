// The pack card's geometry: side inset, marker, text heights and placement,
// the badges' room, and the label colours.
#include "PackListFixture.h"

#include "ui/components/labels/Label.h"

#include <optional>

namespace {

using namespace PackListTest;

// Checks the card's layout arithmetic as static functions on plain rectangles, then checks that a
// real card applies the result to its labels. The side inset decides whether the marker has room,
// the inset and marker together decide where the texts run, and the badges then cut the title's
// width. planTexts gathers all of that into one plan, which layoutTexts puts on the labels
// together with their colours. The expected numbers therefore depend on each other: a changed
// inset also moves the marker limit, the text widths and the badge limits.
TEST(ResourcePackCardGeometry, SideInsetGrowsWithTheWidthUpTo48)
{
    // Width 28 shows the limits working together: a fourteenth is 2, the minimum raises it to 24,
    // and the middle cuts it to (28 - 1) / 2 = 13. At 685 the division gives 48 by itself, while
    // 686 gives 49 and is held at 48.
    struct Case {
        int width;
        int inset;
    };
    // Below 686 a fourteenth of the width, at least 24, never past the middle.
    const Case cases[] = {{0, 0}, {1, 0}, {2, 0}, {28, 13}, {49, 24}, {100, 24}, {420, 30},
                          {685, 48}, {686, 48}, {700, 48}};
    for (const Case& c : cases)
        EXPECT_EQ(ResourcePackCard::sideInset(c.width), c.inset) << "width " << c.width;
}

// The marker sits 7 right of the card's left edge. At height 28 the formula gives (28 - 22) >> 1 =
// 3, less 3, so it starts exactly at the card's top and fills the height. The width test is
// strict: the two insets and the marker's 34 must leave at least one pixel for the texts.
TEST(ResourcePackCardGeometry, TheMarkerNeedsHeightAbove27AndRoomBesideTheInsets)
{
    struct Case {
        int width;
        int height;
        std::optional<Rect> marker;
    };
    const Case cases[] = {
        {400, 27, std::nullopt},
        {400, 28, Rect{17, 20, 28, 28}},
        {400, 94, Rect{17, 53, 28, 28}},  // (94 - 22) >> 1 = 36, less 3
        {82, 94, std::nullopt},           // 2 x 24 + 34 = 82: no room
        {83, 94, Rect{17, 53, 28, 28}},
        {28, 94, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResourcePackCard::markerRect(Rect{10, 20, c.width, c.height}), c.marker)
            << c.width << " x " << c.height;
}

TEST(ResourcePackCardGeometry, TextHeightsGapsAndPlacementFollowTheCardHeight)
{
    // A 400-wide card at (10, 20): inset 28; with the marker the texts run
    // from 72 to 382 (310 wide), without it from 38 (344 wide).
    struct Case {
        int height;
        Rect title;
        bool subtitleShown;
        Rect subtitle;
        int gap;
    };
    // At height 80 the block is 30 + 8 + 20 = 58, so it starts (80 - 58) / 2 = 11 below the card's
    // top, at 31. The title goes to 32, but the subtitle is counted from the block's top: 31 + 30
    // + 8 = 69. Where the gap is 0 the title is not shifted down.
    const Case cases[] = {
        // 80 and more: 30 / 20, gap 8, the block centred, the title one below the top.
        {80, {72, 32, 310, 30}, true, {72, 69, 310, 20}, 8},
        {94, {72, 39, 310, 30}, true, {72, 76, 310, 20}, 8},
        // 55: gap 5 and exactly room for 30 / 20.
        {55, {72, 21, 310, 30}, true, {72, 55, 310, 20}, 5},
        // 54: 49 split into 29 / 20.
        {54, {72, 21, 310, 29}, true, {72, 54, 310, 20}, 5},
        // 40: 36 split into 21 / 15.
        {40, {72, 21, 310, 21}, true, {72, 45, 310, 15}, 4},
        // 9: no gap, 3 x 9 / 5 = 5 and 4; no marker below 28.
        {9, {38, 20, 344, 5}, true, {38, 25, 344, 4}, 0},
        // 3: 3A <= 9, title 1 and subtitle 2.
        {3, {38, 20, 344, 1}, true, {38, 21, 344, 2}, 0},
        // 1: the title alone.
        {1, {38, 20, 344, 1}, false, {}, 0},
    };
    for (const Case& c : cases) {
        const auto plan = ResourcePackCard::planTexts(Rect{10, 20, 400, c.height}, false, false);
        EXPECT_TRUE(plan.shown) << c.height;
        EXPECT_EQ(plan.title, c.title) << "height " << c.height;
        EXPECT_EQ(plan.subtitleShown, c.subtitleShown) << "height " << c.height;
        // A plan without a subtitle promises nothing here about its rectangle, so that is compared
        // only when shown.
        if (c.subtitleShown) {
            EXPECT_EQ(plan.subtitle, c.subtitle) << "height " << c.height;
        }
        EXPECT_EQ(plan.gap, c.gap) << "height " << c.height;
    }

    // One zero side is enough to empty the plan, and the badge flags passed as true must not bring
    // a badge back.
    for (const Rect empty : {Rect{10, 20, 0, 0}, Rect{10, 20, 0, 80}, Rect{10, 20, 400, 0}}) {
        const auto plan = ResourcePackCard::planTexts(empty, true, true);
        EXPECT_FALSE(plan.shown);
        EXPECT_FALSE(plan.downloadBadge);
        EXPECT_FALSE(plan.recentBadge);
    }
    // Narrow cards keep a title at least one pixel wide.
    EXPECT_EQ(ResourcePackCard::planTexts(Rect{0, 0, 1, 80}, false, false).title.w, 1);
    // The inset of 13 on both sides leaves 28 - 26 = 2 pixels. The marker would need more than 2 x
    // 13 + 34 = 60, so the title starts right at the inset.
    EXPECT_EQ(ResourcePackCard::planTexts(Rect{0, 0, 28, 80}, false, false).title, (Rect{13, 12, 2, 30}));
}

// The download badge costs the title 66 pixels and the recent badge 80, and a badge appears only
// if the title keeps at least 36. The download badge is placed first: with 150 available it leaves
// 84, and taking 80 more would leave 4, so the recent badge is dropped. Cards lower than 34 get
// neither.
TEST(ResourcePackCardGeometry, BadgesTakeTheirRoomFromTheTitle)
{
    // With the marker, a card W wide (W below 336) leaves W - 82 for the texts.
    struct Case {
        const char* what;
        int available;
        int height;
        bool installable;
        bool recent;
        bool download;
        bool recentBadge;
        int titleWidth;
    };
    const Case cases[] = {
        {"both badges", 200, 80, true, true, true, true, 200 - 146},
        {"room for the download badge only", 150, 80, true, true, true, false, 84},
        {"no room for either", 101, 80, true, true, false, false, 101},
        {"the download badge from 102", 102, 80, true, false, true, false, 36},
        {"too low for badges", 200, 33, true, true, false, false, 200},
        {"just high enough", 200, 34, true, true, true, true, 54},
        {"recent alone above 115", 116, 80, false, true, false, true, 36},
        {"recent alone at 115", 115, 80, false, true, false, false, 115},
        {"no flags", 200, 80, false, false, false, false, 200},
    };
    for (const Case& c : cases) {
        const auto plan =
            ResourcePackCard::planTexts(Rect{0, 0, c.available + 82, c.height}, c.installable, c.recent);
        EXPECT_EQ(plan.downloadBadge, c.download) << c.what;
        EXPECT_EQ(plan.recentBadge, c.recentBadge) << c.what;
        EXPECT_EQ(plan.title.w, c.titleWidth) << c.what;
        // The subtitle keeps the whole width.
        EXPECT_EQ(plan.subtitle.w, c.available) << c.what;
    }
}

class ResourcePackCardTextTest : public PackListLoopTest {};

// The item is recent but not installable, so only the recent badge can take room from the title in
// the layouts below.
TEST_F(ResourcePackCardTextTest, LabelsTakeThePlanAndTheInkOfTheBackground)
{
    auto card = std::make_shared<ResourcePackCard>();
    card->setItem(ResourcePackItem{"Veskara", "作者：A    版本：1.0.0", true, false});
    EXPECT_EQ(card->titleLabel->text, "Veskara");
    EXPECT_EQ(card->subtitleLabel->text, "作者：A    版本：1.0.0");
    EXPECT_TRUE(card->recent);
    EXPECT_FALSE(card->installable);
    EXPECT_EQ(card->titleLabel->minimumFont, 16);
    EXPECT_EQ(card->subtitleLabel->minimumFont, 12);
    EXPECT_FALSE(card->titleLabel->hitTestable);
    EXPECT_TRUE(card->stretch);
    EXPECT_FALSE(card->hoverSound);
    EXPECT_TRUE(card->clickReport);

    card->setRect(10, 20, 400, 94);
    struct Case {
        bool image;
        bool hovered;
        bool selected;
        std::uint32_t title;
        std::uint32_t subtitle;
    };
    // The image flag picks the ink: light without a background image, dark on one. Hovering and
    // being selected lead to the same highlighted pair, so a selected card needs no pointer over
    // it to stand out.
    const Case cases[] = {
        {false, false, false, 0xFFFFFFFFu, 0xFF919BA8u}, {false, true, false, 0xFFFFF2C8u, 0xFFD0B774u},
        {false, false, true, 0xFFFFF2C8u, 0xFFD0B774u},  {true, false, false, 0xFF2E2116u, 0xFF4C3826u},
        {true, true, false, 0xFF21140Bu, 0xFF4D2C18u},   {true, false, true, 0xFF21140Bu, 0xFF4D2C18u},
    };
    // The colours are read after layoutTexts, which gets hover and image as arguments but takes
    // the selection from the card. The checks after the loop read the layout left by its last
    // pass.
    for (const Case& c : cases) {
        card->setSelected(c.selected);
        card->layoutTexts(c.hovered, c.image);
        EXPECT_EQ(card->titleLabel->color, c.title) << c.image << c.hovered << c.selected;
        EXPECT_EQ(card->subtitleLabel->color, c.subtitle) << c.image << c.hovered << c.selected;
    }
    EXPECT_TRUE(card->titleLabel->visible);
    // The recent badge takes its 80 from the 310 beside the marker. The 58-high text block starts
    // (94 - 58) / 2 = 18 below the top, which puts the title at 20 + 18 + 1 = 39.
    EXPECT_EQ((Rect{card->titleLabel->x, card->titleLabel->y, card->titleLabel->w, card->titleLabel->h}),
              (Rect{72, 39, 310 - 80, 30}));
    EXPECT_EQ(card->titleLabel->fontSize, 30);
    EXPECT_EQ(card->subtitleLabel->fontSize, 20);
    EXPECT_TRUE(card->recentBadgeShown);

    // Shrinking a card that was already laid out shows that layoutTexts also hides what an
    // earlier, larger layout had shown. One pixel of height still carries the title, an empty card
    // nothing.
    card->setRect(10, 20, 400, 1);
    card->layoutTexts(false, false);
    EXPECT_TRUE(card->titleLabel->visible);
    EXPECT_FALSE(card->subtitleLabel->visible);
    card->setRect(10, 20, 0, 0);
    card->layoutTexts(false, false);
    EXPECT_FALSE(card->titleLabel->visible);
    EXPECT_FALSE(card->subtitleLabel->visible);
    EXPECT_FALSE(card->recentBadgeShown);
}

}  // namespace
