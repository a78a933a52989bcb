// The action records' sprites in a live world: loaded through the NPC
// manager's cache, shared between characters, reloaded after the cache was
// emptied, and never read from outside the pack's plain paths.
#include "CharacterSpriteSet.h"
#include "NpcResWriter.h"
#include "SampleNpcRes.h"
#include "SampleSprites.h"
#include "SaveFolderFixture.h"
#include "WorldFixture.h"

#include "actors/NPCManager.h"
#include "actors/actions/NPCActionKind.h"
#include "engine/sprites/IMPFrameLookup.h"
#include "npc/core/NPC.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace Index = ActionResourceIndex;
using TestSupport::characterShadeName;
using TestSupport::characterSpriteName;
using TestSupport::npcResAction;
using TestSupport::npcResText;

// The records an npcres file fills.
constexpr std::size_t kFileRecords[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15, 16, 17};

// The pack holds a full sprite set for one look, "hero", and the npcres file that names it. Tests
// add their own files before the names are first asked for, since the manager remembers what it
// has read.
class ActionSpritesTest : public TestSupport::SaveFolderFixture {
protected:
    void SetUp() override
    {
        SaveFolderFixture::SetUp();
        TestSupport::writeCharacterSpriteSet(
            [this](const std::string& path, std::string_view bytes) { writePack(path, bytes); }, "hero");
        writePack("ini/npcres/hero.ini", TestSupport::characterNpcResText("hero"));
    }
    void TearDown() override
    {
        // The world goes first, while what the base fixture set up still exists.
        world.reset();
        SaveFolderFixture::TearDown();
    }

    std::shared_ptr<NPC> heroInWorld(TileCoord tile = {4, 4})
    {
        // Created on the first call and shared by later ones, so two heroes use one NPC manager
        // and one cache. A test that needs a special world creates it before calling this.
        if (!world)
            world.emplace();
        auto npc = world->addNpc(tile);
        // The look is set after the character joins the world, because sprites are loaded through
        // the world's NPC manager.
        npc->setNpcIni("hero.ini");
        return npc;
    }

    // Optional so that a test can choose when the world starts and TearDown can end it early.
    std::optional<TestSupport::GameWorld> world;
};

TEST_F(ActionSpritesTest, EveryRecordOfTheFileGetsItsSpriteAndShadow)
{
    const auto npc = heroInWorld();
    for (const std::size_t index : kFileRecords) {
        const NPCActionResource& record = npc->actionResources[index];
        ASSERT_TRUE(record.image && record.shadow) << index;
        EXPECT_EQ(IMP::getAnimationLength(record.image), TestSupport::characterSpriteLength(index)) << index;
        EXPECT_EQ(record.image->directions, TestSupport::kCharacterSpriteDirections);
    }
    // The npcres file has no entry for the special action; its record is filled by
    // setSpecialActionFile.
    EXPECT_FALSE(npc->actionResources[Index::Special].image);
    // Going from an action kind to a length passes through the record index, so these lines also
    // check that each kind finds its own record.
    EXPECT_EQ(npc->actionDuration(NPCActionKind::Attack1), TestSupport::characterSpriteLength(Index::Attack1));
    EXPECT_EQ(npc->actionDuration(NPCActionKind::Sit), TestSupport::characterSpriteLength(Index::Sit));
    EXPECT_EQ(npc->actionDuration(NPCActionKind::Death), TestSupport::characterSpriteLength(Index::Death));
}

// Compares the pointers themselves: equal sprites loaded twice would fail.
TEST_F(ActionSpritesTest, CharactersOfOneLookShareEachImage)
{
    const auto first = heroInWorld({4, 4});
    const auto second = heroInWorld({8, 8});
    for (const std::size_t index : kFileRecords) {
        EXPECT_EQ(first->actionResources[index].image, second->actionResources[index].image) << index;
        EXPECT_EQ(first->actionResources[index].shadow, second->actionResources[index].shadow) << index;
    }
}

