#pragma once

// Menu input as the running game sees it: a started engine on the offscreen
// driver, the game's two input hooks (observeInputEvent as the event
// observer, pollGamepadUIActions after the events), real SDL events pushed
// into SDL's queue and pumped by the engine, an SDL virtual gamepad, and a
// read-back of the drawn logical screen.
#include "FakeClock.h"
#include "SdlInput.h"
#include "ScreenResize.h"
#include "ActivePad.h"
#include "VirtualGamepad.h"

#include "engine/Engine.h"
#include "engine/input/AEvent.h"
#include "menus/control/focus/GamepadActions.h"
#include "menus/control/focus/GlobalInputMode.h"
#include "menus/control/focus/KeyActions.h"
#include "menus/control/focus/UIFocusScope.h"
#include "ui/components/items/Item.h"
#include "ui/element/Element.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace MenuTest {

// ---- Platform events, as SDL delivers them ----

using TestSupport::pushFinger;
using TestSupport::pushKey;
using TestSupport::pushMouseButton;
using TestSupport::pushMouseMotion;
using TestSupport::sdlEvent;

// ---- Elements ----

// A window as every menu builds one: a focus scope over its slots, key
// presses turned into UI actions from its raw-event handler (a left mouse
// button or finger press first moves the focus to the pressed slot), and
// the UI actions it receives handed to the scope. As a scene it paints the
// whole screen in one opaque colour, the known ground that focus frames are
// read against.
class FocusWindow : public Element {
public:
    static constexpr std::uint32_t kBackdrop = 0x14285Au;

    FocusWindow()
    {
        name = "focus window";
        scope.setFollowsInputMode(true);
    }

    void makeScene(int width, int height)
    {
        coversScreen = 1;
        w = width;
        h = height;
    }

    void draw() override
    {
        if (coversScreen)
            engine->fillRect(0, 0, w, h, std::uint8_t(kBackdrop >> 16), std::uint8_t(kBackdrop >> 8),
                             std::uint8_t(kBackdrop), 255);
    }

    bool start() override
    {
        if (onStart)
            onStart();
        return true;
    }

    std::shared_ptr<Item> addSlot(const std::string& entry, int left, int top, int width = 40, int height = 40)
    {
        auto item = std::make_shared<Item>();
        item->name = entry;
        item->x = left;
        item->y = top;
        item->w = width;
        item->h = height;
        addChild(item);
        scope.addEntry(entry, item, UIFocusEntryLayout{}, {}, {}, {});
        return item;
    }

    bool onEvent(AEvent& event) override
    {
        if (event.type == AEventType::MouseButtonDown && event.id == SDL_BUTTON_LEFT)
            focusPressedElement(kMousePointer);
        else if (event.type == AEventType::FingerDown)
            focusPressedElement(static_cast<std::int64_t>(event.id));
        return dispatchKeyAsUIAction(event, *this, lettersDisabled);
    }

    bool onHandleUIAction(UIAction action) override
    {
        received.push_back(action);
        if (handler)
            return handler(action);
        return scope.handleUIAction(action);
    }

    UIFocusScope scope;
    bool lettersDisabled = false;
    // Run when the window's loop starts (a dialog focuses its first entry).
    std::function<void()> onStart;
    // Replaces the scope as the receiver when set.
    std::function<bool(UIAction)> handler;
    std::vector<UIAction> received;
};

// ---- The fixture ----

class MenuLoopTest : public testing::Test {
protected:
    static constexpr int kScreenWidth = 640;
    static constexpr int kScreenHeight = 480;

    // One frame of a run: `input` goes into SDL before the frame's poll;
    // `check` runs after the frame was drawn, before it is presented.
    struct Frame {
        std::function<void()> input;
        std::function<void()> check;
    };

