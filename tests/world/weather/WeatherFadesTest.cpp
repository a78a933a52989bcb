// Luminance, the fade target and the fades to and from black (blocking and
// not, with and without a world), and the lightning flash of the storm and
// of a custom weather with thunder.
#include "WeatherFixture.h"

#include <SDL3/SDL.h>

#include <map>

namespace {

using namespace WeatherTest;

// Checks how light levels become luminance, fade targets and mask alpha, and how fades and
// lightning flashes run over time. Blocking fades run inside the weather's own loop, so runFade
// hooks into the engine's frames to move the fake clock and sample the level; the other tests set
// elementTime by hand and update directly. Expected alphas are 255 minus the light, since a darker
// level means a more opaque mask. Random draws are scripted before the update that consumes them,
// because flash delays, hits and sounds depend on them.
class WeatherFadesTest : public WeatherTest::WeatherTest {
protected:
    // Runs the blocking `call` with the clock advancing `advance` ms per
    // frame and records the fade level at each elapsed fade time; a loop
    // that does not end is ended after 1000 frames.
    std::map<std::uint64_t, int> runFade(Weather& weather, const std::function<void()>& call,
                                         std::uint64_t advance = 25)
    {
        // Both hooks capture by value, so the map and the counter live behind shared pointers: the
        // copies held by the engine and this function see the same data.
        auto levels = std::make_shared<std::map<std::uint64_t, int>>();
        auto frames = std::make_shared<int>(0);
        Element::setFrameBeginHook([this, &weather, frames, advance](Engine*) {
            // Only frames of the weather's own loop count, so a call that returns without blocking
            // leaves framesRun at 0.
            if (!weather.running)
                return;
            if (++*frames > 1000)
                weather.exitLoop(0xBAD);
            clock.advance(advance);
        });
        // Sampled after drawing, when the level belongs to this frame's time. The key is the time
        // since the fade began, so a test can ask for the level at 250 ms whatever the clock's
        // start.
        Element::setAfterDrawHook([&weather, levels](Engine*) {
            if (weather.fadeActive)
                (*levels)[weather.time() - weather.fadeStartTime] = weather.fadeLevel;
        });
        call();
        // The hooks hold a reference to the caller's weather and must not outlive this call.
        Element::setFrameBeginHook({});
        Element::setAfterDrawHook({});
        framesRun = *frames;
        return *levels;
    }

    // Clears a 16 x 16 target to `background`, lets the weather draw and
    // reads the top-left pixel (0xAARRGGBB).
    std::uint32_t drawnPixel(Weather& weather, std::uint8_t background)
    {
        EXPECT_TRUE(engine.prepareFrame());
        const Image target = engine.createRenderTargetImage(16, 16);
        SDL_Texture* previous = engine.getRenderTarget();
        EXPECT_TRUE(engine.setRenderTarget(target));
        engine.renderClear(background, background, background, 255);
        weather.draw();
        engine.restoreRenderTarget(previous, target);
        std::vector<std::uint8_t> bytes;
        EXPECT_EQ(engine.saveImageToPixels(target, 16, 16, bytes), 16 * 16 * 4);
        // A short read gives 0, which is transparent and so matches none of the opaque colours the
        // tests expect.
        return bytes.size() < 4 ? 0u
                                : std::uint32_t(bytes[3]) << 24 | std::uint32_t(bytes[2]) << 16 |
                                      std::uint32_t(bytes[1]) << 8 | bytes[0];
    }

