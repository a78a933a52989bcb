#pragma once

// The Lua test world for the character attribute edits and AddNpcProperty:
// a temporary pack with a magic ("wave.ini", MoveKind 4), a character
// resource file ("edited.ini") and a level table ("npc-levels.ini");
// characters that record their stand requests in one shared order; and the
// real player, counting the refreshes of its effective values and vitals.

#include "ScriptPackFixture.h"

#include "actors/NPCManager.h"
#include "game/GameManager.h"
#include "magic/manager/MagicManager.h"
#include "npc/core/NPC.h"
#include "platform/ini/INIReader.h"
#include "player/core/Player.h"
#include "script/queries/NpcAttributeEdit.h"
#include "script/queries/StateQueries.h"
#include "world/global/Global.h"
#include "world/state/VariableList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace NpcAttributeEditTest {

// The tags of the characters that asked to stand, in order.
using StandLog = std::vector<std::string>;

class StandRecordingNpc : public NPC {
public:
    void stand() override
    {
        if (log)
            log->push_back(tag);
        ++stands;
        NPC::stand();
    }
    std::string tag;
    StandLog* log = nullptr;
    int stands = 0;
};

class RefreshCountingPlayer : public Player {
public:
    void updateEffectiveAttributes() override
    {
        ++refreshes;
        Player::updateEffectiveAttributes();
    }
    void clampVitals() override
    {
        ++clamps;
        Player::clampVitals();
    }
    void stand() override
    {
        if (log)
            log->push_back("player");
        Player::stand();
    }
    int refreshes = 0;
    int clamps = 0;
    StandLog* log = nullptr;
};

class NpcAttributeEditWorldTest : public ScriptTest::ScriptPackTest {
protected:
    TestSupport::ScriptWorld::Options worldOptions() const override
    {
        TestSupport::ScriptWorld::Options options = ScriptTest::ScriptPackTest::worldOptions();
        options.adjust = [base = options.adjust](GameManager::ChildFactories& factories) {
            if (base)
                base(factories);
            factories.player = [] { return std::make_shared<RefreshCountingPlayer>(); };
        };
        return options;
    }

    void SetUp() override
    {
        ScriptTest::ScriptPackTest::SetUp();
        writePackFile("ini/magic/wave.ini", "[Init]\r\nName=Wave\r\nMoveKind=4\r\n");
        writePackFile("ini/npcres/edited.ini", "[Stand]\r\nImage=edited-stand.asf\r\n\r\n[Walk]\r\nImage=edited-walk.asf\r\n");
        writePackFile("ini/level/npc-levels.ini",
                      "[Head]\r\nLevels=2\r\n[Level1]\r\nLifeMax=120\r\nAttack=11\r\n"
                      "[Level2]\r\nLifeMax=240\r\nAttack=22\r\n");
        RefreshCountingPlayer& hero = player();
        hero.Name = "Hero";
        hero.log = &standLog;
        hero.tileX = 30;
        hero.tileY = 30;
        hero.LifeMax = 100;
        hero.ThewMax = 100;
        hero.ManaMax = 100;
        hero.updateEffectiveAttributes();
        hero.Life = 100;
        hero.Thew = 100;
        hero.Mana = 100;
        hero.refreshes = 0;
        hero.clamps = 0;
    }

    RefreshCountingPlayer& player() { return static_cast<RefreshCountingPlayer&>(*world->game().player()); }
    std::shared_ptr<NPC> playerPointer() { return world->game().player(); }
    MagicManager& magics() { return *world->game().magicManager(); }
    VariableList& variables() { return *world->game().variableList(); }

    // A listed fighter with pools of 80 out of 100, standing on (10, 10).
    std::shared_ptr<StandRecordingNpc> addCharacter(const std::string& name, const std::string& tag = {})
    {
        auto character = std::make_shared<StandRecordingNpc>();
        character->Name = name;
        character->name = "npc-" + name;
        character->tag = tag.empty() ? name : tag;
        character->log = &standLog;
        character->Kind = 1;
        character->Relation = 1;
        character->tileX = 10;
        character->tileY = 10;
        character->LifeMax = 100;
        character->Life = 80;
        character->ThewMax = 100;
        character->Thew = 80;
        character->ManaMax = 100;
        character->Mana = 80;
        world->game().npcManager()->addNpc(character, false);
        // Joining the list stands it; only the edits' requests count.
        character->stands = 0;
        standLog.clear();
        return character;
    }

    bool edit(const std::shared_ptr<NPC>& character, const std::string& key, const std::string& value)
    {
        return StateQueries::applyNpcAttribute(&world->game(), character, key, value);
    }

    // Runs the chunk, which must succeed and log nothing.
    void runQuietly(const std::string& chunk)
    {
        const TestSupport::ScriptRun outcome = world->run(chunk);
        EXPECT_EQ(outcome.status, 0) << chunk << "\n" << outcome.log;
        EXPECT_EQ(outcome.log, "") << chunk;
    }

    // The character's attribute section as a save would write it.
    static std::string savedSection(NPC& character)
    {
        INIReader out;
        character.saveToIni(out, "Init");
        return out.toText();
    }

    StandLog standLog;
};

}  // namespace NpcAttributeEditTest
