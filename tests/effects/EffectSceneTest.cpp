// The shared scene of generated effects that the benchmark also builds.
#include "EffectFixture.h"
#include "EffectSceneBuilder.h"
#include "RecordingNpc.h"

#include "magic/dispatch/MagicDispatchContext.h"

#include <gtest/gtest.h>

namespace {

using EffectScene = EffectTest::EffectWorldTest;

TEST_F(EffectScene, EffectsOfLinkedMagicsStartOnTheirTiles)
{
    startWorld(0);
    auto caster = TestSupport::recordingNpc(2, 100);
    world->npcs->add(caster);
    std::shared_ptr<Magic> linked = TestSupport::linkedMagic("scene");
    TestSupport::EffectScene scene(40, 80);
    // The two magics are dealt out in turn: even effects get the linked one with move kind 2, odd
    // ones the shield with 13.
    scene.withMagic(linked).withMagic(TestSupport::generatedMagic("scene/shield.ini", 13)).build(45, caster);

    ASSERT_EQ(scene.effects.size(), 45u);
    for (std::size_t i = 0; i < scene.effects.size(); ++i) {
        const Effect& effect = *scene.effects[i];
        const bool shield = i % 2 == 1;
        EXPECT_EQ(effect.Level, static_cast<std::int32_t>(1 + i % 10));
        // Tiles fill row by row, 40 to a row: effect 39 stands on (39, 0) and effect 40 on (0, 1).
        // That is why 45 effects are built, enough to reach a second row.
        EXPECT_EQ(effect.tile(), (TileCoord{static_cast<std::int32_t>(i % 40), static_cast<std::int32_t>(i / 40)}));
        EXPECT_EQ(effect.Doing, 0);
        EXPECT_EQ(effect.moveKind(), shield ? 13 : 2);
        EXPECT_EQ(effect.speed, 4 + effect.Level);
        EXPECT_EQ(effect.dispatchContext, scene.context);
        // A level 3 effect lives 10 + 2 * 3 = 16 frames of 20, so 320.
        EXPECT_EQ(effect.LifeTime, static_cast<std::uint64_t>((10 + 2 * effect.Level) * 20));
        EXPECT_EQ(effect.lightLum(), 100 + effect.Level);
        EXPECT_EQ(effect.Damage2, 5 * effect.Level) << "a Kind 2 caster takes the level's Effect2";
    }
    // Equal pointers mean that the effects refer to one fly magic and one set of sprites, instead
    // of each carrying a duplicate.
    EXPECT_EQ(scene.effects[0]->magic.flyMagic, linked->flyMagic) << "copies share the linked magics";
    EXPECT_EQ(scene.effects[0]->magic.sprites.flying, linked->sprites.flying);
    EXPECT_EQ(scene.context->path, std::vector<std::string>{"scene/root.ini"});
}

}  // namespace
