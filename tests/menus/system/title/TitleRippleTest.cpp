// The title drawn through its off-screen picture on the sample pack: the
// ripples that presses start, what the distortion bends and what stays on
// top of it, the bars of a window of another shape, the fall back to the
// direct drawing and the picture's life. Frames run on a fake clock that
// moves 50 ms per frame (the title's own time moves at most 40 ms of it);
// pixels are read back from the logical screen and compared with the same
// frame drawn again directly.
#include "SampleCollectionMenuTest.h"
#include "SampleCollection.h"
#include "SampleTitle.h"
#include "SpriteFixtures.h"
#include "TempDir.h"

#include "../../../resources/ResourceManagerTestAccess.h"

#include "menus/hud/notices/SystemNotice.h"
#include "menus/system/saveload/SaveLoad.h"
#include "menus/system/title/Title.h"
#include "menus/system/title/TitleResourceListButton.h"
#include "platform/config/Config.h"
#include "platform/routing/PreferenceFolder.h"
#include "platform/routing/RoutingState.h"
#include "platform/routing/UserDataRoot.h"
#include "ui/components/buttons/Button.h"
#include "ui/components/core/BaseComponent.h"
#include "ui/components/fades/FadeMask.h"
#include "world/weather/Weather.h"

#include <SDL3/SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TitleRippleTests {
namespace {

using Step = std::function<void()>;

// The logical screen's pixels (0xRRGGBB) in `area`, row by row, as drawn so far.
std::vector<std::uint32_t> readScreen(const Rect& area)
{
    std::vector<std::uint32_t> pixels;
    int count = 0;
    // SDL hands over the array of windows, which is freed below, while the windows themselves stay
    // the engine's. With no window or no renderer the result stays empty, and so it does when the
    // read or the conversion fails; the tests assert that it is not empty before they index it.
    SDL_Window** windows = SDL_GetWindows(&count);
    SDL_Renderer* renderer = (windows && count > 0) ? SDL_GetRenderer(windows[0]) : nullptr;
    SDL_free(windows);
    if (!renderer)
        return pixels;
    const SDL_Rect rect{area.x, area.y, area.w, area.h};
    // Reads whatever the renderer's current target holds, so the caller decides by its timing
    // which drawing it gets. The surface belongs to this function and is destroyed as soon as it
    // has been converted.
    SDL_Surface* read = SDL_RenderReadPixels(renderer, &rect);
    // The renderer picks the format it reads back in; converting to ARGB8888 makes each pixel one
    // 32-bit value with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7.
    SDL_Surface* argb = read ? SDL_ConvertSurface(read, SDL_PIXELFORMAT_ARGB8888) : nullptr;
    SDL_DestroySurface(read);
    if (!argb)
        return pixels;
    pixels.resize(static_cast<std::size_t>(argb->w) * static_cast<std::size_t>(argb->h));
    // Copied row by row because a surface's pitch may be larger than its width times four bytes;
    // one copy of the whole block would then shift every row after the first.
    for (int row = 0; row < argb->h; ++row)
        std::memcpy(&pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(argb->w)],
                    static_cast<const std::uint8_t*>(argb->pixels) + static_cast<std::ptrdiff_t>(row) * argb->pitch,
                    static_cast<std::size_t>(argb->w) * sizeof(std::uint32_t));
    SDL_DestroySurface(argb);
    // The alpha byte is dropped, so pixels can be compared with plain 0xRRGGBB constants and two
    // draws that differ only in alpha count as equal.
    for (std::uint32_t& pixel : pixels)
        pixel &= 0x00FFFFFFu;
    return pixels;
}

// The largest difference over blue, green and red, taken one after the other at shifts 0, 8 and
// 16. For 0x102030 and 0x142010 the differences are 32, 0 and 4, so the result is 32.
int channelDistance(std::uint32_t a, std::uint32_t b)
{
    int largest = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        // Both channels become int before the subtraction; as unsigned values a smaller one minus
        // a larger one would wrap round to a huge number.
        const int difference = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        largest = std::max(largest, std::abs(difference));
    }
    return largest;
}

// A frame read back through the ripple surface and the same frame drawn
// again at once without it, both over the whole screen.
struct TwoDraws {
    // The area both vectors cover. Its width is the row length that index() relies on, and its
    // origin is 0,0, so screen coordinates serve directly as offsets.
    Rect screen;
    std::vector<std::uint32_t> through;
    std::vector<std::uint32_t> direct;

