// The SHD sprite decoder, as the sprite loader calls it.
#include "SpriteHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return Fuzz::runSpriteHarness(data, size, {SpriteFormatShd});
}
