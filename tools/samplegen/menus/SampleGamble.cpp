/*
 * Generates the settings, pictures and sounds of three small games: an image layout for a
 * big-or-small table, a dice duel profile and a fishing profile. Each game has its own helper that
 * appends to a common file list, and none reads what another added. The helpers walk constant
 * tables and derive a picture's stored path and the line that refers to it from the same entry.
 * The pictures are plain colours, or shades of one for animation sheets, so a frame can be
 * recognised by its colour.
 */
#include "SampleGamble.h"

#include "SampleAudio.h"
#include "SampleControllerHelp.h"
#include "SampleWindowParts.h"
#include "SpriteFixtures.h"

#include <cstddef>
#include <string>

namespace SampleGen {

namespace {

// Ends in CRLF with [Init] still open, so callers append further keys directly and they land in
// the same section.
std::string initBounds(const SampleArea& area)
{
    return "[Init]\r\nLeft=" + std::to_string(area.left) + "\r\nTop=" + std::to_string(area.top) +
           "\r\nWidth=" + std::to_string(area.width) + "\r\nHeight=" + std::to_string(area.height) + "\r\n";
}

// The alpha byte is added here, which lets the colour tables hold plain 0xRRGGBB values.
SpriteFixtures::SpriteFrame solidFrame(int width, int height, std::uint32_t rgb)
{
    SpriteFixtures::SpriteFrame frame{width, height, {}};
    frame.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xFF000000u | rgb);
    return frame;
}

// The PNG counterpart of solidFrame, for the two profiles whose pictures are not MPC sprites.
std::vector<std::uint8_t> solidPng(int width, int height, std::uint32_t rgb)
{
    return encodeSamplePng(width, height,
                           std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, 0xFF000000u | rgb));
}

// ---- The big-or-small image layout ----

constexpr const char* kLayoutFolder = "ini/ui/littlegame/";
// The same folder in two spellings: this one for the paths of stored files, the next for the Image
// lines inside the settings. They must change together, or the settings would name pictures that
// are not there.
constexpr const char* kSpriteFolder = "mpc/ui/littlegame/";
constexpr const char* kSpritePath = "mpc\\ui\\littlegame\\";

// A table picture: `name` serves as the base name of both its settings file and its sprite.
struct LayoutPicture {
    const char* name;
    SampleArea area;
    std::uint32_t colour;
};

// The table's pictures (the dice apart), each a solid colour stretched over its place.
constexpr LayoutPicture kLayoutPictures[] = {
    {"openbg", {130, 56, 160, 100}, 0x3B2A1Au},   {"gambling", {150, 40, 120, 110}, 0x7A2E1Eu},
    {"opening", {150, 16, 120, 34}, 0x9A4E2Eu},   {"gold", {20, 214, 24, 24}, 0xE0B040u},
    {"message", kSampleMessagePicture, 0x101820u}, {"playerface", {20, 20, 64, 64}, 0x4A6A9Au},
    {"bossface", {336, 20, 64, 64}, 0x9A4A4Au},   {"luface", {336, 20, 64, 64}, 0x4A9A6Au},
};

// The buttons: normal, hover and pressed looks.
struct LayoutButton {
    const char* name;
    SampleArea area;
    // In frame order, which the Up=0, Track=1 and Down=2 lines written for each button rely on.
    std::uint32_t colours[3];
};
constexpr LayoutButton kLayoutButtons[] = {
    {"chipin", {140, 268, 64, 36}, {0x8A6A2Au, 0xAA8A4Au, 0x6A4A1Au}},
    {"quit", {216, 268, 64, 36}, {0x5A4A3Au, 0x7A6A5Au, 0x3A2A1Au}},
    {"arrowup", {344, 208, 40, 22}, {0x3A6A3Au, 0x5A8A5Au, 0x2A4A2Au}},
    {"arrowdn", {344, 236, 40, 22}, {0x6A3A3Au, 0x8A5A5Au, 0x4A2A2Au}},
};

struct LayoutLabel {
    const char* name;
    SampleArea area;
    // Written as the label's Font value.
    int font;
};
constexpr LayoutLabel kLayoutLabels[] = {
    {"labplayer", {20, 88, 64, 20}, 14},
    {"labcomputer", {336, 88, 64, 20}, 14},
    {"labchipin", {48, 216, 40, 20}, 14},
    {"labmessage", kSampleMessageText, 16},
};

