// Malformed MAP files: every size, count and text the parser checks, each
// refused without touching the out record and, but for a wrong magic,
// without a log line.
#include "MapTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

namespace {

using namespace MapTest;
using MapFixtures::encodeMap;

constexpr const char* kMagicMessage = "unsupported map format: MAP File Ver3.0 is required\n";

// One row of the table. The description is edited before encoding, which gives a complete file
// with a wrong field; the bytes are edited after encoding, which cuts or extends a file whose
// header is still right. A row may use either or both.
struct Malformed {
    const char* name;
    void (*describe)(MapDescription&) = nullptr;
    void (*damage)(Bytes&) = nullptr;
    // Set for sizes no byte buffer can have, such as -1 and INT_MIN; the buffer itself then stays
    // whole.
    std::optional<std::int32_t> size;  // the size passed; default the byte count
    bool logs = false;
};

// Parses into a filled record, expecting a refusal that leaves it as it was;
// returns what was logged.
std::string expectRefused(const Bytes& bytes, std::int32_t size, const std::string& what)
{
    // The record starts filled, so a parser that clears or partly writes its output before
    // refusing is caught, which an empty record could not show.
    FilledRecord filled;
    // Only the parse runs between starting and ending the capture, so the returned text holds
    // nothing from the checks themselves.
    testing::internal::CaptureStderr();
    const bool accepted = parseMapData(bytes.data(), size, filled.record, {}, {}, false);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(accepted) << what;
    filled.expectUntouched();
    return log;
}

void expectOnlyTheMagicLine(const std::string& log, const std::string& what)
{
    // The first newline must be the last character, which means one line. An empty log also passes
    // here, because size() - 1 wraps to the value of npos; the check below is the one that fails
    // for it.
    EXPECT_EQ(log.find('\n'), log.size() - 1) << what << ": " << log;
    // Only the end of the line is compared, so whatever the logger puts before "]:" may vary.
    EXPECT_TRUE(log.ends_with(std::string("]:") + kMagicMessage)) << what << ": " << log;
}

// Fields left out of a row keep their defaults: no edit, the real byte count and no log. Just the
// three magic rows set the last field to true.
const Malformed kMalformed[] = {
    // Sizes
    {"191 bytes", nullptr, [](Bytes& b) { b.resize(191); }},
    {"only the 192 header bytes", nullptr, [](Bytes& b) { b.resize(192); }},
    {"16,777,217 bytes", nullptr, [](Bytes& b) { b.resize(16 * 1024 * 1024 + 1); }},
    {"negative size", nullptr, nullptr, -1},
    {"lowest size", nullptr, nullptr, INT_MIN},
    // Magic
    {"non-NUL after Ver3.0", [](MapDescription& m) { m.magic[15] = ' '; }, nullptr, {}, true},
    {"another version", [](MapDescription& m) { m.magic[12] = '2'; }, nullptr, {}, true},
    {"lower-case magic", [](MapDescription& m) { m.magic[0] = 'm'; }, nullptr, {}, true},
    // Header size and extended folder
    {"header size 191", [](MapDescription& m) { m.headerSize = 191; }},
    {"header size 193", [](MapDescription& m) { m.headerSize = 193; }},
    {"header size negative", [](MapDescription& m) { m.headerSize = -192; }},
    {"header size 200, extended 10", [](MapDescription& m) {
         // Ten extended bytes call for a header size of 192 + 10 = 202, so 200 contradicts the
         // length although it is larger than the fixed header.
         m.extendedFolder = "0123456789";
         m.headerSize = 200;
     }},
    {"extended length 4097", [](MapDescription& m) { m.extendedFolder.assign(4097, 'a'); }},
    {"extended length 0xFFFFFFFF", [](MapDescription& m) { m.extendedFolderLength = 0xFFFFFFFFu; }},
    {"extended length wrapping to 191", [](MapDescription& m) {
         // In 32 bits 192 + 0xFFFFFFFF wraps to 191, which would match the header size below. The
         // row is refused only if the length is bounded first or the sum is made in a wider type.
         m.extendedFolderLength = 0xFFFFFFFFu;
         m.headerSize = 191;
     }},
    {"extended folder past the end", [](MapDescription& m) {
         // Here the header agrees with itself, 192 + 4000 = 4192, but the file is cut to 4191
         // bytes, one short of the folder's end.
         m.extendedFolderLength = 4000;
         m.headerSize = 4192;
     }, [](Bytes& b) { b.resize(192 + 3999); }},
    // Record table and flags
    {"record count 254", [](MapDescription& m) { m.recordCount = 254; }},
    {"record count 256", [](MapDescription& m) { m.recordCount = 256; }},
    {"record count -255", [](MapDescription& m) { m.recordCount = -255; }},
    {"flag bit 0 clear", [](MapDescription& m) { m.flags = 0; }},
    {"only other flag bits", [](MapDescription& m) { m.flags = -2; }},
    // Grid
    {"columns 0", [](MapDescription& m) { m.columns = 0; }},
    {"rows 0", [](MapDescription& m) { m.rows = 0; }},
    {"columns 2049", [](MapDescription& m) { m.columns = 2049; }},
    {"rows 2049", [](MapDescription& m) { m.rows = 2049; }},
    {"columns -1", [](MapDescription& m) { m.columns = -1; }},
    {"rows lowest", [](MapDescription& m) { m.rows = INT_MIN; }},
    {"1024 x 1025", [](MapDescription& m) {
         // Both sides are within 2048, but 1024 * 1025 = 1,049,600 tiles is more than the
         // 1,048,576 that a 1024 x 1024 map has, so the product needs its own check.
         m.columns = 1024;
         m.rows = 1025;
     }},
    {"2048 x 513", [](MapDescription& m) {
         // The same tile limit with one side at its maximum: 2048 * 513 = 1,050,624.
         m.columns = 2048;
         m.rows = 513;
     }},
    // Records
    {"name length 0", [](MapDescription& m) {
         // The record size is kept consistent, 0 + 16 = 16, and the names are dropped, so the zero
         // name length is the one thing left to refuse.
         m.nameLength = 0;
         m.recordSize = 16;
         m.records.clear();
     }},
    {"name length 4097", [](MapDescription& m) {
         m.nameLength = 4097;
         m.recordSize = 4096;
     }},
    {"name length -1", [](MapDescription& m) { m.nameLength = -1; }},
    {"record size = name length + 15", [](MapDescription& m) { m.recordSize = m.nameLength + 15; }},
    {"record size 4097", [](MapDescription& m) { m.recordSize = 4097; }},
    {"record size lowest", [](MapDescription& m) { m.recordSize = INT_MIN; }},
    // Data
    {"one byte short of the last tile", nullptr, [](Bytes& b) { b.pop_back(); }},
    {"last row missing", [](MapDescription& m) { m.tileCount = 3; }},
    {"cut inside the records", nullptr, [](Bytes& b) { b.resize(192 + 100 * 28 + 5); }},
};

TEST(MapMalformedTest, EachIsRefusedUntouchedAndOnlyAWrongMagicLogs)
{
    for (const Malformed& row : kMalformed) {
        // Each row starts from a fresh description, so no edit carries over into the next one.
        MapDescription map = smallMap();
        if (row.describe != nullptr)
            row.describe(map);
        // Encoding comes between the two edits: the damage works on finished bytes, and the header
        // goes on describing the whole file.
        Bytes bytes = encodeMap(map).bytes;
        if (row.damage != nullptr)
            row.damage(bytes);
        // Taken after the damage, so a cut file is passed with its cut length unless the row gives
        // a size of its own.
        const std::int32_t size = row.size.value_or(static_cast<std::int32_t>(bytes.size()));
        const std::string log = expectRefused(bytes, size, row.name);
        if (row.logs)
            expectOnlyTheMagicLine(log, row.name);
        else
            EXPECT_EQ(log, "") << row.name;
    }
}

TEST(MapMalformedTest, NoBytesIsRefused)
{
    EXPECT_EQ(expectRefused({}, 0, "empty"), "");
    FilledRecord filled;
    // A size large enough for a header does not help when there is no data: the pointer has to be
    // checked before the first byte is read.
    EXPECT_FALSE(parseMapData(nullptr, 5000, filled.record, {}, {}, false));
    filled.expectUntouched();
}

// The base map itself parses, so each row above fails for its own damage.
TEST(MapMalformedTest, TheUndamagedMapParses)
{
    EXPECT_NE(parseOrNull(encodeMap(smallMap()).bytes), nullptr);
}

TEST(MapMagicTest, SixteenBytesCompared)
{
    const Bytes good = encodeMap(smallMap()).bytes;
    EXPECT_TRUE(isMapFileMagic(good.data()));
    EXPECT_FALSE(isMapFileMagic(nullptr));
    Bytes changed = good;
    // The text "MAP File Ver3.0" takes bytes 0 to 14, and byte 15 is the NUL behind it, which
    // counts as part of the magic.
    changed[15] = '0';
    EXPECT_FALSE(isMapFileMagic(changed.data()));
    // Restored first, so the second check differs from the good bytes in one place too, turning
    // 3.0 into 3.1.
    changed = good;
    changed[14] = '1';
    EXPECT_FALSE(isMapFileMagic(changed.data()));
}

// ---- Text fields ----

// Where a text can be put: the folder field, the extended folder, and the
// name of record 200 (every record is checked, not only the first ones).
enum class Place { FolderField, ExtendedFolder, RecordName };

constexpr Place kPlaces[] = {Place::FolderField, Place::ExtendedFolder, Place::RecordName};

const char* nameOf(Place place)
{
    switch (place) {
    case Place::FolderField:
        return "folder field";
    case Place::ExtendedFolder:
        return "extended folder";
    case Place::RecordName:
        return "record name";
    }
    // Each enumerator returns above; this gives the function a value on the remaining path.
    return "";
}

MapDescription withText(Place place, const std::string& text)
{
    MapDescription map = smallMap();
    switch (place) {
    case Place::FolderField:
        map.folderField = text;
        break;
    case Place::ExtendedFolder:
        map.extendedFolder = text;
        break;
    case Place::RecordName:
        // Record 200 exists only once the list holds 201 entries, and the resize must come before
        // the name is set.
        map.records.resize(201);
        map.records[200].name = text;
        break;
    }
    return map;
}

std::string textAt(Place place, const MapData& data)
{
    // Both folder places end up in the same parsed field, because an extended folder replaces the
    // one from the header.
    return place == Place::RecordName ? data.mpcRecords[200].name : data.mpcFolder;
}

TEST(MapTextFieldTest, AcceptedTextsAreLowerCasedAsciiOnly)
{
    struct Case {
        std::string written;
        std::string read;
    };
    // Texts with a NUL inside are built with an explicit length; from a plain literal the string
    // would end at the first NUL and the bytes behind it would be lost.
    const Case cases[] = {
        {std::string("Abc.MPC\0\0\0", 8), "abc.mpc"},
        {"", ""},
        {"\xC3\x84r.MPC", "\xC3\x84r.mpc"},  // A with diaeresis keeps its case
        {"\xCE\xA3\xCE\x91Z", "\xCE\xA3\xCE\x91z"},  // Greek capitals too
        {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},    // the highest code point
        {std::string("aBc\0\xFF\xC0", 6), "abc"},    // nothing after the NUL is read
    };
    for (const Place place : kPlaces) {
        for (const Case& c : cases) {
            if (place == Place::ExtendedFolder && c.written.empty())
                continue;  // an empty extended folder is none: the header field is read
            const MapDataPtr data = parseOrNull(encodeMap(withText(place, c.written)).bytes);
            ASSERT_NE(data, nullptr) << nameOf(place) << " " << c.written;
            EXPECT_EQ(textAt(place, *data), c.read) << nameOf(place) << " " << c.written;
        }
    }
}

// A field filled to its last byte has no NUL; the whole field is the text.
TEST(MapTextFieldTest, AFieldWithoutNulUsesItsWholeLength)
{
    // 8 + 24 = 32 characters, which leaves no room for a NUL in the folder field.
    const std::string folder = "MPC\\MAP\\" + std::string(24, 'X');
    const std::string extended = "Mpc\\Map\\AB";
    const std::string name = "ABCDEFGH";
    const struct {
        Place place;
        std::string text;
    } cases[] = {{Place::FolderField, folder}, {Place::ExtendedFolder, extended}, {Place::RecordName, name}};
    for (const auto& c : cases) {
        MapDescription map = withText(c.place, c.text);
        // Letters are placed there on purpose: reading past the field would lengthen the text with
        // more of them, and the comparison would fail.
        map.reservedWord = 0x41414141;  // "AAAA" right behind the folder field
        map.records.resize(201);
        map.records[200].param1 = 0x41414141;  // and behind the name field
        const MapDataPtr data = parseOrNull(encodeMap(map).bytes);
        ASSERT_NE(data, nullptr) << nameOf(c.place);
        std::string expected = c.text;
        for (char& ch : expected)
            ch = ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
        EXPECT_EQ(textAt(c.place, *data), expected) << nameOf(c.place);
    }
}

TEST(MapTextFieldTest, InvalidUtf8FailsTheParseInEveryField)
{
    // C0 80 is a two-byte form of U+0000, E0 80 AF a three-byte slash, ED A0 80 is U+D800, and F4
    // 90 80 80 is U+110000, one past the last code point. The stray continuation is written as two
    // literals because "a" and "b" would otherwise be read as further hex digits of the escape.
    const struct {
        const char* name;
        std::string text;
    } sequences[] = {
        {"overlong", "\xC0\x80"},
        {"overlong slash", "a\xE0\x80\xAF"},
        {"surrogate", "\xED\xA0\x80"},
        {"above U+10FFFF", "\xF4\x90\x80\x80"},
        {"cut by the NUL", "ab\xE2\x82"},
        {"stray continuation", "\x80" "ab"},
        {"invalid byte", "a\xFF"},
    };
    for (const Place place : kPlaces) {
        for (const auto& s : sequences) {
            const Bytes bytes = encodeMap(withText(place, s.text)).bytes;
            const std::string what = std::string(nameOf(place)) + ", " + s.name;
            EXPECT_EQ(expectRefused(bytes, static_cast<std::int32_t>(bytes.size()), what), "") << what;
        }
    }
}

// A sequence whose last bytes would lie past the field's end.
TEST(MapTextFieldTest, ASequenceCutByTheFieldsEndFails)
{
    // Each text fills its field and ends in an unfinished sequence: C3 needs one more byte, E2 82
    // one more, and F0 9F two more.
    const struct {
        Place place;
        std::string text;
    } cases[] = {
        {Place::FolderField, std::string(31, 'a') + "\xC3"},
        {Place::ExtendedFolder, "ab\xE2\x82"},
        {Place::RecordName, "abcdef\xF0\x9F"},
    };
    for (const auto& c : cases) {
        MapDescription map = withText(c.place, c.text);
        // With 0x80 as the next byte, C3 would become a complete, valid character. A reader that
        // looks past the field would accept the text, so the refusal proves it stops at the end.
        map.reservedWord = static_cast<std::int32_t>(0x80808080u);  // continuations behind the folder field
        map.records.resize(201);
        // The same trap for the name: F0 9F followed by 80 80 would be a valid four-byte sequence.
        map.records[200].param1 = static_cast<std::int32_t>(0x80808080u);  // and behind the name field
        const Bytes bytes = encodeMap(map).bytes;
        EXPECT_EQ(expectRefused(bytes, static_cast<std::int32_t>(bytes.size()), nameOf(c.place)), "");
    }
}

TEST(MapTextFieldTest, ReadsOnlyTheGivenBytesAndWritesOnlyOnSuccess)
{
    std::string text = "before";
    // A null pointer with length 0 is an empty text and not a failure, so the old content is
    // replaced.
    EXPECT_TRUE(readMapTextField(nullptr, 0, text));
    EXPECT_EQ(text, "");
    text = "before";
    // A null pointer with a length is refused, and the output keeps what it held.
    EXPECT_FALSE(readMapTextField(nullptr, 4, text));
    EXPECT_EQ(text, "before");
    const std::uint8_t bad[] = {'O', 'K', 0xC0, 0x80};
    EXPECT_FALSE(readMapTextField(bad, sizeof bad, text));
    EXPECT_EQ(text, "before");
    // The same buffer succeeds when two bytes are given, so the invalid ones behind them are not
    // looked at; "OK" comes back in lower case.
    EXPECT_TRUE(readMapTextField(bad, 2, text));
    EXPECT_EQ(text, "ok");
}

}  // namespace
