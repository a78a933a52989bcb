/*
 * Pins down which resource paths are accepted, how they are rewritten, and which byte strings
 * count as UTF-8. Paths meet two levels of check: a lenient gate that skips empty and dot
 * segments, and a strict form that refuses them and reports a status for the first segment that
 * fails. The UTF-8 check is compared with a second decoder kept here, first over enumerated short
 * sequences and then over seeded random text. The tests share no state, so their order does not
 * matter.
 */
#include "platform/routing/ResourcePath.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace {

using namespace std::string_literals;

// The flag is the expected answer, and its sense depends on the table: in DeviceNames true means
// the segment is reserved. The text is a std::string so that a case can hold an embedded NUL.
struct PathCase {
    std::string path;
    bool valid;
};

// One leading separator is forgiven and two are refused. Empty and dot segments are skipped, but
// something must remain: "ini//a.ini" passes, while "/" and "./." are refused. A segment may not
// end in a dot or a space, even in the middle of a path.
TEST(ResourcePathTest, GateAcceptsAndRefusesPaths)
{
    // Literals such as "a\x1f" "b" are split because a hex escape would also swallow the b, which
    // is a hex digit. The s suffix on "a\0b"s keeps the bytes after the NUL, where conversion from
    // a plain literal would stop.
    const PathCase cases[] = {
        {"ini/npc/a.ini", true},
        {"ini\\npc\\a.ini", true},
        {"/ini/npc/a.ini", true},
        {"\\ini\\npc\\a.ini", true},
        {"//ini/a.ini", false},
        {"\\\\ini\\a.ini", false},
        {"ini//a.ini", true},
        {"./ini/a.ini", true},
        {"ini/./a.ini", true},
        {"ini/", true},
        {"/", false},
        {".", false},
        {"./.", false},
        {"", false},
        {"a/../b", false},
        {"..", false},
        {"c:/x", false},
        {"a:b", false},
        {"x/name./y", false},
        {"x/name /y", false},
        {"name.", false},
        {"na me", true},
        {"a<b", false},
        {"a>b", false},
        {"a|b", false},
        {"a?b", false},
        {"a*b", false},
        {"a\"b", false},
        {"a\tb", false},
        {"a\x1f" "b", false},
        {"a\0b"s, false},
        {"a\x7f" "b", true},            // only the strict form refuses DEL
        {"a\xc2\x85" "b", true},        // ...and C1 controls
        {"\xe4\xb8\xad/\xe6\x96\x87.ini", true},
        {"a/\xc0\x80", false},          // overlong NUL
        {"ini/CON", false},
        {"con.txt", false},
        {"Con .log", false},
        {"aux.tar.gz", false},
        {"COM1", false},
        {"lpt9.dat", false},
        {"com\xc2\xb9", false},
        {"com0", true},
        {"com10", true},
        {"console", true},
        {"conin", true},
        {".con", true},
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(File::isValidResourcePath(c.path), c.valid) << "path: " << c.path;
}

TEST(ResourcePathTest, SanitizeEditsInPlaceEvenWhenRefused)
{
    std::string good = "\\Ini\\a.ini";
    EXPECT_TRUE(sanitizeRelativePath(good));
    EXPECT_EQ(good, "Ini/a.ini");

    // The parent segment causes the refusal, but by then the leading slash is gone and the
    // backslashes are turned. A caller that needs the original text after a false result has to
    // keep its own copy.
    std::string refused = "/a\\..\\b";
    EXPECT_FALSE(sanitizeRelativePath(refused));
    EXPECT_EQ(refused, "a/../b");

    std::string inner = "a//b/./c";
    EXPECT_TRUE(sanitizeRelativePath(inner));
    EXPECT_EQ(inner, "a//b/./c");  // skipped segments are not removed
}

TEST(ResourcePathTest, DeviceNames)
{
    // The part before the first dot decides, without regard to case or trailing spaces: "Con .log"
    // is cut to "Con " and then matches con, while ".con" has nothing before its dot. COM and LPT
    // need one digit from 1 to 9 or a superscript one, two or three (U+00B9, U+00B2, U+00B3), so
    // com0, com10 and U+00B4 do not match.
    const PathCase reserved[] = {
        {"CON", true},        {"con.txt", true},     {"Con .log", true},        {"aux.tar.gz", true},
        {"COM1", true},       {"lpt9.dat", true},    {"com\xc2\xb9", true},     {"LPT\xc2\xb2.x", true},
        {"com\xc2\xb3  ", true}, {"nul. .", true},   {"conin$", true},          {"CONOUT$.log", true},
        {"prn", true},        {"com0", false},       {"lpt0", false},           {"com10", false},
        {"console", false},   {"conin", false},      {".con", false},           {"com\xc2\xb4", false},
        {"com\xc2\xb9x", false}, {"co", false},      {"", false},               {"acon", false},
    };
    for (const PathCase& c : reserved)
        EXPECT_EQ(isReservedDeviceName(c.path), c.valid) << "segment: " << c.path;
}

struct StrictCase {
    std::string path;
    RelativePathStatus status;
};

// What the gate skips is a failure here: a dot segment and the empty piece after a trailing
// separator both report EmptySegment. A colon counts as NotRelative, not as a bad character.
TEST(ResourcePathTest, StrictFormReportsEachStatus)
{
    using S = RelativePathStatus;
    // Rows with two faults fix the order of the checks. In "aux/../b" the first segment fails as
    // ReservedName before the parent segment is reached, and "a/../aux" gives the reverse.
    const StrictCase cases[] = {
        {"", S::Empty},
        {"a/\xff", S::InvalidUtf8},
        {"a/\xed\xa0\x80", S::InvalidUtf8},
        {"/a", S::NotRelative},
        {"\\a", S::NotRelative},
        {"a:b", S::NotRelative},
        {"a/../b", S::ParentSegment},
        {"..", S::ParentSegment},
        {"a//b", S::EmptySegment},
        {"a/", S::EmptySegment},
        {"./a", S::EmptySegment},
        {"a/./b", S::EmptySegment},
        {"a./b", S::InvalidCharacter},
        {"a /b", S::InvalidCharacter},
        {"a\x7f", S::InvalidCharacter},
        {"a\xc2\x80", S::InvalidCharacter},
        {"a\xc2\x9f", S::InvalidCharacter},
        {"a\0b"s, S::InvalidCharacter},
        {"a?b", S::InvalidCharacter},
        {"aux/b", S::ReservedName},
        {"x/COM3.ini", S::ReservedName},
        {"a\xc2\xa0" "b", S::Ok},   // U+00A0 is past the C1 range
        {"a//../b", S::EmptySegment},  // the first failing segment decides
        {"aux/../b", S::ReservedName},
        {"a/../aux", S::ParentSegment},
        {"b./aux", S::InvalidCharacter},
    };
    for (const StrictCase& c : cases) {
        const NormalizedRelativePath result = normalizeRelativeResourcePath(c.path);
        EXPECT_EQ(result.status, c.status) << "path: " << c.path;
        // The Ok row is already in normal form, so the yes or no check and the status can agree. A
        // row with inner backslashes would be rewritten on its way to Ok, and this comparison does
        // not cover that.
        EXPECT_EQ(isNormalizedRelativeResourcePath(c.path), c.status == S::Ok) << "path: " << c.path;
        // A refused path comes back empty, unlike the in-place edit of sanitizeRelativePath, so a
        // caller that overlooks the status gets no half-converted text.
        if (c.status != S::Ok) {
            EXPECT_TRUE(result.path.empty()) << "path: " << c.path;
        }
    }
}

TEST(ResourcePathTest, StrictFormTurnsSeparatorsAndLowerCases)
{
    const NormalizedRelativePath plain = normalizeRelativeResourcePath("Ini\\Npc\\A.ini");
    EXPECT_EQ(plain.status, RelativePathStatus::Ok);
    EXPECT_EQ(plain.path, "Ini/Npc/A.ini");

    // Folding touches ASCII letters alone, so the two bytes of U+00C4 survive and the result stays
    // valid UTF-8.
    const NormalizedRelativePath lower = normalizeRelativeResourcePathLower("Ini\\Npc\\A\xc3\x84.ini");
    EXPECT_EQ(lower.status, RelativePathStatus::Ok);
    EXPECT_EQ(lower.path, "ini/npc/a\xc3\x84.ini");  // non-ASCII bytes unchanged

    // The trailing separator fails as an empty segment in this form too, so the result is empty
    // and not "a/".
    EXPECT_TRUE(normalizeRelativeResourcePathLower("A/").path.empty());
}

TEST(ResourcePathTest, SafeFolderName)
{
    // Dots, colons and both separators become underscores, while spaces and exclamation marks are
    // dropped. When nothing is left the name is "default", and ".." turns into "__", so it cannot
    // step to the parent folder.
    const std::pair<std::string, std::string> cases[] = {
        {"My Pack", "MyPack"},
        {"a.b/c:d", "a_b_c_d"},
        {"a\\b", "a_b"},
        {"!!!", "default"},
        {"", "default"},
        {"x-y_Z9", "x-y_Z9"},
        {"\xe6\x96\x87\xe5\xad\x97", "\xe6\x96\x87\xe5\xad\x97"},
        {"..", "__"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(safeFolderName(text), expected) << "text: " << text;
}

TEST(ResourcePathTest, Utf8Examples)
{
    EXPECT_TRUE(isValidUtf8(""));
    // These sequences sit at the limits: U+1F600 in four bytes passes; an overlong NUL, the
    // surrogate U+D800, U+110000 just past the last code point, and a sequence cut short after two
    // of three bytes fail.
    EXPECT_TRUE(isValidUtf8("\xf0\x9f\x98\x80"));
    EXPECT_FALSE(isValidUtf8("\xc0\x80"));
    EXPECT_FALSE(isValidUtf8("\xed\xa0\x80"));
    EXPECT_FALSE(isValidUtf8("\xf4\x90\x80\x80"));
    EXPECT_FALSE(isValidUtf8("\xe4\xb8"));
    EXPECT_TRUE(isValidUtf8("a\0b"s));  // NUL is valid UTF-8; the path gates refuse it separately
}

// An independent decoder written from code point arithmetic rather than from
// the table of allowed byte ranges.
bool decodesStrictly(const std::string& text)
{
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length;
        uint32_t codePoint;
        if (lead < 0x80) {
            length = 1;
            codePoint = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            // The mask also lets the leads C0 and C1 through. They are refused later, because
            // their code points stay below 0x80.
            length = 2;
            codePoint = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            codePoint = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            codePoint = lead & 0x07;
        } else {
            // Bytes 0x80 to 0xBF can only continue a sequence, and 0xF8 to 0xFF start none.
            return false;
        }
        // This has to come before the continuation bytes are read: for e4 b8 at the end of the
        // text, 0 + 3 exceeds 2, and the loop would index past the end.
        if (i + static_cast<size_t>(length) > text.size())
            return false;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: c2 85 starts as 0x02, which shifts to 0x80 and
            // becomes 0x85.
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // Indexed by sequence length, so entry 0 is a filler. A smaller value means an overlong
        // form: c0 80 decodes to 0, below the 0x80 that two bytes need.
        static const uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (codePoint < kSmallest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        i += static_cast<size_t>(length);
    }
    return true;
}

TEST(ResourcePathTest, Utf8AgreesWithStrictDecoderOnAllShortSequences)
{
    // Every sequence of up to three bytes, and four-byte sequences over the
    // bytes where the rules change.
    for (int a = 0; a < 256; ++a) {
        const std::string one(1, static_cast<char>(a));
        // ASSERT ends the test at the first mismatch; with over a million sequences, EXPECT could
        // flood the log.
        ASSERT_EQ(isValidUtf8(one), decodesStrictly(one)) << a;
        for (int b = 0; b < 256; ++b) {
            const std::string two = one + static_cast<char>(b);
            ASSERT_EQ(isValidUtf8(two), decodesStrictly(two)) << a << ' ' << b;
            if (a < 0xE0 || a > 0xEF)
                continue;  // only these leads start a three-byte sequence
            for (int c = 0; c < 256; ++c) {
                const std::string three = two + static_cast<char>(c);
                ASSERT_EQ(isValidUtf8(three), decodesStrictly(three)) << a << ' ' << b << ' ' << c;
            }
        }
    }
    // The values sit on both sides of each limit, such as 8F and 90, where the second byte after
    // F4 stops being allowed and the one after F0 starts. Three nested loops over 24 values for 16
    // leads make 221,184 sequences instead of 268 million.
    const int edges[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2,
                         0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xF7, 0xF8, 0xFF};
    for (int a = 0xF0; a < 256; ++a) {
        for (const int b : edges) {
            for (const int c : edges) {
                for (const int d : edges) {
                    // The brace list builds exactly four bytes, including any 0x00 among them.
                    const std::string four{static_cast<char>(a), static_cast<char>(b), static_cast<char>(c),
                                           static_cast<char>(d)};
                    ASSERT_EQ(isValidUtf8(four), decodesStrictly(four)) << a << ' ' << b << ' ' << c << ' ' << d;
                }
            }
        }
    }
}

TEST(ResourcePathTest, Utf8AgreesWithStrictDecoderOnRandomText)
{
    // A fixed seed makes a failing round repeatable with the same standard library; the
    // distributions may give other values in another one.
    std::mt19937 random(12345);
    // Mostly valid text with occasional damage, so both answers occur often.
    std::uniform_int_distribution<uint32_t> codePoints(0, 0x10FFFF);
    std::uniform_int_distribution<int> anyByte(0, 255);
    std::uniform_int_distribution<int> percent(0, 99);
    int invalidSeen = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        for (int n = 0; n < 6; ++n) {
            uint32_t cp = codePoints(random);
            // Surrogates have no valid encoding, so they are replaced by the letter A. Text is
            // then valid until the damage below.
            if (cp >= 0xD800 && cp <= 0xDFFF)
                cp = 0x41;
            if (cp < 0x80) {
                text += static_cast<char>(cp);
            } else if (cp < 0x800) {
                text += static_cast<char>(0xC0 | (cp >> 6));
                text += static_cast<char>(0x80 | (cp & 0x3F));
            } else if (cp < 0x10000) {
                text += static_cast<char>(0xE0 | (cp >> 12));
                text += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                text += static_cast<char>(0x80 | (cp & 0x3F));
            } else {
                text += static_cast<char>(0xF0 | (cp >> 18));
                text += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
                text += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                text += static_cast<char>(0x80 | (cp & 0x3F));
            }
        }
        // Six code points give 6 to 24 bytes, so the modulo never divides by zero, pop_back has a
        // byte to remove, and a value up to 255 can reach each position.
        if (percent(random) < 50)
            text[static_cast<size_t>(anyByte(random)) % text.size()] = static_cast<char>(anyByte(random));
        if (percent(random) < 10)
            text.pop_back();
        const bool expected = decodesStrictly(text);
        invalidSeen += expected ? 0 : 1;
        ASSERT_EQ(isValidUtf8(text), expected) << round;
    }
    // Guards against an empty proof: if the damage stopped producing invalid text, the comparison
    // would still pass without testing refusals.
    EXPECT_GT(invalidSeen, 1000);
}

}  // namespace