// Records set by a script are not described by the npcres file, so reloading all sprites leaves
// them as the script set them.
TEST_F(ActionSpritesTest, AReloadAfterAnEmptiedCacheSkipsTheScriptRecords)
{
    const auto npc = heroInWorld();
    npc->setSpecialActionFile(characterSpriteName("hero", "special"));
    npc->setActionFile(characterSpriteName("hero", "specialattack"), NPCActionKind::SpecialAttack);
    // A copy of the whole set, kept to compare the image pointers before and after the reload.
    const NPCActionResourceSet before = npc->actionResources;
    ASSERT_TRUE(before[Index::Special].image && before[Index::SpecialAttack].image);

    // Without this the reload would get the same images back from the cache, and the pointers
    // could not differ.
    world->npcs->clearImageCache();
    npc->loadAllActionSprites();
    for (const std::size_t index : kFileRecords) {
        const NPCActionResource& record = npc->actionResources[index];
        ASSERT_TRUE(record.image && record.shadow) << index;
        EXPECT_NE(record.image, before[index].image) << "reloaded: " << index;
        EXPECT_NE(record.shadow, before[index].shadow) << index;
    }
    EXPECT_EQ(npc->actionResources[Index::Special].image, before[Index::Special].image);
    EXPECT_EQ(npc->actionResources[Index::SpecialAttack].image, before[Index::SpecialAttack].image);
}

// The NPC manager reads each npcres file once: a character given a look
// later gets the records a fresh read gives, until the cache is emptied.
TEST_F(ActionSpritesTest, TheManagerKeepsEachResourceFileItRead)
{
    // The stand record borrows the hero's walk sprite, so it names a file that exists and its
    // image can be checked later.
    writePack("ini/npcres/plain.ini", npcResText({npcResAction("stand", characterSpriteName("hero", "walk")),
                                                  npcResAction("FightWalk", "", "", "step.wav")}));
    auto alone = std::make_shared<NPC>();  // no world yet: the file is read afresh
    alone->setNpcIni("plain.ini");
    // This character makes the manager read plain.ini and look for missing.ini before either file
    // is written below.
    const auto first = heroInWorld();
    first->setNpcIni("plain.ini");
    first->setNpcIni("missing.ini");
    // From here the pack and the manager disagree. The second character has to see what was read
    // first, not "changed.asf" or "late.asf".
    writePack("ini/npcres/plain.ini", npcResText({npcResAction("stand", "changed.asf")}));
    writePack("ini/npcres/missing.ini", npcResText({npcResAction("stand", "late.asf")}));

    const auto second = heroInWorld({8, 8});
    second->setNpcIni("plain.ini");
    // The character without a world read the file on its own, so equal names in every record show
    // that the kept copy lost nothing.
    for (std::size_t index = 0; index < second->actionResources.size(); ++index) {
        const NPCActionResource& record = second->actionResources[index];
        EXPECT_EQ(record.imageFile, alone->actionResources[index].imageFile) << index;
        EXPECT_EQ(record.shadeFile, alone->actionResources[index].shadeFile) << index;
        EXPECT_EQ(record.soundFile, alone->actionResources[index].soundFile) << index;
    }
    EXPECT_TRUE(second->actionResources[Index::Stand].image);
    EXPECT_EQ(second->actionResources[Index::FightWalk].soundFile, "step.wav");
    second->setNpcIni("missing.ini");
    EXPECT_EQ(second->actionResources[Index::Stand].imageFile, "") << "a miss is remembered too";

    // Emptying the image cache also forgets the npcres files, both those read and those not found,
    // so the new texts now come through.
    world->npcs->clearImageCache();
    second->setNpcIni("plain.ini");
    EXPECT_EQ(second->actionResources[Index::Stand].imageFile, "changed.asf");
    second->setNpcIni("missing.ini");
    EXPECT_EQ(second->actionResources[Index::Stand].imageFile, "late.asf");
}

TEST_F(ActionSpritesTest, WithoutTheNpcManagerTheImagesAreReleased)
{
    // The factory returns a null manager, giving a world that runs without one.
    world.emplace(40, 80, [](GameManager::ChildFactories& factories) {
        factories.npcManager = [] { return std::shared_ptr<NPCManager>(); };
    });
    auto npc = std::make_shared<NPC>();
    npc->setNpcIni("hero.ini");
    // The names still arrive, because reading the npcres file does not depend on the manager; the
    // sprites do.
    EXPECT_EQ(npc->actionResources[Index::Walk].imageFile, characterSpriteName("hero", "walk"));
    for (const NPCActionResource& record : npc->actionResources)
        EXPECT_FALSE(record.image || record.shadow);
}

