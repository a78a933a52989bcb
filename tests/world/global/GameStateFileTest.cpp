// game.ini in the current save root: the exact written form, the round trip,
// the tint and screen colour rules, letter case, and what a broken file or a
// failed write leaves behind.
#include "global/GlobalFixture.h"

#include "platform/files/writing/AtomicReplace.h"
#include "save/folders/SaveRoot.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using WorldTest::GlobalFixture;

// Runs Global's saveGameState and loadGameState against a real file in the temporary save folder.
// Tests either write INI text and inspect the fields a load produces, or set fields, save, and
// compare the bytes or a second Global. The shared profile is an argument of nearly every call
// because a load applies it again before the file's values count. The replace hook is state
// outside the fixture, so it has to be cleared before the next test saves.
class GameStateFileTest : public GlobalFixture {
protected:
    void TearDown() override
    {
        // An exception or fatal assertion could end a test while its hook is still installed, and
        // later saves in the same process would then go through it.
        setAtomicReplaceHookForTesting({});
        GlobalFixture::TearDown();
    }

    void writeGameIni(const std::string& text) const { writeSave("game/game.ini", text); }
    std::string readGameIni() const { return readSave("game/game.ini"); }

    // Loads `text` as game.ini into a fresh Global.
    Global loaded(const std::string& text)
    {
        writeGameIni(text);
        Global global;
        // A fatal assertion needs a function returning void, so a refused load is reported here
        // and the caller still receives the Global.
        EXPECT_TRUE(global.loadGameState(profile)) << text;
        return global;
    }

    GameProfile profile;
};

// What a fresh Global writes: every name lower-cased and sorted, CR LF line
// ends and a blank line after each section.
const char* const freshGameIni = "[option]\r\n"
                                 "asfstyle=255,255,255,0\r\n"
                                 "caninput=1\r\n"
                                 "dropdisabled=0\r\n"
                                 "fadelum=0\r\n"
                                 "mainlum=31\r\n"
                                 "maptime=0\r\n"
                                 "mpcstyle=255,255,255,0\r\n"
                                 "npcai=1\r\n"
                                 "partnercombat=1\r\n"
                                 "rainfile=\r\n"
                                 "rainshow=0\r\n"
                                 "savedisabled=0\r\n"
                                 "screencolor=#FFFFFF\r\n"
                                 "scriptshowmappos=0\r\n"
                                 "snowshow=0\r\n"
                                 "water=0\r\n"
                                 "\r\n"
                                 "[save]\r\n"
                                 "engineversion=1.2.7\r\n"
                                 "minimumreaderversion=1.2.0\r\n"
                                 "resourceversion=1.0.0\r\n"
                                 "\r\n"
                                 "[state]\r\n"
                                 "bgm=\r\n"
                                 "chr=-1\r\n"
                                 "map=\r\n"
                                 "npc=\r\n"
                                 "obj=\r\n"
                                 "\r\n";

TEST_F(GameStateFileTest, AFreshGlobalWritesTheExpectedFileAndReadsItBack)
{
    Global fresh;
    // Loading applies the profile to the other Global, so this one needs it as well for the
    // whole-object comparison below to hold.
    fresh.applyGameProfile(profile);
    ASSERT_TRUE(fresh.saveGameState(profile));
    EXPECT_EQ(readGameIni(), freshGameIni);

    Global back;
    // Both values differ from the file's 31 and 1, so equality shows that the load overwrote them.
    back.mainLum = 7;
    back.canInput = false;
    ASSERT_TRUE(back.loadGameState(profile));
    EXPECT_TRUE(back == fresh);
}

TEST_F(GameStateFileTest, TheResourceVersionIsThePacksOwn)
{
    profile.version = "2.3.4";
    // The version is taken from the profile argument: this temporary Global never had the profile
    // applied.
    ASSERT_TRUE(Global{}.saveGameState(profile));
    EXPECT_NE(readGameIni().find("resourceversion=2.3.4\r\n"), std::string::npos);

    // Without a pack the built-in profile states no version.
    ASSERT_TRUE(Global{}.saveGameState());
    EXPECT_NE(readGameIni().find("resourceversion=1.0.0\r\n"), std::string::npos);
}

