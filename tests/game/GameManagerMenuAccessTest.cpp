// The live world as the menus see it: while a game manager exists the menu
// windows of the ui layer read the theme from its profile and bound values
// from its player; before and after, no world is there for them.
#include "GamePackFixture.h"
#include "GameWorldDoubles.h"

#include "game/GameManager.h"
#include "ui/components/panels/ConfigDrivenPanel.h"
#include "ui/components/panels/MenuWorldAccess.h"
#include "world/global/Global.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace GameTest;

// Two menu files differ only in their name entry and in the varneo folder, so the name a panel
// ends up with tells which of the two was read.
class GameManagerMenuAccessTest : public GamePackFixture {
protected:
    void SetUp() override
    {
        GamePackFixture::SetUp();
        writePackFile("ini/ui/title/title.menu.ini", "[menu]\nname=plain\n");
        writePackFile("ini/ui/varneo/title/title.menu.ini", "[menu]\nname=themed\n");
    }

    // Makes a new panel for each call, so the theme is looked up again and no name from an earlier
    // load remains.
    static std::string menuName()
    {
        auto panel = std::make_shared<ConfigDrivenPanel>();
        panel->loadMenu("ini/ui/title/title.menu.ini");
        return panel->name;
    }

    CallLog log;
    WorldDoubles doubles;
};

TEST_F(GameManagerMenuAccessTest, MenusFollowTheThemeOfTheLiveWorld)
{
    EXPECT_FALSE(MenuWorldAccess::current().has_value());
    EXPECT_EQ(menuName(), "plain");
    {
        // The block's local pointer is the world's owner, so the closing brace ends the world and
        // the checks after it see the state without one.
        auto world = std::make_shared<GameManager>(standardProfile(), nullptr, recordingFactories(log, doubles));
        const auto access = MenuWorldAccess::current();
        ASSERT_TRUE(access.has_value());
        ASSERT_TRUE(access->bindingValue) << "bound labels read the player's values";
        // The recording factories make no player, so this asks for a value with the player slot
        // null.
        EXPECT_EQ(access->bindingValue("player.level"), 0) << "a world without a player answers 0";

        world->global()->varneoThemeActive = false;
        EXPECT_EQ(menuName(), "plain");
        world->global()->varneoThemeActive = true;
        EXPECT_EQ(menuName(), "themed");
    }
    EXPECT_FALSE(MenuWorldAccess::current().has_value()) << "the world's end removes it";
    EXPECT_EQ(menuName(), "plain");
}

TEST_F(GameManagerMenuAccessTest, AFailedConstructionLeavesNoAccess)
{
    GameManager::ChildFactories factories = recordingFactories(log, doubles);
    // The player is the last child to be made, so the others already exist when this throws and
    // the constructor has to undo its work.
    factories.player = []() -> std::shared_ptr<Player> { throw std::runtime_error("no player"); };
    EXPECT_THROW(std::make_shared<GameManager>(standardProfile(), nullptr, std::move(factories)), std::runtime_error);
    EXPECT_FALSE(MenuWorldAccess::current().has_value());
}

}  // namespace
