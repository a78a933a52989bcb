// Every file a save of a rich world writes, compared byte for byte with the
// files kept in the source tree: characters with and without the optional
// keys, effects that hold, carry and follow paths, a detached caster, the
// variables, the memo and the player. A faster writer must not change a
// single byte a slot holds.
//
// The files, tests/loading/save/golden/rich-save/, are written by the test
// itself when VESKARA_WRITE_GOLDEN is set (after a deliberate change to what
// a save holds, look at the new files before committing them):
//
//   VESKARA_WRITE_GOLDEN=1 build/sanitize/tests/loading/test_loading --gtest_filter='SaveCommitTest.RichWorld*'
//
// On a mismatch the written file is kept in the test's working folder under
// the name "<file>.actual".
#include "EffectSceneBuilder.h"
#include "SaveCommitFixture.h"

#include "effects/EffectManager.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "player/core/Player.h"
#include "world/state/Memo.h"
#include "world/state/VariableList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace SaveTest;

std::filesystem::path goldenFolder()
{
    return std::filesystem::path(VESKARA_LOADING_TEST_SOURCE_DIR) / "save" / "golden" / "rich-save";
}

// Characters whose sections differ in nearly every group of keys.
void addCharacters(TestSupport::GameWorld& world)
{
    for (std::int32_t i = 0; i < 12; ++i) {
        const std::shared_ptr<NPC> npc =
            world.addNamedNpc("Villager" + std::to_string(i), i % 3 == 2 ? NPCKind::Fighter : 0, i % 3,
                              {i % 8, (i * 3) % 8});
        npc->ScriptFile = i % 2 == 0 ? "talk" + std::to_string(i) + ".lua" : "";
        npc->Life = 100 + 17 * i;
        npc->LifeMax = 400;
        npc->Exp = 1000 * i;
        npc->Level = 1 + i;
        npc->TalkContent = i % 4 == 0 ? "Hello, traveller=" + std::to_string(i) : "";
        npc->FixedPos = i % 5 == 0 ? "0102030405060708" : "";
        npc->Belong = i % 4 == 1 ? 2 : 0;
        npc->hasAttackSpeed = i % 3 == 0;
        npc->AttackSpeed = 2 + i;
        npc->hasArm = i % 2 == 1;
        npc->Arm = i % 4;
        npc->hasGengu = i % 5 == 1;
        npc->Neixi = i % 6 == 5 ? 7 : 0;
        npc->poisoned = i == 4;
        npc->poisonRemaining = 2500;
        npc->PoisonByCharacterName = i == 4 ? "Villager0" : "";
        npc->frozen = i == 5;
        npc->frozenRemaining = 1250;
        npc->BodyEquip = i % 3 == 1 ? "robe" + std::to_string(i) + ".ini" : "";
        npc->MagicToUseWhenDeath = i == 7 ? "burst.ini" : "";
    }
}

// Effects of two magics, some following a path, carrying characters or
// remembering whom they hit, and one cast by a character no list keeps.
void addEffects(GameManager& manager, TestSupport::GameWorld& world)
{
    TestSupport::EffectScene scene(8, 8);
    scene.withMagic(TestSupport::generatedMagic("fire.ini", 2)).withMagic(TestSupport::linkedMagic("storm"));
    const std::shared_ptr<NPC> caster = world.addNamedNpc("Caster", NPCKind::Fighter, 2, {3, 3});
    scene.build(6, caster);
    auto detached = std::make_shared<NPC>();
    detached->Name = "Wanderer";
    detached->name = "npc-wanderer";
    detached->tileX = 6;
    detached->tileY = 1;
    scene.build(3, detached);
    const std::shared_ptr<NPC> first = world.npcs->npcs().front();
    for (std::size_t i = 0; i < scene.effects.size(); ++i) {
        const std::shared_ptr<Effect>& effect = scene.effects[i];
        if (i % 3 == 0) {
            for (std::int32_t step = 0; step < 12; ++step)
                effect->MeteorPath.push_back({{step % 8, step / 2}, {0.5f * static_cast<float>(step), -1.25f}});
        }
        if (i % 4 == 1) {
            AttachedCharacter held;
            held.character = first;
            held.TileOffsetX = 1;
            held.InitialMapX = 2;
            held.InitialOffsetY = 3.5f;
            held.HasMoved = true;
            effect->AttachedNPC.push_back(held);
            effect->LeapHitTarget.push_back(first);
        }
        manager.effectManager()->addEffect(effect);
    }
}

TEST_F(SaveCommitTest, RichWorldSavesTheFilesItAlwaysSaved)
{
    addCharacters(*world);
    addEffects(*manager, *world);
    manager->player()->Money = 98765;
    manager->player()->Level = 12;
    manager->player()->Name = "Hero";
    manager->variableList()->setInt("chapter", 3);
    manager->variableList()->setString("Gate", "open");
    manager->variableList()->setInt("z_last", -7);
    manager->memo()->add("the bridge is down");
    manager->memo()->add("ask the smith");

    bool saved = false;
    capturedLog([&] { saved = manager->saveGame(4); });
    ASSERT_TRUE(saved);
    const FolderContents written = folder("game");
    ASSERT_EQ(folder("rpg4"), written);

    if (std::getenv("VESKARA_WRITE_GOLDEN")) {
        std::filesystem::remove_all(goldenFolder());
        std::filesystem::create_directories(goldenFolder());
        for (const auto& [name, bytes] : written)
            std::ofstream(goldenFolder() / name, std::ios::binary) << bytes;
        GTEST_SKIP() << "wrote " << goldenFolder();
    }
    const FolderContents golden = contentsOf(goldenFolder());
    ASSERT_FALSE(golden.empty()) << "no pinned files at " << goldenFolder();
    for (const auto& [name, bytes] : golden) {
        const auto found = written.find(name);
        ASSERT_NE(found, written.end()) << name << " was not written";
        if (found->second != bytes)
            std::ofstream(name + ".actual", std::ios::binary) << found->second;
        EXPECT_TRUE(found->second == bytes) << name << " differs from its pinned bytes";
    }
    for (const auto& [name, bytes] : written)
        EXPECT_TRUE(golden.count(name)) << name << " is new";
}

}  // namespace
