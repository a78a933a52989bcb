// Engine start-up (offscreen video, dummy audio): its result codes with
// their log lines, the silent start without a sound output, the program's
// hints and metadata, the main-thread record and the state a started engine
// is in.
#include "engine/core/EngineBase.h"
#include "engine/core/MainThread.h"

#include "EngineTestSupport.h"
#include "FakeClock.h"
#include "../sound/SoundFixtures.h"

#include <SDL3/SDL_hints.h>
#include <SDL3/SDL_init.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Overrides one SDL hint for the life of the object, then puts back the
// value the test main chose.
class HintOverride {
public:
    // SDL keeps ownership of the string it returns, so the old value is copied before the new one
    // is set. The override priority lets the new value win over one set earlier at any priority.
    HintOverride(const char* name, const char* value) : name_(name)
    {
        const char* previous = SDL_GetHint(name);
        // An unset hint and one set to an empty string differ, and previous_ alone is empty for
        // both, so this flag decides which way the destructor goes.
        hadPrevious_ = previous != nullptr;
        previous_ = previous ? previous : "";
        SDL_SetHintWithPriority(name, value, SDL_HINT_OVERRIDE);
    }
    ~HintOverride()
    {
        // The same override priority is needed here, since SDL refuses a set with a lower priority
        // than the current value holds. A hint that had no value is reset, not set to an empty
        // string.
        if (hadPrevious_)
            SDL_SetHintWithPriority(name_, previous_.c_str(), SDL_HINT_OVERRIDE);
        else
            SDL_ResetHint(name_);
    }
    HintOverride(const HintOverride&) = delete;
    HintOverride& operator=(const HintOverride&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass string
    // literals.
    const char* name_;
    bool hadPrevious_ = false;
    std::string previous_;
};

int start(EngineBase& engine, const std::string& title = "startup test")
{
    int width = 800;
    int height = 600;
    return engine.init(title, width, height, FullScreenMode::Windowed, FullScreenSolutionMode::FixedResolution, 0);
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(EngineStartupTest, ANormalStartSetsTheProgramsIdentityAndHints)
{
    EngineBase engine;
    CaptureStderr();
    ASSERT_EQ(start(engine, "Veskara test title"), 0);
    const std::string log = GetCapturedStderr();
    EXPECT_TRUE(contains(log, "SDL Creating Window and Renderer")) << log;

    struct Hint {
        const char* name;
        const char* value;
    };
    const Hint hints[] = {
        {SDL_HINT_APP_ID, "org.veskara.player"},
        {SDL_HINT_APP_NAME, "Veskara test title"},
        {SDL_HINT_AUDIO_DEVICE_APP_ICON_NAME, "veskara"},
        {"SDL_MOUSE_DPI_SCALE_CURSORS", "1"},
        {SDL_HINT_MOUSE_TOUCH_EVENTS, "0"},
        {SDL_HINT_TOUCH_MOUSE_EVENTS, "0"},
        {SDL_HINT_IOS_HIDE_HOME_INDICATOR, "2"},
    };
    for (const Hint& hint : hints) {
        const char* value = SDL_GetHint(hint.name);
        ASSERT_NE(value, nullptr) << hint.name;
        EXPECT_STREQ(value, hint.value) << hint.name;
    }
    // The title given to init has to arrive in two places: the app name hint checked above and
    // SDL's metadata.
    EXPECT_STREQ(SDL_GetAppMetadataProperty(SDL_PROP_APP_METADATA_NAME_STRING), "Veskara test title");
    EXPECT_STREQ(SDL_GetAppMetadataProperty(SDL_PROP_APP_METADATA_IDENTIFIER_STRING), "org.veskara.player");
}

TEST(EngineStartupTest, AStartedEngineIsReadyForTheFirstFrame)
{
    EngineBase engine;
    ASSERT_EQ(start(engine), 0);
    SDL_Window* window = EngineTest::engineWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(SDL_GetWindowFlags(window) & SDL_WINDOW_HIDDEN);
    EXPECT_FALSE(SDL_TextInputActive(window));
    EXPECT_EQ(engine.getQueuedEventCount(), 0) << "what arrived during start-up is dropped";
    EXPECT_TRUE(engine.canRender());
    EXPECT_TRUE(engine.prepareFrame());
}

TEST(EngineStartupTest, WithoutALogoStartUpSpendsNoTimeInTheFades)
{
    // The clock stands still: a fade would never end.
    EngineTest::FakeClock clock;
    // Built after the clock, so it is destroyed first and its teardown still finds the fake clock
    // in place.
    EngineBase engine;
    ASSERT_EQ(start(engine), 0);
    EXPECT_EQ(engine.getTicks(), 0u);
}

TEST(EngineStartupTest, TheStartingThreadIsTheMainThread)
{
    EngineBase engine;
    ASSERT_EQ(start(engine), 0);
    EXPECT_TRUE(isOnMainThread());
    // Starts as true so that the check below passes only if the thread ran and wrote false. The
    // join orders that write before the read.
    bool otherThreadIsMain = true;
    std::thread other([&otherThreadIsMain] { otherThreadIsMain = isOnMainThread(); });
    other.join();
    EXPECT_FALSE(otherThreadIsMain) << "answered from the record, not from SDL's guess";
}

TEST(EngineStartupTest, AFailedSdlStartIsResultOne)
{
    EngineBase engine;
    // Declared after the engine, so the video driver hint is put back before the engine's
    // destructor runs. SDL finds no driver by this name, and its start fails.
    HintOverride video(SDL_HINT_VIDEO_DRIVER, "no-such-driver");
    CaptureStderr();
    EXPECT_EQ(start(engine), 1);
    const std::string log = GetCapturedStderr();
    EXPECT_TRUE(contains(log, "SDL error: ")) << log;
    EXPECT_TRUE(contains(log, "Init SDL Error!\n")) << log;
}

TEST(EngineStartupTest, AnUnopenableSoundDeviceStartsSilentAndSoundsStillPlayAndEnd)
{
    // SDL's disk audio driver starts, but cannot open its output file.
    HintOverride audio(SDL_HINT_AUDIO_DRIVER, "disk");
    HintOverride output("SDL_AUDIO_DISK_OUTPUT_FILE", "/nonexistent-folder/veskara/audio.raw");
    EngineTest::FakeClock clock;
    EngineBase engine;
    CaptureStderr();
    ASSERT_EQ(start(engine), 0);
    const std::string log = GetCapturedStderr();
    EXPECT_TRUE(contains(log, "Cannot open the sound output, playing silent: ")) << log;
    // The unopenable device must not be reported as a failed sound start: init has returned 0, and
    // neither of these error lines may appear.
    EXPECT_FALSE(contains(log, "Init Sound Error!")) << log;
    EXPECT_FALSE(contains(log, "Create SDL3_mixer Device Error")) << log;
    SoundSystem& sounds = engine.soundSystem();
    EXPECT_TRUE(sounds.isSilent());

    // A tenth of a second of sound plays on its track, unheard, and ends on
    // the engine's clock as it would on a device; a loop keeps playing.
    const SoundFixtures::Bytes tenth =
        SoundFixtures::makeWav(22050, 2, SoundFixtures::constantStereo(2205, 1000, 1000));
    // The two sounds share the same bytes and differ only in the third argument, which makes the
    // second one loop.
    Sound* oneShot = sounds.loadSoundFromMemory(tenth.data(), static_cast<std::int64_t>(tenth.size()), false, false);
    Sound* loop = sounds.loadSoundFromMemory(tenth.data(), static_cast<std::int64_t>(tenth.size()), true, false);
    ASSERT_NE(oneShot, nullptr);
    ASSERT_NE(loop, nullptr);
    const SoundChannel once = sounds.playSoundTrack(oneShot, "", 1.0f);
    const SoundChannel looping = sounds.playSoundTrack(loop, "", 1.0f);
    ASSERT_FALSE(once.isNone());
    ASSERT_FALSE(looping.isNone());
    // The clock moves first, then the frame is presented if prepareFrame agrees. Each call is
    // worth 50 ms, so one call leaves the 100 ms sound halfway.
    const auto presentFrame = [&engine, &clock] {
        clock.advance(50);
        if (engine.prepareFrame())
            engine.present();
    };
    presentFrame();
    EXPECT_TRUE(sounds.isSoundChannelPlaying(once)) << "after 50 ms of a 100 ms sound";
    // Four more frames bring the total to 50 + 4 * 50 = 250 ms, well past the one-shot's 2205 /
    // 22050 = 0.1 s.
    for (int frame = 0; frame < 4; ++frame)
        presentFrame();
    EXPECT_FALSE(sounds.isSoundChannelPlaying(once)) << "after 250 ms";
    EXPECT_TRUE(sounds.isSoundChannelPlaying(looping));
    sounds.releaseSound(oneShot);
    sounds.releaseSound(loop);
}

}  // namespace
