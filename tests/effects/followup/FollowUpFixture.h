#pragma once

// What the follow-up magic tests share: a live world whose launch table
// records every launch, a caster whose attack and evade are set directly,
// and a flying effect whose level links the magics under test.

#include "../EffectFixture.h"
#include "MagicSpriteBuilder.h"
#include "RecordingLaunchers.h"
#include "RecordingNpc.h"

#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "magic/definition/Magic.h"
#include "magic/dispatch/MagicDispatchContext.h"

#include <functional>
#include <memory>
#include <string>

namespace FollowUpTest {

// A caster whose evade is set directly too.
class FollowUpCaster : public TestSupport::RecordingNpc {
public:
    std::int32_t evade() override { return evadeValue; }
    std::int32_t evadeValue = 0;
};

// A loaded linked magic of MoveKind `moveKind` whose level Effect is `value`.
inline std::shared_ptr<Magic> linkedMagic(const std::string& fileName, std::int32_t moveKind = 1,
                                          std::int32_t value = 0)
{
    return EffectTest::magicWithLevels(
        [=](MagicLevelData& level) {
            level.MoveKind = moveKind;
            level.LifeFrame = 10;
            level.Effect = value;
        },
        fileName);
}

// A flying magic of `moveKind` whose every level links as `link` says.
inline std::shared_ptr<Magic> flyingMagic(std::int32_t moveKind, const std::function<void(Magic&)>& link)
{
    auto magic = EffectTest::magicWithLevels([=](MagicLevelData& level) {
        level.MoveKind = moveKind;
        level.LifeFrame = 10;
        level.Speed = 8;
    });
    link(*magic);
    return magic;
}

class FollowUpWorld : public EffectTest::EffectWorldTest {
protected:
    void SetUp() override
    {
        startWorld(0);
        manager = world->manager->effectManager();
        ASSERT_NE(manager, nullptr);
        caster = std::make_shared<FollowUpCaster>();
        caster->Kind = 1;
        caster->attackValue = 30;
        caster->evadeValue = 7;
        caster->tileX = 8;
        caster->tileY = 20;
        world->npcs->add(caster);
    }

    // A flying effect of `magic` on `tile`, owned by the manager, in its
    // own launch chain, with the caster as its user.
    std::shared_ptr<Effect> place(const std::shared_ptr<Magic>& magic, TileCoord tile = {10, 20}, bool withUser = true)
    {
        auto effect = std::make_shared<Effect>();
        effect->User = withUser ? caster : nullptr;
        effect->Level = 1;
        effect->setMagic(magic, nullptr);
        effect->tileX = tile.x;
        effect->tileY = tile.y;
        effect->SrcX = tile.x;
        effect->SrcY = tile.y;
        effect->Doing = 0;
        effect->dispatchContext = makeMagicDispatchContext(magic);
        manager->addEffect(effect);
        return effect;
    }

    std::shared_ptr<EffectManager> manager;
    std::shared_ptr<FollowUpCaster> caster;
    TestSupport::RecordingLaunchers launchers;
};

}  // namespace FollowUpTest