// Writes one settings file per element into the layout folder. Elements with a picture also get a
// sprite; the three dice share a single one, while the bet areas and the labels have none.
void addLittleGameLayout(std::vector<SampleFile>& files)
{
    const std::string folder = kLayoutFolder;
    files.push_back(sampleTextFile(folder + "window.ini",
                                   initBounds({0, 0, kSampleLittleGameWidth, kSampleLittleGameHeight}) +
                                       "Align=alCenter\r\nStretch=1\r\nImage=" + kSpritePath + "window.mpc\r\n"));
    // Only 42 x 32 pixels: Stretch=1 in the window's settings spreads it over the full size given
    // there.
    files.push_back({std::string(kSpriteFolder) + "window.mpc",
                     SpriteFixtures::encodeMpc({solidFrame(42, 32, kSampleLittleGameWindowColour)}).bytes});

    // Every picture is a 16 x 16 sprite whatever its area, so "openbg" is stretched to 160 x 100.
    for (const LayoutPicture& picture : kLayoutPictures) {
        files.push_back(
            sampleTextFile(folder + picture.name + ".ini",
                           initBounds(picture.area) + "Stretch=1\r\nImage=" + kSpritePath + picture.name + ".mpc\r\n"));
        files.push_back({std::string(kSpriteFolder) + picture.name + ".mpc",
                         SpriteFixtures::encodeMpc({solidFrame(16, 16, picture.colour)}).bytes});
    }

    // One die sprite of six frames, the face's colour each; the menu picks the frame.
    std::vector<SpriteFixtures::SpriteFrame> faces;
    // The frame order is the order of the colour table, so reordering that table changes which
    // colour a face shows.
    for (const std::uint32_t colour : kSampleLittleGameDieColours)
        faces.push_back(solidFrame(12, 12, colour));
    files.push_back({std::string(kSpriteFolder) + "dice.mpc", SpriteFixtures::encodeMpc(faces).bytes});
    // The files count from 1 and the places from 0: dice1 to dice3 stand at left 146, 190 and 234,
    // with 8 pixels between the 36-pixel dice.
    for (int die = 0; die < 3; ++die)
        files.push_back(sampleTextFile(folder + "dice" + std::to_string(die + 1) + ".ini",
                                       initBounds({146 + 44 * die, 90, 36, 36}) + "Stretch=1\r\nImage=" + kSpritePath +
                                           "dice.mpc\r\n"));

    // The three looks go into one sprite as frames 0 to 2, and the settings pick them by number.
    for (const LayoutButton& button : kLayoutButtons) {
        files.push_back(sampleTextFile(folder + button.name + ".ini",
                                       initBounds(button.area) + "Stretch=1\r\nUp=0\r\nTrack=1\r\nDown=2\r\nImage=" +
                                           kSpritePath + button.name + ".mpc\r\n"));
        files.push_back({std::string(kSpriteFolder) + button.name + ".mpc",
                         SpriteFixtures::encodeMpc({solidFrame(16, 16, button.colours[0]),
                                                    solidFrame(16, 16, button.colours[1]),
                                                    solidFrame(16, 16, button.colours[2])})
                             .bytes});
    }

    // The bet areas have no pictures: the window shows the two sides.
    files.push_back(
        sampleTextFile(folder + "gamblesmall.ini", initBounds(kSampleBetSmallArea) + "Sound=界-大按钮.wav\r\n"));
    // The sound is given by its bare file name; the file itself comes from the sample audio set,
    // stored under "sound/".
    files.push_back(
        sampleTextFile(folder + "gamblebig.ini", initBounds(kSampleBetBigArea) + "Sound=界-大按钮.wav\r\n"));

    for (const LayoutLabel& label : kLayoutLabels)
        files.push_back(sampleTextFile(folder + label.name + ".ini", initBounds(label.area) +
                                                                         "Font=" + std::to_string(label.font) +
                                                                         "\r\nColor=255,236,180\r\n"));
}

// ---- The dice duel's profile ----

