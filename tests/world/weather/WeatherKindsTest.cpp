// Choosing the weather: which kinds change what, the particle counts, the
// storm's flash schedule, and the custom weather files with their limits,
// clamps, sounds and failures.
#include "WeatherFixture.h"

#include "platform/ini/INIReader.h"
#include "world/weather/CustomWeatherFile.h"

#include <string>

namespace {

using namespace WeatherTest;

using WeatherKindsTest = WeatherTest::WeatherTest;

// A kind that setWeather does not take leaves the weather as it was, both from the empty state and
// in the middle of a storm. kSnow is such a kind because snow is switched by showSnow, and asking
// again for the running storm is the second case.
TEST_F(WeatherKindsTest, SnowKindAndTheCurrentKindChangeNothing)
{
    auto weather = standalone();
    weather->setWeather(Weather::kSnow, "");
    EXPECT_EQ(weather->weatherKind, Weather::kNone);
    EXPECT_TRUE(weather->particles.empty());

    weather->setWeather(Weather::kThunderstorm, "");
    ASSERT_EQ(weather->particles.size(), 240u);
    // A marker no birth can produce, since rain is born with x between -50 and 690. If either call
    // below rebuilt the list, the value would be gone.
    weather->particles[0].x = 12345.0f;
    weather->flashOn = true;
    weather->setWeather(Weather::kThunderstorm, "");
    weather->setWeather(Weather::kSnow, "");
    EXPECT_EQ(weather->weatherKind, Weather::kThunderstorm);
    EXPECT_EQ(weather->particles[0].x, 12345.0f) << "the list is not rebuilt";
    EXPECT_TRUE(weather->flashOn);

    // kNone does count as a change from the storm, so the flash that survived the two ignored
    // calls ends here and the list is emptied.
    weather->setWeather(Weather::kNone, "");
    EXPECT_FALSE(weather->flashOn);
    EXPECT_TRUE(weather->particles.empty());
}

TEST_F(WeatherKindsTest, EachKindHasItsParticleCount)
{
    // The kinds 7 and -1 stand for values a script might pass by mistake: the number is stored as
    // it came, but no particles are made. Kind 5 reads a file, and as none.ini does not exist its
    // 300 is the default count.
    const struct {
        std::int32_t kind;
        std::size_t count;
    } cases[] = {{1, 60}, {2, 240}, {3, 240}, {4, 600}, {5, 300}, {0, 0}, {7, 0}, {-1, 0}};
    auto weather = standalone();
    // One weather goes through the whole table, so each count also shows that the previous kind's
    // particles were replaced and not added to.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // The capture keeps the missing-file message of the custom kind out of the test output;
        // the text itself is checked in AMissingFileStillShowsCustomRain.
        capturedLog([&] { weather->setWeather(c.kind, "none.ini"); });
        EXPECT_EQ(weather->weatherKind, c.kind);
        ASSERT_EQ(weather->particles.size(), c.count);
        for (const WeatherParticle& particle : weather->particles)
            EXPECT_EQ(particle.kind, c.kind);
    }
    // Snow has its own list and switch, so it comes and goes while weatherKind still holds the -1
    // of the last case.
    weather->showSnow(true);
    EXPECT_EQ(weather->snowParticles.size(), 250u);
    EXPECT_EQ(weather->snowParticles.front().kind, Weather::kSnow);
    weather->showSnow(false);
    EXPECT_TRUE(weather->snowParticles.empty());
}

// The delay is (draw + 1) * 5000 ms, so a draw of 1 gives 10000, and it counts from the element's
// time at the moment the storm starts.
TEST_F(WeatherKindsTest, TheStormSchedulesItsNextFlash)
{
    const struct {
        int draw;
        std::uint64_t delay;
    } cases[] = {{0, 5000}, {1, 10000}, {2, 15000}};
    for (const auto& c : cases) {
        auto weather = standalone();
        // A time other than zero, so that a lastFlashTime left at zero would be noticed.
        weather->elementTime = 777;
        // The script has to be in place before setWeather, which takes the draw while it starts
        // the storm.
        random.script({c.draw});
        weather->setWeather(Weather::kThunderstorm, "");
        EXPECT_EQ(weather->nextFlashDelay, c.delay);
        EXPECT_EQ(weather->lastFlashTime, 777u);
    }
}

// Unlike the storm, the custom kind is not skipped when it is already running: the same name is
// read again, so an edited file takes effect.
TEST_F(WeatherKindsTest, CustomWeatherReloadsTheFileEveryTime)
{
    auto weather = standalone();
    writeWeather("drizzle.ini", "[Init]\nNumber=50\nSpeed=7\nBoltProb=3\n");
    weather->setWeather(Weather::kCustom, "drizzle.ini");
    EXPECT_EQ(weather->particles.size(), 50u);
    EXPECT_EQ(weather->customSpeed, 7);
    EXPECT_EQ(weather->boltProbability, 3);

    // Section and key are in lower case this time and still count, so names are matched without
    // regard to case. Speed and BoltProb are left out to show that each load starts from the
    // defaults and not from the values 7 and 3 of the load before.
    writeWeather("drizzle.ini", "[init]\nnumber=70\n");
    weather->setWeather(Weather::kCustom, "drizzle.ini");
    EXPECT_EQ(weather->particles.size(), 70u);
    EXPECT_EQ(weather->customSpeed, 100) << "a key the file drops is the default again";
    EXPECT_EQ(weather->boltProbability, 10000);
}