// The folder in the given name does not exist in the pack. The shade is reduced to a bare name and
// found among the character sprites, and the sound from hero.ini stays.
TEST_F(ActionSpritesTest, ScriptSetSpritesComeFromTheCharacterFolders)
{
    const auto npc = heroInWorld();
    npc->setActionFile("asf\\elsewhere\\" + characterSpriteName("hero", "jump"), NPCActionKind::Walk);
    const NPCActionResource& walk = npc->actionResources[Index::Walk];
    EXPECT_EQ(walk.shadeFile, characterShadeName("hero", "jump"));
    EXPECT_TRUE(walk.shadow) << "the shadow by bare name";
    EXPECT_EQ(npc->actionResources[Index::Walk].soundFile, "hero-walk.wav");
}

TEST_F(ActionSpritesTest, ASpecialNameWithAFolderIsAnExactPath)
{
    // The two die.asf files differ in frame count, 3 x 50 = 150 ms against 5 x 50 = 250 ms, so the
    // animation length tells which one was loaded.
    writePack("asf/special/die.asf", TestSupport::characterAsfText(1, 3, 50));
    writePack("asf/special/die.shd", TestSupport::characterShdText(1, 3, 50));
    writePack("asf/character/die.asf", TestSupport::characterAsfText(1, 5, 50));
    const auto npc = heroInWorld();

    npc->setSpecialActionFile("asf\\special\\die.asf");
    // A reference into the character's record, so it also shows the result of the second call
    // below.
    const NPCActionResource& special = npc->actionResources[Index::Special];
    ASSERT_TRUE(special.image && special.shadow);
    EXPECT_EQ(IMP::getAnimationLength(special.image), 150u);

    npc->setSpecialActionFile("die.asf");
    ASSERT_TRUE(special.image) << "a bare name from the character folders";
    EXPECT_EQ(IMP::getAnimationLength(special.image), 250u);
    // There is a die.shd in the special folder but none in the character folder. The shadow of the
    // first call must not stay behind with the new image.
    EXPECT_FALSE(special.shadow);
}

// Names that climb out of a folder or start at a root are refused before any lookup. The special
// action follows the same rule as the npcres file.
TEST_F(ActionSpritesTest, NamesOutsideThePlainPackPathsReadNothing)
{
    // These files lie where a plain joining of the names would end up: "..\..\x.asf" from
    // asf/character reaches the pack's root, and "/etc/x.asf" put behind that folder reaches the
    // second file. Without them the test would pass merely because nothing is there.
    writePack("x.asf", TestSupport::characterAsfText(1, 2, 50));
    writePack("asf/character/etc/x.asf", TestSupport::characterAsfText(1, 2, 50));
    writePack("ini/npcres/bad.ini", npcResText({npcResAction("stand", "..\\..\\x.asf", "/etc/x.asf"),
                                                npcResAction("walk", "/etc/x.asf")}));
    world.emplace();
    auto npc = world->addNpc({4, 4});
    npc->setNpcIni("bad.ini");
    EXPECT_FALSE(npc->actionResources[Index::Stand].image || npc->actionResources[Index::Stand].shadow);
    EXPECT_FALSE(npc->actionResources[Index::Walk].image);
    // The last name would resolve to the existing x.asf inside the pack, so it is the ".." itself
    // that is refused, not just a path that leaves the pack.
    for (const std::string name : {"..\\..\\x.asf", "/etc/x.asf", "\\x.asf", "asf/../x.asf"}) {
        npc->setSpecialActionFile(name);
        EXPECT_FALSE(npc->actionResources[Index::Special].image) << name;
    }
}

TEST_F(ActionSpritesTest, TheSamplePackLooksLoad)
{
    // The bytes are passed with their length, so zero bytes inside a sprite do not cut it short.
    for (const SampleGen::SampleFile& file : SampleGen::sampleSprites())
        writePack(file.path, {reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()});
    for (const SampleGen::SampleTextFile& file : SampleGen::sampleNpcResFiles())
        writePack(file.path, file.text);
    world.emplace();
    auto npc = world->addNpc({4, 4});
    npc->setNpcIni("sample.ini");
    for (const std::size_t index : kFileRecords)
        EXPECT_TRUE(npc->actionResources[index].image) << index;
    EXPECT_TRUE(npc->actionResources[Index::Jump].shadow);
    // The duration counts the frames of one direction, 4 x 100 = 400 ms, and not all 32 frames of
    // the sprite.
    EXPECT_EQ(npc->actionDuration(NPCActionKind::Walk), 400u) << "8 directions of 4 frames, 100 ms each";
}

}  // namespace
