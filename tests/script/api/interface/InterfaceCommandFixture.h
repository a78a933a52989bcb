#pragma once

// The Lua test world for the weather, interface, input and message
// commands: a temporary pack, the real menu controller with its windows as
// far as they are built (message box, system notice and script messages,
// paper reader), plain bottom bar and partner portraits standing in for
// the HUD, and a game controller that notes when it lets go of held input.

#include "ScriptPackFixture.h"

#include "game/GameController.h"
#include "game/GameManager.h"
#include "menus/control/MenuController.h"
#include "menus/dialogs/message/MsgBox.h"
#include "menus/dialogs/paper/PaperMenu.h"
#include "menus/hud/bars/BottomMenu.h"
#include "menus/hud/notices/SystemNotice.h"
#include "menus/hud/partners/PartnerHeadMenu.h"
#include "world/global/Global.h"
#include "world/weather/Weather.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace InterfaceCommandTest {

// Notes the input switch as it stood at each release of held input.
class ReleasingGameController : public GameController {
public:
    void releaseTouchPointers() override
    {
        const GameManager* game = GameManager::getInstance();
        inputAtRelease.push_back(game && game->global() && game->global()->canInput);
    }
    std::vector<bool> inputAtRelease;
};

class InterfaceCommandsTest : public ScriptTest::ScriptPackTest {
protected:
    TestSupport::ScriptWorld::Options worldOptions() const override
    {
        TestSupport::ScriptWorld::Options options = ScriptTest::ScriptPackTest::worldOptions();
        options.adjust = [base = options.adjust, menus = withMenus()](GameManager::ChildFactories& factories) {
            if (base)
                base(factories);
            factories.gameController = [] { return std::make_shared<ReleasingGameController>(); };
            if (!menus) {
                factories.menuController = nullptr;
                return;
            }
            factories.menuController = [] {
                MenuController::WindowFactories windows = MenuController::WindowFactories::defaults();
                windows.bottomMenu = [] { return std::make_shared<BottomMenu>(); };
                windows.partnerHeadMenu = [] { return std::make_shared<PartnerHeadMenu>(); };
                return std::make_shared<MenuController>(std::move(windows));
            };
        };
        return options;
    }
    // False: a world without a menu controller.
    virtual bool withMenus() const { return true; }

    void SetUp() override
    {
        ScriptTest::ScriptPackTest::SetUp();
        if (withMenus()) {
            ASSERT_TRUE(game().initMenus());
        }
        global().playerName = "Lin";
    }

    GameManager& game() { return world->game(); }
    Global& global() { return *game().global(); }
    Weather& weather() { return *game().weather(); }
    MenuController& menus() { return *game().menuController(); }
    MsgBox& messageBox() { return *menus().messageBox; }
    SystemNotice& scriptMessages() { return *menus().scriptMessages; }
    ReleasingGameController& controller()
    {
        return static_cast<ReleasingGameController&>(*game().gameController());
    }

    // The stand-in bars are shown.
    bool hudShown() { return menus().bottomMenu->visible && menus().partnerHeadMenu->visible; }
    bool hudHidden() { return !menus().bottomMenu->visible && !menus().partnerHeadMenu->visible; }
    // Opens the paper reader, one of the windows the menus close.
    void openPaper()
    {
        menus().openPaper(1, {"a letter"});
        ASSERT_TRUE(menus().paperMenu && menus().paperMenu->visible) << "the reader opened";
    }
    bool paperOpen() { return menus().paperMenu && menus().paperMenu->visible; }

    // Runs the chunk, which must succeed without waiting.
    TestSupport::ScriptRun run(const std::string& chunk)
    {
        TestSupport::ScriptRun outcome = world->run(chunk);
        EXPECT_EQ(outcome.status, 0) << chunk << "\n" << outcome.log;
        EXPECT_EQ(outcome.frames, 0) << chunk;
        return outcome;
    }
};

}  // namespace InterfaceCommandTest
