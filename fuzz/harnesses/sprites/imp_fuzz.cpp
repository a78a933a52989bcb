// IMPImage loading from memory: the IMP container, with the classic sprites
// and single pictures it falls back to, as the file loader calls it. A loaded
// image then answers the frame lookups of drawing and the rotation
// measurement of directional effects, which read every frame.
#include "FuzzSupport.h"
#include "engine/image/ImageLimits.h"
#include "engine/sprites/IMPFrameLookup.h"
#include "engine/sprites/IMPImageLoader.h"
#include "engine/sprites/SpriteRotationCalibration.h"

#include <cmath>
#include <memory>

namespace {

// A frame with no pixels passes whatever its width and height. Otherwise the product is taken in
// 64 bits, so large dimensions cannot wrap 32-bit arithmetic into a matching size.
void checkFrames(const IMPImage& image)
{
    for (const IMPFrame& frame : image.frames) {
        FUZZ_REQUIRE(frame.encodedBytes.size() == static_cast<std::size_t>(frame.encodedSize));
        if (!frame.pixels.empty())
            FUZZ_REQUIRE(frame.pixels.size() == static_cast<std::size_t>(std::int64_t{frame.width} * frame.height));
    }
}

void lookUpFrames(const IMPImagePtr& image)
{
    const auto frameCount = static_cast<std::int32_t>(image->frames.size());
    const std::uint64_t length = IMP::getAnimationLength(image);
    // For a length of 100 the times are 0, 50, 100, 101 and 2^64-1, which covers the start, the
    // middle, both sides of the end and the largest value the type holds.
    for (const std::uint64_t time : {std::uint64_t{0}, length / 2, length, length + 1, ~std::uint64_t{0}}) {
        for (const bool once : {false, true}) {
            // The last two flags are opposite here and equal in the direction lookup below. An
            // index of -1 is accepted as no frame, and for an image without frames it is the only
            // answer that passes.
            const std::int32_t any = IMP::frameIndexAtTime(image, time, once, !once);
            FUZZ_REQUIRE(any >= -1 && any < frameCount);
            // Negative, one-past-the-end and largest 32-bit directions are deliberate: the lookups
            // must bring them into range or answer -1.
            for (const std::int32_t direction : {-1, 0, 1, image->directions, 0x7FFFFFFF}) {
                const std::int32_t index = IMP::directionFrameIndexAtTime(image, direction, time, once, once);
                FUZZ_REQUIRE(index >= -1 && index < frameCount);
                const std::int32_t edge = IMP::directionEdgeFrameIndex(image, direction, once);
                FUZZ_REQUIRE(edge >= -1 && edge < frameCount);
            }
        }
    }
}

void measureRotation(const IMPImagePtr& image)
{
    // No calibration is a valid answer; one that exists must hold no NaN or infinity.
    const ImageRotationCalibration* calibration = IMP::getRotationCalibration(image);
    if (!calibration)
        return;
    FUZZ_REQUIRE(std::isfinite(calibration->pivotX) && std::isfinite(calibration->pivotY));
    for (const float offset : calibration->angleOffsets)
        FUZZ_REQUIRE(std::isfinite(offset));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > kMaxImageFileBytes)
        return -1;
    const IMPImagePtr image = std::make_shared<IMPImage>();
    if (!IMP::loadIMPImage(image, data, size)) {
        FUZZ_REQUIRE(image->frames.empty());
        return 0;
    }
    // Buffer sizes are checked first, so a frame that disagrees with its own fields is reported
    // before the lookups and the measurement use it.
    checkFrames(*image);
    lookUpFrames(image);
    measureRotation(image);
    return 0;
}