    std::uint32_t throughAt(int px, int py) const { return through[index(px, py)]; }
    std::uint32_t directAt(int px, int py) const { return direct[index(px, py)]; }
    // Row-major offset: on a 640 wide screen the pixel 10,2 is at 2 * 640 + 10 = 1290. Nothing is
    // checked here, so callers keep to points on the screen and first assert that the read back
    // pixels are there.
    std::size_t index(int px, int py) const
    {
        return static_cast<std::size_t>(py) * static_cast<std::size_t>(screen.w) + static_cast<std::size_t>(px);
    }
    // Pixels of `area` whose colours differ by more than `tolerance`.
    int differing(const Rect& area, int tolerance) const
    {
        int count = 0;
        // The right and bottom edges are exclusive, so an area of height 1 compares a single row.
        // With a tolerance of 0 the slightest change in one channel counts the pixel.
        for (int py = area.y; py < area.y + area.h; ++py)
            for (int px = area.x; px < area.x + area.w; ++px)
                count += channelDistance(throughAt(px, py), directAt(px, py)) > tolerance ? 1 : 0;
        return count;
    }
};

// A ripple's centre, as fractions of the title or in screen pixels.
struct Spot {
    float x;
    float y;
};

// Fixture for tests that run a real Title frame by frame. It makes the active profile name the
// title's menu file, and its helpers feed presses into the title's loop and compare its frames
// with direct drawings.
class TitleRippleTest : public MenuTest::SampleCollectionMenuTest {
protected:
    // The loop result that stands for "the steps ran out", which lets a test tell this end from
    // one the title chose itself, such as kBackToPackList.
    static constexpr std::uint32_t kRanOut = 0x8000;

    void SetUp() override
    {
        // The base class goes first; what it leaves in the resource manager is what gets saved
        // here and put back in TearDown.
        MenuTest::SampleCollectionMenuTest::SetUp();
        ResourceManager& resources = ResourceManager::instance();
        savedProfile_ = ResourceManagerTestAccess::activeProfile(resources);
        savedActive_ = ResourceManagerTestAccess::hasActive(resources);
        // A copy is changed and then assigned, so all other settings of the profile stay as they
        // were and savedProfile_ keeps the untouched values.
        GameProfile profile = savedProfile_;
        profile.titleMenu = "ini\\ui\\title\\title.menu.ini";
        profile.titleNewYearMenu.clear();
        ResourceManagerTestAccess::activeProfile(resources) = profile;
        ResourceManagerTestAccess::hasActive(resources) = true;
    }
    void TearDown() override
    {
        // The resource manager is one shared instance that outlives the test. Its profile and flag
        // are put back before the base class tears down, in the reverse order of SetUp, or later
        // tests would start with this menu path.
        ResourceManager& resources = ResourceManager::instance();
        ResourceManagerTestAccess::activeProfile(resources) = savedProfile_;
        ResourceManagerTestAccess::hasActive(resources) = savedActive_;
        MenuTest::SampleCollectionMenuTest::TearDown();
    }

    // Runs the title, calling step i after frame i is drawn; when the steps
    // run out the title's loop ends with kRanOut.
    std::uint32_t runTitle(const std::shared_ptr<Title>& title, std::vector<Step> steps)
    {
        std::size_t drawn = 0;
        // The hook counts drawn frames and holds references to this function's locals, so it must
        // be removed before the function returns. An empty step just lets a frame pass. If the
        // title ends by itself, the remaining steps never run and its own result is returned.
        Element::setAfterDrawHook([&](Engine*) {
            clock.advance(50);
            const std::size_t frame = drawn++;
            if (frame < steps.size()) {
                if (steps[frame])
                    steps[frame]();
            } else if (frame == steps.size()) {
                title->exitLoop(kRanOut);
            } else if (frame > steps.size() + 100) {
                // A backstop: should the loop still be drawing more than 100 frames after it was
                // told to end, a quit is requested so that the test fails instead of hanging.
                Element::requestQuit();
            }
        });
        const std::uint32_t result = title->run();
        Element::setAfterDrawHook({});
        return result;
    }

    // Only queues the press and its release. Called from a step, it takes effect in the next
    // frame, which is why tests look for the result one step later.
    static void click(int px, int py, Uint8 button = SDL_BUTTON_LEFT)
    {
        MenuTest::pushMouseButton(true, px, py, button);
        MenuTest::pushMouseButton(false, px, py, button);
    }

