#pragma once

// The bottom bar and the status columns in the menu world: the real bar
// and columns (the menu world keeps doubles of them otherwise) built from
// the sample pack, goods and magics put into the player's records as a
// loaded game leaves them, clicks by real mouse events, and the picture of
// a window drawn alone. Header-only.
#include "ControllerHerbPickUp.h"
#include "MenuPackFixture.h"
#include "MenuWorld.h"
#include "RenderedPicture.h"
#include "SdlInput.h"

#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "menus/hud/bars/BottomMenu.h"
#include "menus/hud/bars/ColumnMenu.h"
#include "player/goods/Goods.h"
#include "player/inventory/GoodsManager.h"
#include "ui/components/core/BaseComponent.h"
#include "ui/components/items/Item.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace BarsTest {

using TestSupport::MenuWorld;

inline constexpr const char* kHerb = "sample-herb.ini";
inline constexpr const char* kBlade = "sample-blade.ini";
inline constexpr const char* kFireball = "sample-fireball.ini";

// The menu world with the real bar and columns; `configure` sets the
// world's switches before the windows are made. The system menu is not
// made: its modes are noted instead.
inline MenuWorld::Options realBars(std::function<void(Global&)> configure = {},
                                   std::vector<std::int32_t>* systemModes = nullptr)
{
    MenuWorld::Options options;
    options.adjust = [systemModes](MenuController::WindowFactories& factories) {
        factories.bottomMenu = &BottomMenu::createDefault;
        factories.columnMenu = &ColumnMenu::createDefault;
        if (systemModes)
            factories.systemMenu = [systemModes](std::int32_t mode) {
                systemModes->push_back(mode);
                return std::shared_ptr<System>();
            };
    };
    options.configure = std::move(configure);
    return options;
}

// Every test starts and ends with an empty picture cache: a picture drawn
// under an earlier test's engine holds textures of a renderer that is gone.
// The purge comes before the fixtures' worlds are made, which build windows.
class BarsTestBase : public testing::Test {
protected:
    BarsTestBase() { BaseComponent::purgeImageCache(); }
    void TearDown() override { BaseComponent::purgeImageCache(); }
};

class BarsWorld {
public:
    explicit BarsWorld(MenuWorld::Options options = realBars()) : world(std::move(options)) {}

    std::shared_ptr<BottomMenu> bar() { return world.controller().bottomMenu; }
    GoodsManager& inventory() { return *world.game().goodsManager(); }
    MagicManager& magics() { return *world.game().magicManager(); }
    GoodsSlot& record(std::int32_t index) { return inventory().slots()[static_cast<std::size_t>(index)]; }
    std::int32_t goodsIndex(std::int32_t position) { return inventory().bottomIndexOfSlot(position); }
    std::int32_t magicIndex(std::int32_t position) { return magics().bottomSlotToIndex(position); }

    // `count` pieces of the file in inventory slot `index`.
    void put(std::int32_t index, const std::string& file, std::int32_t count)
    {
        Goods source;
        source.loadFromIni(file);
        ASSERT_TRUE(source.valid) << file;
        ASSERT_TRUE(record(index).assignGoods(file, source, count));
    }
    // The sample fire ball at level 1 in the player's magic slot `index`.
    void putFireball(std::int32_t index)
    {
        if (magics().activeSlots.size() <= static_cast<std::size_t>(index))
            magics().activeSlots.resize(static_cast<std::size_t>(index) + 1);
        MagicSlot& place = magics().activeSlots[static_cast<std::size_t>(index)];
        place.magic = magics().makeSlotMagic(kFireball, "bottom bar test");
        ASSERT_TRUE(place.magic) << kFireball;
        place.IniFile = kFireball;
        place.Level = 1;
    }
    MagicSlot& magicRecord(std::int32_t index) { return magics().activeSlots[static_cast<std::size_t>(index)]; }

    // Left clicks at the elements' centres, each over two frames and
    // followed by its check (the windows live only while the frames run).
    struct Click {
        std::shared_ptr<Element> target;
        std::function<void()> check;
    };
    void click(const std::vector<Click>& clicks)
    {
        std::vector<MenuWorld::Frame> frames;
        for (const Click& c : clicks) {
            const int px = c.target->x + c.target->w / 2;
            const int py = c.target->y + c.target->h / 2;
            frames.push_back({[px, py] {
                                  TestSupport::restMouseAt(px, py);
                                  TestSupport::pushMouseButton(true, px, py);
                              },
                              {}});
            frames.push_back({[px, py] { TestSupport::pushMouseButton(false, px, py); }, {}});
            // Away from the bar, so that no hover lights what is read.
            frames.push_back({[] { TestSupport::restMouseAt(320, 200); }, {}});
            frames.push_back({{}, c.check});
        }
        world.runFrames(std::move(frames));
    }

    // A goods pick-up of the controller between the bag and the quick
    // bar, the herb of the first bag cell picked up.
    void pickUpWithController()
    {
        TestSupport::registerGoodsTransfer(world);
        TestSupport::pickUpHerb(world);
    }

    TestSupport::Picture picture(const std::shared_ptr<Element>& element)
    {
        return TestSupport::renderAlone(world.engine, element);
    }

    MenuWorld world;
};

}  // namespace BarsTest
