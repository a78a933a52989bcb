// Committing prepared character and object lists: capacity, random picks,
// cancellation, the partners across a replacement, the main thread, and the
// partner record refresh of lists from bytes and from the pack's base save.
#include "ListFileFixture.h"
#include "ScriptedRandom.h"
#include "SpriteFixtures.h"
#include "TestActionState.h"

#include "actors/actions/NPCActionKind.h"
#include "npc/core/NPCKinds.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace ListFileTest {
namespace {

// Commits prepared lists to a live world and checks what the character and object managers hold
// afterwards. The usual path is to parse text into a prepared list, commit it, and read back
// names, recorded detach and reattach calls, refreshed records or cached images. A character list
// can be committed repeatedly, while an object list is used up by a successful commit. A refused
// or cancelled commit must leave the live lists as they were and must not run the callback that
// precedes the change. Commits have to run on the main thread.
std::string listSpriteBytes()
{
    std::vector<SpriteFixtures::SpriteFrame> list{SpriteFixtures::makeAsfFrame(4, 3, 1)};
    SpriteFixtures::AsfOptions options;
    options.directions = 1;
    const SpriteFixtures::Bytes bytes = SpriteFixtures::encodeAsf(4, 3, list, options).bytes;
    return {bytes.begin(), bytes.end()};
}

// A list of objects drawn with the sprites of the given resource files.
std::string spriteList(const std::vector<std::string>& resources)
{
    // The section name is a fixed "00" plus the index, so it has the expected three digits only up
    // to index 9; the lists here hold at most two entries.
    std::string text = "[Head]\r\nCount=" + std::to_string(resources.size()) + "\r\n";
    for (std::size_t i = 0; i < resources.size(); ++i)
        text += "[OBJ00" + std::to_string(i) + "]\r\nObjName=o" + std::to_string(i) + "\r\nObjFile=" + resources[i] +
                "\r\n";
    return text;
}

class ListCommitTest : public ListFileFixture {
protected:
    PreparedNpcList preparedNpcs(const std::string& text)
    {
        PreparedNpcList list;
        EXPECT_TRUE(NPCManager::parseNpcList(text.c_str(), "save\\game\\list.ini", false, false, list));
        return list;
    }
    PreparedObjectList preparedObjects(const std::string& text)
    {
        PreparedObjectList list;
        EXPECT_TRUE(ObjectManager::parseExactObjectList("list.ini", text, list));
        return list;
    }
    // A shouldContinue that answers false on its `stopAt`th question.
    static ObjectManager::ShouldContinue stopOnQuestion(int stopAt, int& asked)
    {
        // The count goes up before the comparison: with stopAt 5 the first four answers are true
        // and the fifth is false. Later answers would be true again, so a commit that carried on
        // after the refusal would show a higher count. `asked` is held by reference, so it must
        // outlive the callback and start at 0.
        return [stopAt, &asked] { return ++asked != stopAt; };
    }
};

TEST_F(ListCommitTest, ReplacingKeepsThePartnersInOrderWithTheirActions)
{
    listNpc("townsman", NPCKind::Plain);
    const auto first = listNpc("first partner", NPCKind::Partner);
    listNpc("guard", NPCKind::Fighter);
    const auto second = listNpc("second partner", NPCKind::Partner);
    // The pointer is kept so that identity can be checked later: the partner must come through the
    // replacement with this very action.
    auto action = std::make_shared<TestSupport::TestActionState>(second.get(), NPCActionKind::Sit);
    second->actionController->installAction(action, false);

    bool before = false;
    const PreparedNpcList list = preparedNpcs(listText("NPC", "2", {0, 1}));
    ASSERT_TRUE(npcs->commitPreparedNpcList(list, true, [&] { before = true; }, {}, false));
    EXPECT_TRUE(before);
    EXPECT_EQ(npcNames(), (std::vector<std::string>{"npc0", "npc1", "first partner", "second partner"}));
    EXPECT_EQ(npcs->calls, (std::vector<std::string>{"detach", "reattach"}));
    EXPECT_EQ(second->actionController->current(), action);
    EXPECT_TRUE(npcs->refreshed.empty()) << "a list from the save folder";

    // An empty list leaves only the partners; the list stays usable.
    const PreparedNpcList empty = preparedNpcs(listText("NPC", "0", {0, 1}));
    ASSERT_TRUE(npcs->commitPreparedNpcList(empty, true, {}, {}, false));
    EXPECT_EQ(npcNames(), (std::vector<std::string>{"first partner", "second partner"}));
    // The same prepared list is committed a second time, now adding: 2 partners + 2 new characters
    // = 4. Unlike an object list, it is not used up.
    ASSERT_TRUE(npcs->commitPreparedNpcList(list, false, {}, {}, false));
    EXPECT_EQ(npcs->npcs().size(), 4u);
    EXPECT_EQ(first->Kind, NPCKind::Partner);
}

TEST_F(ListCommitTest, CapacityCountsThePartnersWhenReplacingAndEveryoneWhenAdding)
{
    for (int i = 0; i < 3; ++i)
        listNpc("partner" + std::to_string(i), NPCKind::Partner, {i, 0});
    for (int i = 3; i < 4000; ++i)
        listNpc("n" + std::to_string(i), NPCKind::Plain, {i % 40, i / 40 % 80});

    // Replacing drops the 3997 plain characters but keeps the 3 partners, so 3 + 4094 = 4097 is
    // one above the limit of 4096.
    const PreparedNpcList tooMany = preparedNpcs(listText("NPC", "4094", indicesUpTo(4094)));
    bool before = false;
    const std::string log = capturedLog(
        [&] { EXPECT_FALSE(npcs->commitPreparedNpcList(tooMany, true, [&] { before = true; }, {}, false)); });
    EXPECT_NE(log.find("NPCManager: NPC list exceeds runtime capacity in save\\game\\list.ini"), std::string::npos)
        << log;
    EXPECT_FALSE(before);
    EXPECT_EQ(npcs->npcs().size(), 4000u);
    // The capacity check comes before the partners are detached, so a refusal leaves nothing to
    // put back.
    EXPECT_TRUE(npcs->calls.empty());

    // Adding counts all 4000: 97 more fit, 98 do not.
    const PreparedNpcList fits = preparedNpcs(listText("NPC", "96", indicesUpTo(96)));
    const PreparedNpcList over = preparedNpcs(listText("NPC", "97", indicesUpTo(97)));
    // Tried first, while the live list still holds 4000: 4000 + 97 = 4097 is refused, whereas 4000
    // + 96 = 4096 just fits. In the reverse order the refused list would be measured against a
    // full world.
    capturedLog([&] { EXPECT_FALSE(npcs->commitPreparedNpcList(over, false, {}, {}, false)); });
    ASSERT_TRUE(npcs->commitPreparedNpcList(fits, false, {}, {}, false));
    EXPECT_EQ(npcs->npcs().size(), 4096u);

    // The list is already full, yet 4093 new characters + 3 partners = 4096 is accepted, which
    // shows that the characters about to be dropped are not counted.
    const PreparedNpcList full = preparedNpcs(listText("NPC", "4093", indicesUpTo(4093)));
    ASSERT_TRUE(npcs->commitPreparedNpcList(full, true, {}, {}, false));
    ASSERT_EQ(npcs->npcs().size(), 4096u);
    EXPECT_EQ(npcs->npcs().front()->Name, "npc0");
    EXPECT_EQ(npcs->npcs()[4093]->Name, "partner0");
}

TEST_F(ListCommitTest, APickAddsTheCharacterOfTheDrawnSection)
{
    listNpc("townsman", NPCKind::Plain);
    // The drawn 2 is an index counted from 0 into the four sections, so NPC002 is chosen.
    EngineTest::ScriptedRandom random({2});
    const PreparedNpcList list = preparedNpcs(listText("NPC", "4", indicesUpTo(4)));
    bool before = false;
    ASSERT_TRUE(npcs->commitPreparedNpcList(list, false, [&] { before = true; }, {}, true));
    EXPECT_EQ(npcNames(), (std::vector<std::string>{"townsman", "npc2"}));
    EXPECT_TRUE(before);

    before = false;
    const PreparedNpcList empty = preparedNpcs(listText("NPC", "0", {}));
    // An empty list has no section to draw. The commit still succeeds, but the callback does not
    // run and both characters remain.
    ASSERT_TRUE(npcs->commitPreparedNpcList(empty, false, [&] { before = true; }, {}, true));
    EXPECT_EQ(npcs->npcs().size(), 2u);
    EXPECT_FALSE(before) << "nothing built, nothing replaced";
}

TEST_F(ListCommitTest, CancellingLeavesTheWorldAsItWasAndNeverCallsBeforeReplace)
{
    listNpc("townsman", NPCKind::Plain);
    const auto box = objects->addObjectFromFile("", 0, 0, 0, {});
    EXPECT_EQ(box, nullptr);
    PreparedObjectList firstObjects = preparedObjects(listText("OBJ", "2", {0, 1}));
    ASSERT_TRUE(objects->commitPreparedObjectList(firstObjects, {}, {}));

    const PreparedNpcList npcList = preparedNpcs(listText("NPC", "6", indicesUpTo(6)));
    // Six characters: questions 1 to 6 before each, the 7th before the change.
    for (int stopAt : {5, 7}) {
        int asked = 0;
        bool before = false;
        // Stop 5 breaks off with four characters built; stop 7 comes when all six are built and
        // only the change itself is left.
        EXPECT_FALSE(npcs->commitPreparedNpcList(npcList, true, [&] { before = true; }, stopOnQuestion(stopAt, asked),
                                                 false));
        EXPECT_EQ(asked, stopAt);
        EXPECT_FALSE(before);
        EXPECT_EQ(npcNames(), (std::vector<std::string>{"townsman"}));
        EXPECT_TRUE(npcs->calls.empty());

        PreparedObjectList objectList = preparedObjects(listText("OBJ", "6", indicesUpTo(6)));
        asked = 0;
        EXPECT_FALSE(objects->commitPreparedObjectList(objectList, [&] { before = true; },
                                                       stopOnQuestion(stopAt, asked)));
        EXPECT_EQ(asked, stopAt);
        EXPECT_FALSE(before);
        EXPECT_EQ(objectNames(), (std::vector<std::string>{"obj0", "obj1"}));
    }
}

// After a successful commit the prepared list is invalid and reports 0 sections, so committing it
// again fails and the live objects stay.
TEST_F(ListCommitTest, AnObjectListIsConsumedByItsCommitAndRegistersItsObjects)
{
    PreparedObjectList list = preparedObjects(listText("OBJ", "2", {0, 1}));
    ASSERT_TRUE(objects->commitPreparedObjectList(list, {}, {}));
    EXPECT_FALSE(list.isValid());
    EXPECT_EQ(list.sectionCount(), 0);
    EXPECT_FALSE(objects->commitPreparedObjectList(list, {}, {}));
    EXPECT_EQ(objectNames(), (std::vector<std::string>{"obj0", "obj1"}));
    for (const auto& object : objects->objects())
        EXPECT_EQ(object->parent, objects.get());
    // obj1 has MapX = 1 % 40 = 1 and MapY = 1 / 40 % 80 = 0, so it is the one counted at this
    // tile.
    EXPECT_EQ(world->index().countObjectsAt({1, 0}), 1);

    // A new list replaces the old one, which leaves the index.
    PreparedObjectList next = preparedObjects(listText("OBJ", "1", {0}));
    ASSERT_TRUE(objects->commitPreparedObjectList(next, {}, {}));
    EXPECT_EQ(objectNames(), (std::vector<std::string>{"obj0"}));
    EXPECT_EQ(world->index().countObjectsAt({1, 0}), 0);

    // Count 0 empties the live list.
    PreparedObjectList empty = preparedObjects(listText("OBJ", "0", {0}));
    ASSERT_TRUE(objects->commitPreparedObjectList(empty, {}, {}));
    EXPECT_TRUE(objects->objects().empty());
}

TEST_F(ListCommitTest, CommitsOffTheMainThreadAreRefusedWithNothingChanged)
{
    listNpc("townsman", NPCKind::Plain);
    const PreparedNpcList npcList = preparedNpcs(listText("NPC", "1", {0}));
    PreparedObjectList objectList = preparedObjects(listText("OBJ", "1", {0}));
    // Both flags start as true, so a false afterwards can only come from the commits.
    bool npcCommitted = true;
    bool objectsCommitted = true;
    const std::string log = capturedLog([&] {
        std::thread worker([&] {
            npcCommitted = npcs->commitPreparedNpcList(npcList, true, {}, {}, false);
            objectsCommitted = objects->commitPreparedObjectList(objectList, {}, {});
        });
        // Joining inside the captured block brings the worker's log lines into the capture and
        // makes its writes to the two flags visible here. It also keeps the referenced locals
        // alive while the worker runs.
        worker.join();
    });
    EXPECT_FALSE(npcCommitted);
    EXPECT_FALSE(objectsCommitted);
    EXPECT_NE(log.find("NPCManager: prepared NPC commit must run on the SDL main thread"), std::string::npos);
    EXPECT_NE(log.find("ObjectManager: prepared object commit must run on the SDL main thread"), std::string::npos);
    EXPECT_EQ(npcNames(), (std::vector<std::string>{"townsman"}));
    EXPECT_TRUE(objectList.isValid()) << "a refused commit keeps the list";
}

TEST_F(ListCommitTest, ListsFromBytesAndFromThePackBaseSaveRefreshThePartnerRecords)
{
    const std::string text = listText("NPC", "2", {0, 1});
    ASSERT_TRUE(npcs->loadNpcListFromBytes("bytes.ini", text, true, {}, {}));
    EXPECT_EQ(npcs->refreshed, (std::vector<std::string>{"npc0", "npc1"}));

    npcs->refreshed.clear();
    writePack("ini/save/base.ini", text);
    ASSERT_TRUE(npcs->loadNpcList("base.ini", true, {}, {}, false));
    EXPECT_EQ(npcs->refreshed, (std::vector<std::string>{"npc0", "npc1"}));

    npcs->refreshed.clear();
    // The save file now stands beside the pack file under the same name and is preferred. Both
    // hold the same text, so the names cannot tell them apart; only the absent refresh does.
    writeSave("game/base.ini", text);
    ASSERT_TRUE(npcs->loadNpcList("base.ini", true, {}, {}, false));
    EXPECT_TRUE(npcs->refreshed.empty());
    EXPECT_EQ(npcNames(), (std::vector<std::string>{"npc0", "npc1"}));
}

TEST_F(ListCommitTest, ACommitReusesTheImagesOfTheOldListAndClearKeepsNone)
{
    for (const char* name : {"a", "b"}) {
        writePack(std::string("asf/object/") + name + ".asf", listSpriteBytes());
        // An object names the resource file, and that file's Image key names the sprite. The cache
        // is keyed by the sprite name, as the later look-ups of a.asf show.
        writePack(std::string("ini/objres/") + name + ".ini", std::string("[Common]\r\nImage=") + name + ".asf\r\n");
    }
    PreparedObjectList first = preparedObjects(spriteList({"a.ini"}));
    ASSERT_TRUE(objects->commitPreparedObjectList(first, {}, {}));
    // A weak pointer watches without owning, so it expires once the objects and the cache have let
    // go of the image.
    const std::weak_ptr<IMPImage> watchA = objects->objects()[0]->image;
    ASSERT_FALSE(watchA.expired());

    PreparedObjectList second = preparedObjects(spriteList({"b.ini", "a.ini"}));
    ASSERT_TRUE(objects->commitPreparedObjectList(second, {}, {}));
    EXPECT_EQ(objects->objects()[1]->image, watchA.lock()) << "taken from the cache, not loaded again";
    EXPECT_EQ(objects->imageCache().size(), 2u);

    // An image the new list does not use leaves the cache.
    PreparedObjectList third = preparedObjects(spriteList({"b.ini"}));
    ASSERT_TRUE(objects->commitPreparedObjectList(third, {}, {}));
    EXPECT_EQ(objects->imageCache().count("a.asf"), 0u);
    // Expiry proves more than the missing cache entry: no replaced object and no used-up prepared
    // list owns the image either.
    EXPECT_TRUE(watchA.expired());

    objects->clear();
    EXPECT_TRUE(objects->imageCache().empty());
    PreparedObjectList fourth = preparedObjects(spriteList({"a.ini"}));
    ASSERT_TRUE(objects->commitPreparedObjectList(fourth, {}, {}));
    EXPECT_EQ(objects->imageCache().size(), 1u);
    EXPECT_EQ(objects->imageCache().count("a.asf"), 1u);
}

}  // namespace
}  // namespace ListFileTest
