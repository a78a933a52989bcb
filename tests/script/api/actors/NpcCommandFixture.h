#pragma once

// The character commands through real Lua calls: the Lua test world over a
// temporary pack and save folder, a player named "Hero" and a live list
// built per test, with a message box that records what it is asked to show.

#include "LoadStepsFixture.h"

#include "menus/control/MenuController.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace NpcCommandTest {

using Names = std::vector<std::string>;

class RecordingMessages : public MenuController {
public:
    void showMessageBox(const std::string& text, std::int32_t) override { messages.push_back(text); }
    std::vector<std::string> messages;
};

class NpcCommandTest : public LoadStepsTest::LoadStepsTest {
protected:
    TestSupport::ScriptWorld::Options worldOptions() const override
    {
        TestSupport::ScriptWorld::Options options;
        options.adjust = [](GameManager::ChildFactories& factories) {
            factories.menuController = [] { return std::make_shared<RecordingMessages>(); };
        };
        return options;
    }

    void SetUp() override
    {
        LoadStepsTest::LoadStepsTest::SetUp();
        player().Name = "Hero";
        state().playerName = "Hero";
        player().placeOnTile({{10, 20}, {}, {}, false}, 1);
        player().direction = 3;
    }

    void writePack(std::string_view relative, std::string_view bytes) const
    {
        dir.writeFile("assets/pack/" + std::string(relative), bytes);
    }

    Player& player() { return *game().player(); }
    std::shared_ptr<NPC> playerCharacter() { return game().player(); }
    std::vector<std::string>& messages()
    {
        return std::static_pointer_cast<RecordingMessages>(game().menuController())->messages;
    }

    // Runs the chunk, which must succeed.
    TestSupport::ScriptRun run(const std::string& chunk)
    {
        TestSupport::ScriptRun outcome = world->run(chunk);
        EXPECT_EQ(outcome.status, 0) << chunk << "\n" << outcome.log;
        return outcome;
    }
    // Runs `body` as the character's own script (its talk script).
    void runAsNpcScript(const std::shared_ptr<NPC>& character, const std::string& body)
    {
        writePack("script/common/own.lua", body);
        game().runNpcScript(character, "own.lua", false);
    }
};

}  // namespace NpcCommandTest
