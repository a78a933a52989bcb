/*
 * Checks how an object is read from an INI section, how it is written back, and how its resource
 * files lead to names, images and animation states. Most tests load a section into a fresh object
 * inside a live world, where the map can correct the tile and the manager's cache supplies the
 * images. Resource files and sprites have to be written to the pack before the load, because the
 * names and images are resolved during it. The last test loads without a world and gets the names
 * but no images.
 */
#include "ObjectFixture.h"
#include "SpriteFixtures.h"

#include "actors/objects/ObjectIniValues.h"
#include "platform/ini/INIReader.h"
#include "world/map/Map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ObjectTest {
namespace {

// An ASF sprite of `frames` 4 x 3 frames in `directions` groups of 100 ms.
std::string asfBytes(int frames, int directions)
{
    std::vector<SpriteFixtures::SpriteFrame> list;
    for (int i = 0; i < frames; ++i)
        list.push_back(SpriteFixtures::makeAsfFrame(4, 3, i + 1));
    SpriteFixtures::AsfOptions options;
    options.directions = directions;
    options.interval = 100;
    const SpriteFixtures::Bytes bytes = SpriteFixtures::encodeAsf(4, 3, list, options).bytes;
    return {bytes.begin(), bytes.end()};
}

class ObjectSectionTest : public ObjectFixture {
protected:
    // The clock is set before the load, because a saved ActionTime is placed relative to it. The
    // object is not added to the manager, yet it takes its images from the manager's cache.
    std::shared_ptr<Object> loaded(const std::string& keys)
    {
        auto object = std::make_shared<Object>();
        object->setTime(10000);
        const INIReader document = section(keys);
        object->loadSection(&document, "OBJ000");
        return object;
    }
    void writeObjRes(const std::string& name, const std::string& text) const { writePack("ini/objres/" + name, text); }
    void writeSprite(const std::string& name, int frames, int directions) const
    {
        writePack("asf/object/" + name, asfBytes(frames, directions));
    }
};

TEST_F(ObjectSectionTest, LegacyNameAndOffsetKeysAnswerOnlyWhereTheNewOnesAreMissing)
{
    struct Case {
        const char* keys;
        const char* name;
        float offsetX;
        float offsetY;
    };
    // Each legacy key is tried alone and beside its new counterpart. The new key wins even when it
    // comes later in the section, and each offset is decided on its own key.
    const Case cases[] = {
        {"Name=gate\r\n", "gate", 0.0f, 0.0f},
        {"Name=gate\r\nObjName=door\r\n", "door", 0.0f, 0.0f},
        {"OffX=5\r\nOffY=-4\r\n", "", 5.0f, -4.0f},
        {"OffX=5\r\nOffsetX=7\r\nOffY=-4\r\nOffsetY=2\r\n", "", 7.0f, 2.0f},
    };
    for (const Case& c : cases) {
        const std::shared_ptr<Object> object = loaded(c.keys);
        EXPECT_EQ(object->ObjName, c.name) << c.keys;
        EXPECT_EQ(object->offsetX, c.offsetX) << c.keys;
        EXPECT_EQ(object->offsetY, c.offsetY) << c.keys;
    }
}

TEST_F(ObjectSectionTest, MillisecondKeysAreStrictUnsignedNumbers)
{
    struct Case {
        const char* value;
        std::uint64_t interval;  // TimerScriptInterval, default 1000, 0 read as 1000
        std::uint64_t other;     // MillisecondsToRemove and ActionTime, default 0
    };
    // Signs, letters and trailing characters make the whole value invalid, so "12a" is not read as
    // 12. The largest 64-bit number is accepted; one more falls back to the default instead of
    // wrapping or being clamped. A plain 0 is valid, but the interval turns it into 1000.
    const Case cases[] = {
        {"0", 1000, 0},
        {"-5", 1000, 0},
        {"+5", 1000, 0},
        {"abc", 1000, 0},
        {"12a", 1000, 0},
        {"250", 250, 250},
        {"18446744073709551615", 18446744073709551615u, 18446744073709551615u},
        {"18446744073709551616", 1000, 0},
    };
    for (const Case& c : cases) {
        const std::string v = c.value;
        const std::shared_ptr<Object> object =
            loaded("TimerScriptInterval=" + v + "\r\nMillisecondsToRemove=" + v + "\r\nActionTime=" + v + "\r\n");
        EXPECT_EQ(object->TimerScriptInterval, c.interval) << v;
        EXPECT_EQ(object->MillisecondsToRemove, c.other) << v;
        EXPECT_EQ(object->ActionTime, c.other) << v;
        EXPECT_EQ(object->timerElapsed, 0u);
    }
    // Blanks around the digits are the only thing tolerated.
    EXPECT_EQ(ObjectIni::parseStrictUnsigned64(" \t250 \r", 1000), 250u);
    // A blank between digits spoils the text, so the fallback comes back and not 2 or 250. Text of
    // blanks alone also gives the caller's fallback.
    EXPECT_EQ(ObjectIni::parseStrictUnsigned64("2 50", 1000), 1000u);
    EXPECT_EQ(ObjectIni::parseStrictUnsigned64("  ", 7), 7u);
    EXPECT_EQ(loaded("")->TimerScriptInterval, 1000u);
}

TEST_F(ObjectSectionTest, TileOutsideTheMapMovesToTheNearestWalkableTile)
{
    const std::shared_ptr<Object> object = loaded("MapX=100\r\nMapY=300\r\n");
    const Map& map = *world->manager->map();
    EXPECT_TRUE(map.isInside(object->tile()));
    // The expected tile comes from the map's own search, so the test holds whatever the map looks
    // like; a tile inside the map is kept as given.
    EXPECT_EQ(object->tile(), map.findNearestWalkableTile({100, 300}));
    EXPECT_EQ(loaded("MapX=12\r\nMapY=30\r\n")->tile(), (TileCoord{12, 30}));
}

TEST_F(ObjectSectionTest, WritingRoundsOffsetsAndLeavesOutDefaultsAndLegacyKeys)
{
    auto object = std::make_shared<Object>();
    // Halves round away from zero on both sides: 2.5 becomes 3 and -2.5 becomes -3.
    object->offsetX = 2.5f;
    object->offsetY = -2.5f;
    INIReader document;
    object->saveSection(&document, "OBJ001");
    // Written as OBJ001 and read as obj001, since section names are matched without regard to
    // case.
    EXPECT_EQ(document.getInteger("obj001", "OffsetX", 0), 3);
    EXPECT_EQ(document.getInteger("obj001", "OffsetY", 0), -3);
    for (const char* absent : {"Type", "ObjFileMovie", "Name", "OffX", "OffY"})
        EXPECT_FALSE(document.hasValue("obj001", absent)) << absent;
    EXPECT_TRUE(document.hasValue("obj001", "ScriptFile"));
    // The fallback "x" tells a key written with an empty value from a missing one: unlike Type and
    // ObjFileMovie, ScriptFile is written even when empty.
    EXPECT_EQ(document.getString("obj001", "ScriptFile", "x"), "");

    object->Type = 4;
    object->ObjFileMovie = "m.ini";
    // Saving again into the same document adds the two keys now that they differ from their
    // defaults.
    object->saveSection(&document, "OBJ001");
    EXPECT_EQ(document.getInteger("obj001", "Type", 0), 4);
    EXPECT_EQ(document.getString("obj001", "ObjFileMovie", ""), "m.ini");
}

TEST_F(ObjectSectionTest, EveryFieldSurvivesAWriteAndARead)
{
    const std::shared_ptr<Object> first = loaded(
        "ObjName=chest\r\nObjFile=none.ini\r\nObjFileMovie=movie.ini\r\nScriptFile=a.lua\r\n"
        "ScriptFileRight=b.lua\r\nTimerScriptFile=t.lua\r\nReviveNpcIni=r.ini\r\nWavFile=w.wav\r\nKind=9\r\n"
        "Type=2\r\nDir=3\r\nMapX=11\r\nMapY=21\r\nOffsetX=-6\r\nOffsetY=8\r\nCanInteractDirectly=1\r\n"
        "ScriptFileJustTouch=1\r\nTimerScriptInterval=750\r\nMillisecondsToRemove=5000\r\nHeight=3\r\nLum=4\r\n"
        "Damage=12\r\nFrame=6\r\nState=3\r\nActionTime=40\r\n");
    INIReader written;
    first->saveSection(&written, "OBJ000");
    auto second = std::make_shared<Object>();
    // Both objects need the same clock, so that times kept relative to it are written alike.
    second->setTime(first->time());
    second->loadSection(&written, "OBJ000");
    INIReader again;
    second->saveSection(&again, "OBJ000");
    // Equal texts show that the second object read back all that the first one wrote. A field that
    // saving left out would be missing from both texts, which is why single fields are checked as
    // well.
    EXPECT_EQ(again.toText(), written.toText());
    EXPECT_EQ(second->ObjName, "chest");
    EXPECT_EQ(second->ObjFileMovie, "movie.ini");
    EXPECT_EQ(second->ReviveNpcIni, "r.ini");
    EXPECT_EQ(second->Kind, 9);
    EXPECT_EQ(second->direction, 3);
    EXPECT_EQ(second->tile(), (TileCoord{11, 21}));
    EXPECT_EQ(second->offsetX, -6.0f);
    EXPECT_EQ(second->TimerScriptInterval, 750u);
    EXPECT_EQ(second->MillisecondsToRemove, 5000u);
    EXPECT_EQ(second->State, 3);
    EXPECT_EQ(second->ActionTime, 40u);
}

// The movie file's Image and Shade become the animation and its shade, but only when the resource
// file names no Animation. The first object has one, so its animation shade stays empty.
TEST_F(ObjectSectionTest, ResourceFileNamesTheImagesAndTheMovieFileSuppliesAMissingAnimation)
{
    writeObjRes("full.ini", "[Common]\r\nImage=a.asf\r\nShade=b.asf\r\nSound=c.wav\r\nAnimation=d.asf\r\n");
    writeObjRes("movie.ini", "[Common]\r\nImage=m.asf\r\nShade=ms.asf\r\n");
    writeObjRes("plain.ini", "[Common]\r\nImage=a.asf\r\n");
    writeSprite("a.asf", 4, 1);

    const std::shared_ptr<Object> full = loaded("ObjFile=full.ini\r\nObjFileMovie=movie.ini\r\n");
    EXPECT_EQ(full->imageName, "a.asf");
    EXPECT_EQ(full->shadeName, "b.asf");
    EXPECT_EQ(full->soundName, "c.wav");
    EXPECT_EQ(full->animationName, "d.asf");
    EXPECT_EQ(full->animationShadeName, "");
    ASSERT_NE(full->image, nullptr);
    EXPECT_EQ(full->image->frames.size(), 4u);
    // No b.asf was written: the name is kept although the image could not be loaded.
    EXPECT_EQ(full->shade, nullptr);

    const std::shared_ptr<Object> plain = loaded("ObjFile=plain.ini\r\nObjFileMovie=movie.ini\r\n");
    EXPECT_EQ(plain->animationName, "m.asf");
    EXPECT_EQ(plain->animationShadeName, "ms.asf");
    // Objects of the same sprite share one image through the cache.
    EXPECT_EQ(plain->image, full->image);
}

TEST_F(ObjectSectionTest, CachedImageStaysWhileAnObjectHoldsIt)
{
    writeObjRes("plain.ini", "[Common]\r\nImage=a.asf\r\n");
    writeSprite("a.asf", 2, 1);
    std::shared_ptr<Object> first = loaded("ObjFile=plain.ini\r\n");
    std::shared_ptr<Object> second = loaded("ObjFile=plain.ini\r\nMapX=3\r\n");
    world->objects->add(first);
    world->objects->add(second);
    ObjectManager& manager = *world->objects;
    EXPECT_EQ(manager.objectImage("missing.asf"), nullptr);
    // One entry for a.asf and one for the failed name.
    EXPECT_EQ(manager.imageCache().size(), 2u);  // the miss is remembered
    const std::weak_ptr<Object> watch = first;
    // Drops the test's own pointer, so the list holds the last one and the removal really ends the
    // object.
    first.reset();
    manager.removeObject(manager.objects()[0]);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(manager.imageCache().count("a.asf"), 1u);
    // A removal clears out entries that no object uses, and a remembered miss has no user; a.asf
    // stays for the second object.
    EXPECT_EQ(manager.imageCache().count("missing.asf"), 0u);
    second.reset();
    manager.removeObject(manager.objects()[0]);
    EXPECT_TRUE(manager.imageCache().empty());
    EXPECT_TRUE(manager.objects().empty());
}

TEST_F(ObjectSectionTest, MissingOrEmptyResourceFileLeavesTheNamesEmptyWithoutAMessageOfItsOwn)
{
    writeObjRes("empty.ini", "");
    std::shared_ptr<Object> object;
    const std::string emptyLog = capturedLog([&] { object = loaded("ObjFile=empty.ini\r\n"); });
    EXPECT_EQ(emptyLog, "");
    EXPECT_TRUE(object->imageName.empty() && object->shadeName.empty() && object->animationName.empty());

    const std::string missingLog = capturedLog([&] { object = loaded("ObjFile=missing.ini\r\n"); });
    EXPECT_TRUE(object->imageName.empty() && !object->image);
    // Only the file layer's line about the miss.
    EXPECT_EQ(missingLog.find("Object"), std::string::npos) << missingLog;
}

TEST_F(ObjectSectionTest, OversizedResourceFileIsNotRead)
{
    std::string text = "[Common]\r\nImage=a.asf\r\n";
    // The Image key stands before the filler, so a cut-off read would still find it. The empty
    // name shows that the file is refused as a whole.
    text += "; " + std::string(1024 * 1024, 'x') + "\r\n";
    writeObjRes("huge.ini", text);
    EXPECT_TRUE(loaded("ObjFile=huge.ini\r\n")->imageName.empty());
    // 1000 * 1000 filler bytes stay below the 1024 * 1024 that the first file exceeds, so a large
    // file as such is still read.
    writeObjRes("large.ini", "[Common]\r\nImage=a.asf\r\n; " + std::string(1000 * 1000, 'x') + "\r\n");
    EXPECT_EQ(loaded("ObjFile=large.ini\r\n")->imageName, "a.asf");
}

TEST_F(ObjectSectionTest, BoxSavedWhileOpeningResumesWhereItStood)
{
    writeObjRes("box.ini", "[Common]\r\nImage=box.asf\r\n");
    writeSprite("box.asf", 20, 4);  // 5 frames a direction: 500 ms
    const std::shared_ptr<Object> box = loaded("ObjFile=box.ini\r\nKind=1\r\nDir=1\r\nState=2\r\nActionTime=300\r\n");
    EXPECT_EQ(box->State, ObjectState::Opening);
    EXPECT_EQ(box->stateLength(), 500u);
    std::int32_t fx = 0;
    std::int32_t fy = 0;
    // Direction 1 starts at frame 5, after the five frames of direction 0. At 300 ms with 100 ms a
    // frame the box stands on the fourth one, offset 3; another 100 ms gives offset 4.
    EXPECT_EQ(box->currentFrame(fx, fy).index, 5 + 3);
    box->setTime(box->time() + 100);
    EXPECT_EQ(box->currentFrame(fx, fy).index, 5 + 4);
}

TEST_F(ObjectSectionTest, DropPlaysItsAnimationOnlyWhenNoStateWasSaved)
{
    writeObjRes("drop.ini", "[Common]\r\nImage=item.asf\r\nAnimation=fall.asf\r\n");
    writeObjRes("still.ini", "[Common]\r\nImage=item.asf\r\n");
    writeSprite("item.asf", 1, 1);
    writeSprite("fall.asf", 3, 1);

    // Without a State key the drop starts playing from the beginning, so the given ActionTime of
    // 50 is discarded. Three frames of 100 ms make the length 300.
    const std::shared_ptr<Object> fresh = loaded("ObjFile=drop.ini\r\nKind=7\r\nActionTime=50\r\n");
    EXPECT_EQ(fresh->State, ObjectState::Playing);
    EXPECT_EQ(fresh->ActionTime, 0u);
    EXPECT_EQ(fresh->stateLength(), 300u);
    // An explicit State=0 counts as saved, so the animation is not played again after a load.
    EXPECT_EQ(loaded("ObjFile=drop.ini\r\nKind=8\r\nState=0\r\n")->State, ObjectState::Idle);
    // Saved while playing, it goes on playing; without an animation it cannot.
    EXPECT_EQ(loaded("ObjFile=drop.ini\r\nKind=7\r\nState=1\r\n")->State, ObjectState::Playing);
    EXPECT_EQ(loaded("ObjFile=still.ini\r\nKind=7\r\nState=1\r\n")->State, ObjectState::Idle);
}

// Outside a world an object keeps what its section and resource file name
// and resolves no image.
class WorldlessObjectTest : public TestSupport::SaveFolderFixture {};

TEST_F(WorldlessObjectTest, ReadsItsFieldsAndNamesButNoImages)
{
    writePack("ini/objres/a.ini", "[Common]\r\nImage=a.asf\r\n");
    // The sprite does exist, so the null image below comes from the missing world and not from a
    // missing file.
    writePack("asf/object/a.asf", asfBytes(2, 1));
    const INIReader document = INIReader::fromText("[Init]\r\nObjName=x\r\nObjFile=a.ini\r\nKind=6\r\nMapX=-5\r\n");
    auto object = std::make_shared<Object>();
    object->loadSection(&document, "Init");
    EXPECT_EQ(object->ObjName, "x");
    EXPECT_EQ(object->imageName, "a.asf");
    EXPECT_EQ(object->image, nullptr);
    // With no map to check against, the negative tile is kept as read.
    EXPECT_EQ(object->tileX, -5);
    EXPECT_EQ(object->trapCycleLength, 0u);
    // A null document is accepted, and the load clears the resource names of the one before
    // instead of leaving them.
    object->loadSection(nullptr, "Init");
    EXPECT_TRUE(object->imageName.empty());
}

}  // namespace
}  // namespace ObjectTest
