/*
 * Builds the settings page in memory as a list of paths with their contents: the menu text, an ini
 * file per control and plain coloured pictures. The helpers in SampleOptionParts turn a place, and
 * for labels a caption, into the text of one kind of control, all through init, and
 * sampleOptionFiles calls them with the places from the header. The files hang together by name:
 * the menu names each component's ini, and the ini files name the pictures, so renaming one end
 * means renaming the other.
 */
#include "SampleOption.h"

#include "SampleWindowParts.h"
#include "SpriteFixtures.h"

#include <string>

namespace SampleGen {

namespace SampleOptionParts {

// Writes the [Init] section that the ini files of this page consist of. `more` is appended
// untouched, so it has to be made of whole "Key=value" lines that each end in "\r\n"; a missing
// line end would run into whatever is added next.
std::string init(int left, int top, int width, int height, const std::string& more)
{
    return "[Init]\r\nLeft=" + std::to_string(left) + "\r\nTop=" + std::to_string(top) +
           "\r\nWidth=" + std::to_string(width) + "\r\nHeight=" + std::to_string(height) + "\r\n" + more;
}

// A box of `fill` inside a rim two pixels wide (one pixel for small boxes).
SpriteFixtures::SpriteFrame box(int width, int height, std::uint32_t fill, std::uint32_t rim)
{
    // The rim is one pixel as soon as either side is under 24, so the 20 x 20 slider and tick box
    // get one pixel, while the 140 x 28 toggle background and the 80 x 30 button get two.
    return sampleRimmedBox(width, height, fill, rim, width < 24 || height < 24 ? 1 : 2);
}

// The three bars differ only in their top; range, steps and slide button are shared.
std::string scrollbar(int top)
{
    // SlideEnd is the bar's width less the slider's, 260 - 20 = 240, so a slider at its last place
    // still ends on the bar's right edge. Changing either width moves it along. Position starts at
    // 0, which has to stay within Min and Max.
    return init(kSampleOptionBarLeft, top, kSampleOptionBarWidth, kSampleOptionBarHeight,
                "Style=0\r\nFlat=1\r\nBackgroundColor=70,78,92\r\nMin=" + std::to_string(kSampleOptionMin) +
                    "\r\nMax=" + std::to_string(kSampleOptionMax) + "\r\nPosition=0\r\nLineSize=" +
                    std::to_string(kSampleOptionLineSize) + "\r\nPageSize=10\r\nSlideBegin=0\r\nSlideEnd=" +
                    std::to_string(kSampleOptionBarWidth - kSampleOptionSliderWidth) + "\r\nSlideBtn=slider.ini\r\n");
}

// Serves both the boxes beside the bars and those on the toggle backgrounds, which share one
// picture.
std::string checkBox(int left, int top)
{
    // Up and Down are frame numbers in checkbox.asf, so they depend on the order of the two frames
    // encoded in sampleOptionFiles: 0 is the unticked box, 1 the ticked one.
    return init(left, top, kSampleOptionBoxSize, kSampleOptionBoxSize,
                "Image=asf\\ui\\option\\checkbox.asf\r\nUp=0\r\nDown=1\r\nTrack=0\r\n");
}

// The strip behind one toggle; its box and its label are separate components laid on top of it.
std::string toggleBackground(int left)
{
    // Starting 4 above the box and being 28 high leaves 4 pixels above and below the 20 pixel box:
    // 156 to 184 around 160 to 180. The 28 is written again where togglebg.asf is encoded, and the
    // two have to agree.
    return init(left, kSampleOptionToggleTop - 4, kSampleOptionToggleBgWidth, 28,
                "Image=asf\\ui\\option\\togglebg.asf\r\n");
}

// Takes the height of a scroll bar, so a caption given the same top as its control covers the same
// rows. `text` goes into the ini as it stands and must not hold a line break.
std::string label(int left, int top, int width, const std::string& text)
{
    return init(left, top, width, kSampleOptionBarHeight, "Font=16\r\nColor=240,232,200\r\nText=" + text + "\r\n");
}

// Captions run from 20 to 100, which leaves 10 pixels before the bars begin at 110.
std::string sliderLabel(int top, const std::string& text)
{
    return label(20, top, 80, text);
}

// A toggle's name, on its background right of the box.
std::string toggleLabel(int left, const std::string& text)
{
    // The inset repeats the layout of the box: 4 pixels of edge, the 20 pixel box and a gap of 8,
    // together 32. The 4 is the same offset that sampleOptionFiles adds to the left of the toggle
    // boxes.
    constexpr int kInset = 4 + kSampleOptionBoxSize + 8;
    // The width keeps 4 pixels free at the right end: 140 - 32 - 4 = 104. For the toggle at 20 the
    // caption runs from 52 to 156 on a background that ends at 160.
    return label(left + kInset, kSampleOptionToggleTop, kSampleOptionToggleBgWidth - kInset - 4, text);
}

}  // namespace SampleOptionParts

// Puts the menu text together first, then returns it with the files it refers to. A new component
// needs a section in the menu, an ini entry in the list and, if it has a look of its own, a
// picture.
std::vector<SampleFile> sampleOptionFiles()
{
    using namespace SampleOptionParts;
    // The sections are numbered by hand from 1 without a gap. The backgrounds, 10 to 12, come
    // before the boxes and labels that lie on them. The return button takes
    // kSampleOptionComponents as its number, so that constant is both the last number and the
    // count; a component added before it means raising the constant too.
    const std::string menu = "[menu]\r\nname=Option\r\nwindow=ini\\ui\\option\\window.ini\r\n" +
                             sampleMenuComponent(1, "Label", "musicLabel", "option", "musiclabel.ini") +
                             sampleMenuComponent(2, "Label", "soundLabel", "option", "soundlabel.ini") +
                             sampleMenuComponent(3, "Label", "speedLabel", "option", "speedlabel.ini") +
                             sampleMenuComponent(4, "Scrollbar", "music", "option", "music.ini") +
                             sampleMenuComponent(5, "Scrollbar", "sound", "option", "sound.ini") +
                             sampleMenuComponent(6, "Scrollbar", "speed", "option", "speed.ini") +
                             sampleMenuComponent(7, "CheckBox", "musicCB", "option", "musiccb.ini") +
                             sampleMenuComponent(8, "CheckBox", "soundCB", "option", "soundcb.ini") +
                             sampleMenuComponent(9, "CheckBox", "speedCB", "option", "speedcb.ini") +
                             sampleMenuComponent(10, "ImageContainer", "playerBg", "option", "playerbg.ini") +
                             sampleMenuComponent(11, "ImageContainer", "shadowBg", "option", "shadowbg.ini") +
                             sampleMenuComponent(12, "ImageContainer", "dyLoadBg", "option", "dyloadbg.ini") +
                             sampleMenuComponent(13, "CheckBox", "playerAlpha", "option", "playeralpha.ini") +
                             sampleMenuComponent(14, "CheckBox", "shadow", "option", "shadow.ini") +
                             sampleMenuComponent(15, "CheckBox", "dyLoad", "option", "dyload.ini") +
                             sampleMenuComponent(16, "Label", "playerAlphaLabel", "option", "playeralphalabel.ini") +
                             sampleMenuComponent(17, "Label", "shadowLabel", "option", "shadowlabel.ini") +
                             sampleMenuComponent(18, "Label", "dyLoadLabel", "option", "dyloadlabel.ini") +
                             sampleMenuComponent(kSampleOptionComponents, "TextButton", "rtnBtn", "option", "return.ini");
    // One top for the three boxes, which keeps them level with their captions, since toggleLabel
    // uses the same constant.
    const int toggleBoxTop = kSampleOptionToggleTop;
    // Paths of the files use forward slashes, while the ini texts name the same files with
    // backslashes. Each picture is encoded at the size its control's ini states, from the same
    // constants except for the height of the toggle background.
    return {
        sampleTextFile(kSampleOptionMenu, menu),
        sampleTextFile("ini/ui/option/window.ini", init(0, 0, kSampleOptionWidth, kSampleOptionHeight,
                                                        "Align=alCenter\r\nImage=asf\\ui\\option\\window.asf\r\n")),
        sampleTextFile("ini/ui/option/musiclabel.ini", sliderLabel(kSampleOptionMusicTop, "音乐")),
        sampleTextFile("ini/ui/option/soundlabel.ini", sliderLabel(kSampleOptionSoundTop, "音效")),
        sampleTextFile("ini/ui/option/speedlabel.ini", sliderLabel(kSampleOptionSpeedTop, "速度")),
        sampleTextFile("ini/ui/option/playeralphalabel.ini", toggleLabel(kSampleOptionPlayerAlphaLeft, "主角半透明")),
        sampleTextFile("ini/ui/option/shadowlabel.ini", toggleLabel(kSampleOptionShadowLeft, "阴影")),
        sampleTextFile("ini/ui/option/dyloadlabel.ini", toggleLabel(kSampleOptionDyLoadLeft, "动态加载")),
        sampleTextFile("ini/ui/option/music.ini", scrollbar(kSampleOptionMusicTop)),
        sampleTextFile("ini/ui/option/sound.ini", scrollbar(kSampleOptionSoundTop)),
        sampleTextFile("ini/ui/option/speed.ini", scrollbar(kSampleOptionSpeedTop)),
        sampleTextFile("ini/ui/option/slider.ini", init(0, 0, kSampleOptionSliderWidth, kSampleOptionBarHeight,
                                                        "Image=asf\\ui\\option\\slider.asf\r\n")),
        sampleTextFile("ini/ui/option/musiccb.ini", checkBox(kSampleOptionBoxLeft, kSampleOptionMusicTop)),
        sampleTextFile("ini/ui/option/soundcb.ini", checkBox(kSampleOptionBoxLeft, kSampleOptionSoundTop)),
        sampleTextFile("ini/ui/option/speedcb.ini", checkBox(kSampleOptionBoxLeft, kSampleOptionSpeedTop)),
        sampleTextFile("ini/ui/option/playerbg.ini", toggleBackground(kSampleOptionPlayerAlphaLeft)),
        sampleTextFile("ini/ui/option/shadowbg.ini", toggleBackground(kSampleOptionShadowLeft)),
        sampleTextFile("ini/ui/option/dyloadbg.ini", toggleBackground(kSampleOptionDyLoadLeft)),
        sampleTextFile("ini/ui/option/playeralpha.ini", checkBox(kSampleOptionPlayerAlphaLeft + 4, toggleBoxTop)),
        sampleTextFile("ini/ui/option/shadow.ini", checkBox(kSampleOptionShadowLeft + 4, toggleBoxTop)),
        sampleTextFile("ini/ui/option/dyload.ini", checkBox(kSampleOptionDyLoadLeft + 4, toggleBoxTop)),
        sampleTextFile("ini/ui/option/return.ini",
                       init(kSampleOptionReturnLeft, kSampleOptionReturnTop, kSampleOptionReturnWidth,
                            kSampleOptionReturnHeight,
                            "Image=asf\\ui\\option\\button.asf\r\nUp=0\r\nDown=1\r\nTrack=1\r\nFont=16\r\n"
                            "Color=240,240,240\r\nText=返回\r\n")),
        {"asf/ui/option/window.asf",
         SpriteFixtures::encodeAsf(kSampleOptionWidth, kSampleOptionHeight,
                                   {box(kSampleOptionWidth, kSampleOptionHeight, kSampleOptionFill, 0x8090B0u)})
             .bytes},
        {"asf/ui/option/slider.asf",
         SpriteFixtures::encodeAsf(kSampleOptionSliderWidth, kSampleOptionBarHeight,
                                   {box(kSampleOptionSliderWidth, kSampleOptionBarHeight, 0xD0D4DCu, 0x505868u)})
             .bytes},
        // Unticked and ticked.
        {"asf/ui/option/checkbox.asf",
         SpriteFixtures::encodeAsf(kSampleOptionBoxSize, kSampleOptionBoxSize,
                                   {box(kSampleOptionBoxSize, kSampleOptionBoxSize, 0x2A3040u, 0xC0C8D8u),
                                    box(kSampleOptionBoxSize, kSampleOptionBoxSize, 0x60C070u, 0xC0C8D8u)})
             .bytes},
        {"asf/ui/option/togglebg.asf",
         SpriteFixtures::encodeAsf(kSampleOptionToggleBgWidth, 28,
                                   {box(kSampleOptionToggleBgWidth, 28, 0x303848u, 0x707890u)})
             .bytes},
        {"asf/ui/option/button.asf",
         SpriteFixtures::encodeAsf(kSampleOptionReturnWidth, kSampleOptionReturnHeight,
                                   {box(kSampleOptionReturnWidth, kSampleOptionReturnHeight, 0x304050u, 0xA0B0C0u),
                                    box(kSampleOptionReturnWidth, kSampleOptionReturnHeight, 0x506070u, 0xE0E0E0u)})
             .bytes},
    };
}

}  // namespace SampleGen