// A missing file is logged, but the kind still changes and the default 300 particles fall, so a
// wrong name in a script does not leave the sky empty.
TEST_F(WeatherKindsTest, AMissingFileStillShowsCustomRain)
{
    auto weather = standalone();
    const std::string log = capturedLog([&] { weather->setWeather(Weather::kCustom, "nowhere.ini"); });
    EXPECT_NE(log.find("no weather ini file: ini\\map\\nowhere.ini"), std::string::npos) << log;
    EXPECT_EQ(weather->weatherKind, Weather::kCustom);
    EXPECT_EQ(weather->particles.size(), 300u);
}

// The Number=50 line stands before the broken section header and is well formed, yet the count is
// 300: a file that fails to parse is dropped as a whole.
TEST_F(WeatherKindsTest, AnUnparsableFileLogsAndKeepsTheDefaults)
{
    auto weather = standalone();
    writeWeather("broken.ini", "[Init]\nNumber=50\n[Init\n");
    const std::string log = capturedLog([&] { weather->setWeather(Weather::kCustom, "broken.ini"); });
    EXPECT_NE(log.find("invalid weather ini file: ini\\map\\broken.ini"), std::string::npos) << log;
    EXPECT_EQ(weather->weatherKind, Weather::kCustom);
    EXPECT_EQ(weather->particles.size(), 300u);
}

TEST_F(WeatherKindsTest, NamesOutsideTheFolderAndOversizedFilesAreUnreadable)
{
    // This file really exists one folder above ini\map, where the first two names point. Their
    // failure therefore comes from refusing the name, not from a missing file.
    writePack("ini/escape.ini", "[Init]\nNumber=5\n");
    std::string big = "[Init]\nNumber=5\n";
    // The padding is a line of semicolons, which the parser takes as a comment. Only the size, one
    // byte over the limit, is wrong with this file.
    big.resize(Weather::kCustomFileLimit + 1, ';');
    writeWeather("big.ini", big);
    for (const std::string name : {"..\\escape.ini", "../escape.ini", "", "\\escape.ini", "big.ini"}) {
        SCOPED_TRACE(name);
        auto weather = standalone();
        const std::string log = capturedLog([&] { weather->setWeather(Weather::kCustom, name); });
        // The newline after the name makes sure the log holds the name exactly as given; for the
        // empty name the message ends right after the last backslash.
        EXPECT_NE(log.find("no weather ini file: ini\\map\\" + name + "\n"), std::string::npos) << log;
        // Both files say Number=5, so the default 300 proves that neither was read.
        EXPECT_EQ(weather->particles.size(), 300u);
    }

    // A file of exactly the limit is read.
    big = "[Init]\nNumber=5\n";
    big.resize(Weather::kCustomFileLimit, ';');
    writeWeather("full.ini", big);
    auto weather = standalone();
    weather->setWeather(Weather::kCustom, "full.ini");
    EXPECT_EQ(weather->particles.size(), 5u);
}