constexpr const char* kDicePictureNames[17] = {
    "frame",  "playerportrait", "npcportrait", "playertalk", "npctalk", "nameplate",
    "silver", "versus",         "resultwin",   "resultlose", "resulttie",
    "face1",  "face2",          "face3",       "face4",      "face5",   "face6",
};
// Parallel to kDicePictureNames and to the colour table: index i must mean the same picture in all
// three. The first 11 entries are window pictures and the last 6 the die faces.
constexpr const char* kDicePictureKeys[17] = {
    "Frame",  "PlayerPortrait", "NpcPortrait", "PlayerTalk", "NpcTalk", "Nameplate",
    "Silver", "Versus",         "ResultWin",   "ResultLose", "ResultTie",
    "Face1",  "Face2",          "Face3",       "Face4",      "Face5",   "Face6",
};

// Writes the duel's pictures and the profile that names them. The two sections grow as separate
// strings, so one loop can serve both and each key still ends up under its own header.
void addDiceProfile(std::vector<SampleFile>& files)
{
    std::string window = "[Window]\r\nWidth=549\r\nHeight=300\r\n";
    std::string faces = "[Dice]\r\n";
    for (std::size_t i = 0; i < 17; ++i) {
        // Index 10, "resulttie", is the last to go under [Window]; index 11, "face1", is the first
        // under [Dice]. Moving an entry across that border changes its section.
        const std::string picture = std::string("image/ui/dicegame/") + kDicePictureNames[i] + ".png";
        const std::string line = std::string(kDicePictureKeys[i]) + "=image\\ui\\dicegame\\" + kDicePictureNames[i] +
                                 ".png\r\n";
        (i < 11 ? window : faces) += line;
        files.push_back({picture, solidPng(12, 12, kSampleDicePictureColours[i])});
    }
    files.push_back(sampleTextFile(kSampleDiceProfile, window + "\r\n" + faces));
}

// ---- The fishing profile ----

struct FishPicture {
    // Used unchanged as the profile key and in lower case as the file name.
    const char* key;
    std::uint32_t colour;
};
constexpr FishPicture kFishPictures[] = {
    {"Frame", 0x3A2A1Au},        {"Background", 0x1A4A6Au}, {"Foreground", 0x2A6A3Au}, {"ProgressBack", 0x202020u},
    {"ProgressFill", 0xE06020u}, {"Cast", 0xC0A040u},       {"Pull", 0x40A0C0u},       {"Struggle", 0xC04040u},
    {"LifeOn", 0x40C040u},       {"LifeDown", 0x606060u},
};

// An animation sheet: square cells laid out row by row, with the settings its profile section
// needs.
struct FishSheet {
    const char* section;
    int cell;
    // Divides the frame count when the rows are worked out, so it must not be 0.
    int columns;
    // Need not fill the last row.
    int frames;
    int interval;
    SampleArea area;  // in the 796 x 569 design
    std::uint32_t colour;
};
// The fish itself has a frame for every moment of a catch (33).
constexpr FishSheet kFishSheets[] = {
    {"MovieGetFish", 16, 4, 4, 100, {600, 200, 120, 80}, 0xF0D040u},
    {"MovieSb01", 16, 4, 4, 150, {40, 60, 96, 64}, 0x80A0C0u},
    {"MoviePb", 16, 4, 4, 120, {200, 300, 64, 48}, 0x60C0E0u},
    {"MovieQt", 16, 4, 4, 200, {520, 60, 96, 64}, 0xA0C080u},
    {"MovieSb02", 16, 4, 4, 150, {120, 420, 96, 64}, 0x80C0A0u},
    {"MovieSy", 16, 4, 4, 100, {360, 320, 80, 40}, 0xE0E0F0u},
    {"MovieSh", 16, 4, 4, 180, {600, 440, 96, 64}, 0x4080C0u},
    {"MovieYq", 16, 4, 4, 160, {40, 240, 96, 64}, 0xC0C0A0u},
    {"MovieFish", 24, 11, 33, 125, {300, 120, 240, 240}, 0xC06040u},
};

