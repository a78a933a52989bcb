#pragma once

// The character state page in the menu world: the real page and the real
// equipment window built from the sample pack (or a changed copy of it),
// the real player, partners made on request. The other windows are the
// menu world's doubles. Header-only.
//
//   StateTest::StateWorld w;
//   const auto scout = w.addPartner("Sample scout");
//   w.open();
//
// The windows go with the end of runFrames: read them in the frames.
#include "MenuWorld.h"
#include "SamplePackCopy.h"
#include "SampleStateMenu.h"
#include "SdlInput.h"

#include "menus/inventory/character/StateMenu.h"
#include "menus/inventory/equip/EquipMenu.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "ui/components/core/BaseComponent.h"
#include "ui/components/labels/Label.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace StateTest {

using TestSupport::MenuWorld;
using Frame = MenuWorld::Frame;

// Every test starts and ends with an empty picture cache: a picture drawn
// under an earlier test's engine holds textures of a renderer that is gone.
class StateWindowTest : public testing::Test {
protected:
    void SetUp() override { BaseComponent::purgeImageCache(); }
    void TearDown() override { BaseComponent::purgeImageCache(); }
};

// A copy of the sample pack with the page's own changes.
class StatePack : public TestSupport::SamplePackCopy {
public:
    // The portrait layout with this area and the sample's paper.
    void writePortraitArea(const std::string& left, const std::string& top, const std::string& width,
                           const std::string& height, const std::string& portraits = "") const
    {
        write(SampleGen::kSampleStatePortraitLayout,
              "[PortraitArea]\r\nLeft=" + left + "\r\nTop=" + top + "\r\nWidth=" + width + "\r\nHeight=" + height +
                  "\r\n[Paper]\r\nImage=asf\\ui\\state\\paper.asf\r\nLeft=0\r\nTop=0\r\nWidth=64\r\nHeight=64\r\n"
                  "[Portraits]\r\n" +
                  portraits);
    }
    // The character-index table: "1=Sample scout" and these further lines.
    void writePartnerIndex(const std::string& more) const
    {
        write("partneridx.ini", "[Init]\r\n1=Sample scout\r\n" + more);
    }
};

class StateWorld {
public:
    using Adjust = std::function<void(MenuController::WindowFactories&)>;

    // `adjust` replaces further windows.
    explicit StateWorld(std::function<void(Global&)> configure = {}, const StatePack* pack = nullptr,
                        Adjust adjust = {})
        : world(withStateWindow(std::move(configure), pack, std::move(adjust)))
    {
    }
    ~StateWorld() { world.controller().freeResource(); }
    StateWorld(const StateWorld&) = delete;
    StateWorld& operator=(const StateWorld&) = delete;

    StateMenu& state() { return *world.controller().stateMenu; }
    EquipMenu& equip() { return *world.controller().equipMenu; }
    Player& player() { return *world.game().player(); }
    Global& global() { return world.global(); }

    // A listed partner of that name whose equipment may be changed.
    std::shared_ptr<NPC> addPartner(const std::string& partnerName)
    {
        auto partner = world.world->addNpc({5, 5}, 3);
        partner->Name = partnerName;
        partner->CanEquip = 1;
        return partner;
    }

    // Shows the page through the controller.
    void open() { ASSERT_TRUE(world.controller().toggleStateMenu()); }

    std::shared_ptr<Label> label(const std::string& labelName)
    {
        return std::dynamic_pointer_cast<Label>(state().getComponent(labelName));
    }

    static int centreX(const Element& element) { return element.x + element.w / 2; }
    static int centreY(const Element& element) { return element.y + element.h / 2; }

    // A left click on the element: rest, press, release.
    static std::vector<Frame> click(const Element& element)
    {
        const int px = centreX(element);
        const int py = centreY(element);
        return {
            {[=] { TestSupport::restMouseAt(px, py); }, {}},
            {[=] { TestSupport::pushMouseButton(true, px, py); }, {}},
            {[=] { TestSupport::pushMouseButton(false, px, py); }, {}},
        };
    }

    MenuWorld world;

private:
    static MenuWorld::Options withStateWindow(std::function<void(Global&)> configure, const StatePack* pack,
                                              Adjust adjust)
    {
        MenuWorld::Options options;
        options.adjust = [adjust = std::move(adjust)](MenuController::WindowFactories& factories) {
            factories.stateMenu = &StateMenu::createDefault;
            factories.equipMenu = &EquipMenu::createDefault;
            if (adjust)
                adjust(factories);
        };
        options.configure = [configure = std::move(configure), pack](Global& global) {
            if (pack)
                File::setActivePackRoot(pack->root());
            global.restorePartnerAttributes = true;
            if (configure)
                configure(global);
        };
        return options;
    }
};

}  // namespace StateTest
