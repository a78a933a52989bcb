// The title's entry on the sample pack: the start-up videos (test clips
// copied into the pack's "video" folder) with the season rule and the skip
// argument, then the title music, heard through the mixer rendering into
// memory, and the music's stop and restart around a game. Frames are driven
// by a fake clock that moves 50 ms per drawn frame.
#include "MenuLoopFixture.h"
#include "SampleAudio.h"
#include "SampleCollection.h"
#include "SavedRouting.h"
#include "TempDir.h"
#include "VideoFixtures.h"
#include "WavWriter.h"

#include "../../../resources/ResourceManagerTestAccess.h"

#include "engine/audio/Mixer.h"
#include "game/GameManager.h"
#include "game/start/TitleGame.h"
#include "menus/system/scenes/VideoPage.h"
#include "menus/system/title/Title.h"
#include "platform/config/Config.h"
#include "platform/routing/PreferenceFolder.h"
#include "platform/routing/RoutingState.h"
#include "platform/routing/UserDataRoot.h"
#include "ui/components/buttons/Button.h"
#include "ui/components/core/BaseComponent.h"
#include "ui/element/ElementFlags.h"
#include "ui/element/ElementState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TitleMediaTests {
namespace {

// The test WAVs and the memory mixer share this rate, so a frame of a file matches a frame of the
// mix and levels can be compared directly.
constexpr int kMixRate = 22050;

// A stereo WAV at the mix rate that holds one level throughout.
std::string steadyWav(int frames, std::int16_t level)
{
    // Two samples make a stereo frame, so 500 frames need 1000 samples, all of the same level.
    const std::vector<std::uint8_t> wav =
        TestSupport::makeWav(kMixRate, 2, std::vector<std::int16_t>(static_cast<std::size_t>(frames) * 2, level));
    return {wav.begin(), wav.end()};
}

// The 15th of the month in 2026, noon UTC: the same month in every time zone.
SystemTimeNanoseconds midMonth(int month)
{
    // Days before each month in a year without a leap day, as 2026 is. `month` runs from 1 to 12
    // and indexes the table less one.
    static constexpr int kDaysBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    // March gives 20454 + 59 + 14 = 20527, which is 15 March 2026. Noon in mid-month is far from
    // both month ends, so a local time offset can't change the month.
    const std::int64_t days = 20454 + kDaysBefore[month - 1] + 14;  // 2026-01-01 is day 20454
    return SystemTimeNanoseconds(std::chrono::seconds(days * 86400 + 12 * 3600));
}

// Each entry starts at the marker, not at the start of its line, so anything logged before it is
// dropped: "x Title: a" searched for "Title: " gives "Title: a". The entries keep the log's order,
// which the tests compare.
std::vector<std::string> linesWith(const std::string& log, const std::string& marker)
{
    std::vector<std::string> found;
    for (std::size_t at = log.find(marker); at != std::string::npos; at = log.find(marker, at + 1)) {
        const std::size_t end = log.find('\n', at);
        found.push_back(log.substr(at, end == std::string::npos ? std::string::npos : end - at));
    }
    return found;
}

class TitleMediaTest : public MenuTest::MenuLoopTest {
protected:
    // Passed to exitLoop by runTitle, so a test that gets it back knows that the harness ended the
    // title, not a quit or a choice in the menu.
    static constexpr std::uint32_t kRanOut = 0x8000;
    // The title music of most tests: steady, so the mix tells it from the game's.
    static constexpr std::int16_t kTitleLevel = 1500;

    static void SetUpTestSuite()
    {
        // The sample collection is written once and shared by the whole suite; what a test changes
        // goes into its own `dir` or the profile. The tenth of a second of steady music is enough
        // because title music loops.
        collection_ = new TestSupport::TempDir;
        ASSERT_TRUE(SampleGen::writeSampleCollection(collection_->path()).ok);
        const std::filesystem::path pack = collection_->path() / SampleGen::kSamplePackFolder;
        collection_->writeFile((pack / "music/steady-title.wav").string(), steadyWav(kMixRate / 10, kTitleLevel));
        // Without the video tools the pack has no clips. Tests that need them skip themselves,
        // while the music tests still run.
        if (!VideoFixtures::haveTools())
            return;
        const std::filesystem::path clip = VideoFixtures::clip("picture.avi");
        std::filesystem::create_directories(pack / "video");
        // One clip under three names: the tests tell the videos apart by path, not by picture.
        for (const char* name : {"intro.avi", "logo.avi", "title.avi"})
            if (!clip.empty())
                std::filesystem::copy_file(clip, pack / "video" / name,
                                           std::filesystem::copy_options::overwrite_existing);
    }
    static void TearDownTestSuite()
    {
        delete collection_;
        collection_ = nullptr;
    }

