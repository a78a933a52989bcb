/*
 * Builds a one-entry archive in memory, finds its central directory and reads the entry name back
 * through a callback. nameOf puts the same flags into the archive and into the read call, so a row
 * differs from the others only in its flags and extra bytes. A row passes when the success result
 * matches and, for a readable row, the name does too.
 */
#include "platform/zip/ZipEntryName.h"

#include "ZipWriter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The name of the only entry of an archive whose central record carries
// `extra` and `flags`; false when it cannot be read.
bool nameOf(const std::string& raw, uint16_t flags, const std::string& extra, std::string& name)
{
    TestSupport::ZipEntrySpec entry{raw, "x", 0, flags};
    entry.centralExtra = extra;
    const std::string archive = TestSupport::buildZip({entry});
    const Zip::ZipReadAt read = [&archive](uint64_t offset, void* out, size_t size) {
        // Testing the offset first keeps the subtraction from wrapping: with 100 bytes and offset
        // 90, a size of 10 passes and 11 fails.
        if (offset > archive.size() || archive.size() - offset < size)
            return false;
        std::memcpy(out, archive.data() + offset, size);
        return true;
    };
    Zip::ZipDirectoryLocation location;
    EXPECT_TRUE(Zip::findZipCentralDirectory(read, archive.size(), location));
    return Zip::readZipEntryName(read, location, 0, flags, name);
}

TEST(ZipEntryName, TakesTheUnicodePathFieldOnlyByItsRules)
{
    const std::string raw = "rpg1/raw.ini";
    const std::string good = TestSupport::unicodePathField(raw, "rpg1/名.ini");
    std::string versionTwo = good;
    // Byte 4 follows the two-byte id and the two-byte length, so it holds the version.
    versionTwo[4] = 2;
    // The explicit length keeps the zero bytes, which would otherwise end the string early.
    const std::string other = std::string("\x01\x00\x00\x00", 4);  // an empty field of another id first
    const struct {
        const char* label;
        uint16_t flags;
        std::string extra;
        const char* name;  // null: unreadable
    } cases[] = {
        {"no extra field", 0, "", "rpg1/raw.ini"},
        {"a matching field", 0, good, "rpg1/名.ini"},
        {"after another field", 0, other + good, "rpg1/名.ini"},
        {"a wrong CRC", 0, TestSupport::unicodePathField(raw, "rpg1/名.ini", 99), "rpg1/raw.ini"},
        {"version 2", 0, versionTwo, "rpg1/raw.ini"},
        {"the UTF-8 flag set", 0x0800, good, "rpg1/raw.ini"},
        {"the first matching field wins", 0, good + TestSupport::unicodePathField(raw, "rpg1/b.ini"),
         "rpg1/名.ini"},
        {"a field running past the end", 0, std::string("\x75\x70\x09\x00\x01", 5), nullptr},
        {"a header cut short", 0, std::string("\x75\x70\x00", 3), nullptr},
    };
    for (const auto& c : cases) {
        // A read that succeeds without writing the name leaves this value and fails the
        // comparison.
        std::string name = "stale";
        const bool read = nameOf(raw, c.flags, c.extra, name);
        EXPECT_EQ(read, c.name != nullptr) << c.label;
        if (c.name) {
            EXPECT_EQ(name, c.name) << c.label;
        }
    }
    std::string name;
    EXPECT_FALSE(nameOf("", 0, "", name)) << "an empty name";
}

}  // namespace
