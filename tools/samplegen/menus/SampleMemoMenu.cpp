/*
 * Builds the memo window's files: a menu text of four numbered components, a layout for each of
 * them and for the window and slider, and the pictures those layouts name. The result is one fixed
 * list with no loops. Sizes shared by a layout and its picture are written in both places, so they
 * have to be changed together.
 */
#include "SampleMemoMenu.h"

#include "SampleWindowParts.h"
#include "SpriteFixtures.h"

#include <cstdint>
#include <string>

namespace SampleGen {

namespace {

// Makes a picture file of a single frame, a box of the fill colour with a rim, encoded as MPC
// under the given path.
SampleFile memoPicture(const std::string& path, std::int32_t width, std::int32_t height, std::uint32_t fill,
                       std::uint32_t rim)
{
    return {path, SpriteFixtures::encodeMpc({sampleRimmedBox(width, height, fill, rim)}).bytes};
}

}  // namespace

std::vector<SampleFile> sampleMemoMenuFiles()
{
    // The component numbers are given by hand and run from 1 without a gap; a new component takes
    // the next number and needs its layout file in the list below.
    const std::string menu = "[menu]\r\nname=MemoMenu\r\nwindow=ini\\ui\\memo\\window.ini\r\n" +
                             sampleMenuComponent(1, "ImageContainer", "title", "memo", "title.ini") +
                             sampleMenuComponent(2, "ImageContainer", "image", "memo", "image.ini") +
                             sampleMenuComponent(3, "MemoText", "memoText", "memo", "memotext.ini") +
                             sampleMenuComponent(4, "Scrollbar", "scrollbar", "memo", "scrollbar.ini");
    // The image part frames the text with 4 pixels on each side: the text at 16, 40 with 180 x 150
    // gives a frame at 12, 36 with 188 x 158, and image.mpc repeats that size. The factor 5 is the
    // number of text rows and must be the same in all three places. LineSize is taken from the row
    // height, so a text line fills one row. SlideEnd=134 is the bar's height less the slider's,
    // 150 - 16, kept as plain text.
    return {
        sampleTextFile(kSampleMemoMenu, menu),
        sampleTextFile("ini/ui/memo/window.ini",
                       sampleInitSection(kSampleMemoLeft, kSampleMemoTop, kSampleMemoWidth, kSampleMemoHeight,
                                         "Image=mpc\\ui\\memo\\window.mpc\r\n")),
        sampleTextFile("ini/ui/memo/title.ini", sampleInitSection(12, 8, 100, 22, "Image=mpc\\ui\\memo\\title.mpc\r\n")),
        sampleTextFile("ini/ui/memo/image.ini",
                       sampleInitSection(kSampleMemoTextLeft - 4, kSampleMemoTextTop - 4, kSampleMemoTextWidth + 8,
                                         5 * kSampleMemoRowHeight + 8, "Image=mpc\\ui\\memo\\image.mpc\r\n")),
        sampleTextFile("ini/ui/memo/memotext.ini",
                       sampleInitSection(kSampleMemoTextLeft, kSampleMemoTextTop, kSampleMemoTextWidth,
                                         5 * kSampleMemoRowHeight,
                                         "Font=16\r\nColor=240,230,200\r\nLineSize=" +
                                             std::to_string(kSampleMemoRowHeight) + "\r\n")),
        sampleTextFile("ini/ui/memo/scrollbar.ini",
                       sampleInitSection(kSampleMemoBarLeft, kSampleMemoBarTop, kSampleMemoBarWidth,
                                         kSampleMemoBarHeight,
                                         "Style=1\r\nFlat=1\r\nBackgroundColor=90,96,110\r\nLineSize=1\r\n"
                                         "SlideBegin=0\r\nSlideEnd=134\r\nSlideBtn=slider.ini\r\n")),
        sampleTextFile("ini/ui/memo/slider.ini",
                       sampleInitSection(0, 0, kSampleMemoBarWidth, 16, "Image=mpc\\ui\\memo\\slider.mpc\r\n")),
        memoPicture("mpc/ui/memo/window.mpc", kSampleMemoWidth, kSampleMemoHeight, kSampleMemoGround, 0xA89880u),
        memoPicture("mpc/ui/memo/title.mpc", 100, 22, 0x5A4830u, 0xC0A070u),
        memoPicture("mpc/ui/memo/image.mpc", kSampleMemoTextWidth + 8, 5 * kSampleMemoRowHeight + 8, 0x1E1C18u,
                    0x605848u),
        memoPicture("mpc/ui/memo/slider.mpc", kSampleMemoBarWidth, 16, 0xD0D4DCu, 0x505868u),
    };
}

}  // namespace SampleGen
