// The gamble menu's display profiles as the sample pack writes them, each
// also with one value changed the way a pack could get it wrong.
#include "Seeds.h"

#include "SampleGamble.h"

#include <string>

namespace FuzzSeeds {

namespace {

// Scans the generated gamble files for an exact path match and copies the bytes out. A path that
// is not in the list gives an empty string rather than an error, so a renamed sample would show up
// only as empty or shortened seeds, or as the throw at the erase below.
std::string sampleText(std::string_view path)
{
    for (const SampleGen::SampleFile& file : SampleGen::sampleGambleFiles())
        if (file.path == path)
            return {file.bytes.begin(), file.bytes.end()};
    return {};
}

}  // namespace

void addGambleProfileSeeds(Corpora& corpora)
{
    const std::string dice = sampleText(SampleGen::kSampleDiceProfile);
    corpora.addText("dice_display_profile", "sample.ini", dice);
    // The sections are appended after the full sample text. Among the values are a trailing blank,
    // hex numbers, an empty Font, and a Height of 2147483648, one more than a signed 32-bit
    // integer holds.
    corpora.addText("dice_display_profile", "fields.ini",
                    dice + "\r\n[PlayerName]\r\nLeft=12 \r\nTop=0x10\r\nFont=0\r\nColor=0xFF000000\r\n"
                           "[PlayerText]\r\nLineGap=0\r\nWidth=-1\r\nColor=-1\r\n[Close]\r\nLeft=-20\r\n"
                           "Height=2147483648\r\n[Title]\r\nFont=\r\n");
    corpora.addText("dice_display_profile", "other_frame.ini", "[Window]\r\nWidth=550\r\nHeight=300\r\n");

    const std::string fish = sampleText(SampleGen::kSampleFishProfile);
    corpora.addText("fish_display_profile", "sample.ini", fish);
    std::string silent = fish;
    // Cuts from the heading to the end of the text, so anything after [Sounds] goes too. The
    // heading must be in the sample: without it find returns npos and erase throws
    // std::out_of_range.
    silent.erase(silent.find("[Sounds]"));
    corpora.addText("fish_display_profile", "no_sounds.ini", silent);
    corpora.addText("fish_display_profile", "numbers.ini",
                    "[Window]\r\nWidth=796\r\nHeight=569\r\n[MovieFish]\r\nCellWidth=0x18\r\nCellHeight=030\r\n"
                    "Columns=11 \r\nFrames=-5\r\nInterval=99999999999\r\nLeft=-2147483648\r\n");
}

}  // namespace FuzzSeeds
