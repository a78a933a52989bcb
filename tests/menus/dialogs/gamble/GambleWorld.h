#pragma once

// The gamble menu in a running game world: the menu world of MenuWorld.h
// (640 x 480, the game's input hooks, a fake clock) on a copy of the sample
// pack (GamblePack.h; without the menu's skins unless a pack is given) with
// the real GambleMenu, and a driver that opens a game the way a script command
// does: from inside a frame of the world's loop, through a show entry,
// whose nested loop then runs the test's frames.
//
//   GambleMenuTest::GambleWorld table;
//   table.play([](GambleMenu& menu) { menu.showGamble(10, 1); },
//              GambleWorld::click("leave"));
//
// Each frame's input goes into SDL before that frame's poll; its check runs
// after the frame is drawn (the screen can be read there). A loop that ends
// during a frame does not draw it, so the check of the frame that leaves
// does not run. When the frames run out with the game still open, the
// driver ends its loop from outside and the outcome says so.
#include "GamblePack.h"
#include "MenuWorld.h"
#include "ScriptedRandom.h"

#include "menus/dialogs/gamble/GambleMenu.h"
#include "player/core/Player.h"
#include "ui/components/buttons/TextButton.h"
#include "ui/components/labels/Label.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace GambleMenuTest {

using TestSupport::pushKey;
using TestSupport::pushMouseButton;
using TestSupport::restMouseAt;

struct Frame {
    std::function<void()> input;
    std::function<void()> check;
};

struct PlayOutcome {
    std::size_t framesRun = 0;  // frames of the game's loop that ran
    bool endedOpen = false;     // the frames ran out with the game open
};

inline std::vector<Frame> joined(std::vector<std::vector<Frame>> parts)
{
    std::vector<Frame> frames;
    for (auto& part : parts)
        frames.insert(frames.end(), part.begin(), part.end());
    return frames;
}

class GambleWorld {
public:
    GambleWorld() : GambleWorld(TestSupport::MenuWorld::Options{}) {}
    // Over the sample pack without the gamble menu's skins: the built-in layout.
    explicit GambleWorld(const TestSupport::MenuWorld::Options& options)
        : GambleWorld(GamblePack::plain(), options)
    {
    }
    // Over the pack, whose skins the windows read when they are made.
    explicit GambleWorld(const GamblePack& pack, TestSupport::MenuWorld::Options options = {})
        : world(onPack(pack, std::move(options)))
    {
        menu_ = world.controller().gambleMenu;
        messageBox_ = world.messageBox();
        EXPECT_NE(menu_, nullptr) << "the menu controller made no gamble menu";
    }

    // The menu of the last game (or the first one made).
    GambleMenu& menu() { return *menu_; }
    Player& player() { return *world.game().player(); }
    // What the games told the player since the windows were made, in order.
    std::vector<std::string> messages()
    {
        std::vector<std::string> texts;
        if (messageBox_)
            for (const auto& [text, duration] : messageBox_->shown)
                texts.push_back(text);
        return texts;
    }

    // Runs the world's loop for one frame, in which `entry` opens a game;
    // the game's loop takes `frames`, each `frameMs` of the fake clock.
    PlayOutcome play(const std::function<void(GambleMenu&)>& entry, std::vector<Frame> frames,
                     std::uint64_t frameMs = TestSupport::MenuWorld::kFrameMs)
    {
        if (!world.controller().gambleMenu)
            world.recreateMenus();
        menu_ = world.controller().gambleMenu;
        messageBox_ = world.messageBox();
        frames_ = std::move(frames);
        next_ = 0;
        outcome_ = {};
        opened_ = false;
        Element::setEventObserverHook([](const AEvent& event, Engine* hookEngine) { observeInputEvent(event, hookEngine); });
        Element::setAfterEventsHook([](Engine* hookEngine) { return pollGamepadUIActions(hookEngine); });
        Element::setFrameBeginHook([this, frameMs](Engine*) { world.clock().advance(frameMs); });
        Element::setAfterDrawHook([this, &entry](Engine*) { afterDraw(entry); });
        world.game().run();
        Element::setAfterDrawHook({});
        Element::setFrameBeginHook({});
        Element::setAfterEventsHook({});
        Element::setEventObserverHook({});
        outcome_.framesRun = next_;
        return outcome_;
    }

