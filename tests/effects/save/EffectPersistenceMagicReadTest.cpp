// Magic definitions read back by the effect persistence file: one file read
// serves many effects of the same magic, yet every effect gets a definition
// of its own, and the next load reads the pack's files again.
#include "PersistenceFileFixture.h"

#include "effects/save/MagicReadScope.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace EffectSaveTest {
namespace {

class PersistenceMagicReadTest : public PersistenceFileTest {
protected:
    // Level 2 changes the lasting time, which an effect of that level
    // applies to its own definition.
    void levelledMagic(const char* keep, const char* levelTwoKeep) const
    {
        MagicTest::MagicIniText text;
        text.init("Name", "levelled");
        text.init("MoveKind", "1");
        text.init("KeepMilliseconds", keep);
        text.level(2, "KeepMilliseconds", levelTwoKeep);
        writeMagic("levelled.ini", text);
    }

    void addLevelled(std::int32_t count)
    {
        for (std::int32_t i = 0; i < count; ++i) {
            std::shared_ptr<Effect> effect = effectOf("levelled.ini", 1 + i % 2);
            effect->Doing = 1;
            manager().addEffect(effect);
        }
    }
};

TEST_F(PersistenceMagicReadTest, ManyEffectsOfOneMagicEachGetTheirOwnDefinition)
{
    levelledMagic("1500", "2500");
    addLevelled(40);
    addEffect("ice.ini");
    addRawTrail(loadedMagic("fire.ini"), world->player);
    addRawTrail(loadedMagic("fire.ini"), world->player);
    ASSERT_TRUE(manager().saveProjIni());

    ASSERT_TRUE(manager().loadProjIni());
    ASSERT_EQ(manager().effects().size(), 41u);
    for (std::size_t i = 0; i < 40; ++i) {
        const Effect& read = *manager().effects()[i];
        ASSERT_TRUE(read.magic.loaded) << i;
        EXPECT_EQ(read.magic.fileName, "levelled.ini") << i;
        EXPECT_EQ(read.Level, static_cast<std::int32_t>(1 + i % 2)) << i;
        // A level-2 effect changing a shared definition would show here on
        // the level-1 effects read after it.
        EXPECT_EQ(read.magic.KeepMilliseconds, i % 2 == 0 ? 1500 : 2500) << i;
        ASSERT_TRUE(read.dispatchContext) << i;
    }
    EXPECT_EQ(manager().effects()[40]->magic.fileName, "ice.ini");
    EXPECT_EQ(manager().effects()[40]->magic.Name, "ice.ini");

    // A change to one effect's definition stays its own.
    manager().effects()[0]->magic.Name = "changed";
    EXPECT_EQ(manager().effects()[2]->magic.Name, "levelled");
    ASSERT_EQ(manager().trails().size(), 2u);
    EXPECT_NE(manager().trails()[0].magic, manager().trails()[1].magic);
    manager().trails()[0].magic->KeepMilliseconds = 1;
    EXPECT_EQ(manager().trails()[1].magic->KeepMilliseconds, 1500);
}

TEST_F(PersistenceMagicReadTest, AMagicChangedBetweenLoadsIsReadAgain)
{
    levelledMagic("1500", "2500");
    addLevelled(4);
    ASSERT_TRUE(manager().saveProjIni());
    ASSERT_TRUE(manager().loadProjIni());
    ASSERT_EQ(manager().effects().size(), 4u);
    EXPECT_EQ(manager().effects()[0]->magic.KeepMilliseconds, 1500);

    levelledMagic("3000", "4000");
    ASSERT_TRUE(manager().loadProjIni());
    ASSERT_EQ(manager().effects().size(), 4u);
    EXPECT_EQ(manager().effects()[0]->magic.KeepMilliseconds, 3000);
    EXPECT_EQ(manager().effects()[1]->magic.KeepMilliseconds, 4000);

    // Gone from the pack: the effects of that magic are dropped.
    writePack("ini/magic/levelled.ini", "");
    ASSERT_TRUE(manager().loadProjIni());
    EXPECT_TRUE(manager().effects().empty());
}

// The shared form of a read gives what the plain one fills in, inside a
// scope and outside one, for a file that loads and for one that is missing,
// and each call a definition of its own.
TEST_F(PersistenceMagicReadTest, ASharedReadMatchesAPlainOne)
{
    levelledMagic("1500", "2500");
    for (const bool scoped : {false, true}) {
        std::optional<MagicReadScope> scope;
        if (scoped)
            scope.emplace();
        for (const char* name : {"levelled.ini", "missing.ini"}) {
            Magic plain;
            MagicReadScope::load(plain, name);
            const std::shared_ptr<Magic> shared = MagicReadScope::loadShared(name);
            const std::shared_ptr<Magic> again = MagicReadScope::loadShared(name);
            ASSERT_TRUE(shared && again) << name;
            EXPECT_NE(shared, again) << name;
            for (const Magic* read : {shared.get(), again.get()}) {
                EXPECT_EQ(read->loaded, plain.loaded) << name << " scoped " << scoped;
                EXPECT_EQ(read->fileName, plain.fileName) << name;
                EXPECT_EQ(read->rootFileName, plain.rootFileName) << name;
                EXPECT_EQ(read->Name, plain.Name) << name;
                EXPECT_EQ(read->KeepMilliseconds, plain.KeepMilliseconds) << name;
                EXPECT_EQ(read->levels[2].KeepMilliseconds, plain.levels[2].KeepMilliseconds) << name;
            }
            shared->KeepMilliseconds = 1;
            EXPECT_EQ(again->KeepMilliseconds, plain.KeepMilliseconds) << name;
        }
    }
}

}  // namespace
}  // namespace EffectSaveTest
