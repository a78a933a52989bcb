// The picture header probe, the gate every picture of a pack passes before a
// decoder sees it; the loaders size their pixel budget on its answer.
#include "FuzzSupport.h"
#include "engine/image/ImageHeaderProbe.h"
#include "engine/image/ImageLimits.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > kMaxImageFileBytes)
        return -1;
    ImageProbeResult result;
    result.width = 1;  // the probe zeroes the record first
    const ImageProbeStatus status = probeImageHeader(data, size, result);
    if (status == ImageProbeStatus::Recognised) {
        FUZZ_REQUIRE(result.kind >= ImageKindPng && result.kind <= ImageKindTga);
    } else {
        FUZZ_REQUIRE(status == ImageProbeStatus::NotRecognised || status == ImageProbeStatus::Malformed);
        FUZZ_REQUIRE(result.kind == ImageKindNone && result.width == 0 && result.height == 0);
    }
    if (isProbedPictureWithinBudget(status, result, kMaxImagePixels)) {
        FUZZ_REQUIRE(result.width >= 1 && result.height >= 1);
        FUZZ_REQUIRE(result.width * result.height <= kMaxImagePixels);
    }
    return 0;
}