// The count is held to 0..500, the speed to 1..1000 and the bolt probability to 1..10000000. The
// clamp has to come before the value is cut to 32 bits: -4294967000 would wrap to 296, which looks
// like a valid count, while the clamp gives 0. Text that is no number, and keys that are absent,
// give the defaults.
TEST_F(WeatherKindsTest, NumbersAreClampedBeforeNarrowing)
{
    const struct {
        const char* text;
        std::int32_t count, speed, bolt;
    } cases[] = {
        {"Number=900\nSpeed=0\nBoltProb=0", 500, 1, 1},
        {"Number=99999999999\nSpeed=99999999999\nBoltProb=99999999999", 500, 1000, 10000000},
        {"Number=-4294967000\nSpeed=-1\nBoltProb=-5", 0, 1, 1},
        {"Number=12\nSpeed=1000\nBoltProb=10000000", 12, 1000, 10000000},
        {"Number=abc", 300, 100, 10000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const INIReader document = INIReader::fromText((std::string("[Init]\n") + c.text + "\n").c_str());
        // The second argument supplies the value for whatever the document lacks, here the
        // defaults 300, 100 and 10000.
        const CustomWeatherFile file = CustomWeatherFile::read(document, CustomWeatherFile{});
        EXPECT_EQ(file.count, c.count);
        EXPECT_EQ(file.speed, c.speed);
        EXPECT_EQ(file.boltProbability, c.bolt);
    }

    // The same limit through the whole path, from a file on disk to the particle list.
    auto weather = standalone();
    writeWeather("flood.ini", "[Init]\nNumber=900\n");
    weather->setWeather(Weather::kCustom, "flood.ini");
    EXPECT_EQ(weather->particles.size(), 500u);
}

TEST_F(WeatherKindsTest, TheRainLoopPlaysUntilTheCustomWeatherEnds)
{
    writeSound("Rain.wav");
    writeSound("a.wav");
    writeSound("c.wav");
    // Sounds are named without extension and in another case than the files on disk. Key 2 is left
    // out on purpose: the slots follow the key numbers, so key 3 lands in slot 2 and slot 1 stays
    // as an empty path.
    writeWeather("storm.ini", "[RainSound]\n1=rain\n[BoltSound]\n1=A\n3=c\n");
    auto weather = standalone();
    weather->setWeather(Weather::kCustom, "storm.ini");
    ASSERT_NE(weather->rainLoopSound, nullptr);
    // Copied because leaving the custom weather resets the member to none, and the engine must
    // still be asked about the old channel afterwards.
    const SoundChannel loop = weather->rainLoopChannel;
    EXPECT_TRUE(engine.isSoundChannelPlaying(loop));
    EXPECT_FALSE(weather->rainSoundPath.empty());
    ASSERT_EQ(weather->boltSoundPaths.size(), 3u);
    EXPECT_FALSE(weather->boltSoundPaths[0].empty());
    EXPECT_TRUE(weather->boltSoundPaths[1].empty());
    EXPECT_FALSE(weather->boltSoundPaths[2].empty());

    // Leaving the custom weather resets it and silences the loop.
    weather->setWeather(Weather::kThunderstorm, "");
    EXPECT_FALSE(engine.isSoundChannelPlaying(loop));
    EXPECT_TRUE(weather->rainLoopChannel.isNone());
    EXPECT_EQ(weather->rainLoopSound, nullptr);
    EXPECT_TRUE(weather->rainSoundPath.empty());
    EXPECT_TRUE(weather->boltSoundPaths.empty());
    // The settings go back to their defaults along with the sounds, so nothing of storm.ini is
    // left for a later weather.
    EXPECT_EQ(weather->customCount, 300);
    EXPECT_EQ(weather->particles.size(), 240u);
}

// The loop must stop on both ways out, an explicit clear and the end of the object, or the rain
// would go on sounding with no weather to own it.
TEST_F(WeatherKindsTest, ClearAndDestructionStopTheRainLoop)
{
    writeSound("rain.wav");
    writeWeather("wet.ini", "[RainSound]\n1=rain\n");
    auto weather = standalone();
    weather->setWeather(Weather::kCustom, "wet.ini");
    // Snow, flash and fade are all moved away from their resting values so that clear has
    // something to undo in each of them.
    weather->showSnow(true);
    weather->flashOn = true;
    weather->fadeLevel = 3;
    SoundChannel loop = weather->rainLoopChannel;
    ASSERT_TRUE(engine.isSoundChannelPlaying(loop));
    weather->clear();
    EXPECT_FALSE(engine.isSoundChannelPlaying(loop));
    EXPECT_EQ(weather->weatherKind, Weather::kNone);
    EXPECT_FALSE(weather->snowOn);
    EXPECT_TRUE(weather->particles.empty());
    EXPECT_TRUE(weather->snowParticles.empty());
    EXPECT_FALSE(weather->flashOn);
    EXPECT_EQ(weather->fadeLevel, 255);

    // Loading the same file after clear starts a new loop, so the channel has to be fetched again
    // before the destruction is tried.
    weather->setWeather(Weather::kCustom, "wet.ini");
    loop = weather->rainLoopChannel;
    ASSERT_TRUE(engine.isSoundChannelPlaying(loop));
    weather.reset();
    EXPECT_FALSE(engine.isSoundChannelPlaying(loop));
}

// The test holds its own shared pointer, so the object outlives freeResource and its state can be
// read afterwards.
TEST_F(WeatherKindsTest, TheWorldOwnsAWeatherAndClearsItWhenFreed)
{
    world = std::make_unique<TestSupport::GameWorld>();
    const std::shared_ptr<Weather> owned = world->manager->weather();
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(owned->parent, world->manager.get());
    EXPECT_EQ(owned->name, "Weather");
    EXPECT_EQ(owned->priority, 144);
    owned->setWeather(Weather::kThunderstorm, "");
    owned->showSnow(true);
    world->manager->freeResource();
    EXPECT_EQ(owned->weatherKind, Weather::kNone);
    EXPECT_FALSE(owned->snowOn);
}

// The two holds are tried one at a time, each taken back before the next, so neither can hide the
// other. The world pause is also visible on the weather itself through isTimePaused.
TEST_F(WeatherKindsTest, AMenuPauseAndASuperModeHoldTheWeather)
{
    makeWorld();
    GameManager& manager = *world->manager;
    EXPECT_TRUE(manager.acceptsChild(worldWeather));
    effects->superMode = true;
    EXPECT_FALSE(manager.acceptsChild(worldWeather));
    effects->superMode = false;
    manager.setWorldPaused(true);
    EXPECT_FALSE(manager.acceptsChild(worldWeather));
    EXPECT_TRUE(worldWeather->isTimePaused());
    manager.setWorldPaused(false);
    EXPECT_FALSE(worldWeather->isTimePaused());
}

}  // namespace
