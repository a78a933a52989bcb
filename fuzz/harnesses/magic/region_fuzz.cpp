// fuzz-links: veskara_game
// Region files as a magic's RegionFile names them: the input is written as
// "ini/magic/region.json" of a temporary pack and read by the region
// loader. A load either fails and leaves no list at all, or gives exactly
// eight lists of at most 262,144 points in all, each delay at least 0.
#include "FuzzPack.h"
#include "FuzzSupport.h"

#include "magic/region/RegionPattern.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace {

// The region file of a private pack, its folder made once per process.
const std::filesystem::path& regionFile()
{
    static const std::filesystem::path path = [] {
        const std::filesystem::path folder = FuzzPack::root("region-fuzz") / "assets/pack/ini/magic";
        std::filesystem::create_directories(folder);
        return folder / "region.json";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzPack::writeFile(regionFile(), Fuzz::asText(data, size));
    RegionPattern pattern;
    pattern.assign({{RegionPoint{}}});
    if (!loadRegionPattern("ini\\magic\\region.json", pattern)) {
        FUZZ_REQUIRE(pattern.empty() && pattern.size() == 0);
        return 0;
    }
    FUZZ_REQUIRE(pattern.size() == 8);
    std::size_t total = 0;
    for (const RegionPattern::List& list : pattern) {
        total += list.size();
        for (const RegionPoint& point : list) {
            FUZZ_REQUIRE(point.delay >= 0);
            // Cells lie on a map of at most 512 x 512 tiles.
            FUZZ_REQUIRE(point.x >= -512.0f * 64.0f - 32.0f && point.x <= 512.0f * 64.0f + 32.0f);
            FUZZ_REQUIRE(point.y >= -512.0f * 16.0f && point.y <= 512.0f * 16.0f);
        }
    }
    FUZZ_REQUIRE(total <= 262'144);
    // Copies share the loaded lists.
    const RegionPattern copy = pattern;
    FUZZ_REQUIRE(copy.sharesWith(pattern));
    return 0;
}
