// Fishing's own screen on the sample profile: its buttons by state, the
// movie frames and the gauge read back by colour, the status line, the
// sounds and the hint bar.
#include "GambleWorld.h"

#include "SampleGamble.h"
#include "ui/components/buttons/Button.h"

#include <gtest/gtest.h>

#include <cmath>

namespace GambleFishingScreenTest {

using GambleMenuTest::GamblePack;
using GambleMenuTest::GambleWorld;

// The menu world is 640 x 480: the design is fitted at 624 / 796 to
// 624 x 446 at (8, 17).
constexpr float kScale = 624.0f / 796.0f;
constexpr int kOriginX = 8;
constexpr int kOriginY = 17;

std::uint32_t designPixel(double designX, double designY)
{
    return GambleWorld::pixel(kOriginX + static_cast<int>(std::lround(designX * kScale)),
                              kOriginY + static_cast<int>(std::lround(designY * kScale)));
}

// Movie sheets: each cell a shade of the sheet's colour, 5 more blue a cell.
constexpr std::uint32_t kFishSheet = 0xC06040u;
constexpr std::uint32_t kSb01Sheet = 0x80A0C0u;
constexpr std::uint32_t kSySheet = 0xE0E0F0u;
constexpr std::uint32_t kGetFishSheet = 0xF0D040u;
constexpr std::uint32_t kForeground = 0x2A6A3Au;
constexpr std::uint32_t kGaugeBack = 0x202020u;
constexpr std::uint32_t kGaugeFill = 0xE06020u;

std::uint32_t cell(std::uint32_t sheet, std::int64_t frame)
{
    return sheet + static_cast<std::uint32_t>(frame) * 5u;
}

// A random source that always gives `value`, kept within the range asked.
FishingRandom always(std::int32_t value)
{
    return [value](std::int32_t low, std::int32_t high) { return std::clamp(value, low, high); };
}

// Cast, landed after 1375 ms with a 2 s wait, bitten, then hooked at `strength`.
void hook(FishingState& fishing, std::int32_t strength)
{
    fishing.cast();
    fishing.advance(1375, always(2));
    fishing.advance(2000, always(2));
    fishing.advance(250, always(strength));
    ASSERT_EQ(fishing.state(), FishingState::Hooked);
}

struct FishTable {
    GamblePack pack;
    std::unique_ptr<GambleWorld> table;
    GambleMenu* menu = nullptr;

