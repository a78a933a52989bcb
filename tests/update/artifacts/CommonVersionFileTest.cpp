/*
 * Checks the parser of the installed common version file against a table of texts. Each row gives
 * the expected verdict and outputs, and the reader that returns just the version must agree with
 * the full parser.
 */
#include "update/artifacts/CommonVersionFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct VersionFileCase {
    const char* name;
    std::string text;
    bool accepted;
    std::string version;
    std::string crc32;
};

// The fixed start is 24 bytes long and ends in a semicolon, so the padding falls into a comment
// line and only the length differs between the 4096 and 4097 byte rows. A length below 24 would
// cut the start.
std::string versionFilePaddedTo(std::size_t length)
{
    std::string text = "[Common]\nVersion=1.0.0\n;";
    text.resize(length, 'x');
    return text;
}

TEST(CommonVersionFileTest, ReadsTheInstalledCommonVersion)
{
    // A malformed checksum is dropped without rejecting the file, while a bad version rejects it
    // and empties the checksum too. The NUL row passes its length, 23 characters plus the NUL,
    // because a plain literal would end before it.
    const VersionFileCase cases[] = {
        {"without a CRC-32", "[Common]\nVersion=1.0.0\n", true, "1.0.0", ""},
        {"with a CRC-32", "[common]\nversion= 2024 b \nInstalledArtifactCrc32=0123ABCD\n", true, "2024 b", "0123abcd"},
        {"a malformed CRC-32", "[Common]\nVersion=1.0.0\nInstalledArtifactCrc32=0x123456\n", true, "1.0.0", ""},
        {"an empty version", "[Common]\nVersion=\nInstalledArtifactCrc32=0123abcd\n", false, "", ""},
        {"a 128-byte version", "[Common]\nVersion=" + std::string(128, 'v') + "\n", true, std::string(128, 'v'), ""},
        {"a 129-byte version", "[Common]\nVersion=" + std::string(129, 'v') + "\n", false, "", ""},
        {"a control byte", "[Common]\nVersion=1\x7F\n", false, "", ""},
        {"a NUL", std::string("[Common]\nVersion=1.0.0\n\0", 24), false, "", ""},
        {"bad UTF-8", "[Common]\nVersion=1.0.0\xC0\n", false, "", ""},
        {"a bad line", "[Common]\nVersion=1.0.0\ngarbage\n", false, "", ""},
        {"4096 bytes", versionFilePaddedTo(4096), true, "1.0.0", ""},
        {"4097 bytes", versionFilePaddedTo(4097), false, "", ""},
        {"a [Version] section", "[Version]\nVersion=1.0.0\nInstalledArtifactCrc32=0123abcd\n", false, "", ""},
        {"an empty text", "", false, "", ""},
    };
    for (const VersionFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The stale values show that a rejected text clears the outputs instead of leaving them as
        // they were.
        OnlineUpdate::CommonVersionFile file{"stale", "stale"};
        EXPECT_EQ(OnlineUpdate::parseCommonVersionFile(c.text, file), c.accepted);
        EXPECT_EQ(file.version, c.version);
        EXPECT_EQ(file.installedArtifactCrc32, c.crc32);
        std::string version = "stale";
        EXPECT_EQ(OnlineUpdate::readCommonVersion(c.text, version), c.accepted);
        EXPECT_EQ(version, c.version);
    }
}

}  // namespace
