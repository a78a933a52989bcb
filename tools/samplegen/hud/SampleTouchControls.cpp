/*
 * Produces the menus, layout files and sprites of two on-screen panels. Small helpers turn numbers
 * and captions into ini text, others paint frames pixel by pixel and encode them. joystickFiles
 * and skillsFiles each assemble one panel from these, and the public function joins both lists,
 * joystick first. Backslash paths inside the ini texts have to name the same files as the
 * forward-slash paths they are stored under.
 */
#include "SampleTouchControls.h"

#include "SampleWindowParts.h"
#include "SpriteFixtures.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

namespace SampleGen {

namespace {

using SpriteFixtures::SpriteFrame;

// "[Init]" with the rectangle and further lines.
std::string initSection(int left, int top, int width, int height, const std::string& more = {})
{
    // `more` lands inside [Init] and must end each of its lines itself, since nothing is added
    // after it.
    return "[Init]\r\nLeft=" + std::to_string(left) + "\r\nTop=" + std::to_string(top) +
           "\r\nWidth=" + std::to_string(width) + "\r\nHeight=" + std::to_string(height) + "\r\n" + more;
}

// A round touch button of the skill sprite: normal frame 0, pressed frame 1.
std::string roundButtonIni(int left, int top, int size, const std::string& caption)
{
    // Range repeats the side length, so a 60-pixel button gets Range=60. Up and Track share frame
    // 0, which leaves frame 1 to the pressed state.
    std::string more =
        "Range=" + std::to_string(size) + "\r\nImage=mpc\\ui\\mobile\\skill.mpc\r\nUp=0\r\nTrack=0\r\nDown=1\r\n";
    // The five skill buttons pass an empty caption and so get no text line at all.
    if (!caption.empty())
        more += "text=" + caption + "\r\n";
    return initSection(left, top, size, size, more);
}

std::string componentSection(int number, const std::string& type, const std::string& name, const std::string& file)
{
    return "[component" + std::to_string(number) + "]\r\ntype=" + type + "\r\nname=" + name + "\r\nfile=" + file +
           "\r\n";
}

// A disc of `fill` with a rim of `rim`, transparent outside (MPC keeps
// pixels opaque or not at all).
SpriteFrame disc(std::int32_t size, std::uint32_t fill, std::uint32_t rim)
{
    SpriteFrame frame{size, size, {}};
    const double centre = size / 2.0;
    // The radius stops one pixel short of the frame's edge. For size 44 it is 21: pixels nearer
    // than 18 to the centre take the fill, those from 18 up to 21 the rim.
    const double radius = size / 2.0 - 1.0;
    for (std::int32_t y = 0; y < size; ++y) {
        for (std::int32_t x = 0; x < size; ++x) {
            const double distance = std::hypot(x + 0.5 - centre, y + 0.5 - centre);
            std::uint32_t pixel = 0;
            if (distance < radius - 3.0)
                pixel = 0xFF000000u | fill;
            else if (distance < radius)
                pixel = 0xFF000000u | rim;
            frame.pixels.push_back(pixel);
        }
    }
    return frame;
}

// An arrow pointing up: a head over a shaft, in one colour.
SpriteFrame arrow(std::int32_t width, std::int32_t height, std::uint32_t colour)
{
    SpriteFrame frame{width, height, {}};
    // The head is as tall as the frame is wide, so the height must exceed the width for a shaft to
    // show: 16 x 48 gives 16 head rows and 32 shaft rows.
    const std::int32_t head = width;
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            // Compares doubled distances to stay in whole numbers. At width 16, row 0 keeps x = 7
            // and 8, row 2 keeps 6 to 9 and row 15 the full width.
            const bool inHead = y < head && 2 * std::abs(2 * x + 1 - width) <= 2 * y + 2;
            const bool inShaft = y >= head && x >= width / 3 && x < width - width / 3;
            frame.pixels.push_back(inHead || inShaft ? (0xFF000000u | colour) : 0u);
        }
    }
    return frame;
}

std::vector<std::uint8_t> mpcOf(const std::vector<SpriteFrame>& frames)
{
    return SpriteFixtures::encodeMpc(frames).bytes;
}

