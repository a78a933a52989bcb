#pragma once

// The settings panel on the sample pack's option menu: a temporary pack
// holding the sample files (some of them changed by a test) in front of the
// sample pack, a user-data root whose settings file every control rewrites,
// and either a running game world (the menu world of the sample pack, with
// its game controller) or the engine alone. The panel runs modally with the
// game's input hooks, one frame per entry: `input` goes in before the
// frame's poll, `check` runs after the frame is drawn.
#include "FakeClock.h"
#include "MenuWorld.h"
#include "OptionRectPrinter.h"
#include "SampleOption.h"
#include "SavedRouting.h"
#include "SdlInput.h"
#include "TempDir.h"
#include "VirtualGamepad.h"

#include "engine/Engine.h"
#include "menus/control/focus/GamepadActions.h"
#include "menus/control/focus/GlobalInputMode.h"
#include "menus/control/focus/KeyActions.h"
#include "menus/system/options/Option.h"
#include "platform/config/Config.h"
#include "platform/ini/INIReader.h"
#include "platform/routing/RoutingState.h"
#include "platform/routing/UserDataRoot.h"
#include "ui/components/buttons/CheckBox.h"
#include "ui/components/buttons/FlatTextButton.h"
#include "ui/components/core/BaseComponent.h"
#include "ui/components/scroll/Scrollbar.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace OptionTest {

// A file of the pack and its new text; nullopt leaves the file out.
using FileEdits = std::vector<std::pair<std::string, std::optional<std::string>>>;

struct Frame {
    std::function<void()> input;
    std::function<void()> check;
};

class OptionFixture : public testing::Test {
protected:
    static constexpr int kScreenWidth = 640;
    static constexpr int kScreenHeight = 480;
    // Ends a run whose frames ran out; never one of the panel's results.
    static constexpr std::uint32_t kFramesRanOut = 0x8000;

    void SetUp() override
    {
        Config::settings() = ConfigSettings{};
        forgetUserDataRootForTesting();
        ASSERT_TRUE(File::initUserDataRoot((dir / "user").string(), ""));
    }
    void TearDown() override
    {
        Option::setTouchControlsSourceForTesting({});
        Element::setEventObserverHook({});
        Element::setAfterEventsHook({});
        Element::setFrameBeginHook({});
        Element::setAfterDrawHook({});
        BaseComponent::purgeImageCache();
        world.reset();
        if (bareEngine_) {
            pad.reset();
            resetControllerInput();
            Element::resetGlobals();
            engine.shutdown();
            SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
        }
        saved_.restore();
        forgetUserDataRootForTesting();
        Config::settings() = ConfigSettings{};
    }

    // The menu world of the sample pack (a game manager with its game
    // controller), `configure` setting its world state first.
    void startWorld(std::function<void(Global&)> configure = {}, FileEdits edits = {})
    {
        TestSupport::MenuWorld::Options options;
        options.configure = std::move(configure);
        world = std::make_unique<TestSupport::MenuWorld>(options);
        usePack(edits);
    }

    // The engine alone: no game world.
    void startBare(FileEdits edits = {})
    {
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(engine.init("option test", kScreenWidth, kScreenHeight, FullScreenMode::Windowed,
                              FullScreenSolutionMode::FixedResolution, 0),
                  0);
        bareEngine_ = true;
        Element::resetGlobals();
        resetControllerInput();
#ifdef VESKARA_SAMPLE_FONT
        engine.setFontFile(VESKARA_SAMPLE_FONT);
#endif
        usePack(edits);
    }

    // Writes the sample option files with the edits into the test pack,
    // which stands in front of the sample pack.
    void usePack(const FileEdits& edits)
    {
        std::filesystem::remove_all(dir / "assets/pack");
        std::filesystem::create_directories(dir / "assets/pack");
        for (const SampleGen::SampleFile& file : SampleGen::sampleOptionFiles()) {
            std::optional<std::string> text(std::string(file.bytes.begin(), file.bytes.end()));
            for (const auto& [path, replacement] : edits)
                if (path == file.path)
                    text = replacement;
            if (text)
                dir.writeFile("assets/pack/" + file.path, *text);
        }
        for (const auto& [path, text] : edits)
            if (text && !std::filesystem::exists(dir / ("assets/pack/" + path)))
                dir.writeFile("assets/pack/" + path, *text);
        File::setCollectionRoot((dir / "assets").string() + "/");
        File::setActivePackRoot((dir / "assets/pack").string() + "/");
        BaseComponent::purgeImageCache();
    }

    // The header of the n-th component section added after the sample
    // menu's own (1 for the first).
    static std::string addedComponent(int n)
    {
        return "[component" + std::to_string(SampleGen::kSampleOptionComponents + n) + "]";
    }
    // The sample menu with these lines added after its last component
    // section (addedComponent(1) onwards).
    static std::string sampleMenuWith(const std::string& moreSections)
    {
        for (const SampleGen::SampleFile& file : SampleGen::sampleOptionFiles())
            if (file.path == SampleGen::kSampleOptionMenu)
                return std::string(file.bytes.begin(), file.bytes.end()) + moreSections;
        return {};
    }