    void SetUp() override
    {
        // The offscreen window never has the input focus.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(engine.init("menu test", kScreenWidth, kScreenHeight, FullScreenMode::Windowed,
                              FullScreenSolutionMode::FixedResolution, 0),
                  0);
        Element::resetGlobals();
        // The mouse rests inside the window, so every poll ends with the
        // engine's synthetic pointer record; the warp's own motion is
        // drained here, before the hooks listen.
        restMouseAt(kScreenWidth - 1, kScreenHeight - 1);
        engine.pumpEvents();
        resetControllerInput();
        Element::setEventObserverHook([this](const AEvent& event, Engine* hookEngine) {
            observed.push_back(event);
            observeInputEvent(event, hookEngine);
        });
        Element::setAfterEventsHook([this](Engine* hookEngine) {
            const bool result = pollGamepadUIActions(hookEngine);
            pollResults.push_back(result);
            return result;
        });
        Element::setAfterDrawHook([this](Engine*) { afterDraw(); });
    }

    void TearDown() override
    {
        Element::setEventObserverHook({});
        Element::setAfterEventsHook({});
        Element::setAfterDrawHook({});
        pad.reset();
        resetControllerInput();
        Element::resetGlobals();
        engine.shutdown();
        SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
    }

    static void restMouseAt(int x, int y) { TestSupport::restMouseAt(x, y); }

    // A new logical screen size, as the display settings give it; a loop
    // hears of it in its next frame.
    void resizeScreen(int width, int height)
    {
        TestSupport::resizeLogicalScreen(engine, width, height);
    }

    // Plugs a virtual gamepad in and makes it the engine's active one with
    // the Back button, which feeds no action slot: a pad is open, and the
    // input mode is left as it was.
    void connectPad() { EngineTest::plugInActivePad(engine, pad, "Menu Pad"); }

    // Frame inputs that press or release a pad button.
    std::function<void()> press(SDL_GamepadButton button)
    {
        return [this, button] { pad->setButton(button, true); };
    }
    std::function<void()> release(SDL_GamepadButton button)
    {
        return [this, button] { pad->setButton(button, false); };
    }

    // Runs `scene` modally, one frame per entry; the loop ends after the
    // last frame's check. A check may run a nested loop with runNested,
    // whose frames take the following entries.
    void runFrames(const std::shared_ptr<Element>& scene, std::vector<Frame> frames)
    {
        frames_ = std::move(frames);
        next_ = 0;
        inputsPushed_ = 0;
        loops_.assign(1, scene.get());
        pushNextInput(true);
        scene->run();
        loops_.clear();
        EXPECT_EQ(next_, frames_.size()) << "the loop ended before its last frame";
    }

    void runNested(const std::shared_ptr<Element>& element)
    {
        loops_.push_back(element.get());
        // Its first frame is the next entry: that input goes in before its first poll.
        pushNextInput(true);
        element->run();
        loops_.pop_back();
    }

    // The pixel of the logical screen as drawn so far in this frame.
    static std::uint32_t pixelAt(int x, int y) { return TestSupport::readScreenPixel(x, y); }

    // Whether the item's focus frame (2 pixels wide, 3 pixels inside its
    // edge) was drawn over the backdrop in this frame.
    static bool showsFocusFrame(const Item& item)
    {
        const std::uint32_t left = pixelAt(item.x + 3, item.y + item.h / 2);
        const std::uint32_t top = pixelAt(item.x + item.w / 2, item.y + 3);
        // The frame is a warm yellow: red well above the backdrop's.
        return left != FocusWindow::kBackdrop && top != FocusWindow::kBackdrop && (left >> 16) > 200 &&
               (top >> 16) > 200;
    }

    // Stands still: no pad button repeats while held.
    EngineTest::FakeClock clock;
    Engine& engine = Engine::getInstance();
    std::unique_ptr<EngineTest::VirtualGamepad> pad;
    // Every event the observer saw, and every answer of the after-events hook.
    std::vector<AEvent> observed;
    std::vector<bool> pollResults;

private:
    void afterDraw()
    {
        if (next_ >= frames_.size()) {
            // Frames ran out: every loop still running ends.
            loops_.back()->exitLoop(0);
            return;
        }
        const std::size_t frame = next_++;
        if (frames_[frame].check)
            frames_[frame].check();
        if (next_ >= frames_.size()) {
            if (loops_.back()->running)
                loops_.back()->exitLoop(0);
            return;
        }
        pushNextInput();
    }

    // The next frame's input goes in before that frame's poll, but not when
    // the check ended the running loop: its closing poll would swallow the
    // input, which then goes in once the loop below takes over.
    void pushNextInput(bool beforeRun = false)
    {
        if (inputsPushed_ > next_ || next_ >= frames_.size() || loops_.empty())
            return;
        if (!beforeRun && !loops_.back()->running)
            return;
        inputsPushed_ = next_ + 1;
        if (frames_[next_].input)
            frames_[next_].input();
    }

    std::vector<Frame> frames_;
    std::size_t next_ = 0;
    std::size_t inputsPushed_ = 0;
    std::vector<Element*> loops_;
};

}  // namespace MenuTest

// UI actions and input modes in failure messages.
inline void PrintTo(UIAction action, std::ostream* out)
{
    *out << "UIAction " << static_cast<int>(action);
}
inline void PrintTo(InputMode mode, std::ostream* out)
{
    static const char* const names[] = {"None", "Keyboard", "Gamepad", "Pointer"};
    const int value = static_cast<int>(mode);
    *out << (value >= 0 && value < 4 ? names[value] : "InputMode?");
}
