// DragButton and DragRoundButton through real pointer drags.
#include "ButtonFixture.h"

#include "ui/components/buttons/DragButton.h"
#include "ui/components/buttons/DragRoundButton.h"
#include "ui/element/ElementFlags.h"

namespace {

using namespace ButtonTest;
namespace Flags = ElementFlags;

// Plays press, move and release scripts against the two draggable buttons and checks whether each
// gesture ends as a click or as a drag. This wrapper counts both outcomes and then calls the
// component's own handler, so flags and reports still arise as usual. DragRoundButton stays in
// place and records where it would have gone, while DragButton really moves. They also differ in
// who controls the report: the parent's clickReport for the round one, the button's own for the
// other.
template <class Base>
class ClickCounting : public Base {
public:
    void onClick() override
    {
        ++clicks;
        Base::onClick();
    }
    void onDragEnd(std::shared_ptr<Element> target, int px, int py) override
    {
        ++dragEnds;
        // The target is handed on by move, so it must not be used after this call.
        Base::onDragEnd(std::move(target), px, py);
    }
    int clicks = 0;
    int dragEnds = 0;
};

class DragButtonTest : public ButtonLoopTest {
protected:
    // Sets the square bounds directly and reads no INI text, so everything else keeps the
    // component's defaults. The parent must already be in the scene if the button is to get
    // events.
    template <class Component>
    std::shared_ptr<ClickCounting<Component>> addTo(const std::shared_ptr<Element>& parent, int left, int top, int size)
    {
        auto button = std::make_shared<ClickCounting<Component>>();
        button->x = left;
        button->y = top;
        button->w = button->h = size;
        parent->addChild(button);
        return button;
    }
};

TEST_F(DragButtonTest, ARoundButtonDragsFromTenPixelsAndRecordsWhereItWent)
{
    struct Case {
        int moved;
        bool parentReport;
    };
    // Nine pixels is the longest move that is still a click, and ten the shortest that is a drag.
    for (const Case c : {Case{9, true}, Case{10, true}, Case{10, false}}) {
        SCOPED_TRACE(testing::Message() << c.moved << " px, parent report " << c.parentReport);
        scene = makeProbe("scene", &log);
        auto parent = std::make_shared<ReportingParent>();
        parent->clickReport = c.parentReport;
        scene->addChild(parent);
        auto button = addTo<DragRoundButton>(parent, 100, 100, 100);
        // The circle fills the 100 x 100 box, and the script presses at its centre, (150, 150).
        button->diameter = 100;
        std::uint64_t pressedAt = 0;
        runScript(scene, {{{mouseMove(150, 150), mouseDown(150, 150)}},
                          {{mouseMove(150 + c.moved, 150)}},
                          // Before this frame's time pass: the time of the move's frame.
                          {{mouseUp(150 + c.moved, 150)}, 16, [&] { pressedAt = button->time(); }}});
        // The button's rectangle is unchanged in every case, even after a drag.
        EXPECT_EQ((Rect{button->x, button->y, button->w, button->h}), (Rect{100, 100, 100, 100}));
        if (c.moved < 10) {
            EXPECT_EQ(button->clicks, 1);
            EXPECT_EQ(button->dragEnds, 0);
            // The press and the click arrive as separate reports, and the second no longer carries
            // the press bit.
            EXPECT_EQ(parent->reported, (std::vector<std::uint32_t>{Flags::kPressed, Flags::kClicked}));
            continue;
        }
        EXPECT_EQ(button->clicks, 0);
        EXPECT_EQ(button->dragEnds, 1);
        // The recorded corner is the start plus the pointer's movement, 100 + 10 = 110, and the
        // pointer entry is where it was let go, (160, 150).
        EXPECT_EQ(button->dragPosition, (std::array<std::int32_t, 2>{100 + c.moved, 100}));
        EXPECT_EQ(button->dragPointer, (std::array<std::int32_t, 2>{150 + c.moved, 150}));
        // The drag is timed from the frame whose move reached ten pixels, not from the press a
        // frame earlier.
        EXPECT_EQ(button->dragStartTime, pressedAt);
        if (c.parentReport) {
            ASSERT_EQ(parent->reported.size(), 2u);
            EXPECT_NE(parent->reported[1] & Flags::kDragEnded, 0u);
            EXPECT_NE(button->flags & Flags::kDragEnded, 0u);  // left for the owner
        } else {
            // With the parent's clickReport off, no drag-end bit remains on the button for an
            // owner to poll.
            EXPECT_EQ(button->flags & Flags::kDragEnded, 0u);
        }
    }
}

TEST_F(DragButtonTest, ADragButtonFollowsThePointerAndReportsTheEnd)
{
    for (const bool report : {false, true}) {
        SCOPED_TRACE(report);
        scene = makeProbe("scene", &log);
        auto parent = std::make_shared<ReportingParent>();
        scene->addChild(parent);
        auto button = addTo<DragButton>(parent, 100, 100, 40);
        button->clickReport = report;
        auto child = std::make_shared<Element>();
        // The child has its own screen position, inside the button at first, to show whether a
        // drag carries it along.
        child->x = 105;
        child->y = 105;
        button->addChild(child);
        // Used as four plain numbers: the button's corner, then the child's.
        Rect during;
        runScript(scene, {{{mouseMove(110, 110), mouseDown(110, 110)}},
                          {{mouseMove(150, 160)}},
                          {{mouseUp(150, 160)}, 16, [&] { during = {button->x, button->y, child->x, child->y}; }}});
        // The pointer went from (110, 110) to (150, 160), so the button moves by 40 and 50, from
        // (100, 100) to (140, 150).
        EXPECT_EQ(during, (Rect{140, 150, 105, 105}));  // the button follows, its child stays
        EXPECT_EQ(button->dragEnds, 1);
        EXPECT_EQ(button->clicks, 0);
        if (report) {
            EXPECT_EQ(parent->reported.back() & Flags::kDragEnded, Flags::kDragEnded);
            // The report to the parent uses up the flags. With clickReport off they stay on the
            // button for polling, and the parent hears nothing, not even of the press.
            EXPECT_EQ(button->flags, 0u);
        } else {
            EXPECT_TRUE(parent->reported.empty());
            EXPECT_NE(button->flags & Flags::kDragEnded, 0u);
        }
    }
}

}  // namespace
