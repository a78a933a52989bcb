#pragma once

// The system menu on the sample collection, written once per suite into a
// temporary folder, with the user-data root (settings and saves) in a
// temporary folder of each test. A test builds the menu on its own, with
// the menu file changed where it needs, or plays a new game of the sample
// pack in its main scene (the real game manager with its menu controller
// and windows) and drives it frame by frame with SDL clicks and keys.
#include "SampleCollectionMenuTest.h"
#include "SampleSystemMenu.h"
#include "TempDir.h"

#include "game/GameManager.h"
#include "game/start/MainScene.h"
#include "menus/control/MenuController.h"
#include "menus/dialogs/message/MsgBox.h"
#include "menus/system/menu/System.h"
#include "menus/system/saveload/SaveLoad.h"
#include "platform/config/Config.h"
#include "platform/routing/PreferenceFolder.h"
#include "platform/routing/RoutingState.h"
#include "platform/routing/SavePathMapping.h"
#include "platform/routing/UserDataRoot.h"
#include "ui/components/core/BaseComponent.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace SystemMenuTest {

class SystemMenuFixture : public MenuTest::SampleCollectionMenuTest {
protected:
    static constexpr std::uint32_t kFramesRanOut = 0x8000;  // never one of the menu's results
    static constexpr std::uint32_t kDone = 0x10000;         // the scene ended by the test

    void SetUp() override
    {
        MenuTest::SampleCollectionMenuTest::SetUp();
        writeSystemMenu();
    }
    void TearDown() override
    {
        seenMenu.reset();
        scene.reset();
        game = nullptr;
        MenuTest::SampleCollectionMenuTest::TearDown();
    }

    // The sample menu's files, with `edits` (path, text or nullopt to leave
    // the file out) applied; the pictures read before are forgotten.
    static void writeSystemMenu(const std::vector<std::pair<std::string, std::optional<std::string>>>& edits = {})
    {
        std::filesystem::remove_all(packRoot() / "ini/ui/system");
        for (const SampleGen::SampleFile& file : SampleGen::sampleSystemMenuFiles()) {
            std::optional<std::string> text(std::string(file.bytes.begin(), file.bytes.end()));
            for (const auto& [path, replacement] : edits)
                if (path == file.path)
                    text = replacement;
            if (!text)
                continue;
            const std::filesystem::path target = packRoot() / file.path;
            std::filesystem::create_directories(target.parent_path());
            std::ofstream(target, std::ios::binary) << *text;
        }
        BaseComponent::purgeImageCache();
    }

    // Where a save resource path ("save\rpg4\game.ini") lies on disk.
    static std::filesystem::path savedFile(const std::string& resourcePath)
    {
        return std::filesystem::path(File::getUserDataRoot()) / mapSavePath(resourcePath);
    }

    // ---- The menu on its own ----

    // Runs the menu until it closes itself, giving input `i` before the
    // poll of frame i; after `maxFrames` drawn frames it is ended with
    // kFramesRanOut.
    std::uint32_t runUntilClosed(const std::shared_ptr<System>& opened, std::vector<std::function<void()>> inputs,
                                 int maxFrames = 8)
    {
        int drawn = 0;
        Element::setAfterDrawHook([&](Engine*) {
            const auto frame = static_cast<std::size_t>(++drawn);
            if (drawn >= maxFrames) {
                opened->exitLoop(kFramesRanOut);
                return;
            }
            if (frame < inputs.size() && inputs[frame])
                inputs[frame]();
        });
        if (!inputs.empty() && inputs.front())
            inputs.front()();
        const std::uint32_t result = opened->run();
        Element::setAfterDrawHook({});
        return result;
    }

    // ---- A game of the sample pack ----

    // One step of a played game: `act` runs after the first drawn frame
    // (of whichever loop runs) at which `ready` holds; its input reaches
    // the next frame.
    struct Step {
        std::function<bool()> ready;
        std::function<void()> act;
    };

