// A blow of a magic read from a pack file: the keys the hit reads reach it
// through the magic loader.
#include "HitFixture.h"
#include "MagicIniWriter.h"
#include "SaveFolderFixture.h"

#include <optional>

namespace {

class HitFromPackTest : public TestSupport::SaveFolderFixture {
protected:
    void TearDown() override
    {
        world.reset();
        SaveFolderFixture::TearDown();
    }

    std::optional<TestSupport::GameWorld> world;
};

TEST_F(HitFromPackTest, AWrittenDrainMagicRestoresItsCaster)
{
    MagicTest::MagicIniText text;
    text.init("Name", "drain").init("MoveKind", "1").init("LifeFrame", "10");
    text.init("RestoreType", "1").init("RestorePercent", "50").init("RestoreProbability", "100");
    text.level(2, "Effect", "80");
    writePack("ini/magic/drain.ini", text.text());
    auto magic = std::make_shared<Magic>();
    magic->loadFromFile("drain.ini");
    ASSERT_TRUE(magic->loaded);

    world.emplace();
    auto caster = world->addNpc({12, 24}, NPCKind::Fighter);
    caster->ManaMax = 500;
    caster->Mana = 100;
    auto target = world->addNpc({10, 20}, NPCKind::Fighter);
    target->Relation = NPCRelation::Enemy;
    target->LifeMax = 1000;
    target->Life = 1000;
    auto effect = HitTest::effectOf(magic, caster, 2);
    effect->Damage = 80;
    EngineTest::ScriptedRandom draws({0, 1});  // the restore roll, then no hurt
    target->onEffectHitFollowUp(effect, 0);
    EXPECT_EQ(target->Life, 920);
    EXPECT_EQ(caster->Mana, 140);
}

}  // namespace
