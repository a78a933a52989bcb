// Keys, clicks, the wheel and the pad on the point window, as SDL delivers
// them, and that nothing it takes reaches the world behind it.
#include "PointWorld.h"

#include <functional>

namespace {

using PointTest::PointWorld;
using PointFrames = std::vector<TestSupport::MenuWorld::Frame>;

// What the window looks like after the input.
struct PointState {
    // A zero-based index over all eight rows, not a position on the current page.
    std::int32_t selected = 0;
    PendingPoints pending{};
    bool shown = true;
    // Compared only when the window is expected to stay shown. Empty means that the input must
    // leave no message.
    std::string status;
};

// One case of the table. arrange runs in the first frame, after the window has opened; input is
// called with the finished world and returns the frames to play after that; end is checked in a
// last frame.
struct PointInputRow {
    const char* name;
    std::function<void(AttributePointMenu&)> arrange;
    std::function<PointFrames(PointWorld&)> input;
    PointState end;
};

// Press and release come in separate frames. The repeat flag goes on the press alone, which
// imitates a key that is being held.
std::function<PointFrames(PointWorld&)> pointKey(SDL_Scancode scancode, bool repeat = false)
{
    return [scancode, repeat](PointWorld&) {
        return PointFrames{{[scancode, repeat] { TestSupport::pushKey(scancode, true, repeat); }, {}},
                           {[scancode] { TestSupport::pushKey(scancode, false); }, {}}};
    };
}

// Takes a function that finds the button rather than the button itself, because the table is built
// before any PointWorld exists. The lambdas passed in spell out their reference return type;
// without it they would return a copy of the element.
std::function<PointFrames(PointWorld&)> pointClick(std::function<const Element&(AttributePointMenu&)> button)
{
    // The button's place is read when the frame comes: the window opens in the first one.
    return [button](PointWorld& points) {
        // Holds the world by reference, so the frames must be played while that PointWorld is
        // alive. The test loop does so within one pass.
        const auto centre = [button, &points] {
            const Element& target = button(points.menu());
            return std::pair{PointWorld::centreX(target), PointWorld::centreY(target)};
        };
        return PointFrames{{[centre] {
                                const auto [px, py] = centre();
                                TestSupport::restMouseAt(px, py);
                                TestSupport::pushMouseButton(true, px, py);
                            },
                            {}},
                           {[centre] {
                                const auto [px, py] = centre();
                                TestSupport::pushMouseButton(false, px, py);
                            },
                            {}}};
    };
}

// Positive steps scroll up and negative ones down. The point (300, 200) lies within the panel of
// the 640 x 480 screen.
std::function<PointFrames(PointWorld&)> pointWheel(float steps)
{
    return [steps](PointWorld&) { return PointFrames{{[steps] { TestSupport::pushWheel(300, 200, steps); }, {}}}; };
}

// An empty frame follows both the press and the release, so the button is held across a frame and
// the release is also processed before the check. The pad must already be connected when the
// frames are built.
std::function<PointFrames(PointWorld&)> pointPad(SDL_GamepadButton which)
{
    return [which](PointWorld& points) {
        auto* pad = points.world.pad.get();
        return PointFrames{{[pad, which] { pad->setButton(which, true); }, {}},
                           {},
                           {[pad, which] { pad->setButton(which, false); }, {}},
                           {}};
    };
}

// Adjusting a row also selects it, which is why cases starting from here expect selection 1 even
// when their input does nothing.
void pendOnRowOne(AttributePointMenu& menu)
{
    menu.adjust(1, +1);
}

// The row index runs over all pages, so the same button is meant whatever page is shown.
const Element& plusOf(AttributePointMenu& menu, std::int32_t row)
{
    return *menu.plusButtons[row];
}

// Plays each table row in a fresh world: open the window, arrange it, send the input, then compare
// selection, pending points, visibility and status. Held keys may repeat moves and adjustments,
// but a repeated Return, Space or Escape must do nothing, so a held key neither confirms nor
// closes the window.
TEST(AttributePointMenuInputTest, EachInputActsAsTheTableSays)
{
    constexpr PendingPoints kNone{};
    // One counter per row; here a single point waits on row 1. Leaving the window by Escape, back
    // or the pad's cancel must drop it.
    constexpr PendingPoints kOneOnRowOne{0, 1, 0, 0, 0, 0, 0, 0};
    const auto nothing = [](AttributePointMenu&) {};
    const auto onRowTwo = [](AttributePointMenu& menu) { menu.select(2); };
    const auto onRowFive = [](AttributePointMenu& menu) { menu.select(5); };
    // Paging keeps the place within the page: with four rows, Page Down goes from 0 to 4 and Page
    // Up from 5 to 1. The wheel moves by single rows and crosses the page edge, from 3 to 4.
    // Confirming with nothing pending leaves a message instead of allocating.
    const PointInputRow rows[] = {
        {"Down", nothing, pointKey(SDL_SCANCODE_DOWN), {1, kNone}},
        {"Down repeated", nothing, pointKey(SDL_SCANCODE_DOWN, true), {1, kNone}},
        {"S repeated", nothing, pointKey(SDL_SCANCODE_S, true), {1, kNone}},
        {"Up repeated", onRowTwo, pointKey(SDL_SCANCODE_UP, true), {1, kNone}},
        {"W", onRowTwo, pointKey(SDL_SCANCODE_W), {1, kNone}},
        {"Right repeated", onRowTwo, pointKey(SDL_SCANCODE_RIGHT, true), {2, {0, 0, 1, 0, 0, 0, 0, 0}}},
        {"D", nothing, pointKey(SDL_SCANCODE_D), {0, {1, 0, 0, 0, 0, 0, 0, 0}}},
        {"Left repeated", pendOnRowOne, pointKey(SDL_SCANCODE_LEFT, true), {1, kNone}},
        {"A", pendOnRowOne, pointKey(SDL_SCANCODE_A), {1, kNone}},
        {"Page Down", nothing, pointKey(SDL_SCANCODE_PAGEDOWN), {4, kNone}},
        {"Page Up", onRowFive, pointKey(SDL_SCANCODE_PAGEUP), {1, kNone}},
        {"Return", nothing, pointKey(SDL_SCANCODE_RETURN), {0, kNone, true, "请先选择要分配的属性"}},
        {"Space", nothing, pointKey(SDL_SCANCODE_SPACE), {0, kNone, true, "请先选择要分配的属性"}},
        {"Return repeated", nothing, pointKey(SDL_SCANCODE_RETURN, true), {0, kNone}},
        {"Space repeated", nothing, pointKey(SDL_SCANCODE_SPACE, true), {0, kNone}},
        {"Escape", pendOnRowOne, pointKey(SDL_SCANCODE_ESCAPE), {1, kNone, false}},
        {"Escape repeated", pendOnRowOne, pointKey(SDL_SCANCODE_ESCAPE, true), {1, kOneOnRowOne}},
        {"an unmapped key", pendOnRowOne, pointKey(SDL_SCANCODE_K), {1, kOneOnRowOne}},
        {"the state window's key", pendOnRowOne, pointKey(SDL_SCANCODE_F1), {1, kOneOnRowOne}},
        {"a click on row 2's plus", nothing, pointClick([](AttributePointMenu& m) -> const Element& { return plusOf(m, 2); }),
         {2, {0, 0, 1, 0, 0, 0, 0, 0}}},
        {"a click on row 1's minus", pendOnRowOne,
         pointClick([](AttributePointMenu& m) -> const Element& { return *m.minusButtons[1]; }), {1, kNone}},
        {"a click on a disabled minus", pendOnRowOne,
         pointClick([](AttributePointMenu& m) -> const Element& { return *m.minusButtons[3]; }), {1, kOneOnRowOne}},
        {"a click on the next page", onRowTwo,
         pointClick([](AttributePointMenu& m) -> const Element& { return *m.nextPageButton; }), {6, kNone}},
        {"a click on the previous page", onRowFive,
         pointClick([](AttributePointMenu& m) -> const Element& { return *m.previousPageButton; }), {1, kNone}},
        {"a click on undo", pendOnRowOne,
         pointClick([](AttributePointMenu& m) -> const Element& { return *m.undoButton; }), {1, kNone}},
        {"a click on confirm", pendOnRowOne,
         pointClick([](AttributePointMenu& m) -> const Element& { return *m.confirmButton; }),
         {1, kNone, true, "分配成功"}},
        {"a click on back", pendOnRowOne,
         pointClick([](AttributePointMenu& m) -> const Element& { return *m.backButton; }), {1, kNone, false}},
        {"a click outside the panel", pendOnRowOne, [](PointWorld&) { return PointWorld::click(4, 470); },
         {1, kOneOnRowOne}},
        {"the wheel down", onRowTwo, pointWheel(-1.0f), {3, kNone}},
        {"the wheel up", onRowTwo, pointWheel(1.0f), {1, kNone}},
        {"the wheel down on the last row of a page", [](AttributePointMenu& m) { m.select(3); }, pointWheel(-1.0f),
         {4, kNone}},
        {"pad down", nothing, pointPad(SDL_GAMEPAD_BUTTON_DPAD_DOWN), {1, kNone}},
        {"pad right", nothing, pointPad(SDL_GAMEPAD_BUTTON_DPAD_RIGHT), {0, {1, 0, 0, 0, 0, 0, 0, 0}}},
        {"pad confirm", pendOnRowOne, pointPad(SDL_GAMEPAD_BUTTON_SOUTH), {1, kNone, true, "分配成功"}},
        {"pad undo", pendOnRowOne, pointPad(SDL_GAMEPAD_BUTTON_WEST), {1, kNone}},
        {"pad north does nothing", pendOnRowOne, pointPad(SDL_GAMEPAD_BUTTON_NORTH), {1, kOneOnRowOne}},
        {"pad cancel", pendOnRowOne, pointPad(SDL_GAMEPAD_BUTTON_EAST), {1, kNone, false}},
        {"the right shoulder", nothing, pointPad(SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER), {4, kNone}},
    };
    for (const PointInputRow& row : rows) {
        SCOPED_TRACE(row.name);
        PointWorld points;
        // The pad is connected in keyboard and mouse cases too, so those inputs must work with a
        // pad present.
        points.world.connectPad();
        AttributePointMenu& menu = points.menu();
        PointFrames frames{{[&] {
                                ASSERT_TRUE(points.openFromEquipment());
                                // The expected page jumps in the table hold only for four rows a
                                // page, so this is checked before the input is sent.
                                ASSERT_EQ(menu.rowsPerPage, 4);
                                row.arrange(menu);
                            },
                            {}}};
        // Appended after the opening frame, so the click helpers find the buttons already laid out
        // when their frames are played.
        for (TestSupport::MenuWorld::Frame& frame : row.input(points))
            frames.push_back(std::move(frame));
        // A frame without input of its own, so the check runs after the whole input, release
        // included.
        frames.push_back({{}, [&] {
                              EXPECT_EQ(menu.selected, row.end.selected);
                              EXPECT_EQ(menu.pending, row.end.pending);
                              EXPECT_EQ(menu.visible != 0, row.end.shown);
                              if (row.end.shown) {
                                  EXPECT_EQ(menu.statusText, row.end.status);
                              }
                              // The first shown row is the start of the page holding the
                              // selection: row 5 gives 4 and row 3 gives 0.
                              EXPECT_EQ(menu.firstRow, 4 * (menu.selected / 4));
                              // F1 belongs to the state window, which must stay closed while the
                              // point window has the keys.
                              EXPECT_FALSE(points.world.state()->visible) << "a window behind opened";
                          }});
        points.world.runFrames(std::move(frames));
        // The spy stands for the world behind. Even ignored input, such as an unmapped key or a
        // click outside the panel, must be swallowed by the window.
        EXPECT_TRUE(points.spy->heard.empty()) << "the world heard an event";
    }
}

// A wheel event of no steps is taken and moves nothing.
TEST(AttributePointMenuInputTest, AWheelOfNoStepsIsTakenAndIgnored)
{
    PointWorld points;
    ASSERT_TRUE(points.openFromEquipment());
    AttributePointMenu& menu = points.menu();
    menu.select(2);
    // Built by hand and passed straight to onEvent, with its remaining fields zeroed so that it
    // carries no steps. The true result means the event counts as handled although row 2 stays
    // selected.
    AEvent wheel{};
    wheel.type = AEventType::MouseWheel;
    wheel.id = 0;
    EXPECT_TRUE(menu.onEvent(wheel));
    EXPECT_EQ(menu.selected, 2);
}

TEST(AttributePointMenuInputTest, UIActionsAreTakenOnlyWhileShown)
{
    PointWorld points;
    AttributePointMenu& menu = points.menu();
    // Before opening, each action is refused with false. Right is among them because it would
    // otherwise add a point, which the pending check would reveal.
    for (const UIAction action : {UIAction::Up, UIAction::Confirm, UIAction::Cancel, UIAction::Right})
        EXPECT_FALSE(menu.onHandleUIAction(action));
    EXPECT_EQ(menu.pending, PendingPoints{});
    ASSERT_TRUE(points.openFromEquipment());
    // The steps build on each other, so their order matters. From 0, NextTab gives 4, ScrollDown
    // would give 8 but stops at 7, PreviousTab gives 3, and ScrollUp stops at 0. Later, Down,
    // PageDown and PageUp give 1, 5 and 1.
    const struct {
        UIAction action;
        std::int32_t selected;
    } steps[] = {
        {UIAction::NextTab, 4},    {UIAction::ScrollDown, 7}, {UIAction::PreviousTab, 3}, {UIAction::ScrollUp, 0},
        {UIAction::Tertiary, 0},   {UIAction::ScrollLeft, 0}, {UIAction::ScrollRight, 0}, {UIAction::Down, 1},
        {UIAction::PageDown, 5},   {UIAction::PageUp, 1},     {UIAction::Up, 0},          {UIAction::Up, 0},
    };
    for (const auto& step : steps) {
        // An action is taken even when the selection cannot move, as with the second Up at row 0,
        // so it does not fall through to something else.
        EXPECT_TRUE(menu.onHandleUIAction(step.action));
        EXPECT_EQ(menu.selected, step.selected);
        EXPECT_TRUE(menu.visible);
    }
}

}  // namespace
