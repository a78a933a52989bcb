#pragma once

// The magic window in the menu world: the real window built from the
// sample pack (9 cells in rows of 3 over the 36 list slots), the magic
// manager's slots filled with the sample fire ball, and partners of the
// live party, with or without a character record. Header-only.
#include "MenuWorld.h"
#include "SampleMagicMenu.h"
#include "SamplePartners.h"

#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "menus/inventory/magic/MagicMenu.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "npc/records/CombatRecords.h"
#include "ui/components/core/BaseComponent.h"
#include "ui/components/items/Item.h"
#include "ui/components/scroll/Scrollbar.h"
#include "world/global/Global.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace MagicMenuTest {

using TestSupport::MenuWorld;

inline constexpr const char* kFireball = "sample-fireball.ini";
inline constexpr const char* kScout = SampleGen::kSamplePartnerName;  // has a character record in the base save

// Every test starts and ends with an empty picture cache: a picture drawn
// under an earlier test's engine holds textures of a renderer that is gone.
class MagicWindowTest : public testing::Test {
protected:
    void SetUp() override { BaseComponent::purgeImageCache(); }
    void TearDown() override { BaseComponent::purgeImageCache(); }
};

class MagicWorld {
public:
    MagicWorld() : MagicWorld(MenuWorld::Options{}) {}
    explicit MagicWorld(MenuWorld::Options options) : world(withMagicWindow(std::move(options))) {}

    MagicMenu& magic() { return *world.controller().magicMenu; }
    MagicManager& magics() { return *world.game().magicManager(); }
    Scrollbar& bar() { return *magic().scrollbar; }

    // The sample fire ball at level 1 in the player's slot `index`.
    void putFireball(std::int32_t index)
    {
        if (magics().activeSlots.size() <= static_cast<std::size_t>(index))
            magics().activeSlots.resize(static_cast<std::size_t>(index) + 1);
        MagicSlot& place = magics().activeSlots[static_cast<std::size_t>(index)];
        place.magic = magics().makeSlotMagic(kFireball, "magic window test");
        ASSERT_TRUE(place.magic) << kFireball;
        place.IniFile = kFireball;
        place.Level = 1;
    }
    bool fireballAt(std::int32_t index) { return magics().hasMagicAt(index); }

    // A player skill tree of one node, the fire ball (the sample pack has none).
    void giveSkillTree()
    {
        SkillTreeNode node;
        node.id = "fireball";
        node.skillFile = kFireball;
        magics().skillTreeState.nodes.assign(1, node);
    }

    // A partner of the live party; any name but the scout's has no record.
    std::shared_ptr<NPC> addPartner(const std::string& name = kScout)
    {
        auto npc = world.world->addNamedNpc(name, NPCKind::Partner, NPCRelation::Friend, TileCoord{5, 5});
        npc->Life = 100;
        npc->isPresent = true;
        return npc;
    }
    // `count` combat moves, each a fire ball named "move <n>".
    static void giveCombatMoves(NPC& partner, int count)
    {
        partner.attackOptions.clear();
        for (int n = 0; n < count; ++n) {
            AttackOption option;
            option.magic = std::make_shared<Magic>();
            option.magic->Name = "move " + std::to_string(n);
            partner.attackOptions.push_back(option);
        }
    }

    std::shared_ptr<Item> cell(std::size_t position) { return magic().cells.at(position); }
    int cellX(std::size_t position) { return cell(position)->x + cell(position)->w / 2; }
    int cellY(std::size_t position) { return cell(position)->y + cell(position)->h / 2; }

    // Opens the window through the controller (shown, refreshed).
    void open() { ASSERT_TRUE(world.controller().toggleMagicMenu()); }

    std::vector<std::string> messages()
    {
        std::vector<std::string> texts;
        for (const auto& [text, duration] : world.messageBox()->shown)
            texts.push_back(text);
        return texts;
    }

    MenuWorld world;

private:
    // Partner records count only while the game keeps partners in line with them.
    static MenuWorld::Options withMagicWindow(MenuWorld::Options options)
    {
        auto previous = options.adjust;
        options.adjust = [previous](MenuController::WindowFactories& factories) {
            factories.magicMenu = &MagicMenu::createDefault;
            if (previous)
                previous(factories);
        };
        options.configure = [configure = std::move(options.configure)](Global& global) {
            global.restorePartnerAttributes = true;
            if (configure)
                configure(global);
        };
        return options;
    }
};

}  // namespace MagicMenuTest
