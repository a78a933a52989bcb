#pragma once

// The equipment window in the menu world: the real window built from the
// sample pack, the real player and inventory, partners made on request.
// The other windows are the menu world's doubles; the goods double's slot
// can be dragged as a bag slot. Header-only.
//
//   EquipTest::EquipWorld w;
//   w.put(w.handSlot(), EquipTest::kBlade, 1);
//   w.open();
//
// The windows go with the end of runFrames: read them in the frames (run
// keeps the messages shown).
#include "MenuWorld.h"
#include "SampleEquipMenu.h"
#include "SampleGoodsMenu.h"
#include "SdlInput.h"

#include "menus/inventory/equip/EquipMenu.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "player/goods/Goods.h"
#include "player/inventory/GoodsManager.h"
#include "player/partners/PartnerManager.h"
#include "ui/components/core/BaseComponent.h"
#include "ui/components/items/Item.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace EquipTest {

using TestSupport::MenuWorld;
using Frame = MenuWorld::Frame;

inline constexpr const char* kHerb = "sample-herb.ini";
inline constexpr const char* kBlade = "sample-blade.ini";
inline constexpr std::int32_t kHand = 4;

// Every test starts and ends with an empty picture cache: a picture drawn
// under an earlier test's engine holds textures of a renderer that is gone.
class EquipWindowTest : public testing::Test {
protected:
    void SetUp() override { BaseComponent::purgeImageCache(); }
    void TearDown() override { BaseComponent::purgeImageCache(); }
};

class EquipWorld {
public:
    EquipWorld() : EquipWorld(MenuWorld::Options{}) {}
    explicit EquipWorld(MenuWorld::Options options) : world(withEquipWindow(std::move(options))) {}
    ~EquipWorld() { world.controller().freeResource(); }
    EquipWorld(const EquipWorld&) = delete;
    EquipWorld& operator=(const EquipWorld&) = delete;

    // Options with the partner system on, then `more`.
    static MenuWorld::Options partnerOptions(std::function<void(Global&)> more = {})
    {
        MenuWorld::Options options;
        options.configure = [more](Global& global) {
            global.restorePartnerAttributes = true;
            if (more)
                more(global);
        };
        return options;
    }

    EquipMenu& equip() { return *world.controller().equipMenu; }
    GoodsManager& inventory() { return *world.game().goodsManager(); }
    Player& player() { return *world.game().player(); }
    Global& global() { return world.global(); }
    std::int32_t handSlot() { return inventory().equipIndexOfPart(kHand); }

    // `count` pieces of the file in inventory slot `slot`, as a loaded game leaves them.
    void put(std::int32_t slot, const std::string& file, std::int32_t count)
    {
        Goods source;
        source.loadFromIni(file);
        ASSERT_TRUE(source.valid) << file;
        ASSERT_TRUE(inventory().slots()[static_cast<std::size_t>(slot)].assignGoods(file, source, count));
    }
    const std::string& fileAt(std::int32_t slot) { return inventory().slots()[static_cast<std::size_t>(slot)].iniFile; }

    // A listed partner of that name whose equipment may be changed (or not).
    std::shared_ptr<NPC> addPartner(const std::string& partnerName, bool equippable = true)
    {
        auto partner = world.world->addNpc({5, 5}, 3);
        partner->Name = partnerName;
        partner->CanEquip = equippable ? 1 : 0;
        return partner;
    }
    void removePartner(const std::shared_ptr<NPC>& partner) { world.world->npcs->remove(partner); }

    // Shows the window through the controller.
    void open() { ASSERT_TRUE(world.controller().toggleMenu(MenuController::kEquipMenuId)); }

    std::shared_ptr<Item> slotItem(std::int32_t part) { return equip().equipItems.at(static_cast<std::size_t>(part)); }
    template <typename Component>
    std::shared_ptr<Component> component(const std::string& componentName)
    {
        return std::dynamic_pointer_cast<Component>(equip().getComponent(componentName));
    }

    static int centreX(const Element& element) { return element.x + element.w / 2; }
    static int centreY(const Element& element) { return element.y + element.h / 2; }

    // A click with `button` on the point: rest, press, release.
    static std::vector<Frame> click(int px, int py, Uint8 button = SDL_BUTTON_LEFT)
    {
        return {
            {[=] { TestSupport::restMouseAt(px, py); }, {}},
            {[=] { TestSupport::pushMouseButton(true, px, py, button); }, {}},
            {[=] { TestSupport::pushMouseButton(false, px, py, button); }, {}},
        };
    }
    static std::vector<Frame> click(const Element& element, Uint8 button = SDL_BUTTON_LEFT)
    {
        return click(centreX(element), centreY(element), button);
    }
    // A left drag from one point to another, released there, then one more frame.
    static std::vector<Frame> drag(int fromX, int fromY, int toX, int toY)
    {
        return MenuWorld::mouseDragFrames(fromX, fromY, toX, toY);
    }
    static std::vector<Frame> drag(const Element& from, const Element& to)
    {
        return drag(centreX(from), centreY(from), centreX(to), centreY(to));
    }

    // The message box texts shown so far (while the windows exist).
    std::vector<std::string> messages()
    {
        std::vector<std::string> texts;
        for (const auto& [text, duration] : world.messageBox()->shown)
            texts.push_back(text);
        return texts;
    }

    // runFrames, keeping the message box texts of the last frame in
    // `shownMessages`: the loop's end frees the windows.
    void run(std::vector<Frame> frames)
    {
        if (frames.empty())
            return;
        auto check = frames.back().check;
        frames.back().check = [this, check] {
            if (check)
                check();
            shownMessages = messages();
        };
        world.runFrames(std::move(frames));
    }
    std::vector<std::string> shownMessages;

    MenuWorld world;

private:
    static MenuWorld::Options withEquipWindow(MenuWorld::Options options)
    {
        auto previous = options.adjust;
        options.adjust = [previous](MenuController::WindowFactories& factories) {
            factories.equipMenu = &EquipMenu::createDefault;
            if (previous)
                previous(factories);
        };
        return options;
    }
};

}  // namespace EquipTest
