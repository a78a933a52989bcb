// The save and load list inside a running game world (the menu world on
// the sample pack): its refusals go to the message box, and the menu path
// is left to the loader's own theme redirect.
#include "MenuWorld.h"
#include "ScriptRecorder.h"

#include "menus/system/saveload/SaveLoad.h"
#include "player/goods/Goods.h"
#include "platform/config/Config.h"
#include "ui/components/core/BaseComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace SaveLoadTest {
namespace {

using TestSupport::MenuWorld;
using Shown = std::vector<std::pair<std::string, std::int32_t>>;

class SaveLoadInWorldTest : public testing::Test {
protected:
    void SetUp() override { BaseComponent::purgeImageCache(); }
    void TearDown() override { BaseComponent::purgeImageCache(); }
};

TEST_F(SaveLoadInWorldTest, ASaveWhileSavingIsSwitchedOffShowsItsNoticeAndTheWindowStaysOpen)
{
    MenuWorld world;
    world.global().saveDisabled = true;
    const auto list = std::make_shared<SaveLoad>(true, true);
    ASSERT_TRUE(list->selectSlot(2));
    list->requestSave();
    EXPECT_EQ(world.messageBox()->shown, (Shown{{"此处无法存档", 0}}));
    EXPECT_EQ(list->flags, 0u) << "no result";

    // Opened for loading only, a save is never asked for and nothing shows.
    const auto loadOnly = std::make_shared<SaveLoad>(false, true);
    ASSERT_TRUE(loadOnly->selectSlot(2));
    loadOnly->requestSave();
    EXPECT_EQ(world.messageBox()->shown.size(), 1u);
    // Nor on the automatic save.
    ASSERT_TRUE(list->selectSlot(SaveLoad::kAutoSaveEntry));
    list->requestSave();
    EXPECT_EQ(world.messageBox()->shown.size(), 1u);
}

TEST_F(SaveLoadInWorldTest, ASaveWhileAScriptRunsShowsItsNoticeAndTheWindowStaysOpen)
{
    MenuWorld world;
    const auto list = std::make_shared<SaveLoad>(true, true);
    ASSERT_TRUE(list->selectSlot(2));
    TestSupport::ScriptRecorder scripts(world.game());
    scripts.script("event.lua");
    bool ran = false;
    scripts.onRun = [&](const std::shared_ptr<NPC>&, const std::string&) {
        ran = true;
        ASSERT_TRUE(world.game().isScriptRunning());
        list->requestSave();
    };
    // An item's script, as using it runs it.
    const auto item = std::make_shared<Goods>();
    item->script = "event.lua";
    world.game().runGoodsScript(item);
    ASSERT_TRUE(ran);
    EXPECT_EQ(world.messageBox()->shown, (Shown{{"事件进行中，暂时无法存档", 0}}));
    EXPECT_EQ(list->flags, 0u) << "no result";
}

TEST_F(SaveLoadInWorldTest, WithAWorldThePlainMenuPathGoesToTheLoader)
{
    const bool savedTheme = Config::settings().varneoUi;
    Config::settings().varneoUi = true;
    MenuWorld world;
    const auto list = std::make_shared<SaveLoad>(true, true);
    EXPECT_EQ(list->menuPath, SaveLoad::kMenuPath);
    EXPECT_TRUE(list->listBox) << "the sample pack's list";
    Config::settings().varneoUi = savedTheme;
}

}  // namespace
}  // namespace SaveLoadTest
