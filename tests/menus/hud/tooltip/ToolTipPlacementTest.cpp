// The tooltip as a hover window: its place beside a slot, the owner and
// slot it forgets, its pages turned while hovered, and its ground.
#include "ToolTipWorld.h"

#include "SdlInput.h"
#include "SpriteFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ToolTipTest {
namespace {

// Makes a free-standing element with just a rectangle, to serve as the slot a tooltip is placed
// beside. It has no parent unless the caller adds it to one.
std::shared_ptr<Element> elementAt(int x, int y, int w, int h)
{
    auto element = std::make_shared<Element>();
    element->x = x;
    element->y = y;
    element->w = w;
    element->h = h;
    return element;
}

class ToolTipBesideTest : public ToolTipPackTest {};

TEST_F(ToolTipBesideTest, BesideTheSlotInsideTheScreen)
{
    // The layout's tooltip is 220 x 200 on a 640 x 480 screen; with a body
    // its top stays in 80 .. 172.
    const struct {
        const char* name;
        bool body;
        Rect anchor;
        int width;  // 0: the layout's
        // The gap to the slot is 8 pixels, so the right side gives 100 + 40 + 8 = 148. At slot x
        // 500 the tooltip would end at 768, past 640, so it goes left to 500 - 8 - 220 = 272. At
        // 700 wide neither side fits and x becomes 0. The lowest top is 480 - 200 = 280, or 172
        // with the 108 pixels kept below a body.
        int x, y;
    } cases[] = {
        {"right of the slot", false, {100, 100, 40, 40}, 0, 148, 100},
        {"left of a slot near the right edge", false, {500, 100, 40, 40}, 0, 272, 100},
        {"wider than the screen", false, {300, 100, 40, 40}, 700, 0, 100},
        {"pushed up near the bottom", false, {100, 400, 40, 40}, 0, 148, 280},
        {"off the top edge", false, {100, -30, 40, 40}, 0, 148, 0},
        {"with a body, clear of the bottom", true, {100, 400, 40, 40}, 0, 148, 172},
        {"with a body, clear of the top", true, {100, 10, 40, 40}, 0, 148, 80},
        {"with a body, between", true, {100, 120, 40, 40}, 0, 148, 120},
    };
    for (const ToolTipStyle style : {ToolTipStyle::Lorun, ToolTipStyle::Varneo})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(static_cast<int>(style)));
            // The layout is written anew for each case, because the body flag has to be in the
            // pack before the tooltip is made from it.
            ToolTipLayout layout;
            layout.body = c.body;
            layout.write(pack);
            const std::shared_ptr<ToolTip> tip = makeToolTip(style);
            // The width is overridden after construction but before placeBeside, which reads the
            // current width to choose the side.
            if (c.width > 0)
                tip->w = c.width;
            // The anchor is a temporary that is gone after this statement, so the expected place
            // must come from its rectangle during the call.
            tip->placeBeside(elementAt(c.anchor.x, c.anchor.y, c.anchor.w, c.anchor.h));
            EXPECT_EQ(tip->x, c.x);
            EXPECT_EQ(tip->y, c.y);
        }
}

TEST_F(ToolTipBesideTest, TheUniversalAndTolmLooksStayPut)
{
    ToolTipLayout{}.write(pack);
    for (const ToolTipStyle style : {ToolTipStyle::Universal, ToolTipStyle::Tolm}) {
        const std::shared_ptr<ToolTip> tip = makeToolTip(style);
        // In these two looks the call is accepted but moves nothing, although the same anchor
        // sends the other looks to x 148.
        tip->placeBeside(elementAt(100, 100, 40, 40));
        EXPECT_EQ(tip->x, 0);
        EXPECT_EQ(tip->y, 0);
    }
    const std::shared_ptr<ToolTip> tip = makeToolTip(ToolTipStyle::Lorun);
    // This look does follow an anchor, so staying at 0 shows that a null one is accepted and
    // ignored.
    tip->placeBeside(nullptr);
    EXPECT_EQ(tip->x, 0) << "no anchor, no move";
}

