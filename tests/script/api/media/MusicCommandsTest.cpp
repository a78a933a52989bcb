// PlayMusic, PlayRandomMusic and StopMusic through real Lua calls, heard
// through the mixer rendering into memory.
#include "MediaCommandFixture.h"
#include "ScriptedRandom.h"

#include "game/GameManager.h"
#include "world/global/Global.h"

#include <gtest/gtest.h>

#include <string>

namespace ScriptTest {
namespace {

// Sends music requests through Lua or the game manager and checks them in three places: the "play
// bgm" log line, the name kept in Global beside the game manager's own, and the frames that the
// memory mixer renders. The names follow the request even when no file is found, so sound and
// names are checked apart. Rendering moves the track on, which lets a ramp tell a continued track
// from a restarted one.
class MusicCommandsTest : public MediaCommandTest {
protected:
    Global& global() { return *world->game().global(); }
    const std::string& playing() { return world->game().playingMusic(); }
};

TEST_F(MusicCommandsTest, TheRequestFollowsTheExtensionRuleAndIsLogged)
{
    struct Case {
        const char* name;
        bool useWav;
        const char* requested;
    };
    // Without useWavAudio, a missing extension or .wav in any letter case becomes .mp3, other
    // extensions stay, and backslashes turn into slashes. In "d.v\x" the dot belongs to the
    // folder, so the name still counts as having no extension. With useWavAudio the name passes
    // unchanged.
    const Case cases[] = {
        {"x", false, "x.mp3"},
        {"x.wav", false, "x.mp3"},
        {"X.WAV", false, "X.mp3"},
        {"x.Wav", false, "x.mp3"},
        {"d\\x", false, "d/x.mp3"},
        {"d\\e/x.wav", false, "d/e/x.mp3"},
        {"x.mp3", false, "x.mp3"},
        {"theme.ogg", false, "theme.ogg"},
        {"theme.wma", false, "theme.wma"},
        {"d.v\\x", false, "d.v/x.mp3"},
        {"x.wav", true, "x.wav"},
        {"x", true, "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GameManager::requestedMusicName(c.name, c.useWav), c.requested);
        global().useWavAudio = c.useWav;
        std::string literal = c.name;
        // Doubles each backslash for the Lua literal. In "d\x" one is found at 1 and another
        // inserted there, and the search goes on from 3, past the pair; starting at 2 would find
        // the second one and never end.
        for (std::size_t at = literal.find('\\'); at != std::string::npos; at = literal.find('\\', at + 2))
            literal.insert(at, "\\");
        const auto outcome = run("playmusic(\"" + literal + "\")");
        EXPECT_EQ(countOf(outcome.log, "play bgm " + std::string(c.requested) + "\n"), 1u) << outcome.log;
        // This test writes no music files, so both names are taken from the request itself and not
        // from a file that was found.
        EXPECT_EQ(global().musicFile, c.requested);
        EXPECT_EQ(playing(), c.requested);
    }
}

TEST_F(MusicCommandsTest, TheSameRequestTwiceKeepsTheTrackPlayingWithoutARestart)
{
    // Only the .wav exists: the search goes .mp3, .ogg, .wma, .wav.
    writePackFile("music/x.wav", rampWav());
    run("playmusic(\"x.wav\")");
    // After 2000 frames the ramp's last frame holds about 2000, which marks the position before
    // the second request.
    const MixedFrame before = MemoryMix::last(2000);
    EXPECT_GT(before.left, 1900) << "the ramp has played 2000 frames";

    const auto outcome = run("playmusic(\"x.wav\")");
    EXPECT_EQ(countOf(outcome.log, "play bgm x.mp3\n"), 1u);
    // Ten more frames give about 2010 if the track went on, but only about 10 if it had started
    // again.
    EXPECT_GT(MemoryMix::last(10).left, before.left) << "the music went on, not from its start";
}

TEST_F(MusicCommandsTest, TheSearchTakesTheFirstExtensionInOrder)
{
    // Both files hold WAV data, so the level alone, 700 or 300, tells which of them was opened.
    writePackFile("music/t.ogg", steadyWav(kMediaMixRate, 700));
    writePackFile("music/t.wav", steadyWav(kMediaMixRate, 300));
    run("playmusic(\"t\")");
    ASSERT_TRUE(musicPlays());
    EXPECT_EQ(MemoryMix::last(200).left, 700) << "t.ogg comes before t.wav";
}

TEST_F(MusicCommandsTest, AMissingFileKeepsBothNamesAndIsNotReadAgain)
{
    writePackFile("music/ramp.wav", rampWav());
    // Music has to be playing first, or the silence after the missing file would not show that the
    // old track was stopped.
    run("playmusic(\"ramp\")");
    ASSERT_TRUE(musicPlays());

    const auto missing = run("playmusic(\"gone\")");
    EXPECT_FALSE(musicPlays()) << "the old music stopped";
    EXPECT_EQ(global().musicFile, "gone.mp3");
    EXPECT_EQ(playing(), "gone.mp3");
    EXPECT_NE(missing.log.find("Can not open file"), std::string::npos) << missing.log;

    // The name already matches the last request, so the request is logged again but no file is
    // opened, and the error message does not return.
    const auto again = run("playmusic(\"gone\")");
    EXPECT_EQ(countOf(again.log, "play bgm gone.mp3\n"), 1u);
    EXPECT_EQ(again.log.find("Can not open file"), std::string::npos) << "nothing is read again:\n" << again.log;
    EXPECT_FALSE(musicPlays());
}

TEST_F(MusicCommandsTest, NamesThatLeaveThePackReadNothing)
{
    // Beside the pack, where "music\..\..\secret" would lead.
    temp().writeFile("secret.mp3", steadyWav(kMediaMixRate, 900));
    // A second copy at the pack's root, where "../secret.mp3" leads from the music folder. With a
    // real file at both targets, silence means that the name was refused and not that nothing was
    // there.
    writePackFile("secret.mp3", steadyWav(kMediaMixRate, 900));
    for (const char* name : {"..\\\\..\\\\secret.mp3", "../secret.mp3"}) {
        SCOPED_TRACE(name);
        run(std::string("playmusic(\"") + name + "\")");
        EXPECT_FALSE(musicPlays());
        EXPECT_EQ(MemoryMix::last(50).left, 0);
    }
}

TEST_F(MusicCommandsTest, AnEmptyNameOrStopMusicStopsTheMusicAndEmptiesTheNames)
{
    writePackFile("music/ramp.wav", rampWav());
    // Both calls must end in the same state, so one loop starts the ramp anew for each of them.
    for (const char* stop : {"playmusic(\"\")", "stopmusic()"}) {
        SCOPED_TRACE(stop);
        run("playmusic(\"ramp\")");
        ASSERT_TRUE(musicPlays());
        const auto outcome = run(stop);
        EXPECT_EQ(outcome.log.find("play bgm"), std::string::npos);
        EXPECT_FALSE(musicPlays());
        EXPECT_EQ(MemoryMix::last(50).left, 0);
        EXPECT_EQ(global().musicFile, "");
        EXPECT_EQ(playing(), "");
    }
    // Without an argument PlayMusic does nothing at all.
    run("playmusic(\"ramp\")");
    // A missing argument differs from an empty one: the ramp plays on and its name stays.
    const auto bare = run("playmusic()");
    EXPECT_EQ(bare.log.find("play bgm"), std::string::npos);
    EXPECT_TRUE(musicPlays());
    EXPECT_EQ(global().musicFile, "ramp.mp3");
}

TEST_F(MusicCommandsTest, TheGameManagerPlaysAndStopsWithoutAScript)
{
    writePackFile("music/ramp.wav", rampWav());
    // The extension rule and the recorded name belong to the game manager, so they hold for direct
    // calls as well.
    world->game().playMusic("ramp");
    EXPECT_TRUE(musicPlays());
    EXPECT_EQ(global().musicFile, "ramp.mp3");
    world->game().stopMusic();
    EXPECT_FALSE(musicPlays());
    EXPECT_EQ(global().musicFile, "");
}

TEST_F(MusicCommandsTest, RandomMusicDrawsOnlyAmongTwoOrMoreNames)
{
    EngineTest::ScriptedRandom random;
    struct Case {
        const char* call;
        std::vector<int> script;
        std::size_t draws;
        const char* requested;  // "" when nothing plays
    };
    // Empty names are dropped before the draw. Of "a", "" and "c" two remain, so a draw of 1 picks
    // "c"; with a single name left there is nothing to draw, and with none nothing plays.
    const Case cases[] = {
        {"playrandommusic(\"\", \"b\", \"\")", {}, 0, "b.mp3"},
        {"playrandommusic(\"a\")", {}, 0, "a.mp3"},
        {"playrandommusic()", {}, 0, ""},
        {"playrandommusic(\"\", \"\", \"\")", {}, 0, ""},
        {"playrandommusic(\"a\", \"b\", \"c\")", {0}, 1, "a.mp3"},
        {"playrandommusic(\"a\", \"b\", \"c\")", {2}, 1, "c.mp3"},
        // The draw is bounded to 0..2: a value beyond is clamped into it.
        {"playrandommusic(\"a\", \"b\", \"c\")", {7}, 1, "c.mp3"},
        {"playrandommusic(\"a\", \"\", \"c\")", {1}, 1, "c.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // Empties the recorded name first, so that a case which plays nothing cannot pass or fail
        // on the name of the case before.
        run("stopmusic()");
        random.script(c.script);
        // draws() keeps counting over the cases, so each case compares the difference and not the
        // total.
        const std::size_t drawsBefore = random.draws();
        const auto outcome = run(c.call);
        EXPECT_EQ(random.draws() - drawsBefore, c.draws);
        if (*c.requested == '\0') {
            EXPECT_EQ(outcome.log.find("play bgm"), std::string::npos);
            EXPECT_EQ(global().musicFile, "");
        } else {
            EXPECT_EQ(countOf(outcome.log, std::string("play bgm ") + c.requested + "\n"), 1u) << outcome.log;
            EXPECT_EQ(global().musicFile, c.requested);
        }
    }
}

}  // namespace
}  // namespace ScriptTest