    void SetUp() override
    {
        // The memory mixer must be in place before the engine starts.
        std::unique_ptr<Mixer> memory = Mixer::createMemoryRenderer(kMixRate);
        ASSERT_NE(memory, nullptr);
        // The engine takes ownership of the mixer on the next line, so the plain pointer must be
        // taken before the move. It is borrowed and is valid as long as the engine's sound system.
        mixer_ = memory.get();
        ASSERT_TRUE(Engine::getInstance().useSoundMixer(std::move(memory)));
        MenuTest::MenuLoopTest::SetUp();
#ifdef VESKARA_SAMPLE_FONT
        engine.setFontFile(VESKARA_SAMPLE_FONT);
#endif
        Config::settings() = ConfigSettings{};
        // Preferences and user data go below this test's temporary folder. The remembered
        // user-data root is dropped first so that the new one is worked out afresh.
        setPreferencePathProviderForTesting([this] { return (dir.path() / "prefs").string(); });
        forgetUserDataRootForTesting();
        ASSERT_TRUE(File::initUserDataRoot((dir.path() / "U").string(), ""));
        usePack(collection_->path() / SampleGen::kSamplePackFolder);
        ResourceManager& resources = ResourceManager::instance();
        // The resource manager is a singleton that outlives the test, so its profile is copied
        // here before the fields below are changed, and TearDown puts the copy back.
        savedProfile_ = ResourceManagerTestAccess::activeProfile(resources);
        savedActive_ = ResourceManagerTestAccess::hasActive(resources);
        // A known starting point: a title menu, no New Year menu, no videos and the steady music.
        // Tests change single fields of it before they make a Title.
        profile().titleMenu = "ini\\ui\\title\\title.menu.ini";
        profile().titleNewYearMenu.clear();
        profile().startupVideos.clear();
        profile().titleMusic = "steady-title.wav";
        ResourceManagerTestAccess::hasActive(resources) = true;
        engine.setMusicVolume(1.0f);
    }
    void TearDown() override
    {
        // Music and volume are reset while the engine is still there; the base TearDown comes
        // after the restoring of the shared state.
        engine.stopMusic();
        engine.setMusicVolume(1.0f);
        Title::setClockForTesting({});
        ResourceManager& resources = ResourceManager::instance();
        ResourceManagerTestAccess::activeProfile(resources) = savedProfile_;
        ResourceManagerTestAccess::hasActive(resources) = savedActive_;
        BaseComponent::purgeImageCache();
        saved_.restore();
        forgetUserDataRootForTesting();
        setPreferencePathProviderForTesting({});
        Config::settings() = ConfigSettings{};
        MenuTest::MenuLoopTest::TearDown();
        mixer_ = nullptr;  // gone with the engine's sound system
    }

    // Returns a reference, so an assignment through it changes the profile that the title reads.
    static GameProfile& profile() { return ResourceManagerTestAccess::activeProfile(ResourceManager::instance()); }

    static void usePack(const std::filesystem::path& pack)
    {
        // The collection root is the folder that holds the pack. Both roots are given with a
        // trailing slash.
        File::setCollectionRoot(pack.parent_path().string() + "/");
        File::setActivePackRoot(pack.string() + "/");
    }

    // The left channel of `count` frames of the mix; the tracks advance by them.
    std::vector<int> mix(int count)
    {
        // The buffer is interleaved, left then right, so frame i has its left sample at index 2 *
        // i. If rendering fails, the test is marked as failed and the list comes back empty.
        std::vector<std::int16_t> frames(static_cast<std::size_t>(count) * 2);
        std::vector<int> left;
        if (!mixer_ || !mixer_->renderFrames(frames.data(), count)) {
            ADD_FAILURE() << "the mix could not be rendered";
            return left;
        }
        for (int i = 0; i < count; ++i)
            left.push_back(frames[static_cast<std::size_t>(i) * 2]);
        return left;
    }
    // Whether the mix holds exactly the steady title music and nothing else.
    bool titleMusicAlone()
    {
        // At full music volume the mix must equal the title level in each of 64 frames; a second
        // sound on top would shift the sum. The check for an empty list matters because all_of is
        // true for an empty range. The call also moves the music on by 64 frames.
        const std::vector<int> frames = mix(64);
        return !frames.empty() && std::all_of(frames.begin(), frames.end(), [](int v) { return v == kTitleLevel; });
    }