    explicit FishTable(const std::function<void(GamblePack&)>& edit = {})
    {
        if (edit)
            edit(pack);
        table = std::make_unique<GambleWorld>(pack);
        menu = &table->menu();
        menu->startFishing();
        EXPECT_TRUE(menu->fishProfileLoaded);
        // Room on the clock for movies that started earlier.
        menu->setTime(60000);
    }
};

Rect areaOf(const std::shared_ptr<Button>& button)
{
    return button ? Rect{button->x, button->y, button->w, button->h} : Rect{};
}

TEST(GambleFishingScreen, TheButtonsFollowTheStateAndAreFingerSized)
{
    FishTable fish;
    GambleMenu& menu = *fish.menu;
    struct Shown {
        bool cast, pull, struggle, lift, leave;
    };
    const auto expectShown = [&menu](Shown want, const char* when) {
        menu.layoutFishing();
        EXPECT_EQ(static_cast<bool>(menu.fishCastButton->visible), want.cast) << when;
        EXPECT_EQ(static_cast<bool>(menu.fishPullButton->visible), want.pull) << when;
        EXPECT_EQ(static_cast<bool>(menu.fishStruggleButton->visible), want.struggle) << when;
        EXPECT_EQ(static_cast<bool>(menu.fishLiftButton->visible), want.lift) << when;
        EXPECT_EQ(static_cast<bool>(menu.fishLeaveButton->visible), want.leave) << when;
    };
    expectShown({true, false, false, false, true}, "idle");
    EXPECT_EQ(areaOf(menu.fishLeaveButton), (Rect{kOriginX + 624 - 44, kOriginY, 44, 44}));
    // 55 x 51 at 0.784 is 43 x 40: widened to 44 x 44.
    EXPECT_EQ(areaOf(menu.fishCastButton), (Rect{kOriginX + 525, kOriginY + 259, 44, 44}));
    EXPECT_EQ(areaOf(menu.fishLiftButton), (Rect{kOriginX + 511, kOriginY + 244, 72, 70}));

    menu.fishing.cast();
    expectShown({false, false, false, false, true}, "casting");
    menu.fishing.reset();
    hook(menu.fishing, 18);
    expectShown({false, true, false, false, true}, "hooked");
    for (int pull = 0; pull < 3; ++pull)
        menu.fishing.pull(always(100));
    ASSERT_TRUE(menu.fishing.canLift());
    expectShown({false, false, false, true, true}, "the lift allowed");
    menu.fishing.pull(always(0));
    ASSERT_TRUE(menu.fishing.isStruggling());
    expectShown({false, false, true, true, true}, "struggling with the lift allowed");
}

TEST(GambleFishingScreen, TheFishsFrameFollowsTheCatch)
{
    FishTable fish;
    GambleMenu& menu = *fish.menu;
    const std::uint64_t now = menu.time();
    struct Row {
        const char* name;
        std::function<void(FishingState&)> setUp;
        std::uint64_t sinceStart;
        std::int64_t frame;
    };
    const Row rows[] = {
        {"idle", [](FishingState&) {}, 125 * 3, 4},
        {"idle, wrapped", [](FishingState&) {}, 125 * 9, 3},
        {"casting", [](FishingState& f) { f.cast(); f.advance(300, always(2)); }, 0, 10},
        {"casting, near the end", [](FishingState& f) { f.cast(); f.advance(1250, always(2)); }, 0, 18},
        {"waiting", [](FishingState& f) { f.cast(); f.advance(1375 + 1125, always(2)); }, 0, 19 + 1},
        {"biting", [](FishingState& f) { f.cast(); f.advance(1375 + 2000, always(2)); }, 0, 26},
        {"biting, later", [](FishingState& f) { f.cast(); f.advance(1375 + 2000 + 125, always(2)); }, 0, 27},
        {"hooked", [](FishingState& f) { hook(f, 50); }, 0, 28},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        menu.fishing.reset();
        row.setUp(menu.fishing);
        menu.fishStartMs = now - row.sinceStart;
        menu.drawFishing();
        // Above the gauge, clear of the other movies.
        EXPECT_TRUE(GambleWorld::near(designPixel(420, 150), cell(kFishSheet, row.frame), 1))
            << std::hex << designPixel(420, 150);
    }
}

TEST(GambleFishingScreen, LoopingMoviesRunFromTheirClocks)
{
    // MovieSy moved where nothing covers it.
    FishTable fish([](GamblePack& pack) {
        ASSERT_TRUE(pack.replace(SampleGen::kSampleFishProfile, "Left=360\r\nTop=320", "Left=360\r\nTop=470"));
    });
    GambleMenu& menu = *fish.menu;
    const std::uint64_t now = menu.time();

    menu.fishStartMs = now - 150 * 5;  // MovieSb01: 150 ms a frame, four frames
    menu.drawFishing();
    EXPECT_TRUE(GambleWorld::near(designPixel(88, 92), cell(kSb01Sheet, 1), 1));
    menu.fishStartMs = now + 1000;
    menu.drawFishing();
    EXPECT_TRUE(GambleWorld::near(designPixel(88, 92), cell(kSb01Sheet, 0), 1)) << "before its clock";

    // The float's movie only after a landing, from the landing.
    EXPECT_TRUE(GambleWorld::near(designPixel(400, 490), kForeground, 1));
    menu.fishing.cast();
    menu.fishing.advance(1375, always(2));
    menu.floatLandedAtMs = now - 100 * 2;
    menu.drawFishing();
    EXPECT_TRUE(GambleWorld::near(designPixel(400, 490), cell(kSySheet, 2), 1));

    // The catch movie only while the lift is allowed.
    EXPECT_TRUE(GambleWorld::near(designPixel(620, 210), kForeground, 1));
    menu.fishing.reset();
    hook(menu.fishing, 18);
    for (int pull = 0; pull < 3; ++pull)
        menu.fishing.pull(always(100));
    ASSERT_TRUE(menu.fishing.canLift());
    menu.fishStartMs = now;
    menu.drawFishing();
    EXPECT_TRUE(GambleWorld::near(designPixel(620, 210), cell(kGetFishSheet, 0), 1));
}

TEST(GambleFishingScreen, TheGaugeFillsClockwiseFromTheBottom)
{
    FishTable fish;
    GambleMenu& menu = *fish.menu;
    // The gauge's centre in design pixels.
    constexpr double cx = 288 + 227 / 2.0;
    constexpr double cy = 182 + 218 / 2.0;
    struct Row {
        std::int32_t strength;
        // Filled just below the centre, 40 pixels to its left and right, and near the top-left corner.
        bool left, right, topLeft;
    };
    const Row rows[] = {
        {50, true, false, true},
        {25, true, false, false},
        {75, true, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.strength);
        menu.fishing.reset();
        hook(menu.fishing, row.strength);
        menu.drawFishing();
        EXPECT_EQ(GambleWorld::near(designPixel(cx - 40, cy + 5), kGaugeFill, 2), row.left);
        EXPECT_EQ(GambleWorld::near(designPixel(cx + 40, cy + 5), kGaugeFill, 2), row.right);
        EXPECT_TRUE(GambleWorld::near(designPixel(cx + 40, cy + 5), kGaugeBack, 2) || row.right);
        EXPECT_EQ(GambleWorld::near(designPixel(cx - 100, cy - 100), kGaugeFill, 2), row.topLeft);
    }

    // Pulled down to nothing: only the back.
    menu.fishing.reset();
    hook(menu.fishing, 18);
    for (int pull = 0; pull < 9; ++pull)
        menu.fishing.pull(always(100));
    ASSERT_EQ(menu.fishing.fishStrength(), 0);
    menu.drawFishing();
    EXPECT_TRUE(GambleWorld::near(designPixel(cx - 40, cy), kGaugeBack, 2));
    EXPECT_TRUE(GambleWorld::near(designPixel(cx, cy + 60), kGaugeBack, 2));
}

TEST(GambleFishingScreen, TheStatusLineShowsTheStateOrAMessageForItsTime)
{
    FishTable fish;
    GambleMenu& menu = *fish.menu;
    menu.drawFishing();
    EXPECT_TRUE(menu.fishTexts[2].text.empty()) << "idle has no status";
    EXPECT_EQ(menu.fishTexts[0].text, "钓鱼");
    EXPECT_EQ(menu.fishTexts[1].text, "×");

    hook(menu.fishing, 40);
    menu.drawFishing();
    EXPECT_EQ(menu.fishTexts[2].text, "有鱼咬饵，快拉线~~~");

    menu.fishMessage = "鱼跑了";
    menu.fishMessageUntilMs = menu.time() + 1500;
    menu.drawFishing();
    EXPECT_EQ(menu.fishTexts[2].text, "鱼跑了");
    menu.fishMessageUntilMs = menu.time();
    menu.drawFishing();
    EXPECT_EQ(menu.fishTexts[2].text, "有鱼咬饵，快拉线~~~") << "the message is over";
}

TEST(GambleFishingScreen, TheHintBarSitsBelowTheFittedArea)
{
    FishTable fish;
    GambleMenu& menu = *fish.menu;
    menu.layoutFishing();
    const Rect area = menu.hintBarArea();
    EXPECT_EQ(area, (Rect{kOriginX, kOriginY, 624, 446}));
    const ControllerHintBarLayout bar = menu.hintBarLayout(area, 640, 480);
    // No room below 463: the bar goes inside the area's bottom; 36 x 0.784 is 28, raised to 30.
    EXPECT_EQ(bar.height, 30);
    EXPECT_EQ(bar.fontSize, 11);
    EXPECT_EQ(bar.y, kOriginY + 446 - 30 - 4);
}

}  // namespace GambleFishingScreenTest
