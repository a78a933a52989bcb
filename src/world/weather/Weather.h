#pragma once

#include "engine/image/ImageHandle.h"
#include "engine/sound/SoundChannel.h"
#include "ui/element/Element.h"
#include "world/geometry/WorldCoords.h"

#include <cstdint>
#include <string>
#include <vector>

struct Sound;

// One falling rain drop or snow flake, in screen pixels. Speeds are pixels
// per millisecond.
struct WeatherParticle {
    std::int32_t kind = 0;  // weather kind it was last fully initialised for; 0 is never drawn
    float x = 0.0f;         // centre of the drawn image
    float y = 0.0f;
    float fallSpeed = 0.0f;
    float driftSpeed = 0.0f;
    float windScale = 0.0f;
    float depth = 0.0f;  // how far it moves with a scrolling view: 0 not at all, 1 fully
    float phase = 0.0f;  // snow: sideways sway
    float phaseSpeed = 0.0f;
    float swayAmplitude = 0.0f;
    float angle = 0.0f;  // rain: tilt in radians
    std::int32_t thickness = 0;  // rain: drawn width; snow: drawn size
    std::int32_t length = 0;     // rain: drawn length; snow: drawn size
    std::int32_t alpha = 0;
};

// One halo of the light pass: where it stands and how bright it is.
struct WeatherLight {
    TileCoord tile;
    PointF offset;  // the source's pixel offset within its tile
    std::uint8_t red = 255;
    std::uint8_t green = 255;
    std::uint8_t blue = 255;
    float intensity = 0.0f;  // 0 to 1
};

// The atmosphere laid over the world: rain or snow particles, a
// thunderstorm's flashes, a pack-defined custom weather with its own sounds,
// the time-of-day tint with the main luminance, light halos around lit
// objects and effects in the dark, and the fades to and from black.
//
// The game manager owns one as a child; the title scene owns one for its
// fades. Everything it needs of the world it reaches through
// LiveWorld::current(); without a game manager only the fades and the
// fade mask work. Main thread only.
//
// The implementation is split by concern:
//   Weather.cpp           construction, the element slots, the weather layer,
//                         kinds, clear, the flash
//   WeatherFades.cpp      luminance, fade target, fades, the lighting overlay
//   WeatherParticles.cpp  particle birth, motion and drawing
//   WeatherCustom.cpp     the custom weather file and its sounds (the file's
//                         values are read by CustomWeatherFile)
//   WeatherLights.cpp     the light pass
class Weather : public Element {
public:
    static constexpr std::uint8_t kPriority = 144;

    // Weather kinds. Kind 6 is only ever the snow list's.
    static constexpr std::int32_t kNone = 0;
    static constexpr std::int32_t kLightRain = 1;
    static constexpr std::int32_t kRain = 2;
    static constexpr std::int32_t kThunderstorm = 3;
    static constexpr std::int32_t kHeavyRain = 4;
    static constexpr std::int32_t kCustom = 5;
    static constexpr std::int32_t kSnow = 6;

    // The custom weather files live under this folder; a file above the
    // limit is refused.
    static constexpr const char* kCustomFolder = "ini\\map\\";
    static constexpr std::int32_t kCustomFileLimit = 262144;
    // The rain loop and thunder sounds are read up to this size.
    static constexpr std::int32_t kSoundFileLimit = 134217728;

    Weather();
    ~Weather() override;

    // ---- Operations (scripts, saved games, the game manager) ----

    // Sets the weather list's kind. Kind 6 is ignored; the current kind
    // changes nothing, except kind 5, which reloads the custom file "ini\map\"
    // + name every time. Leaving kind 5 stops the custom weather's rain loop.
    void setWeather(std::int32_t kind, const std::string& name);
    // Fills (on) or empties (off) the snow list when the switch changes.
    void showSnow(bool on);
    // No weather, no snow, no flash, the custom weather reset, fully lit.
    void clear();
    // The time of day (0 to 3) that tints the world; rebuilds the overlay.
    void setMapTime(std::int32_t value);
    // Main luminance from a script level (taken as a byte): above 30 no
    // tint, else level x 7 + 39.
    void setMainLum(std::int32_t level);
    // Fade-out target from a script level (taken as a byte): level x 8 for 0
    // to 30, else 255.
    void setFadeLum(std::int32_t level);
    // Blocking fades: run this element's loop until the fade ends. Each
    // returns at once when there is nothing to fade.
    void fadeOut();
    void fadeIn();
    // The fade level from the saved game (black without a game manager),
    // then a fade-in that does not block, unless fully lit.
    void restoreFade();
    // The light pass, drawn by the map's world draw after the ground layer.
    virtual void drawLights();