TEST_F(GameStateFileTest, EveryStateValueSurvivesSaveAndLoad)
{
    // The values set below differ from those in freshGameIni, so a field that is not written or
    // not read back breaks the final comparison.
    Global written;
    written.applyGameProfile(profile);
    written.mapName = "map_003.map";
    written.npcListFile = "npc_003.npc";
    written.objectListFile = "obj_003.obj";
    written.musicFile = "music\\42.mp3";
    written.playerCharacterIndex = 2;
    written.spriteTint = 0x80102030;
    // Tints hold alpha, red, green and blue from the high byte down. 0xFF405060 is therefore
    // written as 64,80,96, its alpha of 255 being implied, while 0x80102030 above needs its alpha
    // of 128 in the file.
    written.tileTint = 0xFF405060;
    written.screenColor = 0x00FF00;
    written.mainLum = -3;
    written.fadeLum = 12;
    written.mapTime = 2147483647;
    written.rainFile = "rain2";
    written.waterEnabled = true;
    written.snowShow = true;
    written.rainShow = true;
    written.npcAIEnabled = false;
    written.partnerCombat = false;
    written.canInput = false;
    written.saveDisabled = true;
    written.dropDisabled = true;
    written.scriptShowMapPos = true;
    ASSERT_TRUE(written.saveGameState(profile));

    Global back;
    ASSERT_TRUE(back.loadGameState(profile));
    EXPECT_TRUE(back == written);
    EXPECT_NE(readGameIni().find("mpcstyle=64,80,96\r\n"), std::string::npos) << "opaque colours omit the alpha";
}

