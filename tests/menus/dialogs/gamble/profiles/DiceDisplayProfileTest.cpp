// The dice duel's display profile: the field table, which values are valid
// (and the line an invalid one logs), and what the getters make of them.
#include "menus/dialogs/gamble/profiles/DiceDisplayFields.h"
#include "menus/dialogs/gamble/profiles/DiceDisplayProfile.h"
#include "platform/ini/INIReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

// The profile read from `text`, with what reading it logged.
DiceDisplayProfile readProfile(const std::string& text, std::string& logged)
{
    // The checks write their messages to stderr while the profile is being read, so the capture
    // has to start before read() and end right after it. Anything the getters log later is not
    // part of `logged`.
    DiceDisplayProfile profile;
    testing::internal::CaptureStderr();
    profile.read(INIReader::fromText(text.c_str()));
    logged = testing::internal::GetCapturedStderr();
    return profile;
}

// Counts matches that do not overlap, since the search goes on behind the end of the last match.
// `part` must not be empty: the position would then not move forward and the loop would not end.
std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

TEST(DiceDisplayFields, TheTableHoldsItsRowsInOrderWithTheirDefaults)
{
    const auto& fields = diceDisplayFields();
    ASSERT_EQ(fields.size(), 36u);
    // Compares addresses, not contents. The same table comes back on a second call, which the
    // address comparison with the front row further down relies on.
    EXPECT_EQ(&fields, &diceDisplayFields()) << "built once";
    EXPECT_EQ(fields.front().name, "Frame");
    EXPECT_EQ(fields.back().name, "Close");

    // A picture-only row places nothing itself, so its default rectangle is empty, but it still
    // names the section its image path is read from.
    const DiceDisplayField& nameplate = diceDisplayField("Nameplate");
    EXPECT_EQ(nameplate.kind, DiceDisplayField::PictureOnly);
    EXPECT_EQ(nameplate.defaultRect, (Rect{}));
    EXPECT_EQ(nameplate.imageSection, "Window");
    const DiceDisplayField& face = diceDisplayField("Face4");
    EXPECT_EQ(face.imageSection, "Dice");
    EXPECT_EQ(face.imageKey, "Face4");
    const DiceDisplayField& name = diceDisplayField("PlayerName");
    EXPECT_EQ(name.kind, DiceDisplayField::Point);
    EXPECT_EQ(name.defaultRect, (Rect{17, 100, 0, 0}));
    EXPECT_EQ(name.fontSize, 12);
    EXPECT_EQ(name.colour, 0xFF333333u);
    EXPECT_TRUE(diceDisplayField("NpcText").lineGap);
    EXPECT_FALSE(diceDisplayField("Stake").lineGap);
    EXPECT_TRUE(diceDisplayField("PlayerTray").imageKey.empty());
    EXPECT_EQ(diceDisplayField("Open").defaultRect, (Rect{260, 262, 82, 29}));
    // An unknown name gives the first row instead of failing. The comparison is by address, so a
    // mere copy of that row would not pass.
    EXPECT_EQ(&diceDisplayField("NoSuchField"), &fields.front());

    // The pictures the menu loads are the rows with a picture, in table order.
    std::size_t picture = 0;
    // Walks both lists in step: `picture` moves on for rows that have an image key. at() throws if
    // the table holds more pictures than kPictureFields, and the count after the loop catches the
    // opposite case.
    for (const DiceDisplayField& field : fields) {
        if (!field.imageKey.empty()) {
            EXPECT_EQ(DiceDisplayProfile::kPictureFields.at(picture++), field.name);
        }
    }
    EXPECT_EQ(picture, DiceDisplayProfile::kPictureCount);
}