std::vector<SampleFile> joystickFiles()
{
    return {
        sampleTextFile(kSampleJoystickMenu,
                       "[menu]\r\nname=JoystickPanel\r\nwindow=ini\\ui\\mobile\\joystick\\window.ini\r\n" +
                           componentSection(1, "Joystick", "joystick", "ini\\ui\\mobile\\joystick\\joystick.ini")),
        sampleTextFile("ini/ui/mobile/joystick/window.ini", initSection(0, 0, 200, 200, "Align=alLBCorner\r\n")),
        sampleTextFile("ini/ui/mobile/joystick/joystick.ini",
                       initSection(40, 40, 120, 120, "range=120\r\nImage=mpc\\ui\\mobile\\joystick.mpc\r\n")),
        {"mpc/ui/mobile/joystick.mpc", mpcOf({disc(120, 0x283040u, 0x8090A0u), disc(44, 0xC0C8D0u, 0xF0F0F0u)})},
    };
}

std::vector<SampleFile> skillsFiles()
{
    const std::string folder = "ini\\ui\\mobile\\skills\\";
    struct Component {
        const char* type;
        const char* name;
        const char* file;
        // Owns its text, because the helpers return temporaries that a const char* would outlive.
        std::string ini;
    };
    // Laid out for a 360 x 300 window in the bottom-right corner: the attack
    // button in the corner, the skills around it, sit and jump above, the
    // fast-interaction buttons in a column at the left.
    const Component components[] = {
        {"RoundButton", "attackBtn", "attack.ini", roundButtonIni(260, 200, 80, "攻")},
        {"RoundButton", "sitBtn", "sit.ini", roundButtonIni(240, 60, 50, "坐")},
        {"DragRoundButton", "skillBtn1", "skill1.ini", roundButtonIni(180, 225, 60, "")},
        {"DragRoundButton", "skillBtn2", "skill2.ini", roundButtonIni(175, 155, 60, "")},
        {"DragRoundButton", "skillBtn3", "skill3.ini", roundButtonIni(235, 125, 60, "")},
        {"DragRoundButton", "skillBtn4", "skill4.ini", roundButtonIni(300, 125, 60, "")},
        {"DragRoundButton", "skillBtn5", "skill5.ini", roundButtonIni(110, 230, 60, "")},
        {"DragRoundButton", "rightJumpBtn", "jump.ini", roundButtonIni(300, 60, 50, "跳")},
        {"TextButton", "fastBtn1", "fast1.ini", initSection(0, 20, 100, 28, "Flat=1\r\n")},
        {"TextButton", "fastBtn2", "fast2.ini", initSection(0, 52, 100, 28, "Flat=1\r\n")},
        {"TextButton", "fastBtn3", "fast3.ini", initSection(0, 84, 100, 28, "Flat=1\r\n")},
        {"TextButton", "fastBtn4", "fast4.ini", initSection(0, 116, 100, 28, "Flat=1\r\n")},
    };
    std::string menu = "[menu]\r\nname=SkillsPanel\r\nwindow=" + folder + "window.ini\r\n";
    std::vector<SampleFile> files;
    int number = 0;
    for (const Component& component : components) {
        // Pre-increment numbers the sections from 1 to 12 in table order. The menu names each file
        // with backslashes, while the stored path below uses forward slashes.
        menu += componentSection(++number, component.type, component.name, folder + component.file);
        files.push_back(sampleTextFile(std::string("ini/ui/mobile/skills/") + component.file, component.ini));
    }
    files.push_back(sampleTextFile(kSampleSkillsMenu, menu));
    files.push_back(
        sampleTextFile(kSampleSkillsWindow,
                       initSection(0, 0, 360, 300, "Align=alRBCorner\r\nindicate=mpc\\ui\\mobile\\indicate.mpc\r\n")));
    // The minimap button gets a file of its own but no component section in the menu. It spans 180
    // to 230 across and 80 to 130 down, which overlaps none of the buttons above.
    files.push_back(sampleTextFile(kSampleMinimapIni, roundButtonIni(180, 80, 50, "图")));
    files.push_back(
        {kSampleSkillButtonSprite, mpcOf({disc(64, 0x30384Au, 0xA08050u), disc(64, 0x6070A0u, 0xF0C060u)})});
    files.push_back({kSampleIndicatorSprite, mpcOf({arrow(16, 48, kSampleIndicatorColour)})});
    return files;
}

}  // namespace

std::vector<SampleFile> sampleTouchControlFiles()
{
    std::vector<SampleFile> files = joystickFiles();
    // The returned temporary lives until the loop ends, so its elements can be moved out rather
    // than copied.
    for (SampleFile& file : skillsFiles())
        files.push_back(std::move(file));
    return files;
}

}  // namespace SampleGen
