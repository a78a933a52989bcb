#pragma once

// The choice menu in a running game world: the menu world of MenuWorld.h
// (sample pack, 640 x 480, the game's input hooks, a fake clock) with the
// real ChooseMenu, and a driver that asks a question the way a script
// command does: from inside a frame of the world's loop, through a run
// entry, whose nested loop then runs the test's frames.
//
//   ChooseMenuTest::ChooseWorld chooser;
//   const auto outcome = chooser.ask([](ChooseMenu& menu) { menu.runChoiceList("?", {"a", "b"}, {}); },
//                                    {{.input = [] { MenuTest::pushKey(SDL_SCANCODE_2, true); }}});
//   EXPECT_EQ(chooser.menu().selectedIndex(), 1);
//
// Each frame's input goes into SDL before that frame's poll; its check runs
// after the frame is drawn (the screen can be read there). A loop that ends
// during a frame does not draw it: the check of the frame that answers does
// not run, nor do the frames after it. When the frames run
// out with the question still open, the driver ends its loop from outside
// (as a quit would) and the outcome says so. The end of the world's loop
// frees its windows; a further ask makes them anew.
#include "MenuWorld.h"
#include "SampleChooseMenu.h"

#include "menus/dialogs/choose/ChooseMenu.h"
#include "ui/components/buttons/ChooseTextButton.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ChooseMenuTest {

using TestSupport::pushKey;
using TestSupport::pushMouseButton;
using TestSupport::pushWheel;
using TestSupport::restMouseAt;

struct Frame {
    std::function<void()> input;
    std::function<void()> check;
};

struct AskOutcome {
    std::size_t framesRun = 0;   // frames of the question's loops that ran
    bool endedOpen = false;      // the frames ran out with a question open
};

class ChooseWorld {
public:
    ChooseWorld() : ChooseWorld(TestSupport::MenuWorld::Options{}) {}
    explicit ChooseWorld(const TestSupport::MenuWorld::Options& options) : world(options)
    {
        menu_ = world.controller().chooseMenu;
        EXPECT_NE(menu_, nullptr) << "the menu controller made no choice menu";
    }

    // The menu of the last question (or the first one made). The end of the
    // world's loop frees the windows; the menu is kept here for reading.
    ChooseMenu& menu() { return *menu_; }

    // Runs the world's loop for one frame, in which `entry` asks (one
    // question or several in a row); the question loops take `frames`.
    AskOutcome ask(const std::function<void(ChooseMenu&)>& entry, std::vector<Frame> frames)
    {
        // A loop that ran before freed the windows: a new world's menus.
        if (!world.controller().chooseMenu)
            world.recreateMenus();
        menu_ = world.controller().chooseMenu;
        frames_ = std::move(frames);
        next_ = 0;
        pushed_ = 0;
        outcome_ = {};
        asked_ = false;
        Element::setEventObserverHook([](const AEvent& event, Engine* hookEngine) { observeInputEvent(event, hookEngine); });
        Element::setAfterEventsHook([](Engine* hookEngine) { return pollGamepadUIActions(hookEngine); });
        Element::setFrameBeginHook([this](Engine* hookEngine) {
            world.clock().advance(TestSupport::MenuWorld::kFrameMs);
            for (const AEvent& event : afterPoll_)
                hookEngine->pushEvent(event);
            afterPoll_.clear();
        });
        Element::setAfterDrawHook([this, &entry](Engine*) { afterDraw(entry); });
        world.game().run();
        Element::setAfterDrawHook({});
        Element::setFrameBeginHook({});
        Element::setAfterEventsHook({});
        Element::setEventObserverHook({});
        outcome_.framesRun = next_;
        return outcome_;
    }

    // For an entry that asks again: the next frame's input goes in before
    // the new question's first poll (it is held back while no question runs).
    void pushPendingInput()
    {
        if (pushed_ > next_ || next_ >= frames_.size())
            return;
        pushed_ = next_ + 1;
        if (frames_[next_].input)
            frames_[next_].input();
    }

    // ---- Inputs ----

