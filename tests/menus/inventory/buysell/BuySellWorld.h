#pragma once

// The shop window in the menu world: the real shop and goods windows over
// a temporary collection whose pack holds the test's shop lists (and, when
// a test changes it, the shop's layout) in front of the sample pack, with
// the save folder below the temporary tree ("save/test/game/").
//
// A visit runs the way a script command opens one: inside a frame of the
// world's loop, whose after-draw hook then drives the visit's own loop,
// one frame per entry. When the frames run out the hook clears the shop's
// running flag, as leaving the shop does. Header-only.
//
//   BuySellTest::ShopWorld w;
//   w.writeList("stall.ini", BuySellTest::listText(...));
//   w.visit([](BuySellMenu& shop) { shop.buy("stall.ini", nullptr, true); }, {{.check = ...}});
#include "MenuWorld.h"
#include "SampleBuySellMenu.h"
#include "TempDir.h"

#include "menus/control/focus/GamepadActions.h"
#include "menus/control/focus/GlobalInputMode.h"
#include "menus/inventory/buysell/BuySellMenu.h"
#include "menus/inventory/goods/GoodsMenu.h"
#include "player/core/Player.h"
#include "player/goods/Goods.h"
#include "player/goodslist/GoodsList.h"
#include "player/inventory/GoodsManager.h"
#include "platform/routing/RoutingState.h"
#include "platform/routing/UserDataRoot.h"
#include "ui/components/core/BaseComponent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace BuySellTest {

using TestSupport::MenuWorld;

inline constexpr const char* kHerb = "sample-herb.ini";
inline constexpr const char* kBlade = "sample-blade.ini";
// The sample herb with a value of 100: 120 at 120 %, sold for 40 at 80 %
// and 50 at 100 %. The sample's own herb costs nothing.
inline const std::string kPricedHerb =
    "[Init]\r\nName=Sample herb\r\nKind=0\r\nImage=sample-herb.asf\r\nIcon=sample-herb-icon.asf\r\n"
    "Life=40\r\nCost=100\r\n";

// A shop list's text in the pack's form.
inline std::string listText(std::int32_t count, bool numberValid, std::int32_t buyPercent,
                            std::int32_t recyclePercent, const std::vector<GoodsListEntry>& entries)
{
    GoodsList list;
    list.count = count;
    list.numberValid = numberValid;
    list.buyPercent = buyPercent;
    list.recyclePercent = recyclePercent;
    list.entries = entries;
    return GoodsList::serialize(list);
}

struct Frame {
    std::function<void()> input;
    std::function<void()> check;
};

// Every test starts and ends with an empty picture cache: a picture drawn
// under an earlier test's engine holds textures of a renderer that is gone.
class ShopWindowTest : public testing::Test {
protected:
    void SetUp() override { BaseComponent::purgeImageCache(); }
    void TearDown() override { BaseComponent::purgeImageCache(); }
};

class ShopWorld {
public:
    ShopWorld() : ShopWorld(MenuWorld::Options{}) {}
    explicit ShopWorld(MenuWorld::Options options) : world(withShop(std::move(options), dir)) { holdWindows(); }
    ~ShopWorld()
    {
        File::setDependencyRoots({});
        File::setSaveNamespace("");
        forgetUserDataRootForTesting();
    }

    // The windows of the last visit (or the first ones made), kept for
    // reading: the end of the world's loop frees the controller's windows.
    BuySellMenu& shop() { return *shop_; }
    GoodsMenu& goods() { return *goods_; }

    // A file of the test pack ("ini/buy/stall.ini"), in front of the sample pack.
    void writePack(const std::string& relative, const std::string& bytes) const
    {
        dir.writeFile("assets/pack/" + relative, bytes);
    }
    void writeList(const std::string& name, const std::string& text) const { writePack("ini/buy/" + name, text); }
    // The save folder's copy of a list; empty when there is none.
    std::string savedList(const std::string& name) const { return dir.readFile("save/test/game/" + name); }
    bool saveHolds(const std::string& name) const { return std::filesystem::exists(dir / ("save/test/game/" + name)); }
    void writeSaved(const std::string& name, const std::string& text) const
    {
        dir.writeFile("save/test/game/" + name, text);
    }
    // Everything in the save folder, for "nothing was written".
    std::vector<std::string> saveFolderFiles() const
    {
        std::vector<std::string> files;
        if (std::filesystem::exists(dir / "save"))
            for (const auto& entry : std::filesystem::recursive_directory_iterator(dir / "save"))
                if (entry.is_regular_file())
                    files.push_back(entry.path().lexically_relative(dir.path()).generic_string());
        return files;
    }

