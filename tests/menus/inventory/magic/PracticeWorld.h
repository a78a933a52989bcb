#pragma once

// The practice window in the menu world: the real window built from the
// sample pack (one slot at (116, 104), 48 x 48, with its labels), the
// sample meditation magic in the player's practice slot, and the real
// magic window and bottom bar where a test asks for them. Mouse, finger and
// drag input as SDL delivers it. Header-only.
#include "MenuWorld.h"
#include "RenderedPicture.h"
#include "SampleMagicMenu.h"
#include "SamplePracticeMenu.h"
#include "SdlInput.h"

#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "menus/inventory/magic/PracticeMenu.h"
#include "player/goods/Goods.h"
#include "player/inventory/GoodsManager.h"
#include "ui/components/core/BaseComponent.h"
#include "ui/components/items/Item.h"
#include "ui/components/labels/Label.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace PracticeMenuTest {

using TestSupport::MenuWorld;
using Frame = MenuWorld::Frame;

inline constexpr const char* kMeditation = SampleGen::kSamplePracticeMagic;
inline constexpr const char* kFireball = "sample-fireball.ini";

// Every test starts and ends with an empty picture cache: a picture drawn
// under an earlier test's engine holds textures of a renderer that is gone.
class PracticeWindowTest : public testing::Test {
protected:
    PracticeWindowTest() { BaseComponent::purgeImageCache(); }
    void TearDown() override { BaseComponent::purgeImageCache(); }
};

struct PracticeOptions {
    bool realMagicWindow = false;
    bool realBottomBar = false;
    bool realGoodsWindow = false;
    std::function<void(Global&)> configure;
};

class PracticeWorld {
public:
    explicit PracticeWorld(PracticeOptions options = {}) : world(worldOptions(std::move(options))) {}

    PracticeMenu& practice() { return *world.controller().practiceMenu; }
    MagicManager& magics() { return *world.game().magicManager(); }
    std::int32_t practiceIndex() { return magics().xiuLianIndex(); }
    MagicSlot& slot(std::int32_t index) { return magics().activeSlots.at(static_cast<std::size_t>(index)); }
    MagicSlot& practised() { return slot(practiceIndex()); }
    std::string fileAt(std::int32_t index) { return magics().hasMagicAt(index) ? slot(index).IniFile : std::string(); }
    Item& item() { return *practice().magicItem; }

    // The magic file at the level in the player's slot `index`.
    void put(std::int32_t index, const std::string& file, std::int32_t level = 1)
    {
        if (magics().activeSlots.size() <= static_cast<std::size_t>(index))
            magics().activeSlots.resize(static_cast<std::size_t>(index) + 1);
        MagicSlot& place = slot(index);
        place.clear();
        place.magic = magics().makeSlotMagic(file, "practice window test");
        ASSERT_TRUE(place.magic) << file;
        place.IniFile = file;
        place.Level = level;
    }
    void putMeditation(std::int32_t level = 1) { put(practiceIndex(), kMeditation, level); }
    // `count` pieces of the goods file in inventory slot `index`.
    void putGoods(std::int32_t index, const std::string& file, std::int32_t count)
    {
        Goods source;
        source.loadFromIni(file);
        ASSERT_TRUE(source.valid) << file;
        GoodsManager& inventory = *world.game().goodsManager();
        ASSERT_TRUE(inventory.slots()[static_cast<std::size_t>(index)].assignGoods(file, source, count));
    }

    // Opens the window through the controller (shown, refreshed).
    void open() { ASSERT_TRUE(world.controller().togglePracticeMenu()); }

    std::string label(const std::shared_ptr<Label>& shown) { return shown ? shown->text : "(none)"; }

    int slotX() { return item().x + item().w / 2; }
    int slotY() { return item().y + item().h / 2; }

    // The window drawn alone.
    TestSupport::Picture draw()
    {
        const std::shared_ptr<PracticeMenu> window = world.controller().practiceMenu;
        window->visible = 1;
        return TestSupport::renderAlone(world.engine, window);
    }

    MenuWorld world;

private:
    static MenuWorld::Options worldOptions(PracticeOptions practice)
    {
        MenuWorld::Options options;
        options.adjust = [practice](MenuController::WindowFactories& factories) {
            factories.practiceMenu = &PracticeMenu::createDefault;
            if (practice.realMagicWindow)
                factories.magicMenu = &MagicMenu::createDefault;
            if (practice.realBottomBar)
                factories.bottomMenu = &BottomMenu::createDefault;
            if (practice.realGoodsWindow)
                factories.goodsMenu = &GoodsMenu::createDefault;
        };
        options.configure = practice.configure;
        return options;
    }
};

// A left-button drag from one point to another over several frames, each
// step a real motion, then the release; `check` runs after the release.
inline std::vector<Frame> mouseDrag(int fromX, int fromY, int toX, int toY, std::function<void()> check = {})
{
    std::vector<Frame> frames{
        {[=] { TestSupport::restMouseAt(fromX, fromY); }, {}},
        {[=] { TestSupport::pushMouseButton(true, fromX, fromY); }, {}},
    };
    for (int step = 1; step <= 4; ++step) {
        const int x = fromX + (toX - fromX) * step / 4;
        const int y = fromY + (toY - fromY) * step / 4;
        frames.push_back({[=] { TestSupport::restMouseAt(x, y); }, {}});
    }
    frames.push_back({[=] { TestSupport::pushMouseButton(false, toX, toY); }, {}});
    frames.push_back({[] { TestSupport::restMouseAt(630, 20); }, std::move(check)});
    return frames;
}

inline std::vector<Frame> mouseClick(int x, int y, Uint8 button = SDL_BUTTON_LEFT, std::function<void()> check = {})
{
    return {
        {[=] { TestSupport::restMouseAt(x, y); }, {}},
        {[=] { TestSupport::pushMouseButton(true, x, y, button); }, {}},
        {[=] { TestSupport::pushMouseButton(false, x, y, button); }, {}},
        {{}, std::move(check)},
    };
}

}  // namespace PracticeMenuTest