TEST_F(ToolTipBesideTest, TheLabelsMoveWithTheWindow)
{
    ToolTipLayout{}.write(pack);
    const std::shared_ptr<ToolTip> tip = makeToolTip(ToolTipStyle::Lorun);
    tip->setGoods(makeGoods([](Goods& g) { g.name = "名名名名"; }), false);
    tip->placeBeside(elementAt(300, 200, 40, 40));
    // The slot's right edge at 340 plus the gap of 8. The assertion is fatal because the label
    // position and the dark area checked below both assume this x.
    ASSERT_EQ(tip->x, 348);
    const Label& name = *tip->nameLabel;
    // Labels hold screen coordinates, not offsets in the window, so moving the window must shift
    // them too: 348 plus the layout's margin of 10.
    EXPECT_EQ(name.x, 358);
    EXPECT_EQ(name.y, tip->y + 8);
    tip->visible = 1;
    const TestSupport::Picture picture = TestSupport::renderAlone(world.engine, tip);
    // Counts pixels whose green channel is above 200, which picks out the light text against the
    // dark ground.
    const auto bright = [&picture](int left, int top, int width, int height) {
        int count = 0;
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x)
                if (((picture.rgb(x, y) >> 8) & 0xFF) > 200)
                    ++count;
        return count;
    };
    EXPECT_GT(bright(name.x, name.y, name.w, name.h), 20) << "the name drawn where it moved";
    // The tooltip started at the top-left corner and now begins at x 348, so this area must hold
    // no bright pixel. Text still drawn at the old coordinates would land here.
    EXPECT_EQ(bright(0, 0, 300, 150), 0) << "nothing left where the tooltip was";
}

class ToolTipSourceTest : public ToolTipWindowTest {
protected:
    MenuWorld world{realToolTip()};
    std::shared_ptr<ToolTip> tip() { return world.controller().toolTip; }
};

TEST_F(ToolTipSourceTest, TheOwnerAndSlotAreHeldWeakly)
{
    auto owner = std::make_shared<Element>();
    auto slot = std::make_shared<Element>();
    // Setting the source also shows the tooltip; nothing else in this test makes it visible.
    tip()->setSource(owner, slot);
    EXPECT_TRUE(tip()->visible);
    EXPECT_EQ(tip()->ownerMenu(), owner);
    EXPECT_EQ(tip()->sourceElement(), slot);
    // This drops the last strong reference to the slot. A strong pointer inside the tooltip would
    // keep it alive, and sourceElement would not return null.
    slot.reset();
    EXPECT_EQ(tip()->sourceElement(), nullptr) << "the slot is gone";
    // Only the owner decides whether the tooltip stays up, so an update with the slot gone leaves
    // it visible.
    tip()->update();
    EXPECT_TRUE(tip()->visible) << "the owner is still there";
    owner.reset();
    // Losing the owner changes nothing by itself. The tooltip notices it in update, so it stays
    // visible until the next call.
    EXPECT_TRUE(tip()->visible);
    tip()->update();
    EXPECT_FALSE(tip()->visible) << "hidden at the next update after its owner went";
}

TEST_F(ToolTipSourceTest, AHiddenOwnerHidesItAndHideForgetsBoth)
{
    auto owner = std::make_shared<Element>();
    auto slot = std::make_shared<Element>();
    tip()->setSource(owner, slot);
    owner->visible = 0;
    tip()->update();
    EXPECT_FALSE(tip()->visible);
    // The owner is still alive here, so a null result means the link was cleared, not that the
    // weak pointer ran out.
    EXPECT_EQ(tip()->ownerMenu(), nullptr) << "hidden as by hide";

    // The first half cleared the source and hid the owner, so both are set up again before the
    // second way of hiding is tried.
    owner->visible = 1;
    tip()->setSource(owner, slot);
    tip()->hideUnlessPinned();
    EXPECT_FALSE(tip()->visible);
    EXPECT_EQ(tip()->ownerMenu(), nullptr);
    EXPECT_EQ(tip()->sourceElement(), nullptr);
}

// Goods whose detail fills `lines` lines of the sample body.
std::shared_ptr<Goods> goodsWithLines(int lines)
{
    // For 3 lines the effect is "1<enter>2" and the description "3". The separator is put before
    // each number but the first, so the effect does not end in an empty line.
    return makeGoods([lines](Goods& g) {
        for (int n = 1; n < lines; ++n)
            g.effect += (n > 1 ? "<enter>" : "") + std::to_string(n);
        g.intro = std::to_string(lines);
    });
}