    static Element* topOfRunStack()
    {
        const auto& stack = ElementState::globals().runStack;
        return stack.empty() ? nullptr : stack.back().get();
    }

    // Runs the title; `step` is called after every drawn frame of any loop
    // (the clock has moved on), with the number of frames drawn so far. Once
    // `step` answers false the title's loop ends with kRanOut as soon as the
    // title is on top again; a run that goes on too long is ended by a quit.
    std::uint32_t runTitle(const std::shared_ptr<Title>& title, std::function<bool(int)> step)
    {
        int drawn = 0;
        bool done = false;
        // The hook is called for the loops nested in the title's as well, the video pages and the
        // game, which is how `step` sees them. `done` stays set once `step` has answered false,
        // and `step` is not called again; without a `step` the title ends at the first chance.
        Element::setAfterDrawHook([&](Engine*) {
            clock.advance(50);
            ++drawn;
            if (!done && step)
                done = !step(drawn);
            else if (!step)
                done = true;
            // While a video or a game is on top, its inner loop has control, so ending the title
            // has to wait until it is back on top. The limit of 600 frames is 30 s on the fake
            // clock and keeps a stuck run from hanging the suite.
            if (done && topOfRunStack() == title.get())
                title->exitLoop(kRanOut);
            else if (drawn > 600)
                Element::requestQuit();
        });
        const std::uint32_t result = title->run();
        // The hook holds references to this function's locals and must be gone before they are.
        Element::setAfterDrawHook({});
        return result;
    }

    // The paths of the video pages seen drawing, in order, each once.
    struct PageRecord {
        std::vector<std::string> played;
        const Element* last = nullptr;

        // A page draws many frames but is recorded when it first differs from the last page seen.
        // Frames with something else on top leave `last` alone. The pointer is compared and not
        // followed, so it may outlive its page.
        void note()
        {
            const auto* page = dynamic_cast<const VideoPage*>(topOfRunStack());
            if (page && page != last)
                played.push_back(page->path);
            if (page)
                last = page;
        }
    };

