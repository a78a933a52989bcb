/*
 * Extends the magic fixture with a world whose menu controller and player are replaced by
 * recorders. startRecordingWorld passes the factories to the world, then keeps typed pointers to
 * what they made, so that a test can act on playerMagics and read the counts afterwards. The world
 * has to be started before menus, player or playerMagics are used, and forget drops the menu
 * records a test's setup has left.
 */
#pragma once

#include "MagicFixture.h"
#include "MagicListBuilder.h"

#include "game/GameManager.h"
#include "magic/manager/MagicManager.h"
#include "menus/control/MenuController.h"
#include "player/core/Player.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace MagicTest {

// Counts the magic window refreshes and keeps the message box texts.
class RecordingMenuController : public MenuController {
public:
    void showMessageBox(const std::string& text, std::int32_t) override { messages.push_back(text); }
    void refreshMagicMenu() override { ++calls["magic"]; }
    void refreshBottomMagicSlots() override { ++calls["bottom"]; }
    void refreshPracticeMenu() override { ++calls["practice"]; }
    void refreshPracticeLevelLabel() override { ++calls["practiceLevel"]; }
    void refreshPracticeProgressLabel() override { ++calls["practiceProgress"]; }
    void refreshEquipMagicList() override { ++calls["equip"]; }

    int count(const std::string& window) const
    {
        // Using find keeps the method const and adds no entry for a window that was not refreshed;
        // such a window counts as 0.
        const auto found = calls.find(window);
        return found == calls.end() ? 0 : found->second;
    }
    void forget()
    {
        calls.clear();
        messages.clear();
    }

    // Keyed by the short names the overrides above use, such as "practiceLevel". A misspelt key in
    // a test reads as 0.
    std::map<std::string, int> calls;
    std::vector<std::string> messages;
};

// Counts the attribute refreshes the magic list asks of the player.
class RecordingPlayer : public Player {
public:
    // This only counts: the base version is not called, so no attributes are recomputed through
    // it.
    void updateEffectiveAttributes() override { ++attributeRefreshes; }
    void clampVitals() override { ++vitalClamps; }

    int attributeRefreshes = 0;
    int vitalClamps = 0;
};

// The magic fixture's pack with, on demand, a world whose menus and
// player record what the player's magic list asks of them.
class MagicManagerFixture : public MagicFixture {
public:
    void startRecordingWorld()
    {
        world.emplace(40, 80, [](GameManager::ChildFactories& factories) {
            factories.menuController = [] { return std::make_shared<RecordingMenuController>(); };
            factories.player = [] { return std::make_shared<RecordingPlayer>(); };
        });
        // The static casts check nothing at run time. They hold because the factories above made
        // both objects.
        menus = std::static_pointer_cast<RecordingMenuController>(world->manager->menuController());
        player = std::static_pointer_cast<RecordingPlayer>(world->manager->player());
    }
    void TearDown() override
    {
        // These references are dropped before the world, so they do not keep its menus and player
        // alive beyond it.
        menus.reset();
        player.reset();
        MagicFixture::TearDown();
    }

    // Dereferences the optional world, so a world must have been started.
    MagicManager& playerMagics() { return *world->manager->magicManager(); }

    using Builder = TestSupport::MagicListBuilder;
    static std::shared_ptr<Magic> definition(std::string_view file, std::string_view name = {},
                                             std::initializer_list<std::int32_t> levelupExp = {})
    {
        return Builder::definition(file, name, levelupExp);
    }

    std::shared_ptr<RecordingMenuController> menus;
    std::shared_ptr<RecordingPlayer> player;
};

}  // namespace MagicTest
