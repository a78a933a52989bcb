/*
 * Builds a menu of two components, a layout file for each, and a one-frame portrait sprite named
 * after the sample partner. The portrait and the head item take their size from one constant, so
 * they stay equal.
 */
#include "SamplePartnerHeads.h"

#include "SamplePartners.h"
#include "SampleWindowParts.h"
#include "SpriteFixtures.h"

#include <string>

namespace SampleGen {

std::vector<SampleFile> samplePartnerHeadFiles()
{
    // The spacing line must directly follow the first component's text: put after the second, it
    // would belong to the label's section instead of the head's.
    const std::string menu = "[menu]\r\nname=partnerhead\r\n" +
                             sampleMenuComponent(1, "Item", "head", "partnerhead", "head.ini") + "spacingy=" +
                             std::to_string(kSampleHeadSpacing) + "\r\n" +
                             sampleMenuComponent(2, "Label", "level", "partnerhead", "level.ini");
    return {
        sampleTextFile(kSamplePartnerHeadMenu, menu),
        sampleTextFile("ini/ui/partnerhead/head.ini",
                       sampleInitSection(kSampleHeadLeft, kSampleHeadTop, kSamplePortraitSize, kSamplePortraitSize)),
        sampleTextFile("ini/ui/partnerhead/level.ini",
                       sampleInitSection(2, -12, 64, 12, "Font=10\r\nColor=255,230,140\r\n")),
        {"asf/ui/littlehead/" + std::string(kSamplePartnerName) + ".asf",
         SpriteFixtures::encodeAsf(kSamplePortraitSize, kSamplePortraitSize,
                                   {sampleRimmedBox(kSamplePortraitSize, kSamplePortraitSize, kSamplePortraitFill,
                                                    0xE0D0A0u)})
             .bytes},
    };
}

}  // namespace SampleGen
