/*
 * Fills one frame with a single opaque colour and encodes it as the paper picture.
 */
#include "SamplePaper.h"

#include "SpriteFixtures.h"

#include <string>

namespace SampleGen {

std::vector<SampleFile> samplePaperFiles()
{
    SpriteFixtures::SpriteFrame frame{kSamplePaperPictureWidth, kSamplePaperPictureHeight, {}};
    // The frame needs width times height pixels, here 40 * 30 = 1200; the high byte makes each one
    // opaque.
    for (int pixel = 0; pixel < kSamplePaperPictureWidth * kSamplePaperPictureHeight; ++pixel)
        frame.pixels.push_back(0xFF000000u | kSamplePaperPictureColour);
    return {
        {std::string("asf/chinesebook/") + kSamplePaperPicture,
         SpriteFixtures::encodeAsf(kSamplePaperPictureWidth, kSamplePaperPictureHeight, {frame}).bytes},
    };
}

}  // namespace SampleGen