TEST(DiceDisplayProfile, EachValueIsCheckedForItsKeyAndAnInvalidOneIsLoggedAndReplaced)
{
    // `read` is 64 bits wide so that one column can hold both unsigned colours such as 0xFF000000
    // and negative positions such as -20.
    struct Case {
        const char* field;
        const char* key;
        const char* value;
        bool valid;
        std::int64_t read;  // what the getter gives
    };
    constexpr std::int64_t kNameColour = 0xFF333333;
    // Numbers may be decimal, hexadecimal or octal: "020" is 16, "0x10" is 16 and 4278190335 is
    // 0xFF0000FF. The limits depend on the key: a colour must fit in 32 unsigned bits, a position
    // in a signed 32-bit integer, a font or a height of 0 is invalid, and a line gap of 0 is
    // valid. Rows marked false expect the field's default, such as 471 for NpcName/Left.
    const Case cases[] = {
        {"PlayerName", "Color", "0xFF000000", true, 0xFF000000},
        {"PlayerName", "Color", "-1", false, kNameColour},
        {"PlayerName", "Color", "0x100000000", false, kNameColour},
        {"PlayerName", "Color", "4278190335", true, 0xFF0000FF},
        {"PlayerText", "Font", "0", false, 12},
        {"PlayerText", "Font", "020", true, 16},
        {"PlayerText", "LineGap", "0", true, 0},
        {"PlayerText", "LineGap", "-1", false, 3},
        {"Start", "Left", "-20", true, -20},
        {"NpcName", "Left", "12 ", true, 12},
        {"NpcName", "Left", "12ab", false, 471},
        {"NpcName", "Top", "0x10", true, 16},
        {"NpcName", "Top", "2147483648", false, 100},
        {"NpcName", "Top", "-2147483648", true, std::numeric_limits<std::int32_t>::min()},
        {"Close", "Width", "2147483647", true, 2147483647},
        {"Close", "Height", "0", false, 24},
    };
    for (const Case& test : cases) {
        const std::string key = std::string(test.field) + "/" + test.key;
        SCOPED_TRACE(key + "=" + test.value);
        std::string logged;
        // The document holds a single key, so whatever is logged can come from that key alone.
        const DiceDisplayProfile profile =
            readProfile(std::string("[") + test.field + "]\n" + test.key + "=" + test.value + "\n", logged);
        const std::string line = "[DiceGame] invalid display field " + key + "; using default\n";
        EXPECT_EQ(occurrences(logged, line), test.valid ? 0u : 1u) << logged;
        // Looks for the tag without the rest of the line, so that a message about a different key
        // would also be noticed.
        EXPECT_EQ(logged.find("[DiceGame]") != std::string::npos, !test.valid) << logged;
        EXPECT_EQ(DiceDisplayProfile::isValidValue(test.key, test.value), test.valid);
        // The raw value stays, valid or not (the document drops trailing blanks).
        std::string raw = test.value;
        // Cuts the blanks behind the last other character: for "12 " that character is at index 1,
        // so erasing from 2 leaves "12".
        raw.erase(raw.find_last_not_of(' ') + 1);
        EXPECT_EQ(profile.values().at(key), raw);

        std::int64_t read = 0;
        const std::string keyName = test.key;
        // Each kind of key has its own getter. The 3 passed for LineGap is the fallback expected
        // for "-1", and a scale of 1.0 returns the font sizes used here unchanged.
        if (keyName == "Color")
            read = profile.fieldColor(test.field);
        else if (keyName == "LineGap")
            read = profile.fieldInt(test.field, "LineGap", 3);
        else if (keyName == "Font")
            read = profile.fieldFontSize(test.field, 1.0f);
        else {
            // `false` asks for the plain rectangle. A money duel would enlarge some defaults and
            // hide the 24 expected for Close/Height.
            const Rect rect = profile.fieldRect(test.field, false);
            read = keyName == "Left" ? rect.x : keyName == "Top" ? rect.y : keyName == "Width" ? rect.w : rect.h;
        }
        EXPECT_EQ(read, test.read);
    }
}

// An empty number counts as not given, so Title falls back to its font size of 18 without a
// message. Image paths are free text, so "not a number" and "-1" are returned as they stand.
TEST(DiceDisplayProfile, EmptyValuesAndPicturePathsAreNeverReported)
{
    std::string logged;
    const DiceDisplayProfile profile =
        readProfile("[Title]\nFont=\n[Window]\nFrame=not a number\n[Dice]\nFace1=-1\n", logged);
    EXPECT_EQ(logged.find("[DiceGame]"), std::string::npos) << logged;
    EXPECT_EQ(profile.fieldFontSize("Title", 1.0f), 18);
    EXPECT_EQ(profile.picturePath("Frame"), "not a number");
    EXPECT_EQ(profile.picturePath("Face1"), "-1");
    // Face2 has a picture but no value in the text, and PlayerTray has no picture at all. Both
    // give an empty path.
    EXPECT_EQ(profile.picturePath("Face2"), "");
    EXPECT_EQ(profile.picturePath("PlayerTray"), "") << "a field without a picture";
    // Every key of every field is held, read or not: 17 pictures and the position and text keys.
    EXPECT_EQ(profile.values().size(), 139u);
}

TEST(DiceDisplayProfile, SeveralBadValuesAreLoggedOnceEachInTableAndKeyOrder)
{
    std::string logged;
    // The document lists the sections from Close back to Frame and puts Color before Left, so the
    // expected order can't come from the order of the text. Top=7 is valid and must stay silent.
    readProfile("[Close]\nWidth=0\n[NpcText]\nFont=x\n[PlayerName]\nColor=-1\nLeft=q\nTop=7\n[Frame]\nLeft=y\n",
                logged);
    const char* expected[] = {"Frame/Left", "PlayerName/Left", "PlayerName/Color", "NpcText/Font", "Close/Width"};
    // Start of the previous expected line within the log. A line found before it is out of order.
    std::size_t from = 0;
    for (const char* key : expected) {
        const std::string line = std::string("[DiceGame] invalid display field ") + key + "; using default\n";
        EXPECT_EQ(occurrences(logged, line), 1u) << key << "\n" << logged;
        const std::size_t at = logged.find(line);
        EXPECT_TRUE(at != std::string::npos && at >= from) << key << " out of order\n" << logged;
        // A missing line leaves the mark where it was, so one missing message does not make the
        // later ones fail as well.
        from = at == std::string::npos ? from : at;
    }
    // Five messages in total, which rules out one for the valid Top or for a field that is not in
    // the document.
    EXPECT_EQ(occurrences(logged, "[DiceGame]"), 5u) << logged;
}

