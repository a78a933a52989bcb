// FlatScrollbar: thumb geometry, dragging with the pointer, and its colours.
#include "components/buttons/ButtonFixture.h"

#include "ui/components/scroll/FlatScrollbar.h"
#include "ui/element/ElementFlags.h"

namespace {

using namespace ButtonTest;
namespace Flags = ElementFlags;

class FlatScrollbarTest : public ButtonLoopTest {
protected:
    // 20 x 200 at (100, 100): range 0..100, page 20, so a 33-pixel thumb
    // moving over 167 pixels.
    std::shared_ptr<FlatScrollbar> addBar()
    {
        auto bar = std::make_shared<FlatScrollbar>();
        bar->x = 100;
        bar->y = 100;
        bar->w = 20;
        bar->h = 200;
        bar->setRange(0, 100);
        bar->setPageSize(20);
        bar->clickReport = false;
        scene->addChild(bar);
        return bar;
    }
};

TEST_F(FlatScrollbarTest, TheThumbShowsTheVisibleShare)
{
    auto bar = addBar();
    EXPECT_EQ(bar->thumbRect(), (Rect{104, 100, 12, 33}));
    bar->setPosition(100);
    EXPECT_EQ(bar->thumbRect(), (Rect{104, 267, 12, 33}));
    bar->setPosition(50);
    EXPECT_EQ(bar->thumbRect().y, 100 + 50 * 167 / 100);
    bar->setPageSize(1);  // the shortest thumb
    EXPECT_EQ(bar->thumbRect().h, 28);
    bar->setMinThumbLength(-4);
    EXPECT_EQ(bar->minThumbLength, 1);

    bar->setRange(5, 5);
    EXPECT_EQ(bar->position(), 5);
    EXPECT_EQ(bar->thumbRect(), (Rect{104, 100, 12, 200}));
    drawAlone(*bar);
    EXPECT_TRUE(emptyAt(105, 150));
    EXPECT_TRUE(emptyAt(100, 100));
    bar->setRange(10, 3);
    EXPECT_EQ(bar->max, 10);
}

TEST_F(FlatScrollbarTest, APressBesideTheThumbJumpsAndTheDragGoesOnOutside)
{
    auto bar = addBar();
    std::vector<int> positions;
    const auto note = [&] { positions.push_back(bar->position()); };
    runScript(scene, {{{mouseMove(110, 250), mouseDown(110, 250)}},
                      {{mouseMove(300, 600)}, 16, note},
                      {{mouseUp(300, 600)}, 16, note},
                      {{}, 16, note}});
    // The centre under 250: top 250 - 16 = 234, (134 * 100 + 83) / 167 = 80.
    ASSERT_EQ(positions.size(), 3u);
    EXPECT_EQ(positions[0], 80);
    EXPECT_EQ(positions[1], 100);  // dragged far below the bar
    EXPECT_NE(bar->takeFlags() & Flags::kScrollChanged, 0u);

    // A press on the thumb grabs it where it was hit: no jump.
    bar->setPosition(0);
    positions.clear();
    runScript(scene, {{{mouseMove(110, 110), mouseDown(110, 110)}},
                      {{}, 16, note},
                      {{mouseMove(110, 127)}, 16, note},
                      {{mouseUp(110, 127)}, 16, note}});
    EXPECT_EQ(bar->grabOffset, 10);
    EXPECT_EQ(positions[0], 0);
    EXPECT_EQ(positions[2], (17 * 100 + 83) / 167);
}

TEST_F(FlatScrollbarTest, APressPagesToBothEndsOfTheRange)
{
    auto bar = addBar();
    // The thumb covers 100..132 at 0 and 267..299 at 100; a jump puts its
    // centre (16 down) under the pointer, over 167 free pixels.
    struct Press {
        std::int32_t from;
        int pointerY;
        std::int32_t to;
    };
    const Press presses[] = {
        {0, 132, 0},    {0, 133, 10},    {100, 267, 100}, {100, 266, 90},  // on the thumb or just beside it
        {0, 282, 99},   {0, 283, 100},   {0, 284, 100},                    // the bottom of the range
        {100, 117, 1},  {100, 116, 0},   {100, 115, 0},                    // the top of the range
    };
    for (const Press& press : presses) {
        SCOPED_TRACE(testing::Message() << press.from << " at " << press.pointerY);
        bar->setPosition(press.from);
        bar->takeFlags();
        bar->onPointerDown(110, press.pointerY);
        EXPECT_EQ(bar->position(), press.to);
        EXPECT_EQ(bar->takeFlags(), press.to == press.from ? 0u : Flags::kScrollChanged);
    }
}

TEST_F(FlatScrollbarTest, AChangeGoesToTheParentWhenAsked)
{
    auto parent = std::make_shared<ReportingParent>();
    scene->addChild(parent);
    auto bar = addBar();
    parent->addChild(bar);
    bar->clickReport = true;
    runScript(scene, {{{mouseMove(110, 250), mouseDown(110, 250)}}, {{mouseUp(110, 250)}}});
    EXPECT_EQ(parent->reported, std::vector<std::uint32_t>{Flags::kScrollChanged});
    EXPECT_EQ(bar->flags & Flags::kScrollChanged, 0u);
}

TEST_F(FlatScrollbarTest, TheColoursFollowTheState)
{
    auto bar = addBar();
    struct Case {
        const char* what;
        bool hovered;
        bool pressed;
        int alpha;
        std::uint32_t inside;
    };
    const Case cases[] = {
        {"idle", false, false, 210, 0xFF78462Cu},
        {"hovered", true, false, 235, 0xFF945A36u},
        {"pressed away", false, true, 255, 0xFF78462Cu},
        {"pressed over", true, true, 255, 0xFF945A36u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bar->hoverId = c.hovered ? Element::kMousePointer : Element::kNoPointer;
        bar->pressId = c.pressed ? Element::kMousePointer : Element::kNoPointer;
        drawAlone(*bar);
        // Bar frame (104, 100, 12, 200), bar inside (108, 103, 4, 194), thumb
        // (104, 100, 12, 33) and its inside (106, 102, 8, 29), each blended.
        const std::uint32_t barFrame = blend(0xFF201812u, background() | 0xFF000000u, 130);
        const std::uint32_t barInside = blend(0xFFA09074u, barFrame, 90);
        // The cleared screen is transparent, so only the colour is compared.
        const auto rgbAt = [](int px, int py) { return pixel(px, py) | 0xFF000000u; };
        EXPECT_TRUE(colourNear(rgbAt(105, 200), barFrame, 3));
        EXPECT_TRUE(colourNear(rgbAt(109, 200), barInside, 3));
        EXPECT_TRUE(colourNear(rgbAt(105, 101), blend(0xFFE6CA86u, barFrame, c.alpha), 3));
        EXPECT_TRUE(colourNear(rgbAt(109, 110), blend(c.inside, blend(0xFFE6CA86u, barInside, c.alpha), c.alpha), 3));
    }
}

}  // namespace