    // An engine event for the next frame's pump (the poll would drop one
    // pushed before it), such as a logical-size change.
    void queueAfterPoll(const AEvent& event) { afterPoll_.push_back(event); }

    // A left click in the middle of the element: rest, press, then release in the next frame.
    static std::vector<Frame> clickFrames(const std::function<const Element*()>& target)
    {
        return {{.input =
                     [target] {
                         const Element* element = target();
                         ASSERT_NE(element, nullptr);
                         restMouseAt(element->x + element->w / 2, element->y + element->h / 2);
                         pushMouseButton(true, element->x + element->w / 2, element->y + element->h / 2);
                     }},
                {.input = [target] {
                     const Element* element = target();
                     ASSERT_NE(element, nullptr);
                     pushMouseButton(false, element->x + element->w / 2, element->y + element->h / 2);
                 }}};
    }

    static Frame keyFrame(SDL_Scancode key, bool repeat = false)
    {
        return {.input = [key, repeat] { pushKey(key, true, repeat); }};
    }

    // ---- Reading the screen ----

    // Whether a pixel of the rectangle, as drawn so far this frame, is
    // within `tolerance` of the colour in every channel.
    static bool showsColour(const Rect& area, std::uint32_t rgb, int tolerance = 40)
    {
        for (int py = area.y; py < area.y + area.h; ++py)
            for (int px = area.x; px < area.x + area.w; ++px)
                if (near(TestSupport::readScreenPixel(px, py), rgb, tolerance))
                    return true;
        return false;
    }

    static Rect rectOf(const Element& element) { return {element.x, element.y, element.w, element.h}; }

    // A question with this many options, "Option 1" onwards.
    static std::vector<std::string> numberedOptions(int count)
    {
        std::vector<std::string> options;
        for (int i = 1; i <= count; ++i)
            options.push_back("Option " + std::to_string(i));
        return options;
    }

    // The smallest option count from `from` whose single-answer question
    // has `pages` pages; the menu is left closed.
    int optionCountForPages(int pages, int from = 2)
    {
        for (int count = from; count < 400; ++count) {
            ChooseMenuRequest request;
            request.message = "Which one?";
            request.options = numberedOptions(count);
            menu().open(request);
            const int got = menu().pageCount();
            menu().selectOption(-1);
            if (got == pages)
                return count;
            if (got > pages)
                break;
        }
        ADD_FAILURE() << "no option count gives " << pages << " pages";
        return 0;
    }

    // The names of the focus entries, in registration order.
    std::vector<std::string> entryNames()
    {
        std::vector<std::string> names;
        for (const UIFocusEntry& entry : menu().focusScope.entries())
            names.push_back(entry.name);
        return names;
    }

    TestSupport::MenuWorld world;

private:
    static bool near(std::uint32_t pixel, std::uint32_t rgb, int tolerance)
    {
        for (int shift : {16, 8, 0}) {
            const int a = static_cast<int>((pixel >> shift) & 0xFF);
            const int b = static_cast<int>((rgb >> shift) & 0xFF);
            if (std::abs(a - b) > tolerance)
                return false;
        }
        return true;
    }

    void afterDraw(const std::function<void(ChooseMenu&)>& entry)
    {
        if (!asked_) {
            // The world's first frame: a script asks now.
            asked_ = true;
            pushPendingInput();
            entry(menu());
            world.game().exitLoop(0);
            return;
        }
        if (!Element::isTopOfRunStack(&menu()))
            return;
        const std::size_t frame = next_++;
        if (frame < frames_.size() && frames_[frame].check)
            frames_[frame].check();
        if (next_ >= frames_.size()) {
            if (menu().running) {
                outcome_.endedOpen = true;
                menu().running = 0;
            }
            return;
        }
        // An answered question's closing frame: its successor takes the input.
        if (menu().running)
            pushPendingInput();
    }

    std::shared_ptr<ChooseMenu> menu_;
    std::vector<AEvent> afterPoll_;
    std::vector<Frame> frames_;
    std::size_t next_ = 0;
    std::size_t pushed_ = 0;
    AskOutcome outcome_;
    bool asked_ = false;
};

}  // namespace ChooseMenuTest
