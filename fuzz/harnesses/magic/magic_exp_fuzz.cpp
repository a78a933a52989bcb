// fuzz-links: veskara_game
// The magic experience rules as a magic list reads them: the input is
// "ini/level/MagicExp.ini" of a temporary pack, read at the list's
// construction. The rules must be all of the file's or all defaults: loaded
// exactly when the parsed text holds the three keys with valid values, and
// then equal to them.
#include "FuzzPack.h"
#include "FuzzSupport.h"

#include "magic/experience/MagicExperienceRules.h"
#include "magic/manager/MagicManager.h"
#include "platform/ini/INIReader.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path& rulesFile()
{
    static const fs::path file = [] {
        const fs::path folder = FuzzPack::root("magic-exp-fuzz") / "assets/pack/ini/level";
        fs::create_directories(folder);
        return folder / "MagicExp.ini";
    }();
    return file;
}

bool sameFloat(float a, float b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The reader refuses such files before parsing them.
    if (size > static_cast<std::size_t>(kMagicExperienceRulesLimit))
        return -1;
    const std::string_view text = Fuzz::asText(data, size);
    FuzzPack::writeFile(rulesFile(), text);

    const MagicManager magics;
    const std::string bytes(text.substr(0, text.find('\0')));
    const std::optional<MagicExperienceRules> expected = parseMagicExperienceRules(bytes.c_str());
    FUZZ_REQUIRE(magics.experienceRulesLoaded == expected.has_value());
    if (!expected) {
        FUZZ_REQUIRE(magics.hitMagicExp == 0 && magics.xiuLianMagicExp == 1.0f && magics.useMagicExp == 1.0f);
        return 0;
    }
    FUZZ_REQUIRE(magics.hitMagicExp >= 0);
    FUZZ_REQUIRE(!(magics.xiuLianMagicExp < 0.0f) && !(magics.useMagicExp < 0.0f));
    FUZZ_REQUIRE(magics.hitMagicExp == expected->hitMagicExp);
    FUZZ_REQUIRE(sameFloat(magics.xiuLianMagicExp, expected->xiuLianMagicExp));
    FUZZ_REQUIRE(sameFloat(magics.useMagicExp, expected->useMagicExp));
    // What a valid file gives is what its keys say.
    const INIReader document = INIReader::fromText(bytes.c_str());
    FUZZ_REQUIRE(document.parseError() == 0);
    FUZZ_REQUIRE(document.getInteger("LevelFactor", "HitMagicExp", -1) == magics.hitMagicExp);
    // Hit experience never wraps, whatever the factor.
    FUZZ_REQUIRE(magics.hitExperienceFor(INT32_MAX) >= 0);
    return 0;
}
