#pragma once

// The bottom bar and the status columns in the menu world: the real bar
// and columns (the menu world keeps doubles of them otherwise) built from
// the sample pack, goods and magics put into the player's records as a
// loaded game leaves them, clicks, drags and long presses by real mouse and
// finger events, a theme folder over the sample pack, and the picture of a
// window drawn alone. Header-only.
#include "ControllerHerbPickUp.h"
#include "MenuPackFixture.h"
#include "MenuWorld.h"
#include "RenderedPicture.h"
#include "SavedRouting.h"
#include "SdlInput.h"
#include "TempDir.h"

#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "menus/hud/bars/BottomMenu.h"
#include "menus/hud/bars/ColumnMenu.h"
#include "menus/hud/tooltip/ToolTip.h"
#include "menus/inventory/equip/EquipMenu.h"
#include "menus/inventory/goods/GoodsMenu.h"
#include "menus/inventory/magic/MagicMenu.h"
#include "platform/routing/RoutingState.h"
#include "player/goods/Goods.h"
#include "player/inventory/GoodsManager.h"
#include "ui/components/core/BaseComponent.h"
#include "ui/components/items/Item.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace BarsTest {

using TestSupport::MenuWorld;
using Frame = MenuWorld::Frame;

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

// realBars with the real tooltip and the real goods, equipment and magic
// windows: the slots the bar exchanges with.
inline MenuWorld::Options withRealWindows(std::function<void(Global&)> configure = {})
{
    MenuWorld::Options options = realBars(std::move(configure));
    const auto previous = options.adjust;
    options.adjust = [previous](MenuController::WindowFactories& factories) {
        previous(factories);
        factories.toolTip = &ToolTip::createDefault;
        factories.goodsMenu = &GoodsMenu::createDefault;
        factories.equipMenu = &EquipMenu::createDefault;
        factories.magicMenu = &MagicMenu::createDefault;
    };
    return options;
}

// The whole of a file of the built sample pack; empty when it cannot be read.
inline std::string readSampleFile(const std::string& relative)
{
    std::ifstream in(TestSupport::sampleAssetsRoot() / "sample" / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A theme folder over the sample pack: its magic window is the sample's
// with a detail text, so that the window has the detail page a themed
// click on a quick magic slot opens. Made before the world, gone after it.
class ThemeFolder {
public:
    ThemeFolder()
    {
        std::string menu = readSampleFile("ini/ui/magic/magic.menu.ini");
        int components = 0;
        for (std::size_t at = menu.find("[component"); at != std::string::npos; at = menu.find("[component", at + 1))
            ++components;
        menu += "\r\n[component" + std::to_string(components + 1) +
                "]\r\ntype=MemoText\r\nname=detailText\r\nfile=ini\\ui\\varneo\\magic\\detailText.ini\r\n";
        folder_.writeFile("pack/ini/ui/varneo/magic/magic.menu.ini", menu);
        folder_.writeFile("pack/ini/ui/varneo/magic/detailText.ini",
                          "[Init]\r\nLeft=10\r\nTop=40\r\nWidth=300\r\nHeight=150\r\nFont=12\r\nLineSize=30\r\n");
    }
    ~ThemeFolder() { saved_.restore(); }
    ThemeFolder(const ThemeFolder&) = delete;
    ThemeFolder& operator=(const ThemeFolder&) = delete;

    // Reads the folder first, then the sample pack; run it before the
    // windows are made (Options::configure).
    void activate() const
    {
        File::setActivePackRoot((folder_ / "pack").string() + "/");
        File::setDependencyRoots({(TestSupport::sampleAssetsRoot() / "sample").string() + "/"});
    }

    // withRealWindows with the theme on and this folder read.
    MenuWorld::Options options() const
    {
        return withRealWindows([this](Global& global) {
            activate();
            global.varneoThemeActive = true;
        });
    }

private:
    SavedRouting saved_;
    TestSupport::TempDir folder_;
};

inline int centreX(const Element& element)
{
    return element.x + element.w / 2;
}
inline int centreY(const Element& element)
{
    return element.y + element.h / 2;
}

// A left drag with the mouse from the centre of one element onto the
// centre of another, released there, and one frame more.
inline std::vector<Frame> mouseDrag(const Element& from, const Element& to)
{
    return MenuWorld::mouseDragFrames(centreX(from), centreY(from), centreX(to), centreY(to));
}

// A finger's event at a point of the 640 x 480 screen.
inline void touchAt(Uint32 type, int px, int py)
{
    TestSupport::pushFinger(type, 7, static_cast<float>(px) / MenuWorld::kScreenWidth,
                            static_cast<float>(py) / MenuWorld::kScreenHeight);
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

    // Whether the window, drawn alone, shows the slot with the mark frame of
    // the controller's picked-up source (read at its left and top rims) or
    // with the focus frame (read inside them). Alone: in gamepad input the
    // hint bar covers the bottom of the screen.
    bool showsTransferMark(const std::shared_ptr<Element>& window, const Element& slot)
    {
        constexpr std::uint32_t kMark = 0x52D2FFu;
        const TestSupport::Picture drawn = picture(window);
        return TestSupport::nearScreenColour(drawn.rgb(slot.x + 1, slot.y + slot.h / 2), kMark, 12) &&
               TestSupport::nearScreenColour(drawn.rgb(slot.x + slot.w / 2, slot.y + 1), kMark, 12);
    }
    bool showsFocusFrame(const std::shared_ptr<Element>& window, const Element& slot)
    {
        constexpr std::uint32_t kFocus = 0xFFD65Cu;
        return TestSupport::nearScreenColour(picture(window).rgb(slot.x + 3, slot.y + slot.h / 2), kFocus, 20);
    }

    MenuWorld world;
};

}  // namespace BarsTest
