#pragma once

// The Lua test world for the window and mini-game commands: a temporary
// pack, menus whose windows are the real gamble menu and paper reader (or
// neither) and which keep the message box texts, and a per-frame driver that
// plays the gamble menu with keys, as a player would: one queued key in each
// frame the game's loop is on top, Escape (leave) once the queue is empty.

#include "ScriptPackFixture.h"
#include "ScriptedRandom.h"
#include "SdlInput.h"

#include "game/GameManager.h"
#include "menus/control/MenuController.h"
#include "menus/dialogs/gamble/GambleMenu.h"
#include "menus/dialogs/paper/PaperMenu.h"
#include "player/core/Player.h"
#include "ui/element/Element.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace WindowCommandTest {

inline constexpr const char* kNotEnoughMoney = "金钱不足！";

class WindowMenus : public MenuController {
public:
    explicit WindowMenus(bool withWindows) : MenuController(windows(withWindows)) {}
    void showMessageBox(const std::string& text, std::int32_t) override { messages.push_back(text); }
    bool said(const std::string& text) const
    {
        return std::find(messages.begin(), messages.end(), text) != messages.end();
    }

    std::vector<std::string> messages;

private:
    static WindowFactories windows(bool withWindows)
    {
        WindowFactories factories;
        if (withWindows) {
            factories.gambleMenu = WindowFactories::defaults().gambleMenu;
            factories.paperMenu = WindowFactories::defaults().paperMenu;
        }
        return factories;
    }
};

// What the driver saw of one game.
struct GameSeen {
    std::int32_t mode = -1;
    std::string opponent;
    std::int32_t variant = -1;
    std::int32_t bankerSilver = 0;
};

class WindowCommandsTest : public ScriptTest::ScriptPackTest {
protected:
    TestSupport::ScriptWorld::Options worldOptions() const override
    {
        TestSupport::ScriptWorld::Options options = ScriptTest::ScriptPackTest::worldOptions();
        options.adjust = [base = options.adjust, with = withWindows()](GameManager::ChildFactories& factories) {
            if (base)
                base(factories);
            factories.menuController = [with] { return std::make_shared<WindowMenus>(with); };
        };
        return options;
    }
    // False: menus without the gamble menu and the paper reader.
    virtual bool withWindows() const { return true; }

    void SetUp() override
    {
        ScriptTest::ScriptPackTest::SetUp();
        ASSERT_TRUE(game().initMenus());
        // Drawn, as in the game: only shown controls take the focus.
        game().drawable = 1;
        player().Money = 100;
        world->everyFrame([this](int) { drive(); });
    }
    void TearDown() override
    {
        game().menuController()->freeResource();
        ScriptTest::ScriptPackTest::TearDown();
    }

    GameManager& game() { return world->game(); }
    Player& player() { return *game().player(); }
    WindowMenus& menus() { return static_cast<WindowMenus&>(*game().menuController()); }
    GambleMenu* gambleMenu() { return menus().gambleMenu.get(); }
    PaperMenu* paper() { return menus().paperMenu.get(); }

    // Runs the chunk, which must succeed, playing each game it opens with
    // the keys (then leaving).
    TestSupport::ScriptRun run(const std::string& chunk, std::deque<SDL_Scancode> keys = {})
    {
        keys_ = std::move(keys);
        games.clear();
        inGame_ = false;
        TestSupport::ScriptRun outcome = world->run(chunk);
        EXPECT_EQ(outcome.status, 0) << chunk << "\n" << outcome.log;
        EXPECT_TRUE(keys_.empty()) << "keys left over: " << chunk;
        return outcome;
    }
    std::int32_t variable(const std::string& name) { return game().variableList()->getInt(name); }

    std::vector<GameSeen> games;              // each game opened, as its first frame showed it
    std::function<void(GambleMenu&)> onGame;  // runs in every frame of a game

private:
    void drive()
    {
        GambleMenu* menu = gambleMenu();
        if (!menu || !menu->running || !menu->visible || !Element::isTopOfRunStack(menu)) {
            inGame_ = false;
            return;
        }
        if (!inGame_) {
            inGame_ = true;
            games.push_back({menu->mode, menu->opponentName, menu->variant, menu->duel.bankerSilver()});
        }
        if (onGame)
            onGame(*menu);
        const SDL_Scancode key = keys_.empty() ? SDL_SCANCODE_ESCAPE : keys_.front();
        if (!keys_.empty())
            keys_.pop_front();
        TestSupport::pushKey(key, true);
        TestSupport::pushKey(key, false);
    }

    std::deque<SDL_Scancode> keys_;
    bool inGame_ = false;
};

class WindowCommandsWithoutWindowsTest : public WindowCommandsTest {
protected:
    bool withWindows() const override { return false; }
};

}  // namespace WindowCommandTest