    // Frames the last runFade spent in the loop.
    int framesRun = 0;
};

// The expected values follow 39 + 7 * level on the low byte, capped at 255: 30 gives 249, 31 would
// give 256 and is capped. 286 wraps to 30, 256 to 0, -1 to 255 and 1000 to 232.
TEST_F(WeatherFadesTest, MainLumTakesTheLowByte)
{
    auto weather = standalone();
    const struct {
        std::int32_t level;
        std::uint8_t luminance;
    } cases[] = {{0, 39}, {30, 249}, {31, 255}, {286, 249}, {256, 39}, {-1, 255}, {1000, 255}};
    weather->setMapTime(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        weather->setMainLum(c.level);
        EXPECT_EQ(weather->luminance, c.luminance);
        ASSERT_TRUE(weather->lightingOverlay);
        EXPECT_EQ(alphaModOf(weather->lightingOverlay), 255 - c.luminance);
    }
    // Without an overlay the setter makes one.
    weather->lightingOverlay.reset();
    weather->setMainLum(10);
    ASSERT_TRUE(weather->lightingOverlay);
    EXPECT_EQ(alphaModOf(weather->lightingOverlay), 255 - 109);
}

// Below 31 the target is 8 times the low byte, so 30 gives 240; 31 gives full light, 255, rather
// than 248. 286 wraps to 30 and -1 to 255.
TEST_F(WeatherFadesTest, FadeLumSetsTheTarget)
{
    auto weather = standalone();
    const struct {
        std::int32_t level;
        std::uint8_t target;
    } cases[] = {{0, 0}, {30, 240}, {31, 255}, {286, 240}, {-1, 255}};
    for (const auto& c : cases) {
        weather->setFadeLum(c.level);
        EXPECT_EQ(weather->fadeTarget, c.target) << c.level;
    }
}

TEST_F(WeatherFadesTest, NothingToFadeReturnsWithoutBlocking)
{
    auto weather = standalone();
    weather->setFadeLum(10);
    // Level 10 makes the target 80, so 80 is already there and 20 is already darker: a fade out
    // has no way down from either.
    for (const int level : {80, 20}) {
        weather->fadeLevel = static_cast<std::uint8_t>(level);
        runFade(*weather, [&] { weather->fadeOut(); });
        EXPECT_EQ(framesRun, 0) << level;
        EXPECT_FALSE(weather->fadeActive);
    }
    weather->fadeLevel = 255;
    runFade(*weather, [&] { weather->fadeIn(); });
    EXPECT_EQ(framesRun, 0);
    EXPECT_FALSE(weather->fadeActive);
}

TEST_F(WeatherFadesTest, AFadeOutRunsItsLoopDownToTheTarget)
{
    auto weather = standalone();
    weather->setFadeLum(0);
    const auto levels = runFade(*weather, [&] { weather->fadeOut(); });
    // Stops the test here if the sample is missing, as at() would throw.
    ASSERT_TRUE(levels.count(250));
    // The level falls linearly from 255 over 500 ms: half way is 127.5, cut to 127, and at 100 ms
    // four fifths remain, 204.
    EXPECT_EQ(levels.at(250), 127);
    EXPECT_EQ(levels.at(100), 204);
    EXPECT_EQ(framesRun, 20) << "500 ms at 25 ms a frame";
    EXPECT_FALSE(weather->fadeActive);
    EXPECT_FALSE(weather->running);
    EXPECT_EQ(weather->flags, 0u) << "the loop ends without a result";
    EXPECT_EQ(weather->fadeLevel, 0);
    EXPECT_EQ(alphaModOf(weather->fadeMask), 255);
    EXPECT_EQ(drawnPixel(*weather, 255), 0xFF000000u) << "the mask covers the screen";

    // Back in to full light, from the target up.
    weather->setFadeLum(15);
    // The fade in starts at the target, 15 * 8 = 120, and not at the 0 the last fade left: half
    // way is 120 + 135 / 2 = 187.5, cut to 187.
    const auto rising = runFade(*weather, [&] { weather->fadeIn(); });
    EXPECT_EQ(rising.at(250), 187);
    EXPECT_EQ(weather->fadeLevel, 255);
    EXPECT_EQ(alphaModOf(weather->fadeMask), 0);
    EXPECT_EQ(drawnPixel(*weather, 255), 0xFFFFFFFFu);

    // A fade out to a grey target leaves the mask partly on.
    weather->setFadeLum(15);
    runFade(*weather, [&] { weather->fadeOut(); });
    EXPECT_EQ(weather->fadeLevel, 120);
    EXPECT_EQ(alphaModOf(weather->fadeMask), 135);
}

TEST_F(WeatherFadesTest, RestoreFadeStartsAFadeInThatDoesNotBlock)
{
    auto weather = standalone();
    weather->elementTime = 1000;
    weather->restoreFade();
    EXPECT_EQ(weather->fadeLevel, 0) << "black without a world";
    EXPECT_TRUE(weather->fadeActive);
    EXPECT_TRUE(weather->fadingIn);
    EXPECT_FALSE(weather->running);
    step(*weather, 250);
    EXPECT_EQ(weather->fadeLevel, 127);
    step(*weather, 250);
    EXPECT_EQ(weather->fadeLevel, 255);
    EXPECT_FALSE(weather->fadeActive);

    makeWorld();
    global->fadeLum = 255;
    worldWeather->restoreFade();
    EXPECT_EQ(worldWeather->fadeLevel, 255);
    EXPECT_FALSE(worldWeather->fadeActive);
    // Only the low byte of the world's value counts: 296 becomes 40, which is below full light and
    // so starts a fade.
    global->fadeLum = 256 + 40;
    worldWeather->restoreFade();
    EXPECT_EQ(worldWeather->fadeLevel, 40);
    EXPECT_TRUE(worldWeather->fadeActive);
}

TEST_F(WeatherFadesTest, TheStormFlashRisesAndFallsOver300Ms)
{
    auto weather = standalone();
    random.script({0, 2});
    weather->setWeather(Weather::kThunderstorm, "");
    ASSERT_EQ(weather->nextFlashDelay, 5000u);
    weather->elementTime = 5000;
    weather->updateWeather();
    EXPECT_FALSE(weather->flashOn) << "the delay must be exceeded";
    weather->elementTime = 5001;
    weather->updateWeather();
    ASSERT_TRUE(weather->flashOn);
    EXPECT_EQ(weather->flashStartTime, 5001u);
    // The starting frame shows 120, which is not on the curve below; the curve applies from the
    // next update on.
    EXPECT_EQ(alphaModOf(weather->flashMask), 120);

    // The alpha climbs from 20 to 160 in 100 ms and falls back to 20 in the next 200, fractions
    // rounded up: 1 ms gives 21.4, so 22, and 101 ms gives 159.3, so 160.
    const struct {
        std::uint64_t elapsed;
        std::uint8_t alpha;
    } curve[] = {{1, 22}, {50, 90}, {100, 160}, {101, 160}, {200, 90}, {299, 21}, {300, 20}};
    for (const auto& point : curve) {
        weather->elementTime = 5001 + point.elapsed;
        weather->updateWeather();
        EXPECT_TRUE(weather->flashOn);
        EXPECT_EQ(alphaModOf(weather->flashMask), point.alpha) << point.elapsed;
    }
    // 301 ms after the start, the first millisecond past the flash. The end, not the start, is
    // kept as the last flash time.
    weather->elementTime = 5302;
    weather->updateWeather();
    EXPECT_FALSE(weather->flashOn);
    EXPECT_EQ(weather->lastFlashTime, 5302u);
    EXPECT_EQ(weather->nextFlashDelay, 15000u) << "a new delay after each flash";
}

TEST_F(WeatherFadesTest, CertainThunderFlashesRightAfterEachFlash)
{
    writeSound("thunder.wav");
    writeWeather("thunder.ini", "[Init]\nBoltProb=0\n[BoltSound]\n2=thunder\n");
    auto weather = standalone();
    weather->setWeather(Weather::kCustom, "thunder.ini");
    // The file's 0 is read as 1, one chance in one, so every draw hits.
    ASSERT_EQ(weather->boltProbability, 1);
    int starts = 0;
    bool wasOn = false;
    for (int frame = 0; frame < 100; ++frame) {
        weather->elementTime += 16;
        weather->updateWeather();
        if (weather->flashOn && !wasOn)
            ++starts;
        if (!weather->flashOn) {
            // Two dark frames in a row fail here, and so does a dark first frame, since wasOn
            // starts false.
            EXPECT_TRUE(wasOn) << "a new flash starts on the first frame after the last one ends, frame " << frame;
        }
        wasOn = weather->flashOn;
    }
    // The flash is on at 0, 16, ... 288 ms, 19 frames, and 304 ms is past 300 and ends it. That is
    // a cycle of 20 frames, five of them in 100.
    EXPECT_EQ(starts, 5) << "a flash lasts 19 frames of 16 ms, then one frame ends it";
    EXPECT_EQ(weather->bolts.size(), static_cast<std::size_t>(starts)) << "thunder once per flash";
    ASSERT_FALSE(weather->bolts.empty());
    EXPECT_FALSE(weather->bolts.front().isNone()) << "the thunder plays";
}

TEST_F(WeatherFadesTest, ThunderIsChosenAmongTheNamedSounds)
{
    writeSound("a.wav");
    writeSound("c.wav");
    writeWeather("two.ini", "[Init]\nBoltProb=5\n[BoltSound]\n1=a\n3=c\n");
    auto weather = standalone();
    weather->setWeather(Weather::kCustom, "two.ini");
    random.script({1});
    weather->elementTime = 16;
    weather->updateWeather();
    EXPECT_FALSE(weather->flashOn) << "one chance in five missed";
    // The 0 hits the one chance in five, and the 1 picks the second of the two named sounds.
    random.script({0, 1});
    weather->updateWeather();
    EXPECT_TRUE(weather->flashOn);
    ASSERT_EQ(weather->boltPaths.size(), 1u);
    // Key 3 sits at index 2: the unnamed key 2 keeps its place in the list but is not among the
    // choices.
    EXPECT_EQ(weather->boltPaths[0], weather->boltSoundPaths[2]);

    // No thunder named, no flash.
    writeWeather("quiet.ini", "[Init]\nBoltProb=1\n");
    weather->setWeather(Weather::kCustom, "quiet.ini");
    // This draw would be a hit, so only the lack of sounds can prevent a flash. The clock has not
    // moved since the previous flash began, so that one must be gone too.
    random.script({0});
    weather->updateWeather();
    EXPECT_FALSE(weather->flashOn);
}

}  // namespace
