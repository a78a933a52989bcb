// fuzz-links: veskara_game
// A raw save shot, the thumbnail form the save and load list reads from
// the user's save folder. The reader promises sides of at least 1, at most
// 67,108,864 pixels, exactly width x height of them, and pixels the file
// really holds.
#include "FuzzSupport.h"
#include "menus/system/saveload/RawSaveShot.h"

#include <cstdint>
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::optional<RawSaveShot> shot = readRawSaveShot(data, size);
    if (!shot)
        return 0;
    FUZZ_REQUIRE(shot->width >= 1 && shot->height >= 1);
    const std::int64_t pixels = std::int64_t{shot->width} * shot->height;
    FUZZ_REQUIRE(pixels <= RawSaveShot::kMaxPixels);
    FUZZ_REQUIRE(static_cast<std::int64_t>(shot->pixels.size()) == pixels);
    FUZZ_REQUIRE(RawSaveShot::kHeaderSize + shot->pixels.size() * 4 <= size);
    return 0;
}