    // Reads the frame just drawn, then draws it again directly over it.
    TwoDraws drawBothWays(Title& title)
    {
        TwoDraws both;
        both.screen = {0, 0, kScreenWidth, kScreenHeight};
        // Has to be read before the second drawing, which covers the same screen.
        both.through = readScreen(both.screen);
        const bool bars = title.fadeMirroredBars;
        // With the mirrored bars off the title draws without its off-screen picture. The old value
        // is put back below so that the frames that follow go through the capture again.
        title.fadeMirroredBars = false;
        // Clears the first drawing away, so that a spot the direct drawing leaves uncovered can't
        // keep old pixels and pass as equal.
        engine.renderClear(0, 0, 0, 0);
        title.drawFrame();
        title.fadeMirroredBars = bars;
        both.direct = readScreen(both.screen);
        return both;
    }

    // A frame drawn both ways three frames after `press` ran (the presses
    // it makes are taken in the next frame), with the live ripples' centres.
    struct RippledFrame {
        // The two drawings; they stay empty when the title ends before the reading step, so tests
        // check them before use.
        TwoDraws both;
        std::vector<Spot> centres;
    };
    RippledFrame drawAfterPresses(const std::shared_ptr<Title>& title, const Step& press)
    {
        RippledFrame frame;
        // The press runs after frame 0, its ripples start in frame 1, and the empty step lets
        // frame 2 be drawn, so the ripples are already one frame old when the third step looks at
        // them.
        EXPECT_EQ(runTitle(title, {press, {}, [&] {
                                       for (const RippleRecord& ripple : title->ripples) {
                                           // Ripples are stored as fractions of the title's size;
                                           // they are turned into screen pixels here, so 0.25
                                           // across a 640 wide title at x = 0 becomes 160.
                                           const float cx = ripple.x * static_cast<float>(title->w);
                                           const float cy = ripple.y * static_cast<float>(title->h);
                                           frame.centres.push_back({cx + static_cast<float>(title->x),
                                                                    cy + static_cast<float>(title->y)});
                                       }
                                       frame.both = drawBothWays(*title);
                                   }}),
                  kRanOut);
        return frame;
    }

    // Finds the load list among the title's children by its type and gives null while none is
    // open, so a step may call it in a frame where the list has not appeared yet.
    static std::shared_ptr<SaveLoad> openList(const Title& title)
    {
        for (const auto& child : title.children)
            if (auto list = std::dynamic_pointer_cast<SaveLoad>(child))
                return list;
        return nullptr;
    }

private:
    // What SetUp found in the shared resource manager, kept for TearDown.
    GameProfile savedProfile_;
    bool savedActive_ = false;
};

// Copies the ripples' centres as fractions of the title, unlike RippledFrame's centres, which are
// pixels. A step can keep the result while the title's own list goes on changing.
std::vector<Spot> spots(const Title& title)
{
    std::vector<Spot> seen;
    for (const RippleRecord& ripple : title.ripples)
        seen.push_back({ripple.x, ripple.y});
    return seen;
}

// Fractions such as 64 / 640 have no exact float value, hence the tolerance. At 1e-5 it is still
// far below one pixel, which is 1 / 640 or about 0.0016 across the screen.
MATCHER_P2(IsSpot, x, y, "")
{
    return std::fabs(arg.x - x) < 1e-5f && std::fabs(arg.y - y) < 1e-5f;
}

// Each step looks at what the step before it pressed: the left click gives 1 ripple, the right
// click leaves 1, the finger makes it 2 and the click outside leaves 2. The left click at 64,120
// on 640 x 480 is the spot 0.1,0.25.
TEST_F(TitleRippleTest, LeftClicksAndFingersStartRipplesWhereTheyPress)
{
    const auto title = std::make_shared<Title>(true);
    std::vector<std::size_t> counts;
    std::vector<std::uint64_t> pressedAt;
    const Step note = [&] { counts.push_back(title->ripples.size()); };
    EXPECT_EQ(runTitle(title,
                       {[&] { click(64, 120); },
                        [&] {
                            // Noted right after the frame that took the press, before the title's
                            // time moves on, so it must equal the ripple's start time exactly.
                            pressedAt.push_back(title->time());
                            note();
                            click(100, 400, SDL_BUTTON_RIGHT);
                        },
                        [&] {
                            note();
                            MenuTest::pushFinger(SDL_EVENT_FINGER_DOWN, 7, 0.25f, 0.75f);
                            MenuTest::pushFinger(SDL_EVENT_FINGER_UP, 7, 0.25f, 0.75f);
                        },
                        [&] {
                            pressedAt.push_back(title->time());
                            note();
                            // Beyond the window's right edge: outside the title.
                            click(kScreenWidth + 40, 100);
                        },
                        note}),
              kRanOut);
    EXPECT_EQ(counts, (std::vector<std::size_t>{1, 1, 2, 2}));
    ASSERT_EQ(title->ripples.size(), 2u);
    EXPECT_THAT(spots(*title), testing::ElementsAre(IsSpot(0.1f, 0.25f), IsSpot(0.25f, 0.75f)));
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(title->ripples[i].startTime, pressedAt[i]) << "the title's time of the press";
        EXPECT_EQ(title->ripples[i].duration, 1800u);
    }
}

