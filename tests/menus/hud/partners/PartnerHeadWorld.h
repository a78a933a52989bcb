#pragma once

// The partner portraits in the menu world: the real window, the partner
// system and the portraits' feature switched on through Global, partners
// added to the live list. The other windows are the menu world's doubles.
// A test that writes its own pack makes the windows after writing it.
#include "MenuWorld.h"

#include "menus/hud/partners/PartnerHeadMenu.h"
#include "npc/core/NPC.h"
#include "ui/components/core/BaseComponent.h"
#include "ui/components/items/Item.h"
#include "ui/components/labels/Label.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace PartnerHeadTest {

using TestSupport::MenuWorld;

inline MenuWorld::Options headOptions(bool featureOn, bool createMenus)
{
    MenuWorld::Options options;
    options.adjust = [](MenuController::WindowFactories& factories) {
        factories.partnerHeadMenu = &PartnerHeadMenu::createDefault;
    };
    options.configure = [featureOn](Global& global) {
        global.restorePartnerAttributes = true;
        global.partnerHeadMenu = featureOn;
    };
    options.createMenus = createMenus;
    return options;
}

// Every test starts and ends with an empty picture cache: a picture drawn
// under an earlier test's engine holds textures of a renderer that is gone.
class PartnerHeadTestBase : public testing::Test {
protected:
    void SetUp() override { BaseComponent::purgeImageCache(); }
    void TearDown() override { BaseComponent::purgeImageCache(); }
};

class PartnerHeadWorld {
public:
    explicit PartnerHeadWorld(bool featureOn = true, bool createMenus = true)
        : world(headOptions(featureOn, createMenus))
    {
    }
    ~PartnerHeadWorld() { world.controller().freeResource(); }
    PartnerHeadWorld(const PartnerHeadWorld&) = delete;
    PartnerHeadWorld& operator=(const PartnerHeadWorld&) = delete;

    MenuController& menus() { return world.controller(); }
    PartnerHeadMenu& heads() { return *world.controller().partnerHeadMenu; }

    // A listed partner of that name whose equipment may be changed (or not).
    std::shared_ptr<NPC> addPartner(const std::string& partnerName, bool equippable = true)
    {
        auto partner = world.world->addNpc({5, 5}, 3);
        partner->Name = partnerName;
        partner->CanEquip = equippable ? 1 : 0;
        return partner;
    }
    void removePartner(const std::shared_ptr<NPC>& partner) { world.world->npcs->remove(partner); }

    MenuWorld world;
};

}  // namespace PartnerHeadTest
