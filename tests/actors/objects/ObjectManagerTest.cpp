/*
 * Checks the manager's object list together with the three things that have to stay in step with
 * it: the parent link, the map's count of objects on a tile and the cache of sprite images. Tests
 * fill the list either from object files written into the pack or directly through the fixture,
 * then compare the names left in the list after each removal. The later tests cover lookups by
 * name and distance, the hover index, and how long a cached image outlives the objects that use
 * it.
 */
#include "ObjectFixture.h"
#include "SpriteFixtures.h"

#include "world/map/Map.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ObjectTest {
namespace {

// An ASF object sprite of two 4 x 3 frames.
std::string managerSpriteBytes()
{
    std::vector<SpriteFixtures::SpriteFrame> list{SpriteFixtures::makeAsfFrame(4, 3, 1),
                                                  SpriteFixtures::makeAsfFrame(4, 3, 2)};
    SpriteFixtures::AsfOptions options;
    options.directions = 1;
    options.interval = 100;
    const SpriteFixtures::Bytes bytes = SpriteFixtures::encodeAsf(4, 3, list, options).bytes;
    return {bytes.begin(), bytes.end()};
}

class ObjectManagerTest : public ObjectFixture {
protected:
    ObjectManager& manager() const { return *world->objects; }
    void writeObjectFile(const std::string& name, const std::string& text) const
    {
        writePack("ini/obj/" + name, text);
    }
    // An object file whose [Init] names `name`, of `kind`, drawn with the
    // sprite of objres file `res` (none when empty).
    void writeNamed(const std::string& file, const std::string& name, int kind, const std::string& res = {}) const
    {
        // Tile (3, 4) and direction 2 differ from the placements the tests pass in, so a value
        // taken from the file instead of the arguments would show.
        writeObjectFile(file, "[Init]\r\nObjName=" + name + "\r\nKind=" + std::to_string(kind) +
                                  "\r\nMapX=3\r\nMapY=4\r\nDir=2\r\n" + (res.empty() ? "" : "ObjFile=" + res + "\r\n"));
    }
    std::shared_ptr<Object> named(const std::string& name, TileCoord tile, int kind = ObjectKind::Obstacle)
    {
        auto object = addObject(tile, kind);
        object->ObjName = name;
        return object;
    }
    std::vector<std::string> listedNames() const
    {
        std::vector<std::string> names;
        for (const auto& object : manager().objects())
            names.push_back(object->ObjName);
        return names;
    }
    // Reads the map's own record, which is separate from the manager's list; a removal has to
    // clear both.
    std::int32_t objectsOn(TileCoord tile) const { return world->manager->map()->occupancy().countObjectsAt(tile); }
};

TEST_F(ObjectManagerTest, AddFromFileReadsInitThenThePlacementWinsAndRegistersTheTile)
{
    writeNamed("rock.ini", "Rock", ObjectKind::Obstacle);
    const auto rock = manager().addObjectFromFile("rock.ini", 12, 30, 5, {1.5f, -2.0f});
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(rock->ObjName, "Rock");
    EXPECT_EQ(rock->tile(), (TileCoord{12, 30}));
    EXPECT_EQ(rock->direction, 5);
    EXPECT_FLOAT_EQ(rock->offsetX, 1.5f);
    EXPECT_FLOAT_EQ(rock->offsetY, -2.0f);
    EXPECT_TRUE(manager().containsObject(rock));
    EXPECT_EQ(rock->parent, world->objects.get());
    EXPECT_EQ(objectsOn({12, 30}), 1);
    // The tile named in the file holds no registration, so the object is entered only at its final
    // placement, or moved there without leaving a trace.
    EXPECT_EQ(objectsOn({3, 4}), 0);
    manager().removeObject(rock);
    EXPECT_EQ(objectsOn({12, 30}), 0);
    EXPECT_EQ(rock->parent, nullptr);
}

TEST_F(ObjectManagerTest, AddFromFileRefusalsAndTheirMessages)
{
    writeObjectFile("empty.ini", "");
    // The filler is a comment line, so the text would parse and only its size is the reason for
    // refusal.
    writeObjectFile("huge.ini", "[Init]\r\n;" + std::string(16 * 1024 * 1024 - 8, 'x') + "\r\n");  // 16 MiB + 1
    writeObjectFile("broken.ini", "[Init]\r\nno pair here\r\n");
    struct Case {
        std::string file;
        std::string message;
    };
    // An empty file name is refused without a message. An empty file gets the same message as an
    // absent one, while a file that is read but does not parse gets its own.
    const std::vector<Case> cases{
        {"", ""},
        {"absent.ini", "ObjectManager: object ini missing or too large ini\\obj\\absent.ini\n"},
        {"empty.ini", "ObjectManager: object ini missing or too large ini\\obj\\empty.ini\n"},
        {"huge.ini", "ObjectManager: object ini missing or too large ini\\obj\\huge.ini\n"},
        {"broken.ini", "ObjectManager: invalid object ini ini\\obj\\broken.ini\n"},
    };
    for (const Case& c : cases) {
        std::shared_ptr<Object> made;
        const std::string log = capturedLog([&] { made = manager().addObjectFromFile(c.file, 1, 1, 0, {}); });
        EXPECT_EQ(made, nullptr) << c.file;
        if (c.message.empty())
            EXPECT_EQ(log, "") << c.file;
        else
            EXPECT_NE(log.find(c.message), std::string::npos) << c.file << ": " << log;
    }
    EXPECT_TRUE(manager().objects().empty());
}

TEST_F(ObjectManagerTest, FullListRefusesSilentlyUntilOneIsRemoved)
{
    writeNamed("rock.ini", "Rock", ObjectKind::Obstacle);
    // Fills all places but one, spread over 40 columns: i = 85 lands on (5, 2). The next add from
    // a file takes the last place.
    for (std::size_t i = 0; i + 1 < ObjectManager::kMaxObjects; ++i)
        addObject({static_cast<std::int32_t>(i % 40), static_cast<std::int32_t>(i / 40 % 80)});
    ASSERT_NE(manager().addObjectFromFile("rock.ini", 1, 1, 0, {}), nullptr);
    std::shared_ptr<Object> refused;
    // The file is valid here, so the refusal comes from the full list alone, and unlike a bad file
    // it logs nothing.
    EXPECT_EQ(capturedLog([&] { refused = manager().addObjectFromFile("rock.ini", 1, 1, 0, {}); }), "");
    EXPECT_EQ(refused, nullptr);
    manager().removeObject(manager().objects().front());
    EXPECT_NE(manager().addObjectFromFile("rock.ini", 1, 1, 0, {}), nullptr);
    EXPECT_EQ(manager().objects().size(), ObjectManager::kMaxObjects);
}

TEST_F(ObjectManagerTest, RemovalsKeepTheRestInOrderAndDetach)
{
    named("a", {1, 1});
    const auto bodyNear = named("body1", {5, 5}, ObjectKind::Body);
    named("b", {1, 2});
    const auto twin = named("twin", {2, 2});
    const auto bodyFar = named("body2", {30, 30}, ObjectKind::Body);
    named("Twin", {2, 3});
    named("twin", {2, 4});
    const auto bodyNear2 = named("body3", {6, 5}, ObjectKind::Body);

    // Bodies 1 and 3 are in reach and come back in list order; the body on (30, 30) is too far
    // away. Objects of other kinds stay, whatever their distance.
    const auto taken = manager().takeBodiesWithin({5, 5}, 2);
    EXPECT_EQ(taken, (std::vector<std::shared_ptr<Object>>{bodyNear, bodyNear2}));
    EXPECT_EQ(bodyNear->parent, nullptr);
    EXPECT_EQ(objectsOn({5, 5}), 0);
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"a", "b", "twin", "body2", "Twin", "twin"}));

    // Removes both objects of that name in one call but leaves "Twin", as the comparison respects
    // case.
    manager().removeObjectsByName("twin");
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"a", "b", "body2", "Twin"}));
    EXPECT_EQ(twin->parent, nullptr);
    EXPECT_EQ(objectsOn({2, 2}), 0);

    manager().removeBodies();
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"a", "b", "Twin"}));
    EXPECT_EQ(bodyFar->parent, nullptr);

    // Removing what is not listed does nothing.
    manager().removeObject(twin);
    // The object was removed above and is held only by this test; neither it nor a null pointer
    // may disturb the list.
    manager().removeObject(nullptr);
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"a", "b", "Twin"}));
}

