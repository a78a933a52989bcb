/*
 * Builds the files of the settings menu and, separately, the entry that leads to it from the
 * option menu. The settings menu's text is generated from a table of parts, and many parts share
 * one layout file, so a handful of layouts serves the whole menu. The option entry works on the
 * output of sampleOptionFiles: it finds the menu file there, appends one component to its text and
 * returns the changed menu with the new button's layout. The two public functions share no state
 * and can be called in either order.
 */
#include "SampleMoreSettings.h"

#include "SampleOption.h"

#include "SampleWindowParts.h"
#include "SpriteFixtures.h"

#include <string>
#include <utility>

namespace SampleGen {

namespace SampleMoreSettingsParts {

// The folder's bare name, as sampleMenuComponent takes it; the full paths in
// sampleMoreSettingsFiles spell the same name out and must stay in step with it.
constexpr const char* kFolder = "moresettings";

// One row of the table: what the menu entry says and which layout file it points to. The file may
// repeat, as with button.ini, but the names differ from part to part. A file named here must also
// be made in sampleMoreSettingsFiles.
struct Part {
    const char* type;
    const char* name;
    const char* file;
};

// The menu's components: the window's frame parts, then the rows in their
// order, each caption before its control.
constexpr Part kParts[] = {
    {"Label", "heading", "heading.ini"},
    {"FlatTextButton", "soundPageButton", "button.ini"},
    {"FlatTextButton", "controlPageButton", "button.ini"},
    {"FlatTextButton", "gamePageButton", "button.ini"},
    {"Label", "musicCaption", "caption.ini"},
    {"Scrollbar", "music", "bar.ini"},
    {"FlatTextButton", "musicMuteButton", "button.ini"},
    {"Label", "soundCaption", "caption.ini"},
    {"Scrollbar", "sound", "bar.ini"},
    {"FlatTextButton", "soundMuteButton", "button.ini"},
    {"Label", "alphaOptionCaption", "caption.ini"},
    {"FlatTextButton", "alphaOption", "button.ini"},
    {"Label", "themeButtonCaption", "caption.ini"},
    {"FlatTextButton", "themeButton", "button.ini"},
    {"Label", "pointMoveCaption", "caption.ini"},
    {"FlatTextButton", "walkChoice", "button.ini"},
    {"FlatTextButton", "runChoice", "button.ini"},
    {"FlatTextButton", "automaticChoice", "button.ini"},
    {"Label", "combatStanceButtonCaption", "caption.ini"},
    {"FlatTextButton", "combatStanceButton", "button.ini"},
    {"Label", "touchControlsButtonCaption", "caption.ini"},
    {"FlatTextButton", "touchControlsButton", "button.ini"},
    {"Label", "combatEnemyTargetsButtonCaption", "caption.ini"},
    {"FlatTextButton", "combatEnemyTargetsButton", "button.ini"},
    {"Label", "hideNpcQuickSelectDigitsButtonCaption", "caption.ini"},
    {"FlatTextButton", "hideNpcQuickSelectDigitsButton", "button.ini"},
    {"Label", "ignoreRunDisabledButtonCaption", "caption.ini"},
    {"FlatTextButton", "ignoreRunDisabledButton", "button.ini"},
    {"Label", "ignoreJumpDisabledButtonCaption", "caption.ini"},
    {"FlatTextButton", "ignoreJumpDisabledButton", "button.ini"},
    {"Label", "speedCaption", "caption.ini"},
    {"Scrollbar", "speed", "bar.ini"},
    {"FlatTextButton", "speedResetButton", "button.ini"},
    {"Label", "experienceMultiplierButtonCaption", "caption.ini"},
    {"FlatTextButton", "experienceMultiplierButton", "button.ini"},
    {"Label", "automaticSaveButtonCaption", "caption.ini"},
    {"FlatTextButton", "automaticSaveButton", "button.ini"},
    {"Label", "loadingOptionCaption", "caption.ini"},
    {"FlatTextButton", "loadingOption", "button.ini"},
    {"Label", "cheatSettingsButtonCaption", "caption.ini"},
    {"FlatTextButton", "cheatSettingsButton", "button.ini"},
    {"FlatTextButton", "previousSettingsButton", "button.ini"},
    {"FlatTextButton", "nextSettingsButton", "button.ini"},
    {"Label", "settingsHelp", "help.ini"},
    {"FlatTextButton", "rtnBtn", "button.ini"},
};

// Writes the menu's head and then one entry for each row of kParts. The row's place in the table
// gives its number, so moving a row renumbers the ones around it.
std::string menuText()
{
    std::string menu = "[menu]\r\nname=Option\r\nwindow=ini\\ui\\moresettings\\window.ini\r\n";
    int number = 0;
    // The number is raised before use: "heading" becomes component1 and "musicCaption", the fifth
    // row, component5.
    for (const Part& part : kParts)
        menu += sampleMenuComponent(++number, part.type, part.name, kFolder, part.file);
    return menu;
}

}  // namespace SampleMoreSettingsParts

// Returns the menu, its shared layouts and two pictures. The components' layouts all start at 0,
// 0, so they give sizes and styles but no separate places for the parts that share them.
std::vector<SampleFile> sampleMoreSettingsFiles()
{
    using namespace SampleMoreSettingsParts;
    // Used for the files' own paths, with forward slashes; the picture paths inside the layouts
    // use backslashes.
    const std::string folder = "ini/ui/moresettings/";
    // The slider is no component of the menu: bar.ini names it through SlideBtn. SlideEnd=182 is
    // the bar's width less the slider's, 200 - 18, and the slider's picture repeats the 18 x 36 of
    // its layout. All three are plain numbers, so a new slider size has to be entered in each of
    // these places.
    return {
        sampleTextFile(kSampleMoreSettingsMenu, menuText()),
        sampleTextFile(folder + "window.ini",
                       sampleInitSection(0, 0, kSampleMoreSettingsWidth, kSampleMoreSettingsHeight,
                                         "Align=alCenter\r\nImage=asf\\ui\\moresettings\\window.asf\r\n")),
        sampleTextFile(folder + "heading.ini", sampleInitSection(0, 0, 100, 30, "Font=22\r\nColor=255,231,176\r\n")),
        sampleTextFile(folder + "caption.ini",
                       sampleInitSection(0, 0, 140, 36,
                                         "Font=18\r\nColor=240,232,200\r\nAutoShrink=1\r\nMinimumFont=11\r\n")),
        sampleTextFile(folder + "help.ini", sampleInitSection(0, 0, 100, 20, "Font=14\r\nColor=200,200,180\r\n")),
        sampleTextFile(folder + "button.ini",
                       sampleInitSection(0, 0, 80, 36,
                                         "Font=18\r\nColor=255,231,176\r\nBackgroundColor=32,25,20,230\r\n"
                                         "BorderColor=176,146,88,145\r\nPressedBackgroundColor=120,60,30,240\r\n"
                                         "PressedBorderColor=250,210,120,255\r\n")),
        sampleTextFile(folder + "bar.ini",
                       sampleInitSection(0, 0, 200, 16,
                                         "Style=0\r\nFlat=1\r\nBackgroundColor=70,78,92\r\nMin=0\r\nMax=100\r\n"
                                         "Position=0\r\nLineSize=5\r\nPageSize=10\r\nSlideBegin=0\r\nSlideEnd=182\r\n"
                                         "SlideBtn=slider.ini\r\n")),
        sampleTextFile(folder + "slider.ini",
                       sampleInitSection(0, 0, 18, 36, "Image=asf\\ui\\moresettings\\slider.asf\r\n")),
        {"asf/ui/moresettings/window.asf",
         SpriteFixtures::encodeAsf(kSampleMoreSettingsWidth, kSampleMoreSettingsHeight,
                                   {sampleRimmedBox(kSampleMoreSettingsWidth, kSampleMoreSettingsHeight, 0x1C2430u,
                                                    0x8090B0u)})
             .bytes},
        {"asf/ui/moresettings/slider.asf",
         SpriteFixtures::encodeAsf(18, 36, {sampleRimmedBox(18, 36, 0xD0D4DCu, 0x505868u, 1)}).bytes},
    };
}

// Returns the option menu with one more button, under the path it already had, together with that
// button's layout. The result is meant to take the place of the menu from sampleOptionFiles, as
// both carry the same path; the other option files are not repeated here.
std::vector<SampleFile> sampleOptionMoreSettingsEntry()
{
    // The list is a temporary that lives until the loop ends, so the reference to a file is valid
    // only inside the loop. The result is built from copies.
    for (const SampleFile& file : sampleOptionFiles()) {
        // Turning the path into a std::string makes this a comparison of the text rather than of
        // addresses.
        if (std::string(file.path) != kSampleOptionMenu)
            continue;
        // The new entry takes the number after the last one, so kSampleOptionComponents must equal
        // the count of components already in the option menu. Too low a value would repeat a
        // number, and too high a value would leave a gap. The entry is joined straight onto the
        // old text, with no line break added here.
        const std::string menu = std::string(file.bytes.begin(), file.bytes.end()) +
                                 sampleMenuComponent(kSampleOptionComponents + 1, "FlatTextButton",
                                                     "moreSettingsButton", "option", "more.ini");
        // Returning here ends the search at the first match. The button's top and height come from
        // the option menu's return button constants, which keeps it on that row if the row moves.
        return {sampleTextFile(kSampleOptionMenu, menu),
                sampleTextFile("ini/ui/option/more.ini",
                               sampleInitSection(20, kSampleOptionReturnTop, 120, kSampleOptionReturnHeight,
                                                 "Font=16\r\nColor=255,231,176\r\nText=更多设置\r\n"))};
    }
    // Reached when no file has the option menu's path. The caller then gets an empty list and no
    // error, so the button would simply be absent.
    return {};
}

}  // namespace SampleGen
