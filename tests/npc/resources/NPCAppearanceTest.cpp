// The temporary look of appearance magics, the special action in its two
// modes and the body object a dead character leaves.
#include "CharacterSpriteSet.h"
#include "NpcResWriter.h"
#include "NpcStandIns.h"
#include "SaveFolderFixture.h"
#include "TestActionState.h"
#include "WorldFixture.h"

#include "actors/objects/Object.h"
#include "actors/ObjectManager.h"
#include "actors/actions/NPCActionKind.h"
#include "magic/definition/Magic.h"
#include "npc/core/NPC.h"
#include "world/global/Global.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using TestSupport::npcResAction;
using TestSupport::npcResText;
namespace Index = ActionResourceIndex;

// Only the look's file name is set, so whatever changes after applyMagicNpcIni comes from NpcIni
// alone. An empty name is a valid argument and gives a magic without a look.
Magic magicWithLook(const std::string& npcIni)
{
    Magic magic;
    magic.NpcIni = npcIni;
    return magic;
}

// A walk that any request may end.
void startWalking(NPC& npc)
{
    npc.actionController->installAction(std::make_shared<TestSupport::TestActionState>(&npc, NPCActionKind::Walk),
                                        false);
}

// The three look files differ only in their image names, so the stand image is enough to tell
// which look is on. The character has no world here, so it gets names and no sprites.
class AppearanceMagicTest : public TestSupport::SaveFolderFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes before the first writePack, and the files before setNpcIni, which
        // fills the records during the call.
        SaveFolderFixture::SetUp();
        // For "own" this writes ini/npcres/own.ini with own.asf for standing and own-walk.asf for
        // walking.
        for (const char* look : {"own", "first", "second"})
            writePack(std::string("ini/npcres/") + look + ".ini",
                      npcResText({npcResAction("stand", std::string(look) + ".asf"),
                                  npcResAction("walk", std::string(look) + "-walk.asf")}));
        npc->setNpcIni("own.ini");
    }

    std::string standFile() const { return npc->actionResources[Index::Stand].imageFile; }

    std::shared_ptr<NPC> npc = std::make_shared<NPC>();
};

// The second look goes on over the first with no restore between. The saved records must still
// hold the own look then; if the second call saved the current records again, the restore would
// bring back first.asf.
TEST_F(AppearanceMagicTest, TwoMagicsAndOneRestoreGiveTheOwnLook)
{
    npc->applyMagicNpcIni(magicWithLook("first.ini"));
    EXPECT_EQ(standFile(), "first.asf");
    EXPECT_EQ(npc->replacementNpcIni, "first.ini");
    npc->applyMagicNpcIni(magicWithLook("second.ini"));
    EXPECT_EQ(standFile(), "second.asf");
    EXPECT_EQ(npc->replacementNpcIni, "second.ini");

    // One call undoes both looks. The walk record is checked as well, to show that the whole set
    // comes back and not just the stand record.
    npc->restoreAppearance(true);
    EXPECT_EQ(standFile(), "own.asf");
    EXPECT_EQ(npc->actionResources[Index::Walk].imageFile, "own-walk.asf");
    EXPECT_FALSE(npc->actionResourcesReplaced);
    EXPECT_TRUE(npc->replacementNpcIni.empty());
    EXPECT_TRUE(npc->savedActionResources[Index::Stand].imageFile.empty());
}

TEST_F(AppearanceMagicTest, AMagicLookMakesTheCharacterStand)
{
    // Without a running walk the Stand check could pass even if the look switched no action.
    startWalking(*npc);
    npc->applyMagicNpcIni(magicWithLook("first.ini"));
    EXPECT_EQ(npc->actionController->currentKind(), NPCActionKind::Stand);
}

// A magic that names no look and one whose file doesn't exist must both act as a restore, and must
// not leave the first look on.
TEST_F(AppearanceMagicTest, AnEmptyOrUnusableLookRestoresWithAStand)
{
    for (const std::string name : {"", "missing.ini"}) {
        // Each round puts the look and the walk back, because the round before ended with the own
        // look and a stand. Without this the second name would have nothing to undo.
        npc->applyMagicNpcIni(magicWithLook("first.ini"));
        startWalking(*npc);
        npc->applyMagicNpcIni(magicWithLook(name));
        EXPECT_EQ(standFile(), "own.asf") << name;
        EXPECT_FALSE(npc->actionResourcesReplaced) << name;
        EXPECT_TRUE(npc->replacementNpcIni.empty()) << name;
        EXPECT_EQ(npc->actionController->currentKind(), NPCActionKind::Stand) << name;
    }
}

TEST_F(AppearanceMagicTest, RestoringWithoutAMagicLookLeavesTheActionRunning)
{
    startWalking(*npc);
    // Read after the walk is installed, so that the installation doesn't count. The counter also
    // catches a walk replaced by another walk, which the kind alone would not show.
    const std::uint64_t switches = npc->actionController->changeCounter();
    npc->restoreAppearance(true);
    EXPECT_EQ(npc->actionController->currentKind(), NPCActionKind::Walk);
    EXPECT_EQ(npc->actionController->changeCounter(), switches);
    EXPECT_EQ(standFile(), "own.asf");
}