    // ---- The menu's parts ----

    // Any child of the menu by name, as the type asked for (null otherwise).
    template <typename Component = Element>
    std::shared_ptr<Component> part(const std::string& name)
    {
        return component<Component>(name);
    }
    std::shared_ptr<TextButton> button(const std::string& name) { return component<TextButton>(name); }
    std::shared_ptr<Label> label(const std::string& name) { return component<Label>(name); }
    std::string caption(const std::string& name)
    {
        if (const auto found = button(name))
            return found->caption.text;
        if (const auto found = label(name))
            return found->text;
        ADD_FAILURE() << "no component " << name;
        return {};
    }
    bool shown(const std::string& name)
    {
        const auto found = component<Element>(name);
        return found && found->visible;
    }

    // ---- Inputs ----

    // A left click in the middle of the named button: rest, press, then
    // release in the next frame.
    std::vector<Frame> click(const std::string& name)
    {
        return clickAt([this, name] {
            const auto found = component<Element>(name);
            EXPECT_NE(found, nullptr) << name;
            return found ? Rect{found->x + found->w / 2, found->y + found->h / 2, 0, 0} : Rect{};
        });
    }
    static std::vector<Frame> clickAt(std::function<Rect()> point)
    {
        return {{.input =
                     [point] {
                         const Rect at = point();
                         restMouseAt(at.x, at.y);
                         pushMouseButton(true, at.x, at.y);
                     }},
                {.input = [point] {
                     const Rect at = point();
                     pushMouseButton(false, at.x, at.y);
                 }}};
    }
    // The named button clicked `times` times.
    std::vector<Frame> clicks(const std::string& name, int times)
    {
        std::vector<Frame> frames;
        for (int i = 0; i < times; ++i)
            for (Frame& frame : click(name))
                frames.push_back(std::move(frame));
        return frames;
    }
    static Frame keyFrame(SDL_Scancode key)
    {
        return {.input = [key] { pushKey(key, true); }};
    }
    static std::vector<Frame> keyPress(SDL_Scancode key)
    {
        return {{.input = [key] { pushKey(key, true); }}, {.input = [key] { pushKey(key, false); }}};
    }
    // A pad button pressed in one frame and released in the next.
    std::vector<Frame> padPress(SDL_GamepadButton padButton)
    {
        return {{.input = [this, padButton] { world.pad->setButton(padButton, true); }},
                {.input = [this, padButton] { world.pad->setButton(padButton, false); }}};
    }

    // ---- Reading the screen ----

    // The pixel (0xRRGGBB) at the point, as drawn so far this frame.
    static std::uint32_t pixel(int px, int py) { return TestSupport::readScreenPixel(px, py); }
    // Whether every channel of the pixel lies within `tolerance` of the colour.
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

    TestSupport::MenuWorld world;

private:
    static TestSupport::MenuWorld::Options onPack(const GamblePack& pack, TestSupport::MenuWorld::Options options)
    {
        const auto configure = options.configure;
        options.configure = [root = pack.root(), configure](Global& global) {
            File::setActivePackRoot(root);
            if (configure)
                configure(global);
        };
        return options;
    }

    template <typename Component>
    std::shared_ptr<Component> component(const std::string& name)
    {
        for (const auto& child : menu().children)
            if (child && child->name == name)
                return std::dynamic_pointer_cast<Component>(child);
        return nullptr;
    }

    void afterDraw(const std::function<void(GambleMenu&)>& entry)
    {
        if (!opened_) {
            // The world's first frame: a script opens the game now.
            opened_ = true;
            if (!frames_.empty() && frames_[0].input)
                frames_[0].input();
            entry(menu());
            // A quit inside the game may have ended the world with its own result.
            if (world.game().running)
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
        if (frames_[next_].input)
            frames_[next_].input();
    }

    // Both kept for reading: the end of the world's loop frees the windows.
    std::shared_ptr<GambleMenu> menu_;
    std::shared_ptr<TestSupport::MessageBoxDouble> messageBox_;
    std::vector<Frame> frames_;
    std::size_t next_ = 0;
    PlayOutcome outcome_;
    bool opened_ = false;
};

}  // namespace GambleMenuTest
