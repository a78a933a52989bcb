/*
 * Checks the sound cache, first alone with invented byte sizes, then through the sound system. A
 * request by name is turned into a path under the sound folder and looked up, and the file is read
 * only on a miss. A sound that fits the budget stays in the cache; one that does not goes to the
 * caller or, when played by name, onto a release list until its channel has ended. The routing
 * roots decide which files a name reaches and are shared state, so tests that use the cache this
 * way restore them.
 */
#include "engine/sound/SoundCache.h"

#include "platform/routing/RoutingState.h"

#include "SavedRouting.h"
#include "SoundSystemTestSupport.h"
#include "TempDir.h"

namespace {

using namespace SoundTest;

constexpr std::int64_t kMiB = 1048576;

// Only the size is filled in, which lets the budget be tested without allocating megabytes of
// samples.
Sound fakeSound(std::int64_t bytes)
{
    Sound sound;
    sound.byteSize = bytes;
    return sound;
}

TEST(SoundCacheTest, BudgetOfSixteenMebibytes)
{
    SoundCache cache;
    Sound big = fakeSound(15 * kMiB);
    Sound twoMiB = fakeSound(2 * kMiB);
    Sound oneMiB = fakeSound(kMiB);
    Sound oneByte = fakeSound(1);
    Sound empty = fakeSound(0);

    EXPECT_EQ(cache.insert("big", &big), &big);
    EXPECT_EQ(cache.insert("two", &twoMiB), nullptr) << "does not fit beside 15 MiB";
    EXPECT_EQ(cache.insert("one", &oneMiB), &oneMiB) << "fits exactly";
    EXPECT_EQ(cache.totalBytes(), SoundCache::kBudgetBytes);
    EXPECT_EQ(cache.insert("byte", &oneByte), nullptr) << "the budget is used up";

    // The key is looked up before the budget is checked, so this succeeds although the cache is
    // full. The new sound is not taken over and stays with the caller.
    EXPECT_EQ(cache.insert("big", &oneByte), &big) << "a present key keeps its sound";
    EXPECT_EQ(cache.insert("", &oneByte), nullptr);
    EXPECT_EQ(cache.insert("null", nullptr), nullptr);
    EXPECT_EQ(cache.insert("empty", &empty), nullptr);
    EXPECT_EQ(cache.find("one"), &oneMiB);
    EXPECT_EQ(cache.find("ONE"), nullptr) << "keys are exact";

    int released = 0;
    // The cache does not free sounds itself but hands each one to the callback. The sounds here
    // are locals, so counting them is all the callback may do.
    cache.clear([&](Sound*) { ++released; });
    EXPECT_EQ(released, 2);
    EXPECT_EQ(cache.totalBytes(), 0);
    EXPECT_EQ(cache.find("big"), nullptr);
    EXPECT_EQ(cache.insert("two", &twoMiB), &twoMiB);
    cache.clear([](Sound*) {});
}

// Puts the routing roots back after a test that switches them.
class RoutingRestorer {
public:
    RoutingRestorer() = default;
    // Restoring in the destructor also covers a test that a failed ASSERT ends early. The object
    // has to be created before the first switch, and copying is forbidden because a second copy
    // would restore again later.
    ~RoutingRestorer()
    {
        saved_.restore();
    }
    RoutingRestorer(const RoutingRestorer&) = delete;
    RoutingRestorer& operator=(const RoutingRestorer&) = delete;

private:
    SavedRouting saved_;
};

TEST_F(SoundSystemTest, NamedSoundsComeFromTheCache)
{
    RoutingRestorer restore;
    files.add("sound/hit.wav", constantWav(480, 1000, 1000));
    bool fromCache = false;
    Sound* first = sounds->getCachedSound("Hit.mp3", fromCache);  // found as sound\hit.wav
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(fromCache);
    EXPECT_TRUE(first->positional);
    EXPECT_FALSE(first->loop);
    // A stereo frame of 16-bit samples takes 4 bytes, so 480 frames count as 1920.
    EXPECT_EQ(sounds->cachedBytes(), 480 * 4);
    EXPECT_EQ(sounds->getCachedSound("sound\\Hit.mp3", fromCache), first) << "the folder may be named";
    EXPECT_TRUE(fromCache);
    // Both spellings led to the same entry, so the file was read once.
    EXPECT_EQ(files.reads(), 1);

    EXPECT_EQ(sounds->getCachedSound("missing.wav", fromCache), nullptr);
    EXPECT_FALSE(fromCache);
    EXPECT_EQ(sounds->getCachedSound("a/../hit.wav", fromCache), nullptr);
    EXPECT_EQ(sounds->getCachedSound("", fromCache), nullptr);
    EXPECT_TRUE(sounds->preloadSound("hit.mp3"));
    EXPECT_FALSE(sounds->preloadSound("missing.wav"));
}

TEST_F(SoundSystemTest, ASwitchOfPackOrSaveNamespaceEmptiesTheCache)
{
    RoutingRestorer restore;
    files.add("sound/hit.wav", constantWav(480, 1000, 1000));
    const std::function<void()> switches[] = {
        [] { File::setActivePackRoot("/packs/other"); },
        [] { File::setSaveNamespace("another-save"); },
        [] { File::setCollectionRoot("/collections/second"); },
    };
    bool fromCache = false;
    ASSERT_NE(sounds->getCachedSound("hit.wav", fromCache), nullptr);
    int reads = files.reads();
    for (const auto& switchScope : switches) {
        switchScope();
        EXPECT_EQ(sounds->cachedBytes(), 480 * 4) << "emptied on the next request, not before";
        ASSERT_NE(sounds->getCachedSound("hit.wav", fromCache), nullptr);
        // Each switch may cost exactly one more read; the pre-increment moves the expected count
        // along with the loop.
        EXPECT_EQ(files.reads(), ++reads) << "loaded again for the new scope";
        EXPECT_EQ(sounds->cachedBytes(), 480 * 4);
    }
}

TEST_F(SoundSystemTest, ASoundOverTheBudgetPlaysAndIsFreedWhenItEnds)
{
    RoutingRestorer restore;
    // The budget holds 4194304 frames of 4 bytes, and one more makes the sound 4 bytes too large.
    const int frames = static_cast<int>(SoundCache::kBudgetBytes / 4) + 1;
    files.add("sound/long.wav", constantWav(frames, 10, 10));
    // Starts as true so that the false below proves the call has written it.
    bool fromCache = true;
    Sound* uncached = sounds->getCachedSound("long.wav", fromCache);
    ASSERT_NE(uncached, nullptr);
    EXPECT_FALSE(fromCache) << "the caller owns it";
    EXPECT_EQ(sounds->cachedBytes(), 0);
    sounds->releaseSound(uncached);

    const SoundChannel channel = sounds->playSoundNamed("long.wav", "", 0.0f, 0.0f, -1.0f);
    ASSERT_FALSE(channel.isNone());
    EXPECT_EQ(sounds->releaseListSize(), 1u);
    EXPECT_EQ(sounds->cachedBytes(), 0);
    sounds->stopSoundChannel(channel);
    // Stopping the channel leaves the sound on the release list; this sweep frees it once the
    // channel no longer plays.
    sounds->releaseFinishedOneShotSounds();
    EXPECT_EQ(sounds->releaseListSize(), 0u);
}

TEST_F(SoundSystemTest, NamedPlaysUseTheSoundVolumeForNegativeVolumes)
{
    RoutingRestorer restore;
    files.add("sound/hit.wav", constantWav(480, 10000, 10000));
    sounds->setSoundVolume(0.5f);
    const SoundChannel channel = sounds->playSoundNamed("hit.wav", "", 0.0f, 0.0f, -1.0f);
    ASSERT_FALSE(channel.isNone());
    EXPECT_EQ(sounds->releaseListSize(), 0u) << "cached sounds stay in the cache";
    EXPECT_NEAR(renderOne().left, 2500, 1);  // positional at the listener: half of 0.5
    EXPECT_TRUE(sounds->playSoundNamed("missing.wav", "", 0.0f, 0.0f, 1.0f).isNone());
}

TEST_F(SoundSystemTest, AtMostThreeTracksPerLimitedSoundIgnoringCase)
{
    RoutingRestorer restore;
    files.add("sound/hit.wav", constantWav(4800, 1000, 1000));
    // The four spellings must share one count, or each would get three tracks of its own.
    const char* names[] = {"Hit.wav", "HIT.WAV", "hit.wav", "hIt.wav"};
    std::vector<SoundChannel> started;
    for (const char* name : names)
        started.push_back(sounds->playSoundLimited(name, 0.0f, 0.0f));
    EXPECT_FALSE(started[0].isNone());
    EXPECT_FALSE(started[1].isNone());
    EXPECT_FALSE(started[2].isNone());
    EXPECT_TRUE(started[3].isNone()) << "a fourth while three play";
    EXPECT_FALSE(sounds->playSoundNamed("hit.wav", "", 0.0f, 0.0f, 1.0f).isNone()) << "other plays do not count";

    // Two limited tracks remain after this stop, so one more request fits and the next is refused.
    sounds->stopSoundChannel(started[0]);
    EXPECT_FALSE(sounds->playSoundLimited("hit.wav", 0.0f, 0.0f).isNone()) << "room again";
    EXPECT_TRUE(sounds->playSoundLimited("HIT.wav", 0.0f, 0.0f).isNone());
    // 6000 frames outlast the 4800 of the sound, so all tracks have ended by the next request.
    render(6000);
    EXPECT_FALSE(sounds->playSoundLimited("hit.wav", 0.0f, 0.0f).isNone()) << "ended tracks do not count";
    EXPECT_TRUE(sounds->playSoundLimited("../hit.wav", 0.0f, 0.0f).isNone());
}

TEST_F(SoundSystemTest, LoadingFromFiles)
{
    files.add("sound/ok.wav", constantWav(100, 1, 1));
    files.add("sound/empty.wav", {});
    Sound* sound = sounds->loadSound("sound/ok.wav", true, false);
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->loop);
    EXPECT_FALSE(sound->positional);
    EXPECT_EQ(sound->byteSize, 400);
    EXPECT_EQ(sound->spec.freq, kRate);
    sounds->releaseSound(sound);
    EXPECT_EQ(sounds->loadSound("sound/missing.wav", false, false), nullptr);
    EXPECT_EQ(sounds->loadSound("sound/empty.wav", false, false), nullptr);
}