// Getters with an unknown name fall back to the first row, Frame, and read its values from the
// profile. The values 5 to 8 show that the profile is read and not just the table's defaults.
TEST(DiceDisplayProfile, AnUnknownFieldReadsTheFrameRowInEveryGetter)
{
    std::string logged;
    const DiceDisplayProfile profile =
        readProfile("[Frame]\nLeft=5\nTop=6\nWidth=7\nHeight=8\n[Window]\nFrame=frame.png\n", logged);
    EXPECT_EQ(profile.fieldRect("Nothing", false), (Rect{5, 6, 7, 8}));
    EXPECT_EQ(profile.fieldRect("Nothing", true), (Rect{5, 6, 7, 8}));
    // Frame/Width holds 7, so the fallback of 1 is not used.
    EXPECT_EQ(profile.fieldInt("Nothing", "Width", 1), 7);
    EXPECT_EQ(profile.fieldColor("Nothing"), 0xFFFFFFFFu);
    EXPECT_EQ(profile.fieldFontSize("Nothing", 1.0f), 10);
    EXPECT_EQ(profile.picturePath("Nothing"), "frame.png");
}

TEST(DiceDisplayProfile, AMoneyDuelGivesTheHitAreasRoomForAFinger)
{
    // This profile has not read a document, so its getters answer from the table's defaults.
    const DiceDisplayProfile none;
    struct Case {
        const char* field;
        Rect plain;
        Rect money;
    };
    // The enlarged areas are at least 44 pixels each way and stay inside the frame. Start grows
    // upwards: 263 + 28 and 247 + 44 both end at 291. Close ends at 505 + 44 = 549, the width of
    // the frame, and its top stops at 0. Versus is already larger than that and keeps its
    // rectangle.
    const Case cases[] = {
        {"Close", {521, 4, 24, 24}, {505, 0, 44, 44}},
        {"Start", {443, 263, 82, 28}, {443, 247, 82, 44}},
        {"Bet", {351, 263, 82, 28}, {351, 247, 82, 44}},
        {"Open", {260, 262, 82, 29}, {260, 247, 82, 44}},
        {"Versus", {218, 151, 120, 74}, {218, 151, 120, 74}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.field);
        EXPECT_EQ(none.fieldRect(test.field, false), test.plain);
        EXPECT_EQ(none.fieldRect(test.field, true), test.money);
    }
    // The profile's own values still win over the larger defaults.
    std::string logged;
    // Left and Height come from the document, Top and Width from the larger default. The given
    // height of 10 is not raised to 44.
    const DiceDisplayProfile placed = readProfile("[Close]\nLeft=600\nHeight=10\n", logged);
    EXPECT_EQ(placed.fieldRect("Close", true), (Rect{600, 0, 44, 10}));
}

TEST(DiceDisplayProfile, FontSizesScaleButStayReadable)
{
    std::string logged;
    const DiceDisplayProfile profile = readProfile("[Stake]\nFont=2147483647\n[NpcName]\nFont=40\n", logged);
    struct Case {
        const char* field;
        float scale;
        std::int32_t size;
    };
    // The size is the font times the scale, with a lower limit of 13 for Title and CloseSymbol and
    // 10 for the other fields here. Title at 0.5 would be 9 and becomes 13, NpcName at 0.2 would
    // be 8 and becomes 10. Zero and negative scales end at the limit too, and Stake at 4.0 stops
    // at the largest 32-bit integer instead of overflowing.
    const Case cases[] = {
        {"Title", 1.0f, 18},         {"Title", 0.5f, 13},       {"CloseSymbol", 0.1f, 13},
        {"PlayerName", 0.5f, 10},    {"PlayerName", 2.0f, 24},  {"NpcName", 0.5f, 20},
        {"NpcName", 0.2f, 10},       {"Stake", 1.0f, 2147483647}, {"Stake", 4.0f, 2147483647},
        {"PlayerText", 0.0f, 10},    {"PlayerText", -3.0f, 10}, {"Frame", 1.0f, 10},
    };
    for (const Case& test : cases)
        EXPECT_EQ(profile.fieldFontSize(test.field, test.scale), test.size) << test.field << " at " << test.scale;
}

}  // namespace
