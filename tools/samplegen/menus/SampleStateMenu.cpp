/*
 * Builds the character state window as a list of paths with their contents. The menu text grows
 * along with the files: two fixed components come first, then a loop adds one label for each name
 * in kStateLabels. A separate layout file describes the portrait area and the paper, and the
 * pictures that the ini texts name follow at the end, together with a second panel and a partner's
 * portrait stored under paths from the header.
 */
#include "SampleStateMenu.h"

#include "SampleWindowParts.h"
#include "SpriteFixtures.h"

#include <array>
#include <string>

namespace SampleGen {

namespace {

// The value labels, top to bottom.
constexpr std::array<const char*, 10> kStateLabels{
    "labLevel", "labExp", "labExpUp", "labAttack", "labDefend", "labEvade", "labLife", "labThew", "labMana", "labRage",
};

// A filled box inside a transparent margin.
SpriteFixtures::SpriteFrame marginBox(int width, int height, int margin, std::uint32_t colour)
{
    // Pixels are appended row by row from the top left, so the loops must keep y outside and x
    // inside.
    SpriteFixtures::SpriteFrame frame{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The margin is taken off all four sides: a 10 x 10 box with a margin of 3 keeps 4 x 4
            // pixels, from 3 to 6. Once twice the margin reaches the width or height, nothing is
            // filled and the whole frame is transparent.
            const bool inside = x >= margin && y >= margin && x < width - margin && y < height - margin;
            frame.pixels.push_back(inside ? 0xFF000000u | colour : 0u);
        }
    return frame;
}

}  // namespace

// One running number is shared by the fixed components and the labels, so the sections stay
// without gaps when a label is added or removed.
std::vector<SampleFile> sampleStateMenuFiles()
{
    std::string menu = "[menu]\r\nname=StateMenu\r\nwindow=ini\\ui\\state\\window.ini\r\n";
    // Raised before each use: the image is 1, the selector 2 and the labels 3 to 12.
    int number = 0;
    menu += sampleMenuComponent(++number, "ImageContainer", "image", "state", "image.ini");
    menu += sampleMenuComponent(++number, "TextButton", "characterSelector", "state", "selector.ini");
    // Holds the window file and the ini files of the two fixed components. The selector takes its
    // left edge and width from the image and starts 6 pixels below it, so it follows when the
    // image moves. It has a flat background colour in place of a picture.
    std::vector<SampleFile> files{
        sampleTextFile("ini/ui/state/window.ini",
                       sampleInitSection(kSampleStateLeft, kSampleStateTop, kSampleStateWidth, kSampleStateHeight,
                                         "Image=asf\\ui\\state\\window.asf\r\n")),
        sampleTextFile("ini/ui/state/image.ini",
                       sampleInitSection(kSampleStateImageLeft, kSampleStateImageTop, kSampleStateImageWidth,
                                         kSampleStateImageHeight, "Image=asf\\ui\\state\\panel.asf\r\n")),
        sampleTextFile("ini/ui/state/selector.ini",
                       sampleInitSection(kSampleStateImageLeft, kSampleStateImageTop + kSampleStateImageHeight + 6,
                                         kSampleStateImageWidth, 24,
                                         "Flat=1\r\nBackgroundColor=70,64,56\r\nFont=14\r\nColor=240,220,160\r\n")),
    };
    // The index of a name decides its file, its number and its row. "labLevel" at 0 gets
    // "lab0.ini", number 3 and the first row; "labRage" at 9 gets "lab9.ini", number 12 and a
    // place nine steps lower. Moving a name in the array therefore moves its label on the window.
    for (std::size_t i = 0; i < kStateLabels.size(); ++i) {
        // Needs a real string in each slot: if the array had fewer names than its size of 10, the
        // rest would be null pointers, from which no string may be made.
        const std::string labelName = kStateLabels[i];
        // Files are named by index and not by label, so the menu section is the link between the
        // two.
        const std::string file = "lab" + std::to_string(i) + ".ini";
        menu += sampleMenuComponent(++number, "Label", labelName, "state", file);
        files.push_back(sampleTextFile(
            "ini/ui/state/" + file,
            sampleInitSection(kSampleStateLabelLeft, kSampleStateLabelTop + static_cast<int>(i) * kSampleStateLabelStep,
                              120, 20, "Font=16\r\nColor=230,230,230\r\n")));
    }
    // Has to wait for the loop, which is still adding sections to the text.
    files.push_back(sampleTextFile(kSampleStateMenu, menu));
    // Not a component, so it has no section in the menu. It holds three sections: the area for the
    // portrait, the paper picture with its square size, and a [Portraits] section that is left
    // without entries.
    files.push_back(sampleTextFile(
        kSampleStatePortraitLayout,
        "[PortraitArea]\r\nLeft=" + std::to_string(kSampleStatePortraitLeft) +
            "\r\nTop=" + std::to_string(kSampleStatePortraitTop) + "\r\nWidth=" + std::to_string(kSampleStatePortraitWidth) +
            "\r\nHeight=" + std::to_string(kSampleStatePortraitHeight) + "\r\n[Paper]\r\nImage=asf\\ui\\state\\paper.asf\r\n" +
            "Left=0\r\nTop=0\r\nWidth=" + std::to_string(kSampleStatePaperSize) +
            "\r\nHeight=" + std::to_string(kSampleStatePaperSize) + "\r\n[Portraits]\r\n"));
    files.push_back({"asf/ui/state/window.asf",
                     SpriteFixtures::encodeAsf(kSampleStateWidth, kSampleStateHeight,
                                               {sampleRimmedBox(kSampleStateWidth, kSampleStateHeight,
                                                                kSampleStateGround, 0x807060u)})
                         .bytes});
    files.push_back({"asf/ui/state/panel.asf",
                     SpriteFixtures::encodeAsf(kSampleStateImageWidth, kSampleStateImageHeight,
                                               {sampleRimmedBox(kSampleStateImageWidth, kSampleStateImageHeight,
                                                                kSampleStatePanelGround, 0x98A0B0u)})
                         .bytes});
    // Same size as panel.asf but with another ground and rim, so the two can be told apart on the
    // screen.
    files.push_back({kSampleStateGenericPanel,
                     SpriteFixtures::encodeAsf(kSampleStateImageWidth, kSampleStateImageHeight,
                                               {sampleRimmedBox(kSampleStateImageWidth, kSampleStateImageHeight,
                                                                kSampleStatePanel5Ground, 0xB098A0u)})
                         .bytes});
    // The transparent margin lets whatever lies under the paper show around its edge.
    files.push_back({"asf/ui/state/paper.asf",
                     SpriteFixtures::encodeAsf(kSampleStatePaperSize, kSampleStatePaperSize,
                                               {marginBox(kSampleStatePaperSize, kSampleStatePaperSize,
                                                          kSampleStatePaperMargin, kSampleStatePaperColour)})
                         .bytes});
    // Encoded at the portrait picture's own size, which has constants separate from those of the
    // portrait area above.
    files.push_back({kSampleStatePartnerPortrait,
                     SpriteFixtures::encodeAsf(kSampleStatePortraitPictureWidth, kSampleStatePortraitPictureHeight,
                                               {sampleRimmedBox(kSampleStatePortraitPictureWidth,
                                                                kSampleStatePortraitPictureHeight,
                                                                kSampleStatePortraitColour, 0x603880u)})
                         .bytes});
    return files;
}

}  // namespace SampleGen