TEST_F(ToolTipSourceTest, PageActionsTurnAHoveredTooltipWithMoreThanOnePage)
{
    const struct {
        const char* name;
        int lines;
        bool shown;
        std::vector<UIAction> actions;
        // One entry for each action, the value handleUIAction must return for it. Both lists need
        // the same length, since they are read with one index.
        std::vector<bool> taken;
        // The zero-based page after the last action. Turning past the end is still taken but
        // leaves the page at 1, while five lines fill just one page, so that action is refused.
        int page;
    } cases[] = {
        {"one full page", 5, true, {UIAction::PageDown}, {false}, 0},
        {"two pages", 6, true, {UIAction::PageDown}, {true}, 1},
        {"past the last page", 6, true, {UIAction::PageDown, UIAction::PageDown}, {true, true}, 1},
        {"back to the first", 6, true, {UIAction::PageDown, UIAction::PageUp}, {true, true}, 0},
        {"hidden", 6, false, {UIAction::PageDown}, {false}, 0},
        {"not a page action", 12, true, {UIAction::Confirm, UIAction::Down}, {false, false}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tip()->setGoods(goodsWithLines(c.lines), false);
        // Visibility is set after setGoods, so the value of the case is the one in force when the
        // actions arrive.
        tip()->visible = c.shown ? 1 : 0;
        for (std::size_t i = 0; i < c.actions.size(); ++i)
            EXPECT_EQ(tip()->handleUIAction(c.actions[i]), c.taken[i]) << i;
        EXPECT_EQ(tip()->page, c.page);
    }
    const auto counter = std::dynamic_pointer_cast<Label>(tip()->getComponent("page"));
    tip()->setGoods(goodsWithLines(6), false);
    tip()->visible = 1;
    tip()->handleUIAction(UIAction::PageDown);
    // The counter's text changes with the action itself. No call to refreshDetailPage is needed
    // here, unlike when page is written directly.
    EXPECT_EQ(counter->text, "2 / 2");
}

TEST_F(ToolTipSourceTest, ThePadsPageButtonsReachAHoveredTooltip)
{
    world.connectPad();
    const auto anchor = elementAt(300, 300, 30, 30);
    world.controller().uiRoot->addChild(anchor);
    // The goods menu is the tooltip's owner and has to be visible, or the next update would hide
    // the tooltip before a trigger reaches it.
    world.controller().goodsMenu->visible = 1;
    // The page is copied out during the last frame, because the windows are freed when the run
    // ends. The -1 remains if that callback does not run.
    int pageAfter = -1;
    // Each pull of a trigger is followed by a frame that releases it, so the next pull counts as a
    // new press. Twelve lines make three pages, and the page goes 0, 1, 2 with the right trigger
    // and back to 1 with the left.
    world.runFrames({
        {{}, [&] { world.controller().showSlotToolTip(world.controller().goodsMenu, goodsWithLines(12), anchor, false); }},
        {[&] { world.pad->setTrigger(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 1.0f); }, {}},
        {[&] { world.pad->setTrigger(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 0.0f); }, {}},
        {[&] { world.pad->setTrigger(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 1.0f); }, {}},
        {[&] { world.pad->setTrigger(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 0.0f); }, {}},
        {[&] { world.pad->setTrigger(SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 1.0f); }, {}},
        {[&] { world.pad->setTrigger(SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 0.0f); },
         [&] { pageAfter = world.controller().toolTip->page; }},
    });
    EXPECT_EQ(pageAfter, 1) << "down twice, up once";
}

// The tooltip's own ground where its layout gives no picture.
class ToolTipGroundTest : public ToolTipPackTest {
protected:
    // The tooltip drawn over white at (100, 100), its picture if any.
    TestSupport::Picture drawnOverWhite(const std::shared_ptr<ToolTip>& tip)
    {
        tip->visible = 1;
        // Shifts the window and its children by the difference to (100, 100), so the pixel
        // positions checked below hold wherever the look placed itself.
        tip->offsetTree(100 - tip->x, 100 - tip->y);
        // The white is painted behind the tooltip, so a translucent ground shows as a mixture
        // whose expected value can be computed.
        return TestSupport::renderAlone(world.engine, tip, [this] { world.engine.fillRect(0, 0, 640, 480, 255, 255, 255, 255); });
    }
};

// `over` blended at `alpha` over white.
std::uint32_t overWhite(std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t alpha)
{
    // Integer blend for one channel. For 28 at alpha 220 it is (28 * 220 + 255 * 35) / 255 = 59,
    // and black at alpha 160 leaves 95.
    const auto blend = [alpha](std::uint32_t channel) { return (channel * alpha + 255 * (255 - alpha)) / 255; };
    return blend(red) << 16 | blend(green) << 8 | blend(blue);
}

void expectColourNear(std::uint32_t seen, std::uint32_t expected, const char* where)
{
    // Each channel is compared on its own, with 3 steps of tolerance for rounding. A difference of
    // the packed numbers would weigh red far more than blue.
    for (const int shift : {0, 8, 16})
        EXPECT_NEAR(static_cast<int>((seen >> shift) & 0xFF), static_cast<int>((expected >> shift) & 0xFF), 3)
            << where << std::hex << " seen " << seen << " expected " << expected;
}

TEST_F(ToolTipGroundTest, EachLookDrawsItsGroundAndBevel)
{
    ToolTipLayout{}.write(pack);
    const std::uint32_t light = 0x84663Eu;  // 132, 102, 62
    const std::uint32_t dark = 0x3C2A18u;   // 60, 42, 24
    for (const ToolTipStyle style :
         {ToolTipStyle::Universal, ToolTipStyle::Tolm, ToolTipStyle::Lorun, ToolTipStyle::Varneo}) {
        SCOPED_TRACE(static_cast<int>(style));
        const std::shared_ptr<ToolTip> tip = makeToolTip(style);
        const TestSupport::Picture picture = drawnOverWhite(tip);
        // The last column and row that belong to the tooltip. For 220 x 200 pixels at (100, 100)
        // they are 319 and 299.
        const int right = 100 + tip->w - 1;
        const int bottom = 100 + tip->h - 1;
        if (style == ToolTipStyle::Lorun) {
            expectColourNear(picture.rgb(200, 190), overWhite(0, 0, 0, 160), "inside");
            // The top row has the same colour as the inside, which shows the missing bevel. The
            // remaining checks expect one, so this look skips them.
            expectColourNear(picture.rgb(200, 100), overWhite(0, 0, 0, 160), "no bevel");
            continue;
        }
        expectColourNear(picture.rgb(200, 190), overWhite(28, 20, 12, 220), "inside");
        expectColourNear(picture.rgb(200, 100), light, "top");
        expectColourNear(picture.rgb(200, 101), light, "top, second row");
        // The bevel is two pixels thick: rows 100 and 101 are light and the ground begins at row
        // 102.
        expectColourNear(picture.rgb(200, 102), overWhite(28, 20, 12, 220), "below the top bevel");
        expectColourNear(picture.rgb(100, 190), light, "left");
        expectColourNear(picture.rgb(200, bottom), dark, "bottom");
        expectColourNear(picture.rgb(200, bottom - 1), dark, "bottom, second row");
        expectColourNear(picture.rgb(right, 190), dark, "right");
        // One pixel further right the white background is untouched, so the dark edge ends exactly
        // at the tooltip's width.
        expectColourNear(picture.rgb(right + 1, 190), 0xFFFFFFu, "outside");
    }
}

TEST_F(ToolTipGroundTest, ALayoutPictureIsDrawnAlone)
{
    // The picture is as large as the layout's window and fully opaque, so it covers the white
    // background and none of it shows through.
    SpriteFixtures::SpriteFrame frame{220, 200, {}};
    frame.pixels.assign(220 * 200, 0xFF3050A0u);
    const SpriteFixtures::Bytes bytes = SpriteFixtures::encodeMpc({frame}).bytes;
    // The size is passed explicitly because the encoded picture is binary, and a plain character
    // pointer would end at the first zero byte.
    pack.folder.writeFile("pack/mpc/ui/tooltip/ground.mpc",
                          std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    ToolTipLayout layout;
    // The layout names the file with backslashes and relative to the pack, while it was written
    // with forward slashes under "pack/". Loading has to bring the two forms together.
    layout.windowPicture = "mpc\\ui\\tooltip\\ground.mpc";
    layout.write(pack);
    for (const ToolTipStyle style : {ToolTipStyle::Universal, ToolTipStyle::Lorun}) {
        const std::shared_ptr<ToolTip> tip = makeToolTip(style);
        const TestSupport::Picture picture = drawnOverWhite(tip);
        expectColourNear(picture.rgb(200, 190), 0x3050A0u, "inside");
        // The top row has the picture's own colour, so neither the look's ground nor its bevel is
        // drawn over it.
        expectColourNear(picture.rgb(200, 100), 0x3050A0u, "no bevel");
    }
}

}  // namespace
}  // namespace ToolTipTest
