// What turns the talk dialog's page: raw events and UI actions while its loop
// runs, nothing while it does not.
#include "TalkDialogWorld.h"

#include "menus/control/focus/GlobalInputMode.h"

namespace {

using TalkTest::TalkDialogWorld;

// Pushes mouse, touch, key and pad input at a talk dialog and judges from the result of runLine,
// the frame count, the page index and the label whether the page moved. Each test puts a line up
// with showLine first, and all but the held-key test then call revealAll, because input on a page
// that is still typing completes it instead of turning it. A result of 1 means the line was read
// to its end; kFramesRanOut means it was still waiting when the listed frames were used up.
struct InputRow {
    const char* name;
    std::function<void(TalkDialogWorld&)> input;
    bool advances;
};

// The scancode and the repeat flag are captured by value because the returned function runs long
// after this call. The world argument goes unused: a key travels through the event queue, and the
// parameter is there to fit InputRow.
std::function<void(TalkDialogWorld&)> key(SDL_Scancode scancode, bool repeat)
{
    return [scancode, repeat](TalkDialogWorld&) { TestSupport::pushKey(scancode, true, repeat); };
}

// Only presses the button. The pad keeps it down until someone sets it back, which the table test
// does after each row.
std::function<void(TalkDialogWorld&)> padButton(SDL_GamepadButton button)
{
    return [button](TalkDialogWorld& talk) { talk.world.pad->setButton(button, true); };
}

// One table for every input: on a fully shown one-page line, an input that
// advances ends the line in the frame it arrives; any other leaves the
// dialog waiting.
TEST(DialogInputTest, EachInputAdvancesOrNotAsTheTableSays)
{
    TalkDialogWorld talk;
    // The pad rows reach through world.pad when their input runs, so the pad has to be connected
    // before the loop below.
    talk.world.connectPad();
    // Space is the one key whose repeat counts as a new input; for Return, Escape and a letter
    // only the first press does.
    const InputRow rows[] = {
        {"left mouse button", [](TalkDialogWorld&) { TestSupport::pushMouseButton(true, 320, 400); }, true},
        {"right mouse button",
         [](TalkDialogWorld&) { TestSupport::pushMouseButton(true, 320, 400, SDL_BUTTON_RIGHT); }, true},
        {"middle mouse button",
         [](TalkDialogWorld&) { TestSupport::pushMouseButton(true, 10, 10, SDL_BUTTON_MIDDLE); }, true},
        {"finger down", [](TalkDialogWorld&) { TestSupport::pushFinger(SDL_EVENT_FINGER_DOWN, 7, 0.5f, 0.5f); }, true},
        {"Return", key(SDL_SCANCODE_RETURN, false), true},
        {"Space", key(SDL_SCANCODE_SPACE, false), true},
        {"Space repeated", key(SDL_SCANCODE_SPACE, true), true},
        {"Escape", key(SDL_SCANCODE_ESCAPE, false), true},
        {"a letter", key(SDL_SCANCODE_K, false), true},
        {"Return repeated", key(SDL_SCANCODE_RETURN, true), false},
        {"a letter repeated", key(SDL_SCANCODE_K, true), false},
        {"Escape repeated", key(SDL_SCANCODE_ESCAPE, true), false},
        {"a key released", [](TalkDialogWorld&) { TestSupport::pushKey(SDL_SCANCODE_SPACE, false); }, false},
        {"mouse button released", [](TalkDialogWorld&) { TestSupport::pushMouseButton(false, 320, 400); }, false},
        {"mouse motion", [](TalkDialogWorld&) { TestSupport::pushMouseMotion(300, 300); }, false},
        {"wheel", [](TalkDialogWorld&) { TestSupport::pushWheel(320, 400, 1.0f); }, false},
        {"pad Confirm", padButton(SDL_GAMEPAD_BUTTON_SOUTH), true},
        {"pad Cancel", padButton(SDL_GAMEPAD_BUTTON_EAST), false},
        {"pad Up", padButton(SDL_GAMEPAD_BUTTON_DPAD_UP), false},
    };
    for (const InputRow& row : rows) {
        SCOPED_TRACE(row.name);
        talk.showLine("你好");
        // Without this the first input would merely complete the page, and the advancing rows
        // would fail.
        talk.label().revealAll();
        // The second, empty frame tells the cases apart: an advancing input ends the line in frame
        // 1 and the spare frame is not run, while any other input lets both frames pass.
        const std::uint32_t result = talk.runLine({{[&] { row.input(talk); }, {}}, {}});
        if (row.advances) {
            EXPECT_EQ(result, 1u);
            EXPECT_EQ(talk.framesRun(), 1u);
        } else {
            EXPECT_EQ(result, TalkDialogWorld::kFramesRanOut);
            EXPECT_EQ(talk.dialog().pageIndex, 0);
        }
        // Releases all three pad buttons whatever the row was, then pumps the events, so that no
        // held button or late release leaks into the next row.
        for (const SDL_GamepadButton button :
             {SDL_GAMEPAD_BUTTON_SOUTH, SDL_GAMEPAD_BUTTON_EAST, SDL_GAMEPAD_BUTTON_DPAD_UP})
            talk.world.pad->setButton(button, false);
        talk.world.engine.pumpEvents();
    }
}

// Each repeat of a held Space is one more "continue"; a held letter gives
// only its first press.
TEST(DialogInputTest, HoldingSpaceReadsOnWhileHoldingAnotherKeyTurnsOnce)
{
    TalkDialogWorld talk;
    // 1200 narrow glyphs, enough for the three pages that the index and the pages[2] lookup below
    // rely on.
    const std::string longLine(3 * 400, 'x');
    for (const SDL_Scancode held : {SDL_SCANCODE_SPACE, SDL_SCANCODE_A}) {
        SCOPED_TRACE(held);
        talk.showLine(longLine);
        ASSERT_GE(talk.dialog().pages.size(), 3u);
        const auto press = [held](bool repeat) {
            return [held, repeat] { TestSupport::pushKey(held, true, repeat); };
        };
        // One press and three repeats, a frame apart, then an idle frame. With Space the four
        // inputs reveal page 0, turn to 1, reveal 1 and turn to 2; with the letter the first press
        // reveals page 0 and the three repeats do nothing.
        talk.runLine({{press(false), {}}, {press(true), {}}, {press(true), {}}, {press(true), {}}, {}});
        if (held == SDL_SCANCODE_SPACE) {
            EXPECT_EQ(talk.dialog().pageIndex, 2) << "revealed, turned, revealed, turned";
            EXPECT_EQ(talk.label().glyphs, talk.dialog().pages[2]);
        } else {
            EXPECT_EQ(talk.dialog().pageIndex, 0) << "only revealed";
            EXPECT_TRUE(talk.label().finished);
        }
    }
}

// A true return means the action was consumed, not that it had an effect: Cancel is swallowed
// while the line is read, whereas Up and Secondary are handed back.
TEST(DialogInputTest, CancelIsTakenAndChangesNothing)
{
    TalkDialogWorld talk;
    talk.showLine("你好");
    talk.label().revealAll();
    const std::uint32_t result = talk.runLine({{{},
                                                [&] {
                                                    // These calls sit in a frame's check because the
                                                    // dialog takes actions only while its loop runs, and
                                                    // that is the case only inside runLine.
                                                    EXPECT_TRUE(talk.dialog().onHandleUIAction(UIAction::Cancel));
                                                    EXPECT_TRUE(talk.dialog().running);
                                                    EXPECT_EQ(talk.dialog().pageIndex, 0);
                                                    EXPECT_FALSE(talk.dialog().onHandleUIAction(UIAction::Up));
                                                    EXPECT_FALSE(talk.dialog().onHandleUIAction(UIAction::Secondary));
                                                }},
                                               {}});
    EXPECT_EQ(result, TalkDialogWorld::kFramesRanOut);
}

// The page is fully shown, so an input wrongly taken here would have something to act on. The
// dialog is called directly, as no loop is there to deliver events.
TEST(DialogInputTest, NothingIsTakenWhileTheLoopDoesNotRun)
{
    TalkDialogWorld talk;
    talk.showLine("你好");
    talk.label().revealAll();
    for (const std::uint32_t type : {AEventType::MouseButtonDown, AEventType::FingerDown, AEventType::KeyDown}) {
        AEvent event;
        event.type = type;
        // A key event carries its scancode in id, and Space is chosen because it would advance a
        // running dialog; for the mouse and the finger any id will do.
        event.id = type == AEventType::KeyDown ? SDL_SCANCODE_SPACE : 1;
        EXPECT_FALSE(talk.dialog().onEvent(event)) << type;
    }
    EXPECT_FALSE(talk.dialog().onHandleUIAction(UIAction::Confirm));
    EXPECT_FALSE(talk.dialog().onHandleUIAction(UIAction::Cancel));
    EXPECT_EQ(talk.dialog().pageIndex, 0);
    EXPECT_TRUE(talk.label().finished);
}

}  // namespace
