// PlaySound and StopSound through real Lua calls, heard through the mixer
// rendering into memory, and the record of where the last sound came from.
#include "api/goods/GoodsCommandFixture.h"
#include "MediaCommandFixture.h"

#include "actors/objects/Object.h"
#include "npc/core/NPC.h"
#include "player/inventory/GoodsManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace ScriptTest {
namespace {

using SoundRecord = GameManager::ScriptSoundRecord;

// Plays short sounds of constant level and reads that level back from the memory mixer, which
// identifies the file and its volume. Beside the sound, the tests follow the game's record of the
// last script sound, filled with nines beforehand so that each write shows. Scripts dispatched for
// an object or a character leave their kind and tile in it, and a plain chunk leaves it zeroed.
class SoundCommandsTest : public MediaCommandTest {
protected:
    void SetUp() override
    {
        MediaCommandTest::SetUp();
        // 200 frames of one level, short enough to hear it end.
        writePackFile("sound/hit.wav", steadyWav(200, 4000));
        // Object and character scripts both run this file, so their cases differ only in who
        // dispatched it.
        writePackFile("script/common/sound.lua", "playsound(\"hit\")\n");
    }
    SoundRecord& record() { return world->game().lastScriptSound(); }
    // No expected record contains a nine, so a field that was not written stands out.
    static SoundRecord filled() { return {9, 9, 9, 9, 9, 9}; }
};

TEST_F(SoundCommandsTest, ASoundPlaysOnceAtTheSoundVolume)
{
    engine().setSoundVolume(0.5f);
    run("playsound(\"hit\")");
    // 400 frames cover the 200 of the sound and as many after it: frame 100 lies inside the sound,
    // and frame 399 would be silent only if it does not loop.
    const auto mix = MemoryMix::render(400);
    EXPECT_NEAR(mix[100].left, 2000, 2) << "4000 at half the sound volume";
    EXPECT_NEAR(mix[100].right, 2000, 2);
    EXPECT_EQ(mix[399].left, 0) << "played once";
    EXPECT_EQ(MemoryMix::last(400).left, 0);
}

TEST_F(SoundCommandsTest, TheFileNameFollowsTheSoundFolderRules)
{
    writePackFile("sound/Bell.wav", steadyWav(200, 1500));
    // The extension may be left out, the letter case may differ, and the folder may be given with
    // a backslash; all four spellings reach the same file.
    for (const char* name : {"Bell", "Bell.wav", "bell", "sound\\\\Bell"}) {
        SCOPED_TRACE(name);
        run(std::string("playsound(\"") + name + "\")");
        EXPECT_NEAR(MemoryMix::last(50).left, 1500, 2);
        // Only 50 of the 200 frames have been played. Without the stop, the rest would add to the
        // next sound and give 3000 instead of 1500.
        engine().stopAllSoundsExceptMusic();
    }
}

TEST_F(SoundCommandsTest, TheRecordNamesTheSourceOfTheRunningScript)
{
    auto object = std::make_shared<Object>();
    object->tileX = 7;
    object->tileY = 8;
    object->ScriptFile = "sound.lua";
    objects().list(object);
    const auto character = world->world.addNamedNpc("speaker", 0, 0, {5, 6});
    character->ScriptFile = "sound.lua";

    struct Case {
        const char* tag;
        std::function<void()> play;
        SoundRecord expected;
    };
    // The second field is 2 for an object's script, 1 for a character's and 0 for neither. The
    // next two hold the source's tile, such as 7 and 8 for the object.
    const Case cases[] = {
        {"an object script", [&] { world->game().runObjectScript(object, "", false); }, {0, 2, 7, 8, 0, 0}},
        {"a character script", [&] { world->game().runNpcScript(character, "", false); }, {0, 1, 5, 6, 0, 0}},
        {"no dispatched script", [&] { run("playsound(\"hit\")"); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        record() = filled();
        c.play();
        EXPECT_EQ(record(), c.expected);
        EXPECT_NEAR(MemoryMix::last(50).left, 4000, 2) << "the sound plays wherever it came from";
        engine().stopAllSoundsExceptMusic();
    }
}

TEST_F(SoundCommandsTest, AMissingFileIsSilentWithTheRecordZeroed)
{
    auto object = std::make_shared<Object>();
    object->tileX = 7;
    object->ScriptFile = "missing.lua";
    objects().list(object);
    writePackFile("script/common/missing.lua", "playsound(\"absent\")\n");
    writePackFile("sound/empty.wav", "");
    temp().writeFile("outside.wav", steadyWav(200, 4000));

    record() = filled();
    // The object stands at tile 7, yet no trace of it may remain: when the file is missing, the
    // source is not recorded.
    world->game().runObjectScript(object, "", false);
    EXPECT_EQ(record(), SoundRecord{}) << "zeroed before the file is looked for";
    // Covers a missing file, a file without content, a path leading out of the pack to a file that
    // does exist, and an empty name. Each is silent and zeroes the record.
    for (const char* call : {"playsound(\"absent\")", "playsound(\"empty\")", "playsound(\"..\\\\outside\")",
                             "playsound(\"\")"}) {
        SCOPED_TRACE(call);
        record() = filled();
        const auto outcome = run(call);
        EXPECT_EQ(record(), SoundRecord{});
        EXPECT_EQ(MemoryMix::last(50).left, 0);
        EXPECT_EQ(outcome.log.find("ScriptAPI"), std::string::npos) << "no message of its own:\n" << outcome.log;
    }
    // Without an argument nothing happens, the record included.
    record() = filled();
    // Unlike an empty name, a missing argument returns before the record is touched, so the nines
    // remain.
    run("playsound()");
    EXPECT_EQ(record(), filled());
}

TEST_F(SoundCommandsTest, StopSoundSilencesTheEffectsAndLeavesTheMusic)
{
    writePackFile("music/steady.wav", steadyWav(kMediaMixRate, 100));
    writePackFile("sound/long.wav", steadyWav(kMediaMixRate, 3000));
    run("playmusic(\"steady\") playsound(\"long\")");
    // The mixer adds the tracks, 100 of music and 3000 of the effect, so 3100 shows that both
    // play. After the stop only the 100 may be left.
    EXPECT_NEAR(MemoryMix::last(50).left, 3100, 3);
    run("stopsound()");
    EXPECT_NEAR(MemoryMix::last(50).left, 100, 2) << "the music plays on";
}

// The inventory's goods world, heard through the memory mixer.
class GoodsUseSoundTest : public GoodsCommandTest::GoodsCommandsTest {
protected:
    static void SetUpTestSuite()
    {
        // The memory mixer serves an engine that starts after it, so it has to be installed before
        // the base suite is set up.
        MemoryMix::install();
        GoodsCommandTest::GoodsCommandsTest::SetUpTestSuite();
    }
    static void TearDownTestSuite()
    {
        GoodsCommandTest::GoodsCommandsTest::TearDownTestSuite();
        // The mixer belongs to the engine, so the stored pointer is dropped to keep later code
        // from using it after the suite has ended.
        MemoryMix::forget();
    }
    void TearDown() override
    {
        Engine::getInstance().stopAllSoundsExceptMusic();
        GoodsCommandTest::GoodsCommandsTest::TearDown();
    }
};

TEST_F(GoodsUseSoundTest, UsingAConsumablePlaysTheUseSound)
{
    Engine::getInstance().setSoundVolume(1.0f);
    writePackFile("sound/界-使用物品.wav", steadyWav(200, 2500));
    run("addgoods('potion.ini', 2)");
    const std::int32_t index = inventory().storeIndexBegin();
    ASSERT_EQ(fileAt(index), "potion.ini");
    // Adding the goods makes no sound, so the level heard afterwards comes from the use alone.
    EXPECT_EQ(MemoryMix::last(20).left, 0);
    ASSERT_TRUE(inventory().useGoods(index));
    // One of the two potions is consumed, which shows that the sound goes with a use that took
    // effect.
    EXPECT_EQ(countAt(index), 1);
    EXPECT_NEAR(MemoryMix::last(20).left, 2500, 2);
}

}  // namespace
}  // namespace ScriptTest