// ---- Special action ----

class SpecialActionTest : public TestSupport::SaveFolderFixture {
protected:
    void SetUp() override
    {
        SaveFolderFixture::SetUp();
        // The lambda passes on the fixture's own writePack, so the "hero" sprites land where
        // playSpecialAction will look for them.
        TestSupport::writeCharacterSpriteSet(
            [this](const std::string& path, std::string_view bytes) { writePack(path, bytes); }, "hero");
        // The optional lets the world be built here, after the sprite files exist, and be taken
        // down in TearDown before the base fixture.
        world.emplace();
        npc = world->addNpc({5, 5});
        npc->direction = 3;
        // A copy stays in the fixture, so expectEarlierSpecial can compare names and sprites with
        // what was there before the call.
        earlier = {"prev.asf", "prev.shd", "prev.wav", NpcTest::sprite(3), NpcTest::sprite(3)};
        npc->actionResources[Index::Special] = earlier;
    }
    void TearDown() override
    {
        // The reverse order of SetUp: the character goes before its world, and the world before
        // the base fixture is torn down.
        npc.reset();
        world.reset();
        SaveFolderFixture::TearDown();
    }

    void expectEarlierSpecial() const
    {
        const NPCActionResource& special = npc->actionResources[Index::Special];
        EXPECT_EQ(special.imageFile, "prev.asf");
        EXPECT_EQ(special.shadeFile, "prev.shd");
        EXPECT_EQ(special.soundFile, "prev.wav");
        EXPECT_EQ(special.image, earlier.image);
        EXPECT_EQ(special.shadow, earlier.shadow);
    }

    std::optional<TestSupport::GameWorld> world;
    std::shared_ptr<NPC> npc;
    NPCActionResource earlier;
    const std::string file = TestSupport::characterSpriteName("hero", "special");
};

// The names are an absent file, an empty one, a path that climbs out of its folder and an absolute
// path. The record is set only once, in SetUp, so a single call that touched it would fail its own
// round and the later ones.
TEST_F(SpecialActionTest, WithoutAnAnimationTheEarlierSpecialStays)
{
    for (const std::string name : {"missing.asf", "", "..\\..\\x.asf", "/etc/x.asf"}) {
        EXPECT_FALSE(npc->playSpecialAction(name)) << name;
        expectEarlierSpecial();
        EXPECT_EQ(npc->actionController->currentKind(), NPCActionKind::Stand);
    }
}

TEST_F(SpecialActionTest, ReplaceModeSwitchesToTheSpecialAction)
{
    // Both flags are set as an overlay under way would leave them, so that the switch to the real
    // action can be seen to clear them.
    npc->overlayActive = true;
    npc->overlayInterrupted = true;
    EXPECT_TRUE(npc->playSpecialAction(file));
    EXPECT_EQ(npc->actionController->currentKind(), NPCActionKind::Special);
    EXPECT_EQ(npc->actionResources[Index::Special].imageFile, file);
    ASSERT_TRUE(npc->actionResources[Index::Special].image);
    EXPECT_FALSE(npc->overlayActive || npc->overlayInterrupted);
}

TEST_F(SpecialActionTest, ReplaceModeAnswersWhetherTheSpecialActionRuns)
{
    // A Special state that reports another kind, as one that ended at once would.
    TestSupport::ScopedActionFactory factory([](NPC& owner, std::int32_t kind) -> std::shared_ptr<NPCActionBase> {
        if (kind != NPCActionKind::Special)
            return nullptr;
        // The state is installed for the Special request but reports Stand. The answer is
        // therefore false although the sprite loaded: it depends on the kind that runs after the
        // switch, not on the file.
        return std::make_shared<TestSupport::TestActionState>(&owner, NPCActionKind::Stand);
    });
    EXPECT_FALSE(npc->playSpecialAction(file));
    EXPECT_EQ(npc->actionResources[Index::Special].imageFile, file) << "the new file stays";
}

TEST_F(SpecialActionTest, OverlayModeKeepsTheActionAndTheSpecialRecord)
{
    // Mode 1 selects the overlay; the tests above leave the mode as the world sets it and get the
    // replacing behaviour.
    world->manager->global()->specialActionMode = 1;
    startWalking(*npc);
    const std::uint64_t switches = npc->actionController->changeCounter();
    // Leftovers of an earlier overlay: a new one has to start again from 0 and without the
    // interrupted mark.
    npc->overlayElapsed = 40;
    npc->overlayInterrupted = true;

    EXPECT_TRUE(npc->playSpecialAction(file));
    EXPECT_EQ(npc->actionController->currentKind(), NPCActionKind::Walk);
    EXPECT_EQ(npc->actionController->changeCounter(), switches);
    expectEarlierSpecial();
    EXPECT_EQ(npc->overlaySpecialResource.imageFile, file);
    EXPECT_TRUE(npc->overlaySpecialResource.image);
    EXPECT_TRUE(npc->overlayActive);
    EXPECT_FALSE(npc->overlayInterrupted);
    EXPECT_EQ(npc->overlayElapsed, 0u);
    EXPECT_EQ(npc->overlayDuration, TestSupport::characterSpriteLength(Index::Special));
    EXPECT_EQ(npc->overlaySavedDir, 3);
    // The overlay notes the action counter at its start. No switch took place, so it equals the
    // value read before the call.
    EXPECT_EQ(npc->overlayActionSerial, switches);
}