// The engine's own file access reads through the file layer's routing,
// finding the file whatever the letter case of its name.
TEST(SoundFileLayerTest, NamedSoundsAreReadFromTheCollection)
{
    RoutingRestorer restore;
    TestSupport::TempDir collection;
    const Bytes wav = SoundFixtures::makeWav(kRate, 2, SoundFixtures::constantStereo(100, 5, 5));
    // The request below differs from this name in both letter case and extension, so the lookup
    // has to replace .mp3 with .wav and then ignore case.
    collection.writeFile("sound/Boom.WAV", std::string(wav.begin(), wav.end()));
    File::setCollectionRoot(collection.path().string());
    File::setActivePackRoot("");

    SoundSystem sounds;
    ASSERT_TRUE(sounds.useMixer(Mixer::createMemoryRenderer(kRate)));
    bool fromCache = false;
    Sound* sound = sounds.getCachedSound("boom.mp3", fromCache);
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(fromCache);
    EXPECT_EQ(sound->byteSize, 400);
    EXPECT_EQ(sounds.getCachedSound("missing", fromCache), nullptr);
    // A name without a file still gives the normalised path, so a result from this function does
    // not prove that the file exists.
    EXPECT_EQ(findWavSoundFile("missing.ogg"), "sound\\missing.wav");
}

}  // namespace
