// fuzz-links: veskara_game
// Custom weather files as a script's BeginRain reads them: the input is the
// file "ini/map/fuzz.ini" of a temporary pack, loaded by the weather as
// custom weather. Whatever it holds, the weather must show the custom kind
// with its values inside their ranges, exactly as many particles as its
// count, and at most three thunder sounds; what the pure reader gives for
// the same text must be what the weather took.
#include "FuzzPack.h"
#include "FuzzSupport.h"

#include "platform/ini/INIReader.h"
#include "world/weather/CustomWeatherFile.h"
#include "world/weather/Weather.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path& weatherFile()
{
    static const fs::path path = [] {
        const fs::path folder = FuzzPack::root("weather-ini-fuzz") / "assets/pack/ini/map";
        fs::create_directories(folder);
        return folder / "fuzz.ini";
    }();
    return path;
}

// One weather for the process: without a renderer it makes no images, and
// without a mixer the rain loop plays nothing.
Weather& weather()
{
    static const std::shared_ptr<Weather> made = std::make_shared<Weather>();
    return *made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > static_cast<std::size_t>(Weather::kCustomFileLimit))
        return -1;  // refused unread, as the weather refuses it
    const std::string_view text = Fuzz::asText(data, size);
    FuzzPack::writeFile(weatherFile(), text);

    Weather& subject = weather();
    subject.setWeather(Weather::kCustom, "fuzz.ini");
    FUZZ_REQUIRE(subject.weatherKind == Weather::kCustom);
    FUZZ_REQUIRE(subject.customCount >= 0 && subject.customCount <= CustomWeatherFile::kMaxCount);
    FUZZ_REQUIRE(subject.customSpeed >= CustomWeatherFile::kMinSpeed &&
                 subject.customSpeed <= CustomWeatherFile::kMaxSpeed);
    FUZZ_REQUIRE(subject.boltProbability >= CustomWeatherFile::kMinBoltProbability &&
                 subject.boltProbability <= CustomWeatherFile::kMaxBoltProbability);
    FUZZ_REQUIRE(subject.particles.size() == static_cast<std::size_t>(subject.customCount));
    FUZZ_REQUIRE(subject.boltSoundPaths.empty() || subject.boltSoundPaths.size() == 3);
    for (const WeatherParticle& particle : subject.particles)
        FUZZ_REQUIRE(particle.kind == Weather::kCustom && particle.fallSpeed > 0.0f && particle.y < 0.0f);

    // An empty file is no file; otherwise a text that parses is applied as read.
    const std::string copy(text);
    const INIReader document = INIReader::fromText(copy.c_str());
    if (size > 0 && document.parseError() == 0) {
        const CustomWeatherFile read = CustomWeatherFile::read(document, CustomWeatherFile{});
        FUZZ_REQUIRE(read.count == subject.customCount && read.speed == subject.customSpeed);
        FUZZ_REQUIRE(read.boltProbability == subject.boltProbability);
        FUZZ_REQUIRE(subject.boltSoundPaths.size() == 3);
    } else {
        FUZZ_REQUIRE(subject.customCount == 300 && subject.customSpeed == 100 && subject.boltProbability == 10000);
    }
    return 0;
}