    // ---- Element slots ----

    // With a game manager the particles and the flash; always the fade step.
    void update() override;
    // With a game manager the weather layer; then the fade mask while the
    // screen is not fully lit.
    void draw() override;

    // ---- Steps (public for the tests) ----

    void updateWeather();
    void drawWeatherLayer();
    // One fade step at the current element time.
    void stepFade();
    // Rebuilds the time-of-day tint.
    void rebuildLightingOverlay();
    // Resets the custom weather: default values, no sounds, the rain loop
    // stopped and released.
    void resetCustomWeather();
    // The lights the light pass would draw now, sorted brightest first;
    // empty when it would draw none.
    std::vector<WeatherLight> collectLights();

    // Particles of a list, the list's kind given.
    void initParticle(WeatherParticle& particle, std::int32_t kind, bool full);
    void updateParticles(std::vector<WeatherParticle>& list, std::int32_t kind);
    void drawParticles(const std::vector<WeatherParticle>& list);
    // Particle count of a kind's list (the custom count for kind 5).
    std::int32_t particleCount(std::int32_t kind) const;

    // ---- Fields ----

    std::int32_t weatherKind = kNone;
    bool snowOn = false;
    std::int32_t timeOfDay = 0;
    bool fadeActive = false;
    bool fadingIn = false;
    std::uint64_t fadeStartTime = 0;
    std::int32_t fadeDuration = 500;  // ms
    Image fadeMask;                   // black, drawn over everything while not fully lit
    Image lightingOverlay;            // tint of the time of day; empty for none
    Image rainImage;
    Image snowImage;
    Image flashMask;  // white
    Image lightHalo;
    std::uint64_t flashBaseDelay = 5000;
    std::uint64_t lastFlashTime = 0;  // the last flash or the start of the storm
    bool flashOn = false;
    std::uint64_t flashStartTime = 0;
    std::uint64_t flashDuration = 300;
    std::uint64_t nextFlashDelay = 5000;
    std::int32_t spawnMargin = 200;  // born this far above the screen, reborn this far below it
    std::int32_t snowMargin = 100;   // a quarter of it widens the snow's birth range to the left
    std::int32_t customCountBase = 600;
    std::int32_t lightRainCount = 60;
    std::int32_t rainCount = 240;
    std::int32_t heavyRainCount = 600;
    std::int32_t stormCount = 240;
    std::int32_t snowCount = 250;
    std::vector<WeatherParticle> particles;
    std::vector<WeatherParticle> snowParticles;
    std::int32_t customCount = 300;
    std::int32_t customSpeed = 100;
    std::int32_t boltProbability = 10000;  // one chance in this many per frame
    std::string rainSoundPath;
    std::vector<std::string> boltSoundPaths;
    Sound* rainLoopSound = nullptr;  // owned; released by resetCustomWeather
    SoundChannel rainLoopChannel;
    std::uint8_t fadeLevel = 255;  // 255 fully visible, 0 black
    std::uint8_t fadeTarget = 0;
    std::uint8_t luminance = 0;  // 255 no tint

protected:
    // Plays a thunder sound file once; the channel, none when nothing plays.
    virtual SoundChannel playBoltSound(const std::string& path);

private:
    // Starts a fade in the given direction at the current element time.
    void startFade(bool in);
    void startFlash();
    void updateFlash();
    // A new delay before the next storm flash, counted from now.
    void scheduleStormFlash();
    void rebuildParticles();
    // Reads and applies "ini\map\" + name; logs when it cannot.
    void loadCustomWeather(const std::string& name);
    void startRainLoop();
    void playRandomBolt();
};