// Calls the pointer handler directly on a title placed at 100,50 with a size of 200 x 100, away
// from the screen's corner, so that a centre computed without taking off the title's position
// would show.
TEST_F(TitleRippleTest, OnlyPressesInsideTheTitlesRectangleCount)
{
    // The rectangle is half open: x runs from 100 to 299 and y from 50 to 149, so 300 and 150 are
    // already outside. The last inner pixel gives (299 - 100) / 200 = 0.995 and (149 - 50) / 100 =
    // 0.99. A mouse press counts with id 1 but not with id 3, while finger 42 counts; releases and
    // motion don't. The spot of a case without ripples is never read.
    const struct {
        std::uint32_t type;
        std::uint64_t id;
        int x;
        int y;
        bool ripples;
        Spot at;
    } cases[] = {
        {AEventType::MouseButtonDown, 1, 100, 50, true, {0.0f, 0.0f}},
        {AEventType::MouseButtonDown, 1, 299, 149, true, {0.995f, 0.99f}},
        {AEventType::FingerDown, 42, 200, 100, true, {0.5f, 0.5f}},
        {AEventType::MouseButtonDown, 1, 99, 60, false, {}},
        {AEventType::MouseButtonDown, 1, 300, 60, false, {}},
        {AEventType::MouseButtonDown, 1, 150, 150, false, {}},
        {AEventType::MouseButtonDown, 1, -1, -1, false, {}},
        {AEventType::MouseButtonDown, 3, 150, 60, false, {}},
        {AEventType::MouseButtonUp, 1, 150, 60, false, {}},
        {AEventType::FingerMotion, 42, 150, 60, false, {}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        // A new title for each case, so that no ripple of an earlier case is counted.
        const auto title = std::make_shared<Title>(true);
        title->x = 100;
        title->y = 50;
        title->w = 200;
        title->h = 100;
        AEvent event;
        event.type = cases[i].type;
        event.id = cases[i].id;
        event.x = cases[i].x;
        event.y = cases[i].y;
        title->onPointerEvent(event);
        if (!cases[i].ripples) {
            EXPECT_TRUE(title->ripples.empty());
            continue;
        }
        EXPECT_THAT(spots(*title), testing::ElementsAre(IsSpot(cases[i].at.x, cases[i].at.y)));
    }
}

// When four ripples are live a further press starts none and replaces none. A ripple whose age has
// reached its full duration no longer counts, so a press at exactly that moment gets its place.
TEST_F(TitleRippleTest, AtMostFourRipplesLiveAndAnExpiredOneMakesRoom)
{
    const auto title = std::make_shared<Title>(true);
    std::vector<Step> steps;
    for (int i = 0; i < 5; ++i)
        steps.push_back([i] { click(20 + 20 * i, 440); });
    std::vector<Spot> afterFifth;
    std::uint64_t firstStart = 0;
    // Runs one step after the fifth click and so sees the frame that took it.
    steps.push_back([&] {
        afterFifth = spots(*title);
        firstStart = title->ripples.empty() ? 0 : title->ripples.front().startTime;
    });
    // Presses so that the press is taken in the frame whose time is the
    // first ripple's end: each frame moves the title's time by 40 ms.
    bool pressed = false;
    std::vector<Spot> afterLate;
    std::uint64_t lateAge = 0;
    const Step waitAndPress = [&] {
        // This branch is for the step right after the late press. It must look at once: the second
        // ripple started only one frame after the first and ends one frame later as well.
        if (pressed && afterLate.empty()) {
            afterLate = spots(*title);
            lateAge = title->ripples.back().startTime - firstStart;
        }
        // Waits until the next frame's time will be the first ripple's end. At 40 ms a frame that
        // is when the ripple is 1760 ms old, and the press is then taken at 1800 ms, 45 frames
        // after the start.
        if (pressed || title->time() + Element::kMaxFrameDelta - firstStart < Title::kRippleMs)
            return;
        pressed = true;
        click(600, 440);
    };
    // Sixty steps are more than the 45 frames the first ripple lives, so the late press and the
    // look after it both fit in; the steps left over do nothing.
    steps.insert(steps.end(), 60, waitAndPress);
    EXPECT_EQ(runTitle(title, steps), kRanOut);
    const auto at = [](int px) { return IsSpot(static_cast<float>(px) / 640, 440.0f / 480); };
    EXPECT_THAT(afterFifth, testing::ElementsAre(at(20), at(40), at(60), at(80)))
        << "the fifth press came within 1800 ms of the others";
    ASSERT_TRUE(pressed);
    EXPECT_EQ(lateAge, Title::kRippleMs) << "taken just as the first ripple ended";
    EXPECT_THAT(afterLate, testing::ElementsAre(at(40), at(60), at(80), at(600)));
}

// The title must end with the button's own result instead of kRanOut, and the same press must also
// have left a ripple at the button's middle.
TEST_F(TitleRippleTest, ThePressStillReachesTheButtonUnderIt)
{
    const auto title = std::make_shared<Title>(true);
    // A reference to the title's own pointer, so the step uses whichever button it holds by then,
    // at the place it has while the title runs.
    const auto& back = title->resourceListButton;
    int px = 0;
    int py = 0;
    EXPECT_EQ(runTitle(title, {[&] {
                                   px = back->x + back->w / 2;
                                   py = back->y + back->h / 2;
                                   TestSupport::restMouseAt(px, py);
                                   click(px, py);
                               },
                               {}}),
              Title::kBackToPackList);
    ASSERT_EQ(title->ripples.size(), 1u);
    EXPECT_THAT(spots(*title), testing::ElementsAre(IsSpot(static_cast<float>(px) / kScreenWidth,
                                                           static_cast<float>(py) / kScreenHeight)));
}

// Two ripples run at once, one next to a button that belongs to the captured picture and one next
// to the way back, which is drawn after it. The first button has to change, the second must not.
TEST_F(TitleRippleTest, TheRippleBendsTheMenuButNotTheWayBack)
{
    const auto title = std::make_shared<Title>(true);
    Rect back;
    // Beside the exit button and beside the way back.
    const RippledFrame frame = drawAfterPresses(title, [&] {
        const auto& b = *title->resourceListButton;
        back = {b.x, b.y, b.w, b.h};
        // Both presses land beside their buttons, so neither button ends the title before its
        // frame has been read.
        click(226, 388);
        click(back.x - 8, back.y + back.h / 2);
    });
    ASSERT_EQ(frame.centres.size(), 2u);
    ASSERT_FALSE(frame.both.through.empty());
    // More than 20 of the area's 7000 pixels must differ by over 24 in some channel, which small
    // rounding differences in colour would not reach.
    EXPECT_GT(frame.both.differing({200, 350, 100, 70}, 24), 20) << "the exit button bends around the ripple";
    // The way back is drawn on top: its chevron's opaque pixels lie exactly
    // where a direct drawing puts them (captured, the ripple would bend it).
    for (int i = -6; i <= 6; ++i) {
        const int px = back.x + 12 + std::abs(i);
        const int py = back.y + back.h / 2 + i;
        EXPECT_EQ(frame.both.throughAt(px, py), 0xF2F2F2u) << px << "," << py;
        EXPECT_EQ(frame.both.directAt(px, py), 0xF2F2F2u) << px << "," << py;
    }
    // Far from every ripple the picture is the direct one; the distortion's
    // mesh may place a sharp edge a pixel away.
    int far = 0;
    int off = 0;
    for (int py = 0; py < kScreenHeight; ++py)
        for (int px = 0; px < kScreenWidth; ++px) {
            // A pixel is left out when it is nearer than 250 pixels to either centre; only the
            // rest must match the direct drawing.
            const bool near = std::any_of(frame.centres.begin(), frame.centres.end(), [&](const Spot& c) {
                return std::hypot(static_cast<float>(px) - c.x, static_cast<float>(py) - c.y) < 250.0f;
            });
            if (near)
                continue;
            ++far;
            bool matched = false;
            // Accepts a match with the pixel itself or one of its eight neighbours, and stops at
            // the first. The clamps keep the neighbours of border pixels on the screen, where
            // index() is valid.
            for (int dy = -1; dy <= 1 && !matched; ++dy)
                for (int dx = -1; dx <= 1 && !matched; ++dx) {
                    const int qx = std::clamp(px + dx, 0, kScreenWidth - 1);
                    const int qy = std::clamp(py + dy, 0, kScreenHeight - 1);
                    matched = channelDistance(frame.both.throughAt(px, py), frame.both.directAt(qx, qy)) <= 6;
                }
            off += matched ? 0 : 1;
        }
    EXPECT_GT(far, 20000);
    EXPECT_EQ(off, 0);
}

// The press goes into the middle of the notice, so the ripple spreads right beneath it and would
// bend its border if the notice were part of the captured picture.
TEST_F(TitleRippleTest, TheNoticeIsDrawnOnTopUnbent)
{
    const auto title = std::make_shared<Title>(true);
    Rect notice;
    const RippledFrame frame = drawAfterPresses(title, [&] {
        title->notice->push("系统：水波", 15000);
        const SystemNotice& n = *title->notice;
        notice = {n.x, n.y, n.w, n.h};
        click(notice.x + notice.w / 2, notice.y + notice.h / 2);
    });
    ASSERT_EQ(frame.centres.size(), 1u);
    // Makes the top and the bottom border two separate rows with something between them.
    ASSERT_GT(notice.h, 2);
    ASSERT_FALSE(frame.both.through.empty());
    // Its border lines, 30-odd pixels from the ripple, are where a direct
    // drawing puts them; captured, the ripple would bend them.
    for (const int row : {notice.y, notice.y + notice.h - 1}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(frame.both.differing({notice.x, row, notice.w, 1}, 0), 0);
        const int middle = notice.x + notice.w / 2;
        // The neighbouring row just outside the notice. The border must differ from it in colour,
        // otherwise a line moved by one pixel could look the same and the comparison above would
        // prove little.
        const int outside = row == notice.y ? row - 1 : row + 1;
        EXPECT_NE(frame.both.directAt(middle, row), frame.both.directAt(middle, outside)) << "a line of its own";
    }
}

// The press on the load button does two things: it starts a ripple and opens the list over it. The
// frame is compared while the list is open, and then the list is closed so that the title can run
// out of steps.
TEST_F(TitleRippleTest, AnOpenLoadListIsDrawnOnTopUnbent)
{
    const auto title = std::make_shared<Title>(true);
    TwoDraws both;
    Rect listArea;
    Spot ripple{};
    bool closed = false;
    // Given as two steps, so the list may take a frame longer to appear. The flag makes sure that
    // it is measured and closed only once.
    const Step inList = [&] {
        const auto list = openList(*title);
        if (!list || closed)
            return;
        closed = true;
        listArea = {list->x, list->y, list->w, list->h};
        if (!title->ripples.empty())
            ripple = {title->ripples.front().x * kScreenWidth, title->ripples.front().y * kScreenHeight};
        both = drawBothWays(*title);
        list->exitLoop(SaveLoad::kClosed);
    };
    EXPECT_EQ(runTitle(title, {[&] {
                                   const auto& b = *title->loadBtn;
                                   TestSupport::restMouseAt(b.x + b.w / 2, b.y + b.h / 2);
                                   click(b.x + b.w / 2, b.y + b.h / 2);
                               },
                               inList, inList, {}}),
              kRanOut);
    ASSERT_TRUE(closed);
    ASSERT_FALSE(both.through.empty());
    // The press on the load button left its ripple under the list.
    EXPECT_GE(ripple.x, listArea.x);
    EXPECT_LT(ripple.x, listArea.x + listArea.w);
    EXPECT_GE(ripple.y, listArea.y);
    EXPECT_LT(ripple.y, listArea.y + listArea.h);
    // The list's rectangle cut to the screen, because differing() must not leave it. A list at x =
    // -10 with a width of 660 would give x = 0 and min(650, 640) - 0 = 640.
    const Rect onScreen{std::max(listArea.x, 0), std::max(listArea.y, 0),
                        std::min(listArea.x + listArea.w, kScreenWidth) - std::max(listArea.x, 0),
                        std::min(listArea.y + listArea.h, kScreenHeight) - std::max(listArea.y, 0)};
    EXPECT_EQ(both.differing(onScreen, 0), 0);
}

// Asks the title directly which elements it leaves out of the captured picture. The load list here
// was never added to the title, so being its child is not what decides; a null element is not an
// overlay.
TEST_F(TitleRippleTest, OnlyTheOverlaysAreDrawnOutsideTheCapture)
{
    const auto title = std::make_shared<Title>(true);
    // Starts the title without running its loop, which is enough for the members used below.
    ASSERT_TRUE(title->start());
    const std::pair<std::shared_ptr<Element>, bool> cases[] = {
        {title->loadingFadeMask, true},
        {title->notice, true},
        {title->resourceListButton, true},
        {std::make_shared<SaveLoad>(false, true), true},
        {title->initBtn, false},
        {title->exitBtn, false},
        {title->weather, false},
        {nullptr, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        if (cases[i].second) {
            ASSERT_TRUE(cases[i].first);
        }
        EXPECT_EQ(title->isOutsideClip(cases[i].first), cases[i].second);
    }
}

// A pack whose title window is 640 x 360 on the 640 x 480 screen, its
// picture stretched: red in its top eighth, green below.
class TitleRippleShapeTest : public TitleRippleTest {
protected:
    // The picture's two colours. In one red clearly leads and in the other green, so a pixel can
    // be told apart even where it has been shaded.
    static constexpr std::uint32_t kTop = 0xC02020u;
    static constexpr std::uint32_t kBody = 0x20A040u;

    void SetUp() override
    {
        TitleRippleTest::SetUp();
        const std::filesystem::path pack = dir / "wide/pack";
        dir.writeFile("wide/pack/game_profile.ini", SampleGen::sampleGameProfileText());
        for (const auto& file : SampleGen::sampleTitleFiles())
            dir.writeFile("wide/pack/" + file.path, std::string(file.bytes.begin(), file.bytes.end()));
        // Written after the sample's title files, so that this window description is the one that
        // stays if they bring a file of the same path.
        dir.writeFile("wide/pack/ini/ui/title/window.ini",
                      "[Init]\r\nLeft=0\r\nTop=0\r\nWidth=640\r\nHeight=360\r\nAlign=alClient\r\n"
                      "Image=asf\\ui\\title\\wide.asf\r\nStretch=1\r\n");
        SpriteFixtures::SpriteFrame frame{160, 120, {}};
        // 15 of the 120 rows are red. Stretched over 480 screen rows each picture row becomes 4
        // high, so drawn directly the red band covers the rows 0 to 59.
        for (int row = 0; row < 120; ++row)
            for (int column = 0; column < 160; ++column)
                frame.pixels.push_back(0xFF000000u | (row < 15 ? kTop : kBody));
        const auto bytes = SpriteFixtures::encodeAsf(160, 120, {frame}).bytes;
        dir.writeFile("wide/pack/asf/ui/title/wide.asf", std::string(bytes.begin(), bytes.end()));
        // Comes last, when all files of the pack have been written.
        usePack(pack);
    }
};

// A 640 x 360 window centred on 480 rows starts at (480 - 360) / 2 = 60, leaving bars at the rows
// 0 to 59 and 420 to 479. Rows 30 and 450 are the middles of these bars.
TEST_F(TitleRippleShapeTest, TheCaptureGoesIntoTheWindowsShapeWithMirroredBars)
{
    const auto title = std::make_shared<Title>(true);
    TwoDraws both;
    Rect content;
    EXPECT_EQ(runTitle(title, {{},
                               [&] {
                                   content = title->contentRect();
                                   both = drawBothWays(*title);
                               }}),
              kRanOut);
    EXPECT_EQ(content, (Rect{0, 60, 640, 360}));
    ASSERT_FALSE(both.through.empty());
    // Directly the picture fills the screen with its red top; through the
    // capture the top is cut off and the bars mirror the green below it.
    EXPECT_EQ(both.directAt(60, 30), kTop);
    for (const int row : {30, 450}) {
        SCOPED_TRACE(row);
        const std::uint32_t bar = both.throughAt(60, row);
        // Only asks that green leads red and is not close to black, which leaves room for a bar
        // drawn darker than the picture it mirrors.
        EXPECT_GT((bar >> 8) & 0xFF, (bar >> 16) & 0xFF) << std::hex << bar;
        EXPECT_GT((bar >> 8) & 0xFF, 0x40u) << std::hex << bar;
    }
    EXPECT_EQ(both.throughAt(320, 70), kBody) << "the top of the window shows the picture below its red band";
    EXPECT_EQ(both.throughAt(320, 240), both.directAt(320, 240));
}

// Covers two ways to end up without a capture: it is switched off, or its picture can't become the
// render target. In both the press is still recorded, but the frame is drawn straight to the
// screen.
TEST_F(TitleRippleTest, WithoutACaptureTheTitleDrawsDirectlyWithoutRipples)
{
    const struct {
        const char* name;
        std::function<void(Title&)> prepare;
    } cases[] = {
        {"bars off", [](Title& title) { title.fadeMirroredBars = false; }},
        {"target refused",
         [this](Title& title) {
             // A picture of the logical size that cannot be drawn into.
             const std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kScreenWidth) * kScreenHeight,
                                                     0xFF000000u);
             title.captureImage = engine.createImageFromPixels(pixels.data(), kScreenWidth, kScreenHeight);
             // The recorded size matches the screen, so the title takes the picture for a usable
             // one and keeps it; the frame then fails only when it tries to draw into it.
             title.captureWidth = kScreenWidth;
             title.captureHeight = kScreenHeight;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto title = std::make_shared<Title>(true);
        SDL_Texture* screenTarget = nullptr;
        SDL_Texture* targetAfter = nullptr;
        Image kept;
        TwoDraws both;
        EXPECT_EQ(runTitle(title, {[&] {
                                       // Remembered before anything is changed, to check later
                                       // that a refused target did not leave the renderer pointing
                                       // elsewhere.
                                       screenTarget = engine.getRenderTarget();
                                       c.prepare(*title);
                                       kept = title->captureImage;
                                       // The same press, and below the same area, as in the test
                                       // where the exit button bends; there many pixels differ,
                                       // here none may.
                                       click(226, 388);
                                   },
                                   {},
                                   [&] {
                                       targetAfter = engine.getRenderTarget();
                                       const bool bars = title->fadeMirroredBars;
                                       both = drawBothWays(*title);
                                       title->fadeMirroredBars = bars;
                                   }}),
                  kRanOut);
        EXPECT_EQ(title->ripples.size(), 1u) << "the press is still counted";
        EXPECT_EQ(targetAfter, screenTarget) << "the frame ends on the screen";
        EXPECT_FALSE(title->capturing);
        EXPECT_EQ(title->captureImage, kept) << "nothing made or replaced";
        ASSERT_FALSE(both.through.empty());
        EXPECT_EQ(both.differing({200, 350, 100, 70}, 0), 0) << "nothing bent";
    }
    // No logical screen to capture: no picture is made.
    const auto title = std::make_shared<Title>(true);
    // Started but not run, so no frame has made a picture yet and the refused sizes can be seen to
    // leave none behind.
    ASSERT_TRUE(title->start());
    EXPECT_FALSE(title->ensureCaptureImage(0, kScreenHeight));
    EXPECT_FALSE(title->ensureCaptureImage(kScreenWidth, -1));
    EXPECT_FALSE(title->captureImage);
    EXPECT_TRUE(title->ensureCaptureImage()) << "the logical screen's size";
    EXPECT_EQ(title->captureWidth, kScreenWidth);
}

TEST_F(TitleRippleTest, ANewScreenSizeMakesTheCaptureAgainAndFreeingDropsIt)
{
    const auto title = std::make_shared<Title>(true);
    // Returns the size the title has noted followed by the real size of its picture, so one
    // comparison shows that the two agree with each other and with the screen.
    const auto sizes = [this](const Title& t) {
        int imageWidth = 0;
        int imageHeight = 0;
        engine.getImageSize(t.captureImage, imageWidth, imageHeight);
        return std::vector<int>{t.captureWidth, t.captureHeight, imageWidth, imageHeight};
    };
    Image first;
    Image wide;
    std::vector<int> firstSizes;
    std::vector<int> wideSizes;
    std::vector<int> laterSizes;
    std::vector<int> laterScreen(2, 0);
    EXPECT_EQ(runTitle(title, {[&] {
                                   first = title->captureImage;
                                   firstSizes = sizes(*title);
                                   engine.setScreenSize(800, 600);
                                   // The next frame, drawn at once: the window's own size
                                   // event may set the screen back in the loop's next one.
                                   title->drawFrame();
                                   wide = title->captureImage;
                                   wideSizes = sizes(*title);
                               },
                               [&] {
                                   // The screen may be back at its old size or still at the new
                                   // one here, so the capture is compared with whatever size the
                                   // engine reports now.
                                   engine.getLogicalSize(laterScreen[0], laterScreen[1]);
                                   laterSizes = sizes(*title);
                                   click(100, 100);
                               },
                               {}}),
              kRanOut);
    ASSERT_TRUE(first);
    EXPECT_EQ(firstSizes, (std::vector<int>{kScreenWidth, kScreenHeight, kScreenWidth, kScreenHeight}));
    EXPECT_EQ(wideSizes, (std::vector<int>{800, 600, 800, 600}));
    EXPECT_NE(wide, first);
    EXPECT_EQ(laterSizes, (std::vector<int>{laterScreen[0], laterScreen[1], laterScreen[0], laterScreen[1]}))
        << "the capture follows the screen again";

    // First makes sure that there is a picture and a live ripple, the one from the click at
    // 100,100; otherwise the checks after freeResource() would hold without it having done
    // anything.
    ASSERT_TRUE(title->captureImage);
    ASSERT_EQ(title->ripples.size(), 1u);
    title->freeResource();
    EXPECT_FALSE(title->captureImage);
    EXPECT_EQ(title->captureWidth, 0);
    EXPECT_EQ(title->captureHeight, 0);
    EXPECT_EQ(title->savedTarget, nullptr);
    EXPECT_FALSE(title->capturing);
    EXPECT_TRUE(title->ripples.empty());
}

}  // namespace
}  // namespace TitleRippleTests