    // Starts a new game of the sample pack in its main scene and plays the
    // steps, the clock moving 20 ms a frame; once they are done the scene
    // ends with kDone as soon as the world has the input again, noting the
    // message box's text first (the end of the loop frees the windows).
    // After `maxFrames` frames every loop is ended by a quit and `ranOut`
    // is set. The scene's result.
    std::uint32_t play(std::vector<Step> steps, int maxFrames = 600)
    {
        scene = std::make_shared<MainScene>(0);
        game = scene->gameManager.get();
        std::size_t next = 0;
        int drawn = 0;
        ranOut = false;
        messageAtEnd = "(not reached)";
        Element::setFrameBeginHook([this](Engine*) { clock.advance(20); });
        Element::setAfterDrawHook([&](Engine*) {
            if (++drawn > maxFrames) {
                if (!ranOut) {
                    ranOut = true;
                    Element::requestQuit();
                }
                return;
            }
            if (next < steps.size()) {
                if (!steps[next].ready || steps[next].ready()) {
                    const std::size_t current = next++;
                    if (steps[current].act)
                        steps[current].act();
                }
                return;
            }
            if (worldHasInput()) {
                const std::shared_ptr<MsgBox> box = game->menuController() ? game->menuController()->messageBox
                                                                           : nullptr;
                messageAtEnd = box ? box->message : std::string("(no message box)");
                scene->exitLoop(kDone);
            }
        });
        const std::uint32_t result = scene->run();
        Element::setAfterDrawHook({});
        Element::setFrameBeginHook({});
        framesPlayed = drawn;
        return result;
    }

    // The world runs its own frames, no script is under way and no window
    // is open over it.
    bool worldHasInput() const
    {
        return scene && Element::isTopOfRunStack(scene.get()) && game && !game->isScriptRunning() &&
               !game->isEventPending();
    }
    // The system menu while it is open (kept once seen, for its result).
    std::shared_ptr<System> openMenu()
    {
        if (game)
            for (const std::shared_ptr<Element>& child : game->children)
                if (auto found = std::dynamic_pointer_cast<System>(child))
                    seenMenu = found;
        return seenMenu && seenMenu->parent ? seenMenu : nullptr;
    }
    bool menuOnTop()
    {
        const std::shared_ptr<System> open = openMenu();
        return open && Element::isTopOfRunStack(open.get());
    }
    // The window running nested in the open menu, of that type.
    template <typename Window>
    std::shared_ptr<Window> nestedWindow()
    {
        const std::shared_ptr<System> open = openMenu();
        if (!open)
            return nullptr;
        for (const std::shared_ptr<Element>& child : open->children)
            if (auto found = std::dynamic_pointer_cast<Window>(child))
                if (Element::isTopOfRunStack(found.get()))
                    return found;
        return nullptr;
    }
    std::shared_ptr<SaveLoad> listOnTop() { return nestedWindow<SaveLoad>(); }

    // Steps: the menu key in the world, a key press, a click on an element
    // found when the press is made (two steps: press, then release).
    Step openWithMenuKey()
    {
        return {[this] { return worldHasInput(); }, [] { MenuTest::pushKey(SDL_SCANCODE_ESCAPE, true); }};
    }
    static Step keyWhen(std::function<bool()> ready, SDL_Scancode key)
    {
        return {std::move(ready), [key] { MenuTest::pushKey(key, true); }};
    }
    static std::vector<Step> clickWhen(std::function<bool()> ready, std::function<Element*()> target)
    {
        auto at = std::make_shared<std::pair<int, int>>(-1, -1);
        return {{std::move(ready),
                 [at, target] {
                     Element* element = target();
                     ASSERT_NE(element, nullptr) << "nothing to click";
                     *at = {element->x + element->w / 2, element->y + element->h / 2};
                     TestSupport::restMouseAt(at->first, at->second);
                     MenuTest::pushMouseButton(true, at->first, at->second);
                 }},
                {{}, [at] { MenuTest::pushMouseButton(false, at->first, at->second); }}};
    }
    static void append(std::vector<Step>& steps, std::vector<Step> more)
    {
        for (Step& step : more)
            steps.push_back(std::move(step));
    }
    std::function<bool()> whenMenuOnTop()
    {
        return [this] { return menuOnTop(); };
    }
    std::function<bool()> whenListOnTop()
    {
        return [this] { return listOnTop() != nullptr; };
    }

    std::shared_ptr<MainScene> scene;
    GameManager* game = nullptr;
    std::shared_ptr<System> seenMenu;
    bool ranOut = false;
    std::string messageAtEnd;
    int framesPlayed = 0;
};

}  // namespace SystemMenuTest