TEST_F(GameStateFileTest, BlackTintsWithoutAlphaMeanTheGreyCopy)
{
    struct Case {
        const char* text;
        std::uint32_t tint;
    };
    // Three numbers normally mean opaque, as 255,0,0 gives 0xFFFF0000. Black is the exception and
    // gets alpha 1, and a lone 0 reads the same way. A fourth number is taken as the alpha
    // unchanged, and text without a number gives the default 0x00FFFFFF.
    const Case cases[] = {
        {"0,0,0", 0x01000000},       {"0,0,0,0", 0x00000000}, {"0", 0x01000000},
        {"0,0,0,255", 0xFF000000},   {"255,0,0", 0xFFFF0000}, {"0,0,0,1", 0x01000000},
        {"", 0x00FFFFFF},            {"abc", 0x00FFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Global global = loaded(std::string("[Option]\nAsfStyle=") + c.text + "\nMpcStyle=" + c.text + "\n");
        EXPECT_EQ(global.spriteTint, c.tint);
        EXPECT_EQ(global.tileTint, c.tint);
    }
}

TEST_F(GameStateFileTest, OpaqueBlackAndTheGreyCopySurviveSaveAndLoad)
{
    // Opaque black cannot use the short form of other opaque colours: 0,0,0 would come back as
    // 0x01000000. These three values differ in alpha alone, so a lost alpha turns one into
    // another.
    for (const std::uint32_t tint : {0xFF000000u, 0x01000000u, 0x00000000u}) {
        SCOPED_TRACE(tint);
        Global written;
        written.spriteTint = tint;
        written.tileTint = tint;
        ASSERT_TRUE(written.saveGameState(profile));
        Global back;
        ASSERT_TRUE(back.loadGameState(profile));
        EXPECT_EQ(back.spriteTint, tint);
        EXPECT_EQ(back.tileTint, tint);
    }
    // The file still holds the last tint of the loop, whose alpha of zero must be spelled out.
    EXPECT_NE(readGameIni().find("asfstyle=0,0,0,0\r\n"), std::string::npos);
}

TEST_F(GameStateFileTest, AnUnreadableScreenColorIsWhite)
{
    // Black is replaced by white although it is well-formed. The others fail on a non-hex digit or
    // a wrong length.
    for (const char* text : {"#000000", "", "GG0000", "#12345"})
        EXPECT_EQ(loaded(std::string("[Option]\nScreenColor=") + text + "\n").screenColor, 0xFFFFFFu) << text;
    EXPECT_EQ(loaded("[Option]\nScreenColor=#00ff00\n").screenColor, 0x00FF00u);
    EXPECT_EQ(loaded("[State]\nMap=a.map\n").screenColor, 0xFFFFFFu);
}

TEST_F(GameStateFileTest, NamesMatchInAnyCase)
{
    for (const char* text : {"[Option]\nMAINLUM=9\n", "[option]\nmainlum=9\n", "[OPTION]\nMainLum=9\n"})
        EXPECT_EQ(loaded(text).mainLum, 9) << text;
    EXPECT_EQ(loaded("[STATE]\nMAP=b.map\nCHR=3\n").mapName, "b.map");
}

TEST_F(GameStateFileTest, AFileWithoutOptionsReadsTheDefaults)
{
    Global global;
    // The starting values are unlike the defaults, so the checks below prove that absent options
    // are reset and not left alone.
    global.npcAIEnabled = false;
    global.partnerCombat = false;
    global.canInput = false;
    global.mainLum = 5;
    global.spriteTint = 0;
    writeGameIni("[State]\nMap=map_001.map\nChr=1\n");
    ASSERT_TRUE(global.loadGameState(profile));
    EXPECT_EQ(global.mapName, "map_001.map");
    EXPECT_EQ(global.playerCharacterIndex, 1);
    EXPECT_TRUE(global.npcAIEnabled);
    EXPECT_TRUE(global.partnerCombat);
    EXPECT_TRUE(global.canInput);
    EXPECT_EQ(global.mainLum, 31);
    EXPECT_EQ(global.spriteTint, 0x00FFFFFFu);
    // The number is not cut down to 32 bits; the index falls back to -1 as if the key were
    // missing.
    EXPECT_EQ(loaded("[State]\nChr=99999999999\n").playerCharacterIndex, -1) << "beyond 32 bits is absent";
}

TEST_F(GameStateFileTest, ALoadReappliesTheActiveProfileFirst)
{
    profile = profileFrom("[Game]\nUseWav=1\n[UI]\nProfile=tolm\n[Script]\nPlayerName=Li\n");
    Global global;
    global.rageSystem = true;  // left from another pack
    writeGameIni("[State]\nMap=a.map\n");
    ASSERT_TRUE(global.loadGameState(profile));
    // This comes from the load itself, since applyGameProfile leaves useWavAudio to its caller.
    EXPECT_TRUE(global.useWavAudio);
    EXPECT_EQ(global.menuStyle, 1);
    EXPECT_TRUE(global.largeMenuImages);
    EXPECT_FALSE(global.rageSystem);
    EXPECT_EQ(global.playerName, "Li");
}

TEST_F(GameStateFileTest, ABrokenFileIsRefusedAndChangesNothing)
{
    struct Case {
        const char* name;
        std::string bytes;
        bool write;
    };
    // The explicit length of 32 keeps the bytes after the NUL, where a plain C string would end at
    // 19. Three rows begin with a valid MainLum=9, so applying lines before the whole file is
    // accepted would change mainLum from 3.
    const Case cases[] = {
        {"missing", "", false},
        {"empty", "", true},
        {"unparsable", "[Option]\nMainLum=9\nnot a pair\n", true},
        {"a NUL byte", std::string("[Option]\nMainLum=9\n\0\nCanInput=0\n", 32), true},
        {"oversized", "[Option]\nMainLum=9\n;" + std::string(16 * 1024 * 1024, 'x'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(savePath("game/game.ini"));
        if (c.write)
            writeGameIni(c.bytes);
        Global global;
        global.mainLum = 3;
        global.rageSystem = true;  // the profile would clear it
        global.useWavAudio = true;
        // The file must be read and parsed before the profile is applied. Applying it first would
        // clear rageSystem and useWavAudio and make the object differ from this copy.
        const Global before = global;
        profile.useWav = false;
        const std::string log = capturedLog([&] { EXPECT_FALSE(global.loadGameState(profile)); });
        EXPECT_NE(log.find("Global: invalid game state INI save\\game\\game.ini\n"), std::string::npos) << log;
        EXPECT_TRUE(global == before);
    }
}

TEST_F(GameStateFileTest, AFailedWriteKeepsTheOldFile)
{
    writeGameIni("[State]\nMap=old.map\n");
    Global global;
    global.mapName = "new.map";
    // Returning false makes the replacing step fail, after which the save must report failure.
    setAtomicReplaceHookForTesting([] { return false; });
    EXPECT_FALSE(global.saveGameState(profile));
    setAtomicReplaceHookForTesting({});
    // The bare LF line ends also show that the file was not rewritten, as a save uses CR LF.
    EXPECT_EQ(readGameIni(), "[State]\nMap=old.map\n");
}

TEST_F(GameStateFileTest, TheFileFollowsTheCurrentSaveRoot)
{
    Global global;
    global.mapName = "redirected.map";
    {
        // The inner block limits the redirect: leaving it ends the scope. Both the save and the
        // load must happen inside.
        SaveFileManager::ScopedSaveRoot scope("save\\rpg3");
        ASSERT_TRUE(scope.isActive());
        ASSERT_TRUE(global.saveGameState(profile));
        Global back;
        ASSERT_TRUE(back.loadGameState(profile));
        EXPECT_EQ(back.mapName, "redirected.map");
    }
    // The file sits directly in the redirected root, without a further game folder.
    EXPECT_TRUE(saveExists("rpg3/game.ini"));
    EXPECT_FALSE(saveExists("game/game.ini"));
}

}  // namespace
