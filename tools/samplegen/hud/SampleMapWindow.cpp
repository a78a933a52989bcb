/*
 * Generates two complete sets of window files that differ in folder and menu path, then a row of
 * small marker sprites. addLayout does the work for one folder: it appends the menu, the four
 * layout files the menu leads to and the two sprites those layouts name. Text inside the files
 * spells paths with backslashes, while the pack's own file names use forward slashes, so each path
 * appears in two forms that must agree. Sizes come from the header's constants, shared by layouts
 * and sprites.
 */
#include "SampleMapWindow.h"

#include "SampleWindowParts.h"
#include "SpriteFixtures.h"

#include <string>

namespace SampleGen {

namespace {

// Indexed together with kSampleMarkerColours, so the two lists must keep the same order and
// length.
constexpr const char* kMarkerNames[5] = {"player", "friendly", "hostile", "neutral", "other"};

// One look of the window in its folder.
void addLayout(std::vector<SampleFile>& files, const std::string& folder, const char* menuPath)
{
    // The three components name container.ini, name.ini and close.ini, which are written below
    // under the same folder. A file renamed in one place must be renamed in the other.
    const std::string menu = "[menu]\r\nname=" + folder + "\r\nwindow=ini\\ui\\" + folder + "\\window.ini\r\n" +
                             sampleMenuComponent(1, "ImageContainer", "thumbnailContainer", folder, "container.ini") +
                             sampleMenuComponent(2, "Label", "mapNameLabel", folder, "name.ini") +
                             sampleMenuComponent(3, "Button", "closeButton", folder, "close.ini");
    files.push_back(sampleTextFile(menuPath, menu));
    files.push_back(sampleTextFile("ini/ui/" + folder + "/window.ini",
                                   sampleInitSection(0, 0, kSampleMapWindowWidth, kSampleMapWindowHeight,
                                                     "Align=alCenter\r\nImage=asf\\ui\\" + folder + "\\window.asf\r\n")));
    // The container leaves an even margin of 20 pixels: 20 + 320 + 20 = 360 across and 20 + 240 +
    // 20 = 280 down.
    files.push_back(sampleTextFile("ini/ui/" + folder + "/container.ini",
                                   sampleInitSection(kSampleMapContainerLeft, kSampleMapContainerTop,
                                                     kSampleMapContainerWidth, kSampleMapContainerHeight)));
    // Ends at 2 + 16 = 18, just above the container's top at 20.
    files.push_back(sampleTextFile("ini/ui/" + folder + "/name.ini", sampleInitSection(20, 2, 200, 16, "Font=12\r\n")));
    // Two pixels in from the top and right edges: the left is 360 - 16 - 2 = 342, well clear of
    // the name label, which ends at 220.
    files.push_back(sampleTextFile(
        "ini/ui/" + folder + "/close.ini",
        sampleInitSection(kSampleMapWindowWidth - kSampleMapCloseSize - 2, 2, kSampleMapCloseSize, kSampleMapCloseSize,
                          "Image=asf\\ui\\" + folder + "\\close.asf\r\n")));
    files.push_back({"asf/ui/" + folder + "/window.asf",
                     SpriteFixtures::encodeAsf(kSampleMapWindowWidth, kSampleMapWindowHeight,
                                               {sampleRimmedBox(kSampleMapWindowWidth, kSampleMapWindowHeight,
                                                                0x182028u, 0x607080u)})
                         .bytes});
    files.push_back({"asf/ui/" + folder + "/close.asf",
                     SpriteFixtures::encodeAsf(kSampleMapCloseSize, kSampleMapCloseSize,
                                               {sampleRimmedBox(kSampleMapCloseSize, kSampleMapCloseSize, 0x803030u,
                                                                0xE0E0E0u)})
                         .bytes});
}

}  // namespace

std::vector<SampleFile> sampleMapWindowFiles()
{
    std::vector<SampleFile> files;
    // The folder passed here must be the one inside the menu path, since addLayout doesn't check
    // that they agree.
    addLayout(files, "mapthumbnail", kSampleMapThumbnailMenu);
    addLayout(files, "littlemap", kSampleLittleMapMenu);
    // Fill and rim get the same colour, which makes each marker one flat square.
    for (int kind = 0; kind < 5; ++kind)
        files.push_back({"asf/ui/littlemap/marker-" + std::string(kMarkerNames[kind]) + ".asf",
                         SpriteFixtures::encodeAsf(kSampleMarkerSize, kSampleMarkerSize,
                                                   {sampleRimmedBox(kSampleMarkerSize, kSampleMarkerSize,
                                                                    kSampleMarkerColours[kind],
                                                                    kSampleMarkerColours[kind], 1)})
                             .bytes});
    return files;
}

}  // namespace SampleGen
