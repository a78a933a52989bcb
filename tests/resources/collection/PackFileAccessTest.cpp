/*
 * Checks how a pack's description text and cover picture are read, bounded and validated. A read
 * gives a status with raw bytes; decodePackText and checkPackImage turn these into text or a
 * probed picture, and hand on a failed status with the content dropped. The first tests feed bytes
 * straight into those two steps, the PackFolder tests go through real files and links in a
 * temporary folder, and the adapter tests put a callback in place of the disk. Refused input is
 * expected to come back with a specific status and no content.
 */
#include "resources/collection/PackFileAccess.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Copies by iterator, so NUL bytes inside the view survive. A bare literal ends at its first NUL
// when it becomes a string_view, so such input has to arrive as a std::string with its length.
Bytes bytesOf(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

// The header of a PNG picture of the given size: all the probe reads.
std::string pngHeader(uint32_t width, uint32_t height)
{
    // The length 16 is given because the literal holds NUL bytes: 8 signature bytes, 4 for the
    // chunk length 13 and 4 for the chunk type. Without it the string would end before the first
    // NUL.
    std::string out("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16);
    for (const uint32_t value : {width, height}) {
        // PNG stores numbers with the highest byte first, so a width of 320 becomes 00 00 01 40.
        for (int shift = 24; shift >= 0; shift -= 8)
            out += static_cast<char>((value >> shift) & 0xFF);
    }
    // The remaining five header fields and a four-byte checksum left at zero, which makes 33 bytes
    // in all. The cases below expect Ready for such headers, so the probe must not insist on a
    // matching checksum.
    out.append("\x08\x06\0\0\0\0\0\0\0", 9);
    return out;
}

TEST(PackFileAccess, EveryStatusHasItsLogName)
{
    // The position in this table is the numeric value of the status, so reordering the enumeration
    // or inserting into it breaks the test. A new status needs its name here and a new first
    // unknown value below.
    const char* const names[] = {"ready",     "not-declared", "unsafe-path", "invalid-root",
                                 "escapes-pack-root", "not-found", "not-regular-file", "too-large",
                                 "read-failed", "invalid-utf8", "invalid-text", "invalid-image"};
    for (uint32_t value = 0; value < std::size(names); ++value)
        EXPECT_STREQ(packFileStatusName(static_cast<PackFileStatus>(value)), names[value]);
    // The names cover 0 to 11, so 12 is the first value without one and must give a fallback
    // instead of reading past a table.
    EXPECT_STREQ(packFileStatusName(static_cast<PackFileStatus>(12)), "unknown");
}

TEST(PackFileAccess, DescriptionTextMustBeCleanUtf8)
{
    // The text is what the decoder must return; it stays empty for each refused case, so a partly
    // decoded prefix such as "ab" may not leak out.
    struct Case {
        const char* label;
        std::string bytes;
        PackFileStatus status;
        std::string text;
    };
    // InvalidUtf8 means that the bytes do not form valid UTF-8, InvalidText that they decode well
    // but contain a forbidden control character. C2 85 is correctly encoded and still refused,
    // while C2 A0, a no-break space, is accepted. Only one leading byte-order mark is removed: of
    // two marks before "x", the second stays in the text.
    const Case cases[] = {
        {"byte-order mark only", "\xEF\xBB\xBF", PackFileStatus::Ready, ""},
        {"byte-order mark dropped", "\xEF\xBB\xBFHello", PackFileStatus::Ready, "Hello"},
        {"tabs and CR LF", "a\tb\r\nc\n", PackFileStatus::Ready, "a\tb\r\nc\n"},
        {"no-break space", "a\xC2\xA0z", PackFileStatus::Ready, "a\xC2\xA0z"},
        {"chinese", "\xE8\xB5\x84\xE6\xBA\x90", PackFileStatus::Ready, "\xE8\xB5\x84\xE6\xBA\x90"},
        {"empty", "", PackFileStatus::Ready, ""},
        {"form feed", "a\fb", PackFileStatus::InvalidText, ""},
        {"NUL byte", std::string("a\0b", 3), PackFileStatus::InvalidText, ""},
        {"DEL", "a\x7F", PackFileStatus::InvalidText, ""},
        {"C1 control U+0085", "a\xC2\x85", PackFileStatus::InvalidText, ""},
        {"overlong slash", "\xC0\xAF", PackFileStatus::InvalidUtf8, ""},
        {"surrogate", "\xED\xA0\x80", PackFileStatus::InvalidUtf8, ""},
        {"above U+10FFFF", "\xF4\x90\x80\x80", PackFileStatus::InvalidUtf8, ""},
        {"cut-off sequence", "ab\xE8\xB5", PackFileStatus::InvalidUtf8, ""},
        {"half a byte-order mark", "\xEF\xBB", PackFileStatus::InvalidUtf8, ""},
        {"second mark stays", "\xEF\xBB\xBF\xEF\xBB\xBFx", PackFileStatus::Ready, "\xEF\xBB\xBFx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const PackTextFile file = decodePackText({PackFileStatus::Ready, bytesOf(c.bytes)});
        EXPECT_EQ(file.status, c.status);
        EXPECT_EQ(file.text, c.text);
    }
    // A failed read keeps its own status, and bytes that came along with it are ignored although
    // they would decode.
    const PackTextFile passed = decodePackText({PackFileStatus::NotFound, bytesOf("ignored")});
    EXPECT_EQ(passed.status, PackFileStatus::NotFound);
    EXPECT_TRUE(passed.text.empty());
}

TEST(PackFileAccess, CoverMustBeARecognisedPictureOfAtMost64MiPixels)
{
    struct Case {
        const char* label;
        std::string bytes;
        PackFileStatus status;
    };
    // The limit applies to the product of the sides, not to a single side: 8192 x 8192 and 1 x
    // 67108864 are both exactly 67108864 pixels and pass, while 8193 x 8192 is 8192 pixels too
    // many. The truncated header keeps 20 bytes, which end right after the width, so the height is
    // missing.
    const Case cases[] = {
        {"8192 x 8192", pngHeader(8192, 8192), PackFileStatus::Ready},
        {"1 x 67108864", pngHeader(1, 67108864), PackFileStatus::Ready},
        {"8193 x 8192", pngHeader(8193, 8192), PackFileStatus::InvalidImage},
        {"width 0", pngHeader(0, 16), PackFileStatus::InvalidImage},
        {"height 0", pngHeader(16, 0), PackFileStatus::InvalidImage},
        {"product overflows 64 bits", pngHeader(0xFFFFFFFF, 0xFFFFFFFF), PackFileStatus::InvalidImage},
        {"truncated header", pngHeader(8, 8).substr(0, 20), PackFileStatus::InvalidImage},
        {"not a picture", "just some text, long enough to be probed", PackFileStatus::InvalidImage},
        {"nothing", "", PackFileStatus::InvalidImage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const PackImageFile file = checkPackImage({PackFileStatus::Ready, bytesOf(c.bytes)});
        EXPECT_EQ(file.status, c.status);
        // An accepted picture keeps its bytes unchanged beside the probed header. A refused one
        // must have both reset, so that a caller who overlooks the status finds no size to work
        // with.
        if (c.status == PackFileStatus::Ready) {
            EXPECT_EQ(file.bytes, bytesOf(c.bytes));
            EXPECT_EQ(file.header.kind, ImageKindPng);
            EXPECT_NE(file.header.width, 0u);
        } else {
            EXPECT_TRUE(file.bytes.empty());
            EXPECT_EQ(file.header.width, 0u);
            EXPECT_EQ(file.header.height, 0u);
            EXPECT_EQ(file.header.kind, ImageKindNone);
        }
    }
    // The bytes are a valid 4 x 4 header, so an empty result shows that the earlier failure wins
    // over the picture check.
    const PackImageFile passed = checkPackImage({PackFileStatus::TooLarge, bytesOf(pngHeader(4, 4))});
    EXPECT_EQ(passed.status, PackFileStatus::TooLarge);
    EXPECT_TRUE(passed.bytes.empty());
    EXPECT_EQ(passed.header.kind, ImageKindNone);
}

// A collection with one pack, "pack", and a file outside it.
class PackFolder : public ::testing::Test {
protected:
    // Runs before each test on a fresh temporary folder, so files that one test adds are not seen
    // by the next.
    void SetUp() override
    {
        temp.writeFile("outside.txt", "secret");
        temp.writeFile("pack/text/about.txt", "About this pack");
        temp.writeFile("pack/cover.png", pngHeader(320, 200));
        // A directory with a file's name, for the case where the path exists but is not a regular
        // file.
        fs::create_directories(temp / "pack/folder.txt");
        fs::create_symlink(temp / "outside.txt", temp / "pack/link-out.txt");
        fs::create_symlink(temp / "pack/text/about.txt", temp / "pack/link-in.txt");
        // Leads back to the folder above the pack. A path such as "up/outside.txt" contains no
        // ".." and leaves the pack only once the link is resolved.
        fs::create_symlink(temp.path(), temp / "pack/up");
    }

    // Takes the root separately so that a test can pass one that is missing or not a directory;
    // the shorter form uses the real pack.
    PackTextFile description(const std::string& declared, const fs::path& root) const
    {
        GameProfile profile;
        profile.descriptionFile = declared;
        return readPackDescription(root, profile);
    }
    PackTextFile description(const std::string& declared) const { return description(declared, temp / "pack"); }

    TestSupport::TempDir temp;
};

TEST_F(PackFolder, DescriptionReadsMapEveryReaderOutcome)
{
    struct Case {
        const char* declared;
        PackFileStatus status;
    };
    // UnsafePath is decided by the spelling of the declared path, EscapesPackRoot by where its
    // links lead. Both "../outside.txt" and "up/outside.txt" mean the same existing file, yet they
    // are refused for these different reasons.
    const Case cases[] = {
        {"Text\\About.TXT", PackFileStatus::Ready},  // looked up in lower case
        {"link-in.txt", PackFileStatus::Ready},      // a link that stays inside the pack
        {"", PackFileStatus::NotDeclared},
        {"../outside.txt", PackFileStatus::UnsafePath},
        {"/etc/hostname", PackFileStatus::UnsafePath},
        {"link-out.txt", PackFileStatus::EscapesPackRoot},
        {"up/outside.txt", PackFileStatus::EscapesPackRoot},
        {"missing.txt", PackFileStatus::NotFound},
        {"folder.txt", PackFileStatus::NotRegularFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.declared);
        const PackTextFile file = description(c.declared);
        EXPECT_EQ(file.status, c.status);
        // Both Ready rows end at the same about.txt, one by its lower-cased name and one through
        // the link, so a single expected text serves them.
        EXPECT_EQ(file.text, c.status == PackFileStatus::Ready ? "About this pack" : "");
    }
    EXPECT_EQ(description("about.txt", temp / "no-such-pack").status, PackFileStatus::InvalidRoot);
    EXPECT_EQ(description("about.txt", temp / "outside.txt").status, PackFileStatus::InvalidRoot);
}

TEST_F(PackFolder, DescriptionBoundIs65536Bytes)
{
    // The bound is inclusive: 65536 bytes are read in full, and one byte more refuses the whole
    // file instead of cutting it short.
    temp.writeFile("pack/exact.txt", std::string(65536, 'x'));
    temp.writeFile("pack/over.txt", std::string(65537, 'x'));
    const PackTextFile exact = description("exact.txt");
    EXPECT_EQ(exact.status, PackFileStatus::Ready);
    EXPECT_EQ(exact.text.size(), 65536u);
    const PackTextFile over = description("over.txt");
    EXPECT_EQ(over.status, PackFileStatus::TooLarge);
    EXPECT_TRUE(over.text.empty());
}

TEST_F(PackFolder, CoverIsReadWithItsHeaderAndBound)
{
    GameProfile profile;
    // The file on disk is "cover.png", so the declared name is found only by its lower-case form.
    profile.cover = "Cover.PNG";
    const PackImageFile cover = readPackCover(temp / "pack", profile);
    EXPECT_EQ(cover.status, PackFileStatus::Ready);
    EXPECT_EQ(cover.bytes, bytesOf(pngHeader(320, 200)));
    EXPECT_EQ(cover.header.width, 320u);
    EXPECT_EQ(cover.header.height, 200u);
    EXPECT_EQ(cover.header.kind, ImageKindPng);

    // A sparse file one byte over 128 MiB is refused by its size, unread.
    const fs::path huge = temp.writeFile("pack/huge.png", pngHeader(8, 8));
    // 128 MiB is 134217728 bytes. The file still begins with a valid 8 x 8 header, so its size is
    // the only reason left to refuse it.
    fs::resize_file(huge, 134217729);
    profile.cover = "huge.png";
    EXPECT_EQ(readPackCover(temp / "pack", profile).status, PackFileStatus::TooLarge);

    // This path is sound and the file is small, so the read succeeds and the picture check is what
    // refuses it.
    profile.cover = "text/about.txt";
    EXPECT_EQ(readPackCover(temp / "pack", profile).status, PackFileStatus::InvalidImage);
    profile.cover = "";
    EXPECT_EQ(readPackCover(temp / "pack", profile).status, PackFileStatus::NotDeclared);
}

TEST(PackFileAdapter, JoinsNormalisedLowerCasePathsAndChecksTheReader)
{
    // Records each call as "path|bound", which lets one comparison check the joined path, the
    // bound and the number of calls.
    std::vector<std::string> asked;
    PackFileRead answer{PackFileStatus::Ready, bytesOf("text")};
    // Captures by reference, so assigning a new answer further down changes what the same reader
    // returns.
    const PackFileReader reader = [&](const std::string& joined, uint64_t bound) {
        asked.push_back(joined + "|" + std::to_string(bound));
        return answer;
    };

    struct Case {
        const char* root;
        const char* relative;
        PackFileStatus status;
        const char* asked;  // empty: the reader is not called
    };
    // Backslashes become slashes, letters are lowered and separators at the end of the root are
    // dropped, so the first row asks for "packs/main/text/about.txt". A root of slashes only
    // counts as empty and must not leave a leading slash, while "/abs/pack" is refused as
    // absolute. A doubled separator inside the relative path is refused, not collapsed.
    const Case cases[] = {
        {"Packs\\Main\\\\", "Text\\About.TXT", PackFileStatus::Ready, "packs/main/text/about.txt|100"},
        {"", "About.txt", PackFileStatus::Ready, "about.txt|100"},
        {"///", "about.txt", PackFileStatus::Ready, "about.txt|100"},
        {"pack", "", PackFileStatus::NotDeclared, ""},
        {"pack", "../x.txt", PackFileStatus::UnsafePath, ""},
        {"pack", "a//b.txt", PackFileStatus::UnsafePath, ""},
        {"../pack", "a.txt", PackFileStatus::InvalidRoot, ""},
        {"/abs/pack", "a.txt", PackFileStatus::InvalidRoot, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.root) + " + " + c.relative);
        // The log is shared by the rows, so a call left over from the previous row would spoil the
        // comparison.
        asked.clear();
        const PackFileRead read = readPackFileThroughAdapter(c.root, c.relative, 100, reader);
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(read.bytes, c.status == PackFileStatus::Ready ? bytesOf("text") : Bytes{});
        // For refused paths the log must be empty: the check has to come before the reader is
        // called, not after.
        EXPECT_EQ(asked, std::string(c.asked).empty() ? std::vector<std::string>{}
                                                       : std::vector<std::string>{c.asked});
    }

    answer = {PackFileStatus::NotFound, bytesOf("stray bytes")};
    PackFileRead read = readPackFileThroughAdapter("pack", "a.txt", 100, reader);
    EXPECT_EQ(read.status, PackFileStatus::NotFound);
    EXPECT_TRUE(read.bytes.empty());

    // The reader claims success with 101 bytes for a bound of 100. The adapter has to measure the
    // answer itself and may not rely on the callback to respect the bound.
    answer = {PackFileStatus::Ready, Bytes(101, 'x')};
    read = readPackFileThroughAdapter("pack", "a.txt", 100, reader);
    EXPECT_EQ(read.status, PackFileStatus::TooLarge);
    EXPECT_TRUE(read.bytes.empty());

    // A missing reader and one that throws both end as ReadFailed, so callers need to handle only
    // a status and no exception.
    EXPECT_EQ(readPackFileThroughAdapter("pack", "a.txt", 100, nullptr).status, PackFileStatus::ReadFailed);
    const PackFileReader throwing = [](const std::string&, uint64_t) -> PackFileRead {
        throw std::runtime_error("disk gone");
    };
    EXPECT_EQ(readPackFileThroughAdapter("pack", "a.txt", 100, throwing).status, PackFileStatus::ReadFailed);
}

TEST(PackFileAdapter, DescriptionAndCoverFormsUseTheirBounds)
{
    uint64_t askedBound = 0;
    // The byte-order mark shows that the adapter form also runs the text decoding: "Welcome" must
    // come back without it.
    Bytes content = bytesOf("\xEF\xBB\xBFWelcome");
    const PackFileReader reader = [&](const std::string&, uint64_t bound) {
        askedBound = bound;
        return PackFileRead{PackFileStatus::Ready, content};
    };
    GameProfile profile;
    profile.descriptionFile = "about.txt";
    profile.cover = "cover.png";

    const PackTextFile text = readPackDescriptionThroughAdapter("pack", profile, reader);
    EXPECT_EQ(text.status, PackFileStatus::Ready);
    EXPECT_EQ(text.text, "Welcome");
    EXPECT_EQ(askedBound, 65536u);

    // The content is still the welcome text, so the picture check fails, but the reader has by
    // then been asked with the cover's own bound of 128 MiB.
    EXPECT_EQ(readPackCoverThroughAdapter("pack", profile, reader).status, PackFileStatus::InvalidImage);
    EXPECT_EQ(askedBound, 134217728u);
    content = bytesOf(pngHeader(64, 32));
    const PackImageFile cover = readPackCoverThroughAdapter("pack", profile, reader);
    EXPECT_EQ(cover.status, PackFileStatus::Ready);
    EXPECT_EQ(cover.header.width, 64u);
}

}  // namespace