    // Runs the panel (null: a new one of the main page) modally; returns
    // its result, kFramesRanOut when it was still running after the last
    // frame. `framesRun` counts the frames drawn.
    std::uint32_t run(const std::shared_ptr<Option>& option, std::vector<Frame> frames)
    {
        frames_ = std::move(frames);
        next_ = 0;
        framesRun = 0;
        Element::setEventObserverHook([](const AEvent& event, Engine* hookEngine) { observeInputEvent(event, hookEngine); });
        Element::setAfterEventsHook([](Engine* hookEngine) { return pollGamepadUIActions(hookEngine); });
        Element::setFrameBeginHook([this](Engine*) { clock().advance(20); });
        Element::setAfterDrawHook([this, option](Engine*) {
            ++framesRun;
            const std::size_t frame = next_++;
            if (frame < frames_.size() && frames_[frame].check)
                frames_[frame].check();
            if (next_ >= frames_.size()) {
                if (option->running)
                    option->exitLoop(kFramesRanOut);
                return;
            }
            if (option->running && frames_[next_].input)
                frames_[next_].input();
        });
        if (!frames_.empty() && frames_[0].input)
            frames_[0].input();
        const std::uint32_t result = option->run();
        Element::setAfterDrawHook({});
        Element::setFrameBeginHook({});
        Element::setAfterEventsHook({});
        Element::setEventObserverHook({});
        return result;
    }

    EngineTest::FakeClock& clock() { return world ? world->clock() : clock_; }

    // Plugs a virtual gamepad in, made the engine's active one.
    void connectPad()
    {
        if (world) {
            world->connectPad();
            return;
        }
        pad = std::make_unique<EngineTest::VirtualGamepad>("Option Pad");
        ASSERT_TRUE(pad->ok()) << SDL_GetError();
        engine.pumpEvents();
        pad->setButton(SDL_GAMEPAD_BUTTON_BACK, true);
        engine.pumpEvents();
        pad->setButton(SDL_GAMEPAD_BUTTON_BACK, false);
        engine.pumpEvents();
    }
    EngineTest::VirtualGamepad& gamepad() { return world ? *world->pad : *pad; }

    // Frame inputs that press or release a pad button.
    std::function<void()> press(SDL_GamepadButton button)
    {
        return [this, button] { gamepad().setButton(button, true); };
    }
    std::function<void()> release(SDL_GamepadButton button)
    {
        return [this, button] { gamepad().setButton(button, false); };
    }

    // A left click on the element's centre: pressed in one frame, released in the next.
    static std::vector<Frame> clickOn(const Element& element)
    {
        const int px = element.x + element.w / 2;
        const int py = element.y + element.h / 2;
        return clickAt(px, py);
    }
    static std::vector<Frame> clickAt(int px, int py)
    {
        return {{[=] {
                     TestSupport::restMouseAt(px, py);
                     TestSupport::pushMouseButton(true, px, py);
                 },
                 {}},
                {[=] { TestSupport::pushMouseButton(false, px, py); }, {}}};
    }
    // A key pressed and released in one frame.
    static Frame key(SDL_Scancode scancode, std::function<void()> check = {})
    {
        return {[scancode] {
                    TestSupport::pushKey(scancode, true);
                    TestSupport::pushKey(scancode, false);
                },
                std::move(check)};
    }

    // The settings file as written last; an empty document when there is none.
    INIReader settingsFile() const
    {
        const std::filesystem::path file = dir / "user/save/config.ini";
        if (!std::filesystem::exists(file))
            return INIReader();
        const std::string text = dir.readFile("user/save/config.ini");
        return INIReader::fromText(text.c_str());
    }
    std::int64_t savedInteger(const std::string& key) const { return settingsFile().getInteger("game", key, -999); }
    std::string savedText(const std::string& key) const { return settingsFile().getString("game", key, "<none>"); }
    bool hasSettingsFile() const { return std::filesystem::exists(dir / "user/save/config.ini"); }
    void removeSettingsFile() const { std::filesystem::remove(dir / "user/save/config.ini"); }

    static std::string captionOf(const std::shared_ptr<FlatTextButton>& button)
    {
        return button ? button->caption.text : std::string("<none>");
    }
    static Rect rectOf(const Element& element) { return {element.x, element.y, element.w, element.h}; }
    // The focus entries' names in registration order.
    static std::vector<std::string> entryNames(const Option& option)
    {
        std::vector<std::string> names;
        for (const UIFocusEntry& entry : option.focusScope.entries())
            names.push_back(entry.name);
        return names;
    }

    TestSupport::TempDir dir;
    std::unique_ptr<TestSupport::MenuWorld> world;
    Engine& engine = Engine::getInstance();
    std::unique_ptr<EngineTest::VirtualGamepad> pad;
    int framesRun = 0;

private:
    SavedRouting saved_;
    EngineTest::FakeClock clock_;
    bool bareEngine_ = false;
    std::vector<Frame> frames_;
    std::size_t next_ = 0;
};

}  // namespace OptionTest