TEST_F(ObjectManagerTest, RemovedObjectHeldByARunningScriptStaysAliveUntilReleased)
{
    // This pointer stands for the reference a running script would hold. After the removal it is
    // the last one, so releasing it ends the object.
    std::shared_ptr<Object> held = named("held", {4, 4});
    const std::weak_ptr<Object> watch = held;
    manager().removeObjectsByName("held");
    EXPECT_FALSE(watch.expired());
    EXPECT_FALSE(manager().containsObject(held));
    held.reset();
    EXPECT_TRUE(watch.expired());
}

TEST_F(ObjectManagerTest, QueriesAreCaseSensitiveSkipTouchTriggersAndBreakTiesByListOrder)
{
    const auto lower = named("door", {10, 10});
    const auto upper = named("Door", {10, 10});
    EXPECT_EQ(manager().findObjectByName("Door"), upper);
    EXPECT_EQ(manager().findObjectByName("door"), lower);
    EXPECT_EQ(manager().findObjectByName("DOOR"), nullptr);

    // Close enough to be found and has a script, but the just-touch flag keeps it out of both
    // queries. The two doors are left out as well, since they have no script.
    const auto touch = named("touch", {10, 11});
    touch->ScriptFile = "touch.lua";
    touch->ScriptFileJustTouch = 1;
    const auto first = named("first", {11, 10});
    first->ScriptFile = "a.lua";
    const auto second = named("second", {9, 10});
    second->ScriptFile = "b.lua";
    const auto far = named("far", {20, 20});
    far->ScriptFile = "c.lua";

    EXPECT_EQ(manager().interactiveObjectsWithin({10, 10}, 3), (std::vector<std::shared_ptr<Object>>{first, second}));
    // Objects one column to either side compete here, and the one added earlier wins.
    EXPECT_EQ(manager().nearestInteractiveObjectWithin({10, 10}, 3), first);
    // Radius 0 covers only the tile itself, where nothing but the two doors without scripts
    // stands.
    EXPECT_EQ(manager().nearestInteractiveObjectWithin({10, 10}, 0), nullptr);
    EXPECT_EQ(manager().nearestInteractiveObjectWithin({20, 21}, 3), far);
}

