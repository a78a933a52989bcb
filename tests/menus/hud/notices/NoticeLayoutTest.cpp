// The notice overlays' layout profiles: the default rectangles over screen
// sizes, the strict reading of every number, the panel placement, the
// colours, and which components of a profile are taken.
#include "NoticeWorld.h"

#include "menus/hud/notices/NoticeLayout.h"
#include "ui/components/containers/Panel.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace NoticeTest {
namespace {

constexpr std::int32_t kBand = NoticeLayout::kSystemNoticeMode;
constexpr std::int32_t kLog = NoticeLayout::kScriptMessagesMode;

// At the 640 x 480 default the band falls back to 16, 20, 608 x 72 and the log to 16, 104, 608 x
// 266, which the expected values of the tests below rest on. An empty reader in either place
// leaves that file's keys to their defaults.
NoticeLayout::Values layoutOf(std::int32_t mode, const INIReader& window, const INIReader& text, int width = 640,
                              int height = 480)
{
    return NoticeLayout::compute(mode, window, text, width, height);
}

TEST(NoticeLayoutDefaults, RectanglesFollowTheScreenSize)
{
    const INIReader none;
    // At 1280 the band is centred: (1280 - 720) / 2 = 280. The log ends at height - 110 and takes
    // up to 15 * (18 + 3) = 315 rows, so at 720 its top is 610 - 315 = 295. At 480 it ends at 370
    // while the top stays at 104, which leaves 266 rows. Both sides of a rectangle stay at least
    // 1, even for a 0 x 0 screen.
    const struct {
        std::int32_t mode;
        int width;
        int height;
        Rect area;
    } cases[] = {
        {kBand, 1280, 720, {280, 20, 720, 72}},
        {kLog, 1280, 720, {16, 295, 1248, 315}},
        {kBand, 640, 480, {16, 20, 608, 72}},
        {kLog, 640, 480, {16, 104, 608, 266}},
        // The band: 16 pixels from each side up to 752, then 720 wide.
        {kBand, 752, 480, {16, 20, 720, 72}},
        {kBand, 800, 600, {40, 20, 720, 72}},
        {kBand, 1, 480, {0, 20, 1, 72}},
        {kBand, 2, 480, {0, 20, 1, 72}},
        {kBand, 3, 480, {1, 20, 1, 72}},
        {kBand, 10, 480, {4, 20, 1, 72}},
        {kBand, 0, 0, {0, 20, 1, 72}},
        // The log: 16 from the left from 17 pixels on, else at the last column.
        {kLog, 1, 480, {0, 104, 1, 266}},
        {kLog, 2, 480, {1, 104, 1, 266}},
        {kLog, 10, 480, {9, 104, 1, 266}},
        {kLog, 16, 480, {15, 104, 1, 266}},
        {kLog, 17, 480, {16, 104, 1, 266}},
        {kLog, 34, 480, {16, 104, 2, 266}},
        // Low screens: one pixel row at the top, then 111 above the bottom,
        // then at most 15 lines ending 110 above the bottom.
        {kLog, 640, 100, {16, 0, 608, 1}},
        {kLog, 640, 111, {16, 0, 608, 1}},
        {kLog, 640, 112, {16, 1, 608, 1}},
        {kLog, 640, 150, {16, 39, 608, 1}},
        {kLog, 640, 215, {16, 104, 608, 1}},
        {kLog, 640, 216, {16, 104, 608, 2}},
        {kLog, 640, 529, {16, 104, 608, 315}},
        {kLog, 640, 2000, {16, 1575, 608, 315}},
        {kLog, 0, 0, {0, 0, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " at " << c.width << " x " << c.height);
        EXPECT_EQ(layoutOf(c.mode, none, none, c.width, c.height).area, c.area);
        // Asked directly with font size 18 and line gap 3, the values compute() falls back to
        // without a text file, defaultArea() must give the same rectangle.
        EXPECT_EQ(NoticeLayout::defaultArea(c.mode, c.width, c.height, 18, 3), c.area);
    }
}

TEST(NoticeLayoutDefaults, TheLogHoldsFifteenLinesOfTheTextFilesSize)
{
    const INIReader text = initDocument({{"Font", "20"}, {"LineGap", "4"}});
    // 15 * (20 + 4) = 360 rows ending at 720 - 110 = 610, so the top moves up from 295 to 250. The
    // text file shapes the log's rectangle even though the window file is empty.
    EXPECT_EQ(layoutOf(kLog, INIReader(), text, 1280, 720).area, (Rect{16, 250, 1248, 360}));
    // The band's height does not follow the text.
    EXPECT_EQ(layoutOf(kBand, INIReader(), text, 1280, 720).area, (Rect{280, 20, 720, 72}));
}

TEST(NoticeLayoutValues, NumbersAreReadWholeAndInRange)
{
    // What a key of the text file (`text`) or the window file gives.
    enum Reads { fontSize, lineGap, inset, left, width, height, top };
    // A number out of range gives the default and is not clamped: Font 257 gives 18, not 256.
    // Prefixes count as in C: 0x14 is 20, 020 is octal 16, and 08 is no octal number, so Top falls
    // back to 20. Blanks around a number are accepted, trailing letters are not. The first of the
    // two overlong numbers exceeds a signed 64-bit integer but fits an unsigned one; the second
    // fits neither.
    const struct {
        bool inTextFile;
        const char* key;
        const char* value;
        // The mode matters where the two differ: Height falls back to 266 in the log, and
        // LineGap=7 still gives 3 in the band.
        std::int32_t mode;
        Reads reads;
        std::int64_t expected;
    } cases[] = {
        {true, "Font", "0", kLog, fontSize, 18},
        {true, "Font", "1", kLog, fontSize, 1},
        {true, "Font", "256", kLog, fontSize, 256},
        {true, "Font", "257", kLog, fontSize, 18},
        {true, "Font", "12px", kLog, fontSize, 18},
        {true, "Font", "0x14", kLog, fontSize, 20},
        {true, "Font", "020", kLog, fontSize, 16},
        {true, "Font", " +5 ", kLog, fontSize, 5},
        {true, "Font", "5\t\r\n", kBand, fontSize, 5},
        {true, "Font", "-5", kLog, fontSize, 18},
        {true, "Font", "", kLog, fontSize, 18},
        {true, "Font", "+", kLog, fontSize, 18},
        {true, "Font", "12345678901234567890", kLog, fontSize, 18},
        {true, "Font", "99999999999999999999", kBand, fontSize, 18},
        {true, "LineGap", "-1", kLog, lineGap, 3},
        {true, "LineGap", "0", kLog, lineGap, 0},
        {true, "LineGap", "1024", kLog, lineGap, 1024},
        {true, "LineGap", "1025", kLog, lineGap, 3},
        {true, "LineGap", "7", kBand, lineGap, 3},
        {true, "HorizontalPadding", "-5", kBand, inset, 14},
        {true, "HorizontalPadding", "0", kBand, inset, 0},
        {true, "HorizontalPadding", "100000", kLog, inset, 100000},
        {true, "HorizontalPadding", "100001", kLog, inset, 14},
        {false, "Width", "0", kBand, width, 608},
        {false, "Width", "1", kBand, width, 1},
        {false, "Width", "100000", kLog, width, 100000},
        {false, "Width", "100001", kLog, width, 608},
        {false, "Height", "0", kLog, height, 266},
        {false, "Height", "0x10", kLog, height, 16},
        {false, "Left", "-100000", kBand, left, -100000},
        {false, "Left", "-100001", kBand, left, 16},
        {false, "Left", "100000", kLog, left, 100000},
        {false, "Left", "1e3", kLog, left, 16},
        {false, "Top", "-0", kBand, top, 0},
        {false, "Top", "08", kBand, top, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << "=\"" << c.value << "\" in mode " << c.mode);
        const INIReader given = initDocument({{c.key, c.value}});
        const INIReader none;
        const NoticeLayout::Values values =
            c.inTextFile ? layoutOf(c.mode, none, given) : layoutOf(c.mode, given, none);
        // Same order as Reads: index 3 is area.x for `left`, index 6 is area.y for `top`.
        const std::int64_t read[] = {values.fontSize, values.lineGap, values.horizontalInset, values.area.x,
                                     values.area.w,   values.area.h,  values.area.y};
        EXPECT_EQ(read[c.reads], c.expected);
    }
}

TEST(NoticeLayoutValues, TheAreaIsWhereAPanelOfTheSameKeysStands)
{
    using Keys = std::vector<std::pair<std::string, std::string>>;
    // Keys that are not given come from the band's defaults. alBottomCenter gives x = (640 - 100)
    // / 2 = 270 and y = 480 - 50 - 7 = 423. An unknown name such as "sideways" keeps Left and
    // still adds AlignX, 9 + 1 = 10. alClient replaces the default size with the whole screen.
    const struct {
        Keys keys;
        Rect area;  // at 640 x 480
        // False where compute() replaces a value that is out of range. A panel given the raw keys
        // need not stand at the same place then, so the comparison is skipped.
        bool acceptedAsGiven;
    } cases[] = {
        {{{"Left", "5"}, {"Top", "6"}, {"Width", "100"}, {"Height", "50"}}, {5, 6, 100, 50}, true},
        {{{"Width", "100"}, {"Height", "50"}, {"Align", "alRight"}, {"AlignX", "-5"}}, {505, 20, 100, 50}, true},
        {{{"Width", "100"}, {"Height", "50"}, {"Align", "alBottomCenter"}, {"AlignY", "-7"}},
         {270, 423, 100, 50},
         true},
        {{{"Left", "9"}, {"Align", "sideways"}, {"AlignX", "1"}}, {10, 20, 608, 72}, true},
        {{{"Align", "13"}}, {16, 0, 608, 72}, true},
        {{{"Align", "alClient"}}, {0, 0, 640, 480}, true},
        // Offsets out of range count as 0.
        {{{"Left", "9"}, {"AlignX", "100001"}, {"AlignY", "-100001"}}, {9, 20, 608, 72}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.keys));
        const Rect area = layoutOf(kBand, initDocument(c.keys), INIReader()).area;
        EXPECT_EQ(area, c.area);
        if (!c.acceptedAsGiven)
            continue;
        // A panel of the band's defaults and the same keys stands there too.
        Keys panelKeys{{"Left", "16"}, {"Top", "20"}, {"Width", "608"}, {"Height", "72"}};
        // The defaults go in first because initDocument() stores the pairs in order and the later
        // value of a repeated key counts: Left=16 followed by Left=5 leaves 5. Without them the
        // panel would lack the keys that compute() fills in itself.
        panelKeys.insert(panelKeys.end(), c.keys.begin(), c.keys.end());
        auto panel = std::make_shared<Panel>();
        panel->initFromIni(initDocument(panelKeys));
        // Must be the size layoutOf() uses by default, since aligned positions depend on it.
        panel->relayoutToScreen(640, 480);
        EXPECT_EQ((Rect{panel->x, panel->y, panel->w, panel->h}), area);
    }
}

TEST(NoticeLayoutValues, ColoursAreReadAsTheReaderReadsThem)
{
    const INIReader text = initDocument({{"Color", "0x80112233"}});
    // Three numbers are red, green and blue with full alpha, so 1,2,3 gives 0xFF010203. A fourth
    // is the alpha and lands in the top byte: 0x04010203. The hexadecimal form has its alpha in
    // front already.
    const INIReader window = initDocument(
        {{"BackgroundColor", "1,2,3"}, {"TopBorderColor", "1,2,3,4"}, {"BottomBorderColor", "not a colour"}});
    const NoticeLayout::Values values = layoutOf(kBand, window, text);
    EXPECT_EQ(values.textColor, 0x80112233u);
    EXPECT_EQ(values.backgroundColor, window.getColor("Init", "BackgroundColor", 0));
    EXPECT_EQ(values.backgroundColor, 0xFF010203u);
    EXPECT_EQ(values.topBorderColor, 0x04010203u);
    EXPECT_EQ(values.bottomBorderColor, NoticeLayout::kDefaultBottomBorderColor) << "not a colour: the default";

    const NoticeLayout::Values defaults = layoutOf(kLog, INIReader(), INIReader());
    EXPECT_EQ(defaults.textColor, 0xFFF4F4F4u);
    EXPECT_EQ(defaults.backgroundColor, 0xE8181B20u);
    EXPECT_EQ(defaults.topBorderColor, 0xFF9AA2AEu);
    EXPECT_EQ(defaults.bottomBorderColor, 0xFF525862u);
}

// ---- Profiles ----

// Reads a profile text whose named files are the given documents, and
// tells what it logged.
struct ProfileRead {
    NoticeLayout::Files files;
    std::vector<std::string> loaded;
    std::string log;
};

ProfileRead readProfile(const std::string& profileText, const std::map<std::string, std::string>& documents)
{
    ProfileRead read;
    const INIReader profile = INIReader::fromText(profileText.c_str());
    // The capture starts after the profile text is parsed, so the log covers readProfile() and the
    // documents parsed during that call. GoogleTest allows one stderr capture at a time, so a
    // caller must not hold its own.
    testing::internal::CaptureStderr();
    // The callback takes the place of the file system: it records each path asked for, and a path
    // without a document gives an empty reader, which leads to defaults. The profile path passed
    // here comes back in the log line and must equal the one in kInvalidRole.
    read.files = NoticeLayout::readProfile(profile, "ini/ui/x/x.menu.ini", [&](std::string_view path) {
        read.loaded.emplace_back(path);
        const auto found = documents.find(std::string(path));
        return found == documents.end() ? INIReader() : INIReader::fromText(found->second.c_str());
    });
    read.log = testing::internal::GetCapturedStderr();
    return read;
}

constexpr const char* kInvalidRole = "SystemNotice: invalid fixed text role in ini/ui/x/x.menu.ini\n";

TEST(NoticeProfiles, OnlyTheFirstTextLabelIsTaken)
{
    const std::map<std::string, std::string> documents = {
        {"w.ini", "[Init]\nLeft=7\n"}, {"first.ini", "[Init]\nFont=21\n"}, {"second.ini", "[Init]\nFont=22\n"}};
    // The first Label named text owns the role, with or without a file; another component named
    // text, before or after it, costs one log line. In the third case the owner has no file, so
    // second.ini is not used and the size stays 18. In the fifth, component2 has no type and ends
    // the scan, so component3 is neither used nor logged.
    const struct {
        const char* what;
        std::string profile;
        int invalidLines;
        std::int32_t fontSize;
    } cases[] = {
        {"an Image named text, then a Label",
         "[menu]\nwindow=w.ini\n[component1]\ntype=Image\nname=text\nfile=first.ini\n"
         "[component2]\ntype=Label\nname=text\nfile=second.ini\n",
         1, 22},
        {"two Labels named text",
         "[component1]\ntype=Label\nname=text\nfile=first.ini\n"
         "[component2]\ntype=Label\nname=text\nfile=second.ini\n",
         1, 21},
        {"a Label without a file takes the role",
         "[component1]\ntype=Label\nname=text\n[component2]\ntype=Label\nname=text\nfile=second.ini\n", 1, 18},
        {"other components are ignored",
         "[component1]\ntype=Button\nname=close\nfile=second.ini\n"
         "[component2]\ntype=Label\nname=text\nfile=first.ini\n",
         0, 21},
        {"the scan stops at the first empty type",
         "[component1]\ntype=Label\nname=title\n[component2]\nname=text\n"
         "[component3]\ntype=Label\nname=text\nfile=first.ini\n",
         0, 18},
        {"a type written in another case is not a Label",
         "[component1]\ntype=label\nname=text\nfile=first.ini\n", 1, 18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ProfileRead read = readProfile(c.profile, documents);
        EXPECT_EQ(countOf(read.log, kInvalidRole), c.invalidLines) << read.log;
        EXPECT_EQ(countOf(read.log, "\n"), c.invalidLines) << "nothing else is logged";
        EXPECT_EQ(layoutOf(kLog, read.files.window, read.files.text).fontSize, c.fontSize);
    }
    // Only the files of the taken roles are read.
    EXPECT_EQ(readProfile(cases[0].profile, documents).loaded, (std::vector<std::string>{"w.ini", "second.ini"}));
    EXPECT_EQ(layoutOf(kBand, readProfile(cases[0].profile, documents).files.window, INIReader()).area.x, 7);
}

// A pack without the overlays' files, or with files the test writes.
class NoticeProfileFiles : public testing::Test {
protected:
    // Reads the mode's profile and tells what that logged.
    NoticeLayout::Files load(std::int32_t mode)
    {
        testing::internal::CaptureStderr();
        NoticeLayout::Files files = NoticeLayout::loadProfile(mode);
        log = testing::internal::GetCapturedStderr();
        return files;
    }

    // loadProfile() takes the mode and no path, so what a test wants it to find must be written
    // into this pack before load().
    MenuTest::MenuPack pack;
    // Replaced by each load(), so after two calls it holds the output of the second.
    std::string log;
};

TEST_F(NoticeProfileFiles, NoProfileIsNoErrorAndGivesTheDefaults)
{
    for (const std::int32_t mode : {kBand, kLog}) {
        SCOPED_TRACE(mode);
        const NoticeLayout::Files files = load(mode);
        EXPECT_EQ(log, "");
        EXPECT_FALSE(files.window.hasSection("Init"));
        EXPECT_FALSE(files.text.hasSection("Init"));
        EXPECT_EQ(layoutOf(mode, files.window, files.text).area, NoticeLayout::defaultArea(mode, 640, 480, 18, 3));
    }
}

TEST_F(NoticeProfileFiles, NamedFilesThatAreMissingGiveTheDefaults)
{
    pack.writeIni(NoticeLayout::kScriptMessagesProfile,
                  {{"menu", {{"window", "ini\\ui\\scriptmessages\\gone.ini"}}},
                   MenuTest::menuComponent(1, "Label", "text", "ini\\ui\\scriptmessages\\also-gone.ini")});
    const NoticeLayout::Files files = load(kLog);
    // Rules out lines of the notice code only; other lines in the log do not fail the test.
    EXPECT_EQ(log.find("SystemNotice"), std::string::npos) << log;
    const NoticeLayout::Values values = layoutOf(kLog, files.window, files.text);
    EXPECT_EQ(values.area, (Rect{16, 104, 608, 266}));
    EXPECT_EQ(values.fontSize, 18);
    EXPECT_EQ(values.textColor, NoticeLayout::kDefaultTextColor);
}

TEST_F(NoticeProfileFiles, EachModeReadsItsOwnProfile)
{
    // The same keys get different values in the two modes, so a mix-up of the profiles would show,
    // for example as Left 4 in place of 3.
    writeProfile(pack, kBand, {{"Left", "3"}}, {{"Font", "30"}});
    writeProfile(pack, kLog, {{"Left", "4"}}, {{"Font", "31"}, {"LineGap", "2"}});
    const NoticeLayout::Files band = load(kBand);
    const NoticeLayout::Files lines = load(kLog);
    EXPECT_EQ(log, "");
    EXPECT_EQ(layoutOf(kBand, band.window, band.text).area.x, 3);
    EXPECT_EQ(layoutOf(kBand, band.window, band.text).fontSize, 30);
    EXPECT_EQ(layoutOf(kLog, lines.window, lines.text).area.x, 4);
    EXPECT_EQ(layoutOf(kLog, lines.window, lines.text).lineGap, 2);
}

}  // namespace
}  // namespace NoticeTest