// A sheet of cells in shades of the colour, so that every frame is told apart.
std::vector<std::uint8_t> sheetPng(const FishSheet& sheet)
{
    // Rounds up, so a partly filled last row still gets its height: 33 frames in 11 columns give
    // 43 / 11 = 3 rows, and 24-pixel cells make the sheet 264 x 72.
    const int rows = (sheet.frames + sheet.columns - 1) / sheet.columns;
    const int width = sheet.cell * sheet.columns;
    const int height = sheet.cell * rows;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, 0xFF000000u);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Cells are numbered row by row. In the 24-pixel sheet, x = 50 and y = 30 fall in cell
            // 1 * 11 + 2 = 13, which adds 65 (0x41) and turns 0xC06040 into 0xC06081. With the
            // sheets listed above the sum never carries out of the blue byte; the mask keeps any
            // larger sum clear of alpha.
            const auto cell = static_cast<std::uint32_t>((y / sheet.cell) * sheet.columns + x / sheet.cell);
            pixels[static_cast<std::size_t>(y) * width + x] = 0xFF000000u | ((sheet.colour + cell * 0x000005u) & 0xFFFFFFu);
        }
    }
    return encodeSamplePng(width, height, pixels);
}

// Matched by index with the note pairs and with kSampleFishSounds, so the three must keep the same
// order and length.
constexpr const char* kFishSoundKeys[6] = {"Cast", "Wait", "Bite", "Pull", "Reel", "Struggle"};

// Builds the profile as one growing text beside its pictures and sounds. A key belongs to the
// header last written, so the order of the three loops matters: the plain pictures must come
// before the first sheet opens its section.
void addFishProfile(std::vector<SampleFile>& files)
{
    std::string profile = "[Window]\r\nWidth=796\r\nHeight=569\r\n";
    for (const FishPicture& picture : kFishPictures) {
        std::string name = picture.key;
        // Lowers ASCII letters only, which covers these keys: "ProgressBack" is stored as
        // "progressback.png".
        for (char& c : name)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        profile += std::string(picture.key) + "=image\\ui\\fishgame\\" + name + ".png\r\n";
        files.push_back({"image/ui/fishgame/" + name + ".png", solidPng(12, 12, picture.colour)});
    }
    for (const FishSheet& sheet : kFishSheets) {
        std::string name = sheet.section;
        for (char& c : name)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        // The cell is square, so one number gives both CellWidth and CellHeight. The leading blank
        // line separates the section from the text before it.
        profile += std::string("\r\n[") + sheet.section + "]\r\nImage=image\\ui\\fishgame\\" + name + ".png\r\n" +
                   "CellWidth=" + std::to_string(sheet.cell) + "\r\nCellHeight=" + std::to_string(sheet.cell) +
                   "\r\nColumns=" + std::to_string(sheet.columns) + "\r\nFrames=" + std::to_string(sheet.frames) +
                   "\r\nInterval=" + std::to_string(sheet.interval) + "\r\nLeft=" + std::to_string(sheet.area.left) +
                   "\r\nTop=" + std::to_string(sheet.area.top) + "\r\nWidth=" + std::to_string(sheet.area.width) +
                   "\r\nHeight=" + std::to_string(sheet.area.height) + "\r\n";
        files.push_back({"image/ui/fishgame/" + name + ".png", sheetPng(sheet)});
    }
    profile += "\r\n[Sounds]\r\n";
    // Short rising and falling notes, one a moment.
    const double notes[6][2] = {{660.0, 880.0}, {330.0, 262.0}, {988.0, 988.0},
                                {523.0, 587.0}, {784.0, 1047.0}, {440.0, 392.0}};
    // Each sound is two notes of 50 ms, about a tenth of a second in all.
    for (std::size_t i = 0; i < 6; ++i) {
        std::string path(kSampleFishSounds[i]);
        // Stored before the loop below rewrites `path` in place: the file keeps "/" while the
        // profile line gets "\".
        files.push_back({path, sampleToneWav({notes[i][0], notes[i][1]}, 50, 7000.0)});
        for (char& c : path)
            c = c == '/' ? '\\' : c;
        profile += std::string(kFishSoundKeys[i]) + "=" + path + "\r\n";
    }
    files.push_back(sampleTextFile(kSampleFishProfile, profile));
}

}  // namespace

// Returns the files of all three games as one list, in the order the helpers run.
std::vector<SampleFile> sampleGambleFiles()
{
    std::vector<SampleFile> files;
    addLittleGameLayout(files);
    addDiceProfile(files);
    addFishProfile(files);
    return files;
}

}  // namespace SampleGen