TEST_F(ObjectManagerTest, HoverIndexAndHighlightFollowTheFirstHoveredObject)
{
    named("a", {1, 1});
    const auto b = named("b", {1, 2});
    const auto c = named("c", {1, 3});
    manager().onEventsDone();
    EXPECT_EQ(manager().hoveredIndex, -1);
    EXPECT_FALSE(manager().drawHoverHighlight({1, 1}, {320, 240}, {}));
    // Flagged in the reverse of list order, to show that the index goes to the first hovered
    // object in the list and not to the one flagged first.
    c->hovered = true;
    b->hovered = true;
    manager().onEventsDone();
    EXPECT_EQ(manager().hoveredIndex, 1);
    EXPECT_TRUE(manager().drawHoverHighlight({1, 1}, {320, 240}, {}));
    manager().clearHoverFlags();
    // The index is worked out anew in onEventsDone, so cleared flags are followed by another call
    // before it is read.
    manager().onEventsDone();
    EXPECT_EQ(manager().hoveredIndex, -1);
}

TEST_F(ObjectManagerTest, ObjectsOfOneSpriteShareOneCachedImage)
{
    writePack("asf/object/shared.asf", managerSpriteBytes());
    writePack("ini/objres/shared.ini", "[Common]\r\nImage=shared.asf\r\n");
    writeNamed("one.ini", "one", ObjectKind::Obstacle, "shared.ini");
    const auto first = manager().addObjectFromFile("one.ini", 1, 1, 0, {});
    const auto second = manager().addObjectFromFile("one.ini", 2, 1, 0, {});
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The cache key is the sprite name found in the resource file, not the name of the object or
    // resource file.
    ASSERT_EQ(manager().imageCache().count("shared.asf"), 1u);
    const IMPImagePtr image = manager().imageCache().at("shared.asf");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(manager().objectImage("shared.asf"), image);
    const std::weak_ptr<IMPImage> watch = image;

    manager().removeObject(first);
    // The second object still uses the sprite, so removing the first must not drop the entry.
    EXPECT_EQ(manager().imageCache().count("shared.asf"), 1u);
    // clearObjects(false) keeps the images for the next list.
    manager().clearObjects(false);
    EXPECT_EQ(manager().imageCache().count("shared.asf"), 1u);
    EXPECT_TRUE(manager().objects().empty());
    // The element tree's children have to be emptied along with the manager's own list, or removed
    // objects would still be visited.
    EXPECT_TRUE(world->objects->children.empty());
    // clear drops them.
    manager().clear();
    // The entry goes although first, second and image still hold the sprite; they keep the image
    // alive, not its place in the cache.
    EXPECT_TRUE(manager().imageCache().empty());
}

TEST_F(ObjectManagerTest, RemovingTheLastHolderDropsTheImageAndAMissIsCachedEmpty)
{
    writePack("asf/object/solo.asf", managerSpriteBytes());
    writePack("ini/objres/solo.ini", "[Common]\r\nImage=solo.asf\r\n");
    writeNamed("solo.ini", "solo", ObjectKind::Obstacle, "solo.ini");
    // The results are not kept, so only the manager's list holds these objects and removing the
    // second one releases the image's last user.
    ASSERT_NE(manager().addObjectFromFile("solo.ini", 1, 1, 0, {}), nullptr);
    ASSERT_NE(manager().addObjectFromFile("solo.ini", 2, 1, 0, {}), nullptr);
    ASSERT_EQ(manager().imageCache().count("solo.asf"), 1u);
    manager().removeObject(manager().objects().front());
    EXPECT_EQ(manager().imageCache().count("solo.asf"), 1u);
    manager().removeObjectsByName("solo");
    EXPECT_EQ(manager().imageCache().count("solo.asf"), 0u);

    EXPECT_EQ(manager().objectImage("missing.asf"), nullptr);
    // A failed load leaves an entry with a null image, so finding a name in the cache does not
    // mean that there is a picture.
    EXPECT_EQ(manager().imageCache().count("missing.asf"), 1u);
    EXPECT_EQ(manager().objectImage(""), nullptr);
}

}  // namespace
}  // namespace ObjectTest
