// What the reader does with keys, clicks and pad buttons while it shows, and
// that nothing it takes reaches the world behind it.
#include "PaperWorld.h"

#include "game/GameController.h"

#include <functional>

namespace {

using PaperTest::PaperWorld;
using PaperFrames = std::vector<TestSupport::MenuWorld::Frame>;

// Two texts, one page each.
const std::vector<std::string> kPaperTwoNotes = {"第一封", "第二封"};

// Feeds keys, clicks and pad presses through frames of a game world, then looks at the reader's
// state and at what leaked behind it. Leaks are caught in three places: the pressId of world
// elements, the events heard by the spy and the actions passed on by the controller. One test runs
// a table of inputs, one repeats some of them without the reader to prove that the three detectors
// work, one calls the action handler without frames, and one follows held buttons across a close.
// The enum names the state in which a table row must end.
enum class PaperEnd { StaysOnFirst, StaysOnLast, Closed };

struct PaperActionRow {
    const char* name;
    std::uint64_t startPage;
    // Builds the frames late, from the row's own world, because the button positions and the pad
    // are read from a world that does not exist yet when the table is written.
    std::function<PaperFrames(PaperWorld&)> input;
    PaperEnd end;
};

// Press and release go into separate frames, so the release comes after the press has had its
// effect. The world argument is there only to fit the row's function type.
std::function<PaperFrames(PaperWorld&)> paperKey(SDL_Scancode scancode)
{
    return [scancode](PaperWorld&) {
        return PaperFrames{{[scancode] { TestSupport::pushKey(scancode, true); }, {}},
                      {[scancode] { TestSupport::pushKey(scancode, false); }, {}}};
    };
}

// Takes a pointer to member, since no reader exists when the table is written; the button and its
// centre are looked up when the row runs.
std::function<PaperFrames(PaperWorld&)> paperClickOn(std::shared_ptr<FlatTextButton> PaperMenu::*button)
{
    return [button](PaperWorld& paper) {
        const Element& target = *(paper.paper().*button);
        return PaperWorld::click(PaperWorld::centreX(target), PaperWorld::centreY(target));
    };
}

// A pad press reaches the reader within a frame or two: pressed, a frame,
// released.
std::function<PaperFrames(PaperWorld&)> paperPadButton(SDL_GamepadButton which)
{
    return [which](PaperWorld& paper) {
        auto* pad = paper.world.pad.get();
        return PaperFrames{{[pad, which] { pad->setButton(which, true); }, {}},
                      {},
                      {[pad, which] { pad->setButton(which, false); }, {}},
                      {}};
    };
}

// The same four frames as for a pad button, with the trigger pulled fully and then let go; the
// empty frames leave time for each change to arrive.
std::function<PaperFrames(PaperWorld&)> paperPadTrigger(SDL_GamepadAxis which)
{
    return [which](PaperWorld& paper) {
        auto* pad = paper.world.pad.get();
        return PaperFrames{{[pad, which] { pad->setTrigger(which, 1.0f); }, {}},
                      {},
                      {[pad, which] { pad->setTrigger(which, 0.0f); }, {}},
                      {}};
    };
}

TEST(PaperMenuInputTest, EachInputTurnsKeepsOrClosesAsTheTableSays)
{
    using enum PaperEnd;
    // Turning past either end does nothing, except that Return, Space, the next button and pad
    // confirm close the reader on the last page, while Right, Page Down and the right trigger stay
    // there. A row that starts on page 0 and ends in StaysOnFirst, or starts on page 1 and ends in
    // StaysOnLast, therefore expects the input to be swallowed without a turn.
    const PaperActionRow rows[] = {
        {"Left on the first page", 0, paperKey(SDL_SCANCODE_LEFT), StaysOnFirst},
        {"Page Up on the first page", 0, paperKey(SDL_SCANCODE_PAGEUP), StaysOnFirst},
        {"the previous button on the first page", 0, paperClickOn(&PaperMenu::previousButton), StaysOnFirst},
        {"Left", 1, paperKey(SDL_SCANCODE_LEFT), StaysOnFirst},
        {"A", 1, paperKey(SDL_SCANCODE_A), StaysOnFirst},
        {"Page Up", 1, paperKey(SDL_SCANCODE_PAGEUP), StaysOnFirst},
        {"the previous button", 1, paperClickOn(&PaperMenu::previousButton), StaysOnFirst},
        {"Right", 0, paperKey(SDL_SCANCODE_RIGHT), StaysOnLast},
        {"Page Down", 0, paperKey(SDL_SCANCODE_PAGEDOWN), StaysOnLast},
        {"Right on the last page", 1, paperKey(SDL_SCANCODE_RIGHT), StaysOnLast},
        {"Page Down on the last page", 1, paperKey(SDL_SCANCODE_PAGEDOWN), StaysOnLast},
        {"Return", 0, paperKey(SDL_SCANCODE_RETURN), StaysOnLast},
        {"the next button", 0, paperClickOn(&PaperMenu::nextButton), StaysOnLast},
        {"Return on the last page", 1, paperKey(SDL_SCANCODE_RETURN), Closed},
        {"Space on the last page", 1, paperKey(SDL_SCANCODE_SPACE), Closed},
        {"the next button on the last page", 1, paperClickOn(&PaperMenu::nextButton), Closed},
        {"Escape", 0, paperKey(SDL_SCANCODE_ESCAPE), Closed},
        {"the close button", 0, paperClickOn(&PaperMenu::closeButton), Closed},
        {"a click outside the paper", 0, [](PaperWorld&) { return PaperWorld::click(4, 4); }, StaysOnFirst},
        // The bottom bar's slot lies under the veil.
        {"a click on the bottom bar", 0, [](PaperWorld&) { return PaperWorld::click(220, 450); }, StaysOnFirst},
        {"a click on the sheet", 1,
         [](PaperWorld& paper) {
             const PaperMenu& menu = paper.paper();
             return PaperWorld::click(menu.contentRect.x + 5, menu.contentRect.y + 5);
         },
         StaysOnLast},
        {"an unmapped key", 0, paperKey(SDL_SCANCODE_K), StaysOnFirst},
        {"Up", 1, paperKey(SDL_SCANCODE_UP), StaysOnLast},
        {"the right trigger", 0, paperPadTrigger(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER), StaysOnLast},
        {"the left trigger", 1, paperPadTrigger(SDL_GAMEPAD_AXIS_LEFT_TRIGGER), StaysOnFirst},
        {"the right trigger on the last page", 1, paperPadTrigger(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER), StaysOnLast},
        {"the right shoulder", 0, paperPadButton(SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER), StaysOnFirst},
        {"the left shoulder", 1, paperPadButton(SDL_GAMEPAD_BUTTON_LEFT_SHOULDER), StaysOnLast},
        {"pad down", 0, paperPadButton(SDL_GAMEPAD_BUTTON_DPAD_DOWN), StaysOnFirst},
        {"pad up", 1, paperPadButton(SDL_GAMEPAD_BUTTON_DPAD_UP), StaysOnLast},
        {"pad right", 0, paperPadButton(SDL_GAMEPAD_BUTTON_DPAD_RIGHT), StaysOnLast},
        {"pad confirm", 0, paperPadButton(SDL_GAMEPAD_BUTTON_SOUTH), StaysOnLast},
        {"pad confirm on the last page", 1, paperPadButton(SDL_GAMEPAD_BUTTON_SOUTH), Closed},
        {"pad cancel", 0, paperPadButton(SDL_GAMEPAD_BUTTON_EAST), Closed},
    };
    for (const PaperActionRow& row : rows) {
        SCOPED_TRACE(row.name);
        // A new world for each row keeps the presses, pad state and recorded events of one row out
        // of the next.
        PaperWorld paper;
        paper.world.connectPad();
        paper.open(3, kPaperTwoNotes);
        ASSERT_TRUE(paper.paper().visible);
        paper.paper().showPage(row.startPage);
        GameController& world = *paper.world.game().gameController();
        const std::shared_ptr<Item> barSlot = paper.world.bottom()->slots.at(0).item;
        // Collected over the frames, because a press may begin and end before the last frame is
        // checked.
        bool worldPressed = false;
        // The opening lets go of the pad: it acts again once seen idle.
        PaperFrames frames{{}};
        // The input is built only now, with the reader open and on its page, since the click rows
        // read positions from it.
        for (TestSupport::MenuWorld::Frame& frame : row.input(paper))
            frames.push_back(std::move(frame));
        // Sets the leak check on each frame gathered so far and would replace a check already
        // there, so the frame with the final expectations is pushed after this loop.
        for (auto& frame : frames) {
            frame.check = [&] {
                worldPressed = worldPressed || world.pressId != Element::kNoPointer ||
                               barSlot->pressId != Element::kNoPointer;
            };
        }
        frames.push_back({{}, [&] {
                              PaperMenu& menu = paper.paper();
                              EXPECT_EQ(menu.visible != 0, row.end != Closed);
                              if (row.end == StaysOnFirst) {
                                  EXPECT_EQ(menu.pageIndex, 0u);
                              } else if (row.end == StaysOnLast) {
                                  EXPECT_EQ(menu.pageIndex, 1u);
                              }
                              // Closing also drops the pages and the texts; the page index is not
                              // judged for such rows.
                              if (row.end == Closed) {
                                  EXPECT_TRUE(menu.pages.empty());
                                  EXPECT_TRUE(menu.sources.empty());
                              }
                          }});
        paper.world.runFrames(std::move(frames));
        // Pointer presses, events and actions reach the world by different routes, so an input
        // stopped on one could still slip through on another.
        EXPECT_FALSE(worldPressed) << "the world received a press";
        EXPECT_TRUE(paper.spy->heard.empty()) << "the world heard an event";
        EXPECT_TRUE(paper.controller().passedOn.empty()) << "an action got past the reader";
    }
}

// The checks above mean something: without the reader the same inputs reach the world.
TEST(PaperMenuInputTest, WithoutTheReaderTheWorldHearsTheSameInputs)
{
    PaperWorld paper;
    paper.world.connectPad();
    GameController& world = *paper.world.game().gameController();
    bool worldPressed = false;
    PaperFrames frames = PaperWorld::click(4, 4);
    frames[0].check = [&] { worldPressed = world.pressId != Element::kNoPointer; };
    const std::shared_ptr<Item> barSlot = paper.world.bottom()->slots.at(0).item;
    bool barPressed = false;
    for (TestSupport::MenuWorld::Frame& frame : PaperWorld::click(220, 450))
        frames.push_back(std::move(frame));
    // Frame 2 is the first frame of the second click as long as a click is two frames long; a
    // click of another length would move this check to the wrong frame. It is set after the append
    // because the element does not exist before.
    frames[2].check = [&] { barPressed = barSlot->pressId != Element::kNoPointer; };
    // No release is pushed for this key, which fits the single KeyDown expected from the spy.
    frames.push_back({[] { TestSupport::pushKey(SDL_SCANCODE_K, true); }, {}});
    frames.push_back({[&] { paper.world.pad->setButton(SDL_GAMEPAD_BUTTON_SOUTH, true); }, {}});
    frames.push_back({});
    frames.push_back({[&] { paper.world.pad->setButton(SDL_GAMEPAD_BUTTON_SOUTH, false); }, {}});
    paper.world.runFrames(std::move(frames));
    EXPECT_TRUE(worldPressed);
    EXPECT_TRUE(barPressed);
    // The game controller takes the click on open ground and the bar keeps
    // its own press; a key the world has no use for passes on behind it.
    EXPECT_EQ(paper.spy->heard, (std::vector<std::uint32_t>{AEventType::KeyDown}));
    EXPECT_EQ(paper.controller().passedOn, (std::vector<UIAction>{UIAction::Confirm}));
}

TEST(PaperMenuInputTest, UIActionsAreTakenOnlyWhileShown)
{
    PaperWorld paper;
    PaperMenu& menu = paper.paper();
    // A closed reader must decline, or it would keep these actions from the game while nothing is
    // shown.
    for (const UIAction action : {UIAction::Up, UIAction::Confirm, UIAction::Cancel, UIAction::PageDown})
        EXPECT_FALSE(menu.onHandleUIAction(action));
    paper.open(3, {"一", "二", "三"});
    // The scroll actions turn like the pages; the tabs and extra buttons do nothing.
    const struct {
        UIAction action;
        std::uint64_t page;
    } steps[] = {
        {UIAction::ScrollDown, 1}, {UIAction::ScrollRight, 2}, {UIAction::ScrollUp, 1},
        {UIAction::ScrollLeft, 0}, {UIAction::Secondary, 0},   {UIAction::Tertiary, 0},
        {UIAction::PreviousTab, 0}, {UIAction::NextTab, 0},    {UIAction::Down, 0},
    };
    // The steps build on each other: from page 0 the index goes 1, 2, 1, 0 and then stays at 0, so
    // their order matters.
    for (const auto& step : steps) {
        // True even when no page turns: a tab or extra button must not fall through to the game
        // while the reader shows.
        EXPECT_TRUE(menu.onHandleUIAction(step.action));
        EXPECT_EQ(menu.pageIndex, step.page);
        EXPECT_TRUE(menu.visible);
    }
    EXPECT_TRUE(menu.onHandleUIAction(UIAction::Cancel)) << "the closing action is still taken";
    EXPECT_FALSE(menu.visible);
}

// Closing lets go of the pointer on a button and of a pad button still held:
// neither acts on the reader nor on the world afterwards.
TEST(PaperMenuInputTest, ClosingLetsGoOfHeldPointersAndButtons)
{
    PaperWorld paper;
    paper.world.connectPad();
    paper.open(3, kPaperTwoNotes);
    PaperMenu& menu = paper.paper();
    const int nextX = PaperWorld::centreX(*menu.nextButton);
    const int nextY = PaperWorld::centreY(*menu.nextButton);
    auto* pad = paper.world.pad.get();
    // Noted after the opening, which lets go of the pad itself, so that the opening's reset cannot
    // pass for the one the closing must make.
    const std::uint64_t serial = paper.world.engine.getControllerInput().getResetSerial();
    const auto padConfirmHeld = [&] {
        return paper.world.engine.getControllerInput().isActionHeld(24);
    };
    paper.world.runFrames({
        {[=] {
             TestSupport::restMouseAt(nextX, nextY);
             // Pressed and not released, so the next frame closes the reader while the button
             // still owns the pointer. The check confirms that first; without it the later
             // kNoPointer would prove nothing.
             TestSupport::pushMouseButton(true, nextX, nextY);
         },
         [&] { EXPECT_EQ(menu.nextButton->pressId, Element::kMousePointer); }},
        {[] { TestSupport::pushKey(SDL_SCANCODE_ESCAPE, true); },
         [&] {
             EXPECT_FALSE(menu.visible);
             EXPECT_EQ(menu.nextButton->pressId, Element::kNoPointer);
             EXPECT_EQ(menu.nextButton->hoverId, Element::kNoPointer);
             EXPECT_GT(paper.world.engine.getControllerInput().getResetSerial(), serial);
         }},
        // The release lands on nothing; the paper opens again and a held
        // pad confirm closes it on its one page.
        {[=] { TestSupport::pushMouseButton(false, nextX, nextY); },
         [&] {
             EXPECT_FALSE(menu.visible);
             // Opened from this frame's check, so the empty frame that follows shows the pad idle
             // before confirm goes down. With a single page, confirm closes at once instead of
             // turning.
             paper.open(1, {"只一页"});
             EXPECT_TRUE(menu.visible);
         }},
        {},
        {[=] { pad->setButton(SDL_GAMEPAD_BUTTON_SOUTH, true); }, {}},
        {},
        {{}, [&] {
             // The pad button is still down here and in the next frame, yet must read as not held
             // in both; its release comes only afterwards.
             EXPECT_FALSE(menu.visible);
             EXPECT_FALSE(padConfirmHeld()) << "the held button was let go";
         }},
        {{}, [&] { EXPECT_FALSE(padConfirmHeld()); }},
        {[=] { pad->setButton(SDL_GAMEPAD_BUTTON_SOUTH, false); }, {}},
        {},
    });
    // Covers the whole run, including the frames in which the pad button stays down after the
    // reader has closed.
    EXPECT_TRUE(paper.controller().passedOn.empty()) << "the held button acted on the world";
    EXPECT_TRUE(paper.spy->heard.empty());
}

}  // namespace