TEST(SpecialActionWithoutWorldTest, ReplacesTheAction)
{
    // Without a world the names change only, so an earlier sprite plays.
    auto npc = std::make_shared<NPC>();
    npc->actionResources[Index::Special].image = NpcTest::sprite(3);
    EXPECT_TRUE(npc->playSpecialAction("die.asf"));
    EXPECT_EQ(npc->actionController->currentKind(), NPCActionKind::Special);
    EXPECT_EQ(npc->actionResources[Index::Special].imageFile, "die.asf");
}

// ---- Body object ----

class RecordingObjectManager : public ObjectManager {
public:
    struct Call {
        std::string file;
        std::int32_t tileX, tileY, direction;
        PointF offset;
    };
    // The call is recorded before the result is returned, so it counts even when made is null.
    std::shared_ptr<Object> addObjectFromFile(const std::string& fileName, std::int32_t tileX, std::int32_t tileY,
                                              std::int32_t direction, PointF offset) override
    {
        calls.push_back({fileName, tileX, tileY, direction, offset});
        return made;
    }
    std::vector<Call> calls;
    // Every call returns this one object, so a test can read what was set on it; resetting the
    // pointer makes the manager fail.
    std::shared_ptr<Object> made = std::make_shared<Object>();
};

class BodyObjectTest : public testing::Test {
protected:
    // The initialisers run in the order of the member declarations: the world first, then the
    // manager and the character taken from it. The static cast holds because the factory above
    // made that manager.
    BodyObjectTest()
        : world(40, 80, [](GameManager::ChildFactories& factories) {
              factories.objectManager = [] { return std::make_shared<RecordingObjectManager>(); };
          }),
          objects(std::static_pointer_cast<RecordingObjectManager>(world.manager->objectManager())),
          npc(world.addNpc({6, 9}))
    {
        npc->BodyIni = "body.ini";
        npc->direction = 5;
        npc->offsetX = 4.0f;
        npc->offsetY = -2.0f;
        objects->made->MillisecondsToRemove = 77;
    }

    TestSupport::GameWorld world;
    std::shared_ptr<RecordingObjectManager> objects;
    std::shared_ptr<NPC> npc;
};

TEST_F(BodyObjectTest, TheBodyLiesWhereTheCharacterStood)
{
    npc->addBodyObject(0);
    ASSERT_EQ(objects->calls.size(), 1u);
    // The reference lasts only until the next addBodyObject, whose push_back may move the
    // elements, so all reads of it come before the second call.
    const RecordingObjectManager::Call& call = objects->calls[0];
    EXPECT_EQ(call.file, "body.ini");
    EXPECT_EQ(call.tileX, 6);
    EXPECT_EQ(call.tileY, 9);
    EXPECT_EQ(call.direction, 5);
    EXPECT_EQ(call.offset.x, 4.0f);
    EXPECT_EQ(call.offset.y, -2.0f);
    EXPECT_EQ(objects->made->MillisecondsToRemove, 77u) << "0 sets no removal time";

    // The same object comes back, so its removal time goes from the preset 77, which the 0 left
    // alone, to 5000.
    npc->addBodyObject(5000);
    EXPECT_EQ(objects->made->MillisecondsToRemove, 5000u);
}

TEST_F(BodyObjectTest, NoBodyWhenTheCharacterHasNone)
{
    npc->IsNodAddBody = true;
    npc->addBodyObject(10);
    // The flag has to be off again, or it alone would explain why the names below give no body.
    npc->IsNodAddBody = false;
    for (const std::string name : {"", "..\\..\\x.ini", "/etc/x.ini"}) {
        npc->BodyIni = name;
        npc->addBodyObject(10);
    }
    EXPECT_TRUE(objects->calls.empty());
}

TEST_F(BodyObjectTest, AnObjectThatCannotBeMadeIsNoFault)
{
    // The time of 10 would be written to the new object, so the null result has to be noticed
    // first. The one recorded call shows that the manager was asked.
    objects->made.reset();
    npc->addBodyObject(10);
    EXPECT_EQ(objects->calls.size(), 1u);
}

// The base manager returns null, which is why the body tests need a manager of their own.
TEST(ObjectManagerTest, TheBareManagerMakesNoObject)
{
    auto manager = std::make_shared<ObjectManager>();
    EXPECT_FALSE(manager->addObjectFromFile("body.ini", 1, 2, 3, {0.0f, 0.0f}));
}

}  // namespace