    TestSupport::TempDir dir;
    Mixer* mixer_ = nullptr;

private:
    static TestSupport::TempDir* collection_;
    SavedRouting saved_;
    GameProfile savedProfile_;
    bool savedActive_ = false;
};

TestSupport::TempDir* TitleMediaTest::collection_ = nullptr;

TEST_F(TitleMediaTest, TheStartupVideosFollowTheSeasonAndTheSkipArgumentThenTheMusicStarts)
{
    if (!VideoFixtures::haveTools())
        GTEST_SKIP() << VideoFixtures::kNoToolsReason;
    // Three outcomes are kept apart: logged as skipped, opened, and opened with frames drawn. The
    // prefix is matched by case, so "NewYear:intro.avi" is taken as a plain file name: it is
    // opened, finds no file and draws nothing. A bare "newyear:" is skipped even in January, and
    // an empty entry passes without a line.
    const struct {
        const char* what;
        bool skip;
        int month;
        std::vector<std::string> videos;
        std::vector<std::string> opened;   // "Open video" lines, by path
        std::vector<std::string> played;   // pages that drew frames
        std::vector<std::string> skipped;  // conditional entries logged as skipped
    } cases[] = {
        {"skip argument", true, 1, {"intro.avi", "logo.avi"}, {}, {}, {}},
        {"new year in March", false, 3, {"newyear:intro.avi"}, {}, {}, {"newyear:intro.avi"}},
        {"new year in January", false, 1, {"newyear:intro.avi"}, {"video\\intro.avi"}, {"video\\intro.avi"}, {}},
        {"bare prefix in January", false, 1, {"newyear:"}, {}, {}, {"newyear:"}},
        {"bare prefix in March", false, 3, {"newyear:"}, {}, {}, {"newyear:"}},
        {"prefix in another case", false, 1, {"NewYear:intro.avi", "logo.avi"},
         {"video\\NewYear:intro.avi", "video\\logo.avi"}, {"video\\logo.avi"}, {}},
        {"empty entry", false, 3, {"", "logo.avi"}, {"video\\logo.avi"}, {"video\\logo.avi"}, {}},
        {"in order", false, 3, {"logo.avi", "title.avi"}, {"video\\logo.avi", "video\\title.avi"},
         {"video\\logo.avi", "video\\title.avi"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        profile().startupVideos = c.videos;
        // The season is decided by this clock, so it is set before the title is made. The month is
        // copied into the lambda, which stays installed until the next case or TearDown.
        Title::setClockForTesting([month = c.month] { return midMonth(month); });
        const auto title = std::make_shared<Title>(c.skip);
        PageRecord pages;
        bool musicDuringVideo = false;
        testing::internal::CaptureStderr();
        // The first frame with the title on top means that the videos are over, and the answer
        // false ends the run there. Until then each frame belongs to a video.
        const std::uint32_t result = runTitle(title, [&](int) {
            pages.note();
            if (topOfRunStack() == title.get())
                return false;
            // The focus moves away while a video plays; the entry puts it back.
            title->focusScope.focusByName("exit");
            // One non-zero sample in any video frame is enough to show that music has started too
            // early.
            const std::vector<int> heard = mix(4);
            musicDuringVideo = musicDuringVideo || (!heard.empty() && heard.back() != 0);
            return true;
        });
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, kRanOut);
        // The launch argument is logged once for the whole list, not once for each video.
        EXPECT_EQ(linesWith(log, "Title: startup videos skipped by launch argument").size(), c.skip ? 1u : 0u);
        std::vector<std::string> opened;
        // The marker is cut off so that the bare path remains to be compared.
        for (const std::string& line : linesWith(log, "Open video "))
            opened.push_back(line.substr(std::string("Open video ").size()));
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(pages.played, c.played);
        std::vector<std::string> expectedSkips;
        for (const std::string& entry : c.skipped)
            expectedSkips.push_back("Title: skip conditional startup video " + entry);
        EXPECT_EQ(linesWith(log, "Title: skip conditional"), expectedSkips);
        EXPECT_FALSE(musicDuringVideo) << "the music starts after the videos";
        // Comparing the whole list also proves that the music was started exactly once.
        EXPECT_EQ(linesWith(log, "Title: playing title music "),
                  std::vector<std::string>{"Title: playing title music music\\steady-title.wav"});
        EXPECT_TRUE(titleMusicAlone());
        // In the cases with a video the focus was moved to "exit" while it played, so "new-game"
        // shows that the entry set it again.
        EXPECT_EQ(title->focusScope.focusedName(), "new-game");
        // The engine is shared by the cases; the next one must begin in silence or its check for
        // music during a video would fail.
        engine.stopMusic();
    }
}

TEST_F(TitleMediaTest, AQuitDuringAVideoEndsTheTitleWithoutTheRest)
{
    if (!VideoFixtures::haveTools())
        GTEST_SKIP() << VideoFixtures::kNoToolsReason;
    profile().startupVideos = {"intro.avi", "logo.avi", "title.avi"};
    const auto title = std::make_shared<Title>(false);
    PageRecord pages;
    testing::internal::CaptureStderr();
    // `step` answers true throughout, so it is the quit that ends the run. It is asked for when
    // the second page draws its first frame, with the third video still waiting.
    const std::uint32_t result = runTitle(title, [&](int) {
        pages.note();
        title->focusScope.focusByName("exit");
        if (pages.played.size() == 2)
            Element::requestQuit();
        return true;
    });
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, ElementFlags::kQuit);
    EXPECT_EQ(pages.played, (std::vector<std::string>{"video\\intro.avi", "video\\logo.avi"}));
    EXPECT_EQ(linesWith(log, "Open video video\\title.avi").size(), 0u) << "the third does not run";
    EXPECT_EQ(linesWith(log, "Title: playing title music").size(), 0u);
    EXPECT_EQ(linesWith(log, "Title: can not").size(), 0u) << "no music was tried";
    // Silence in the mix backs up the log: nothing was started without a line.
    EXPECT_EQ(mix(16).back(), 0);
    // Unlike a normal entry, a quit leaves the focus where the video's frames put it.
    EXPECT_EQ(title->focusScope.focusedName(), "exit") << "the focus was not restored";
}

TEST_F(TitleMediaTest, TheMusicIsTheFirstCandidateThatReadsDecodesAndPlays)
{
    const std::string garbage(4096, '\x5A');
    // The expected level is the file's level at half volume: 2000 becomes 1000, and 0 means that
    // nothing plays. In "nothing usable" the pack does hold a good WAV, but its name is not the
    // title's, so it must not be picked.
    const struct {
        const char* what;
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;  // under the pack
        bool oversizedOgg;                                       // a sparse "music/title.ogg" past 128 MiB
        std::vector<std::string> lines;                          // "Title:" lines, in order
        int level;                                               // of the mix, at half music volume
    } cases[] = {
        {"empty name", "", {{"music/title.wav", steadyWav(500, 2000)}}, false, {"Title: title music is empty"}, 0},
        {"another extension", "title.ogg", {{"music/title.wav", steadyWav(500, 2000)}}, false,
         {"Title: playing title music music\\title.wav"}, 1000},
        {"garbage first", "title.ogg",
         {{"music/title.ogg", garbage}, {"music/title.wav", steadyWav(500, 2000)}}, false,
         {"Title: can not decode title music music\\title.ogg", "Title: playing title music music\\title.wav"}, 1000},
        {"nothing usable", "title.ogg", {{"music/title.wma", garbage}, {"music/other.wav", steadyWav(500, 2000)}},
         false,
         // The file layer finds the file under each spelling the search tries.
         {"Title: can not decode title music music\\title.wma", "Title: can not decode title music music\\TITLE.wma",
          "Title: can not decode title music music\\Title.wma", "Title: can not load or play title music title.ogg"},
         0},
        {"too big", "title.ogg", {{"music/title.wav", steadyWav(500, 2000)}}, true,
         {"Title: playing title music music\\title.wav"}, 1000},
        {"invalid name", "..\\title.wav", {{"music/title.wav", steadyWav(500, 2000)}}, false,
         {"Title: can not load or play title music ..\\title.wav"}, 0},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has a pack of its own (p0, p1 and so on), so files from an earlier case can't
        // serve as candidates.
        const std::filesystem::path pack = dir.path() / ("packs/p" + std::to_string(index++));
        std::filesystem::create_directories(pack / "music");
        for (const auto& [path, bytes] : c.files)
            dir.writeFile((pack / path).string(), bytes);
        if (c.oversizedOgg) {
            // The big file starts as a valid WAV at level 3000 and is then stretched to one byte
            // past 128 MiB. Had it been played, the mix would hold 1500 and not 1000.
            dir.writeFile((pack / "music/title.ogg").string(), steadyWav(500, 3000));
            std::filesystem::resize_file(pack / "music/title.ogg", std::uintmax_t{134217728} + 1);
        }
        usePack(pack);
        profile().titleMusic = c.name;
        // The previous case's music would otherwise still sound in the cases that expect silence.
        engine.stopMusic();
        engine.setMusicVolume(0.5f);
        const auto title = std::make_shared<Title>(true);
        testing::internal::CaptureStderr();
        // Called directly, without running the title, so the log holds nothing but the search for
        // music.
        title->playTitleMusic();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(linesWith(log, "Title: "), c.lines);
        // Past the end of the 500-frame file: it loops, alone, at the music volume.
        const std::vector<int> frames = mix(1600);
        ASSERT_EQ(frames.size(), 1600u);
        // Frame 10 is in the first pass of the 500-frame file, 700 is frame 200 of the second and
        // 1599 is frame 99 of the fourth. A tolerance of 1 allows for rounding when the volume is
        // applied.
        for (const int at : {10, 700, 1599})
            EXPECT_NEAR(frames[static_cast<std::size_t>(at)], c.level, 1) << "frame " << at;
        if (c.oversizedOgg) {
            EXPECT_EQ(linesWith(log, "can not decode").size(), 0u) << "the big file is not read at all";
        }
    }
}

TEST_F(TitleMediaTest, TheMusicStopsForAGameAndStartsAgainWhenTheTitleComesBack)
{
    const auto title = std::make_shared<Title>(true);
    // The title starts a real game through this function, so the music's stop and restart are
    // tested along the whole path.
    title->setPlayGame(playTitleGame);
    bool aloneAtFirst = false;
    bool heardInGame = false;
    int gameFrames = 0;
    bool aloneAfterGame = false;
    bool pressed = false;
    bool returned = false;
    // The step goes through phases in order: click the button, wait for the game, listen while it
    // runs, then listen once more on the title. Which phase a frame is in follows from `pressed`,
    // the game instance and `gameFrames`.
    const std::uint32_t result = runTitle(title, [&](int frame) {
        GameManager* game = GameManager::getInstance();
        if (!pressed) {
            // The music is heard before the click is queued, since the click starts the game that
            // stops it.
            aloneAtFirst = titleMusicAlone();
            const auto& button = title->initBtn;
            if (!button)
                return false;
            const int x = button->x + button->w / 2;
            const int y = button->y + button->h / 2;
            // The pointer is put on the button's centre first, then press and release are queued
            // together for the title's loop to handle.
            TestSupport::restMouseAt(x, y);
            MenuTest::pushMouseButton(true, x, y);
            MenuTest::pushMouseButton(false, x, y);
            pressed = true;
            return true;
        }
        if (game) {
            // One game frame with the title music alone is enough to fail the test. After five
            // frames the flag is set that sends the game back to the title.
            heardInGame = heardInGame || titleMusicAlone();
            if (++gameFrames == 5)
                game->flags = 1;  // back to the title
            return true;
        }
        // No game has appeared yet, so the title is left running. After 300 frames, half of
        // runTitle's own limit, the wait is given up and `gameFrames` stays 0, which fails the
        // test.
        if (gameFrames == 0)
            return frame < 300;  // the game is still to come
        if (!returned) {
            returned = true;
            aloneAfterGame = titleMusicAlone();
        }
        return false;
    });
    EXPECT_EQ(result, kRanOut);
    EXPECT_TRUE(aloneAtFirst);
    // At least five and not exactly five, as the game may draw again before it acts on the flag.
    EXPECT_GE(gameFrames, 5);
    EXPECT_FALSE(heardInGame) << "the title music stops while the game runs";
    EXPECT_TRUE(returned);
    EXPECT_TRUE(aloneAfterGame) << "and plays again on the way back";
}

TEST_F(TitleMediaTest, TheSamplePackTitlePlaysItsQuietTune)
{
    // The profile names "title.ogg"; the pack holds the tune as a WAV file.
    const std::string profileText = SampleGen::sampleGameProfileText();
    // The key spans the section's first lines with their CRLF ends, so the name found is the music
    // of the title section and not a like-named key elsewhere. It ends at the next carriage
    // return.
    const std::string key = "[Title]\r\nMenu=ini\\ui\\title\\title.menu.ini\r\nMusic=";
    const std::size_t at = profileText.find(key);
    ASSERT_NE(at, std::string::npos);
    const std::size_t from = at + key.size();
    const std::string named = profileText.substr(from, profileText.find('\r', from) - from);
    EXPECT_EQ(named, "title.ogg");

    std::vector<std::uint8_t> wav;
    for (const SampleGen::SampleFile& file : SampleGen::sampleAudioFiles())
        if (file.path == SampleGen::kSampleTitleMusic)
            wav = file.bytes;
    // A plain WAV header takes 44 bytes, so a longer file has samples too. If no file had matched,
    // the size would be 0 and the reads below would be out of range.
    ASSERT_GT(wav.size(), 44u);
    // Reads a little-endian number by starting at its highest byte: the bytes 22 56 (hex) give
    // 0x5622, which is 22050.
    const auto word = [&wav](std::size_t offset, int bytes) {
        std::uint32_t value = 0;
        for (int i = bytes - 1; i >= 0; --i)
            value = (value << 8) | wav[offset + static_cast<std::size_t>(i)];
        return value;
    };
    EXPECT_EQ(word(22, 2), 2u) << "stereo";
    EXPECT_EQ(word(34, 2), 16u) << "16-bit";
    // Data size divided by bytes per second. At 22050 Hz, stereo and 16-bit, a second is 88200
    // bytes, so 176400 bytes would last 2 s. The offsets hold for a header whose data chunk
    // follows the format chunk directly.
    const double seconds = static_cast<double>(word(40, 4)) / word(28, 4);
    EXPECT_GE(seconds, 2.0);
    EXPECT_LE(seconds, 10.0);

    // The name goes in just as the sample profile gives it, so the title has to find the WAV from
    // an ".ogg" name.
    profile().titleMusic = named;
    const auto title = std::make_shared<Title>(true);
    testing::internal::CaptureStderr();
    title->playTitleMusic();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(linesWith(log, "Title: "), std::vector<std::string>{"Title: playing title music music\\title.wav"});
    // Half a second of the tune is rendered and its largest left sample, whatever the sign, is
    // taken as the loudness. The bounds lie far below the 16-bit peak of 32767.
    const std::vector<int> frames = mix(kMixRate / 2);
    ASSERT_FALSE(frames.empty());
    int loudest = 0;
    for (const int frame : frames)
        loudest = std::max(loudest, std::abs(frame));
    EXPECT_GT(loudest, 500) << "heard";
    EXPECT_LT(loudest, 6000) << "and quiet";
}

}  // namespace
}  // namespace TitleMediaTests