    // Runs the world's loop for one frame, in which `entry` opens the
    // visit; the visit's loop takes `frames`, and `after` runs once the
    // entry returned, with the world's windows still in place. Answers the
    // frames of the visit that were drawn.
    std::size_t visit(const std::function<void(BuySellMenu&)>& entry, std::vector<Frame> frames = {{}},
                      std::function<void()> after = {})
    {
        if (!world.controller().buySellMenu)
            world.recreateMenus();
        holdWindows();
        frames_ = std::move(frames);
        after_ = std::move(after);
        next_ = 0;
        opened_ = false;
        visitWindow_ = shop_.get();
        // Keys, pointer presses and the pad reach the windows as in the game.
        Element::setEventObserverHook([](const AEvent& event, Engine* hookEngine) { observeInputEvent(event, hookEngine); });
        Element::setAfterEventsHook([](Engine* hookEngine) { return pollGamepadUIActions(hookEngine); });
        Element::setFrameBeginHook([this](Engine*) { world.clock().advance(MenuWorld::kFrameMs); });
        Element::setAfterDrawHook([this, &entry](Engine*) { afterDraw(entry); });
        world.game().run();
        Element::setAfterDrawHook({});
        Element::setFrameBeginHook({});
        Element::setAfterEventsHook({});
        Element::setEventObserverHook({});
        return next_;
    }

    GoodsManager& inventory() { return *world.game().goodsManager(); }
    Player& player() { return *world.game().player(); }
    // `count` pieces of the file in inventory slot `slot`, as a loaded game leaves them.
    void put(std::int32_t slot, const std::string& file, std::int32_t count)
    {
        Goods source;
        source.loadFromIni(file);
        ASSERT_TRUE(source.valid) << file;
        ASSERT_TRUE(inventory().slots()[static_cast<std::size_t>(slot)].assignGoods(file, source, count));
    }
    const GoodsSlot& bagSlot(std::int32_t slot) { return inventory().slots()[static_cast<std::size_t>(slot)]; }
    // A goods file of the test pack, in front of the sample's.
    void writeGoods(const std::string& name, const std::string& text) const { writePack("ini/goods/" + name, text); }

    // What the game told the player in the message box of the last visit.
    std::vector<std::string> messages()
    {
        std::vector<std::string> texts;
        if (messageBox_)
            for (const auto& [text, duration] : messageBox_->shown)
                texts.push_back(text);
        return texts;
    }

    TestSupport::TempDir dir;  // made before the world, which reads from it
    MenuWorld world;

private:
    static MenuWorld::Options withShop(MenuWorld::Options options, const TestSupport::TempDir& folder)
    {
        auto previousAdjust = options.adjust;
        options.adjust = [previousAdjust](MenuController::WindowFactories& factories) {
            factories.buySellMenu = &BuySellMenu::createDefault;
            factories.goodsMenu = &GoodsMenu::createDefault;
            if (previousAdjust)
                previousAdjust(factories);
        };
        // The routing is set before the windows are made, so that a test's
        // layout is what they read.
        auto previousConfigure = options.configure;
        const std::string root = folder.path().string();
        options.configure = [previousConfigure, root](Global& global) {
            std::filesystem::create_directories(root + "/assets/pack/ini/buy");
            File::setCollectionRoot(root + "/assets/");
            File::setActivePackRoot(root + "/assets/pack/");
            File::setDependencyRoots({(TestSupport::sampleAssetsRoot() / "sample").string() + "/"});
            File::setSaveNamespace("test");
            forgetUserDataRootForTesting();
            if (previousConfigure)
                previousConfigure(global);
        };
        return options;
    }

    void afterDraw(const std::function<void(BuySellMenu&)>& entry)
    {
        if (!opened_) {
            opened_ = true;
            if (!frames_.empty() && frames_[0].input)
                frames_[0].input();
            entry(*visitWindow_);
            if (after_)
                after_();
            if (world.game().running)
                world.game().exitLoop(0);
            return;
        }
        if (!Element::isTopOfRunStack(visitWindow_))
            return;
        const std::size_t frame = next_++;
        if (frame < frames_.size() && frames_[frame].check)
            frames_[frame].check();
        if (next_ >= frames_.size()) {
            visitWindow_->running = 0;
            return;
        }
        if (frames_[next_].input)
            frames_[next_].input();
    }

    void holdWindows()
    {
        shop_ = world.controller().buySellMenu;
        goods_ = world.controller().goodsMenu;
        messageBox_ = world.messageBox();
    }

    std::shared_ptr<BuySellMenu> shop_;
    std::shared_ptr<GoodsMenu> goods_;
    std::shared_ptr<TestSupport::MessageBoxDouble> messageBox_;
    std::function<void()> after_;
    std::vector<Frame> frames_;
    std::size_t next_ = 0;
    bool opened_ = false;
    BuySellMenu* visitWindow_ = nullptr;
};

// Runs `action` and answers what it logged.
inline std::string capturedLog(const std::function<void()>& action)
{
    testing::internal::CaptureStderr();
    action();
    return testing::internal::GetCapturedStderr();
}

}  // namespace BuySellTest
