// PlayMovie and StopMovie through real Lua calls: the clip plays modally
// over the world while the music waits, and starts again afterwards.
#include "MediaCommandFixture.h"
#include "VideoFixtures.h"

#include "script/api/media/MediaOperations.h"
#include "ui/components/video/VideoPlayer.h"
#include "world/global/Global.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace ScriptTest {
namespace {

// Plays a generated clip through Lua's playmovie and watches the world from frame actions while
// that call is still running. Before and after it, the memory mixer and the recorded music names
// show whether the music stopped and came back. Frame counts stand in for playing time, so an
// early stop or a missing clip shows as a small or zero count.
class MovieCommandsTest : public MediaCommandTest {
protected:
    void SetUp() override
    {
        MediaCommandTest::SetUp();
        // Only a .wav exists, yet the tests expect the name "ramp.mp3": the recorded name is the
        // one requested, and the search for a file then falls through to the .wav.
        writePackFile("music/ramp.wav", rampWav());
    }
    // A one-second clip without sound, as "video/clip.avi" of the pack.
    void writeClip()
    {
        if (!VideoFixtures::haveTools())
            GTEST_SKIP() << VideoFixtures::kNoToolsReason;
        const std::filesystem::path clip = VideoFixtures::clip("picture.avi");
        ASSERT_FALSE(clip.empty());
        std::filesystem::create_directories(packRoot() / "video");
        std::filesystem::copy_file(clip, packRoot() / "video/clip.avi",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    GameManager& game() { return world->game(); }
    bool playerInWorld(const std::shared_ptr<VideoPlayer>& player)
    {
        const auto& children = game().children;
        // Compares the pointers, so only this very player counts and not another child with the
        // same name.
        return std::find(children.begin(), children.end(), player) != children.end();
    }
};

TEST_F(MovieCommandsTest, TheMusicWaitsForTheVideoAndStartsAgainFromItsBeginning)
{
    writeClip();
    run("playmusic(\"ramp\")");
    // Frame i of the ramp holds i + 1, so after 3000 frames the last one is near 3000. The music
    // is thus well past its beginning before the video starts.
    EXPECT_GT(MemoryMix::last(3000).left, 2900);

    // A failed ASSERT inside the lambda leaves only the lambda, and an action that never ran would
    // fail nothing. The flag proves that the checks were reached.
    bool seen = false;
    world->at(2, [&] {
        const std::shared_ptr<VideoPlayer>& player = game().currentVideoPlayer();
        ASSERT_NE(player, nullptr);
        seen = true;
        EXPECT_EQ(player->coversScreen, 1);
        EXPECT_TRUE(playerInWorld(player));
        EXPECT_NE(player->video, nullptr);
        // The clip has no sound of its own, so any nonzero frame here would have to be music.
        EXPECT_FALSE(musicPlays()) << "no music during the video";
        EXPECT_EQ(game().global()->musicFile, "");
    });
    const auto outcome = run("playmovie(\"clip\")");
    EXPECT_TRUE(seen);
    EXPECT_NE(outcome.log.find("Play Movie clip\n"), std::string::npos) << outcome.log;
    // One second at 20 ms a frame is 50 frames; the range of 40 to 60 leaves room for the start
    // and end of the playback.
    EXPECT_GE(outcome.frames, 40) << "a second of video in 20 ms frames";
    EXPECT_LE(outcome.frames, 60);
    EXPECT_EQ(game().currentVideoPlayer(), nullptr);
    EXPECT_EQ(game().global()->musicFile, "ramp.mp3");
    EXPECT_EQ(game().playingMusic(), "ramp.mp3");
    // Music resumed where it was left would hold about 3000 here, while a restart gives values
    // near 1.
    EXPECT_LT(MemoryMix::render(4).front().left, 50) << "the music starts again from its beginning";
}

TEST_F(MovieCommandsTest, WithoutMusicBeforeThereIsNoneAfter)
{
    writeClip();
    const auto outcome = run("playmovie(\"clip\")");
    EXPECT_GE(outcome.frames, 40);
    // With no music name to bring back, the end of the video must not even make a music request.
    EXPECT_EQ(outcome.log.find("play bgm"), std::string::npos);
    EXPECT_FALSE(musicPlays());
    EXPECT_EQ(game().global()->musicFile, "");
}

TEST_F(MovieCommandsTest, AMissingClipReturnsAtOnce)
{
    run("playmusic(\"ramp\")");
    const auto outcome = run("playmovie(\"nothing\")");
    // Zero frames means that the modal loop was never entered for a clip that cannot be opened.
    EXPECT_EQ(outcome.frames, 0);
    EXPECT_NE(outcome.log.find("Play Movie nothing\n"), std::string::npos);
    EXPECT_EQ(game().currentVideoPlayer(), nullptr);
    // The failed player must not stay behind among the world's children, which the cleared current
    // player alone would not show.
    EXPECT_EQ(std::count_if(game().children.begin(), game().children.end(),
                            [](const auto& child) { return child && child->name == "VideoPlayer"; }),
              0);
    EXPECT_TRUE(musicPlays()) << "the music came back";
    EXPECT_EQ(game().global()->musicFile, "ramp.mp3");
    // Without a file name nothing happens at all.
    const auto bare = run("playmovie()");
    EXPECT_EQ(bare.log.find("Play Movie"), std::string::npos);
}

TEST_F(MovieCommandsTest, StopMovieFromAFrameActionEndsThePlaybackEarly)
{
    writeClip();
    // The script is blocked inside playmovie, so the stop has to come from a frame action. At
    // frame 3 it leaves at most 5 frames, against about 50 for the whole clip.
    world->at(3, [&] { MediaOperations::stopMovie(game()); });
    const auto outcome = run("playmovie(\"clip\")");
    EXPECT_LE(outcome.frames, 5);
    EXPECT_EQ(game().currentVideoPlayer(), nullptr);
}

TEST_F(MovieCommandsTest, StopMovieWithoutAVideoDoesNothing)
{
    run("playmusic(\"ramp\")");
    const auto outcome = run("stopmovie()");
    EXPECT_EQ(outcome.frames, 0);
    EXPECT_TRUE(musicPlays());
    // Repeats the stop without Lua in between; with no current player it leaves everything as it
    // was.
    MediaOperations::stopMovie(game());
    EXPECT_EQ(game().currentVideoPlayer(), nullptr);
}

}  // namespace
}  // namespace ScriptTest
