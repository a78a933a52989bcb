/*
 * Pins how INI text is edited, from single lines up to the file on disk. A table drives the set
 * and remove edits on plain strings and compares whole outputs, so a byte changed outside the
 * key's lines fails its case. The two line parsers are then checked on their own, and last the
 * file writers, which take the current text and a size limit from the caller. Those last steps
 * share one file, so their order matters: each starts from what the step before left.
 */
#include "update/records/IniRecordEdit.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// The value is not part of a case, because the set edits all write "v"; output is the whole
// expected text, not just the changed line.
struct IniEditCase {
    const char* label;
    std::string input;
    bool set;  // setIniValue, else removeIniKey
    std::string section;
    std::string key;
    std::string output;
};

// Ahead of a section header these bytes are skipped. On a key line they are not: the marked k=1
// line is left alone and a new k=v is added below it.
const std::string kBom = "\xEF\xBB\xBF";

TEST(IniRecordEdit, EditsOnlyTheKeysLinesAndKeepsEveryOtherByte)
{
    // A replaced line keeps its own line end, or its lack of one. An added line takes CR LF if the
    // text holds one anywhere, else LF. In the text "\r" there is no CR LF, so one LF ends the
    // open line, a second makes the blank line, and [s] and k=v follow.
    const IniEditCase cases[] = {
        {"other letter case", "[Release]\r\nINSTALLEDARTIFACTCRC32 = old\r\n", true, "release",
         "InstalledArtifactCrc32", "[Release]\r\nInstalledArtifactCrc32=v\r\n"},
        {"a colon with blanks", "[s]\n key : value \r\nz=1\n", true, "s", "key", "[s]\nkey=v\r\nz=1\n"},
        {"CR LF anywhere", "[a]\nx=1\r\n[s]\n", true, "s", "k", "[a]\nx=1\r\n[s]\nk=v\r\n"},
        {"LF only", "[s]\nx=1\n", true, "s", "k", "[s]\nx=1\nk=v\n"},
        {"a 1-byte text", "\r", true, "s", "k", "\r\n\n[s]\nk=v\n"},
        {"before the next header, after blanks and comments", "[s]\na=1\n\n; c\n[t]\nb=2\n", true, "s", "k",
         "[s]\na=1\n\n; c\nk=v\n[t]\nb=2\n"},
        {"a new section after a text without LF", "[a]\nx=1", true, "s", "k", "[a]\nx=1\n\n[s]\nk=v\n"},
        {"a new section in CR LF text", "[a]\r\nx=1\r\n", true, "s", "k", "[a]\r\nx=1\r\n\r\n[s]\r\nk=v\r\n"},
        {"empty input", "", true, "s", "k", "[s]\nk=v\n"},
        {"a header with a comment", "[s] ; c\nk=1\n", true, "s", "k", "[s] ; c\nk=v\n"},
        {"a header with a hash comment", "[s]\t# c\nk=1\n", true, "s", "k", "[s]\t# c\nk=v\n"},
        {"a header followed by text", "[s] x\nk=1\n", true, "s", "k", "[s] x\nk=1\n\n[s]\nk=v\n"},
        {"a header with other text ends no section", "[s]\n[t] x\nk=1\n", true, "s", "k", "[s]\n[t] x\nk=v\n"},
        {"empty brackets", "[s]\n[]\nk=1\n", true, "s", "k", "[s]\n[]\nk=v\n"},
        {"blank brackets", "[s]\n[ ]\nk=1\n", true, "s", "k", "[s]\n[ ]\nk=v\n"},
        {"a byte order mark before a header", kBom + "[s]\nk=1\n", true, "s", "k", kBom + "[s]\nk=v\n"},
        {"a key line with a byte order mark", "[s]\n" + kBom + "k=1\n", true, "s", "k",
         "[s]\n" + kBom + "k=1\nk=v\n"},
        {"a key twice", "[s]\nk=1\nx=2\nk=3\n", true, "s", "k", "[s]\nk=v\nx=2\nk=v\n"},
        {"a key in two occurrences of the section", "[s]\nk=1\n[t]\nk=2\n[S]\nk=3", true, "s", "k",
         "[s]\nk=v\n[t]\nk=2\n[S]\nk=v"},
        {"keys before the first header", "k=1\n[s]\n", true, "s", "k", "k=1\n[s]\nk=v\n"},
        {"a last line without LF", "[s]\nk=1", true, "s", "k", "[s]\nk=v"},
        {"a last line ending in CR", "[s]\nk=1\r", true, "s", "k", "[s]\nk=v\r"},
        {"the last section without the key and without LF", "[s]\nx=1", true, "s", "k", "[s]\nx=1\nk=v\n"},
        {"a key in another section only", "[t]\nk=1\n", true, "s", "k", "[t]\nk=1\n\n[s]\nk=v\n"},
        {"remove twice", "[s]\nk=1\nx=2\nK : 3\n", false, "s", "k", "[s]\nx=2\n"},
        {"remove in every occurrence", "[s]\nk=1\n[t]\nk=2\n[S]\nk=3\n", false, "s", "k", "[s]\n[t]\nk=2\n[S]\n"},
        {"remove keeps keys before the first header", "k=1\n[s]\nk=2\n", false, "s", "k", "k=1\n[s]\n"},
        {"remove of nothing", "[s]\r\nx=1", false, "s", "k", "[s]\r\nx=1"},
    };
    for (const IniEditCase& c : cases) {
        const std::string output = c.set ? OnlineUpdate::setIniValueText(c.input, c.section, c.key, "v")
                                         : OnlineUpdate::removeIniKeyText(c.input, c.section, c.key);
        EXPECT_EQ(output, c.output) << c.label;
        if (c.set) {
            // The second edit must find the line the first one wrote. An insertion that landed
            // outside the section, as the parser sees it, would show up here as a second k=v.
            EXPECT_EQ(OnlineUpdate::setIniValueText(output, c.section, c.key, "v"), output)
                << c.label << ": a second edit changes nothing";
        }
    }
}

TEST(IniRecordEdit, TheLineParsersReturnViewsIntoTheLine)
{
    std::string_view name;
    // The header needs a named string: name is a view into it, and a temporary would be gone
    // before the next line compares the view.
    const std::string header = kBom + " [ Release ] ;x";
    EXPECT_TRUE(OnlineUpdate::parseIniSectionHeader(header, name));
    EXPECT_EQ(name, "Release");
    // On the first refusal name still holds "Release", so the empty check shows that a failed
    // parse clears the view.
    for (const char* line : {"[]", "[ ]", "[a", "[a] b", "a]", "[\t]", ""}) {
        EXPECT_FALSE(OnlineUpdate::parseIniSectionHeader(line, name)) << line;
        EXPECT_TRUE(name.empty());
    }
    std::string_view key;
    // The first separator ends the key. Here that is the colon, so the "=" belongs to the value,
    // and trimming leaves "a b" with its inner blank.
    EXPECT_TRUE(OnlineUpdate::parseIniKeyLine("\t a b :=c", key));
    EXPECT_EQ(key, "a b");
    for (const char* line : {"; a=1", "# a=1", "[a]=1", " =1", "novalue", ""})
        EXPECT_FALSE(OnlineUpdate::parseIniKeyLine(line, key)) << line;
}

TEST(IniRecordEdit, WritesTheFileInOneStepAndNeverAboveTheLimit)
{
    TestSupport::TempDir temp;
    const fs::path file = temp.writeFile("game_profile.ini", "[Game]\nId=a\n");
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    // Nothing to remove is still a write: the caller reads the file again.
    EXPECT_TRUE(OnlineUpdate::removeIniKey(file, "[Game]\nId=a\n", 64, "Release", "x"));
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    // Old and new file exist side by side until the swap, so they cannot share an inode number; an
    // equal number would mean the file was rewritten in place.
    EXPECT_NE(after.st_ino, before.st_ino) << "a new file replaced the old one";
    EXPECT_EQ(temp.readFile("game_profile.ini"), "[Game]\nId=a\n");

    EXPECT_TRUE(OnlineUpdate::setIniValue(file, "[Game]\nId=a\n", 64, "Release", "K", "1"));
    EXPECT_EQ(temp.readFile("game_profile.ini"), "[Game]\nId=a\n\n[Release]\nK=1\n");
    const std::string current = temp.readFile("game_profile.ini");
    // The limit is the current size, 27 bytes. Turning K=1 into K=22 needs 28, one too many.
    EXPECT_FALSE(OnlineUpdate::setIniValue(file, current, current.size(), "Release", "K", "22"));
    EXPECT_EQ(temp.readFile("game_profile.ini"), current) << "an edit over the limit leaves the file";
    // The edit works on the text passed in, not on the file: K is in the file, but the text given
    // is empty and so is the result.
    EXPECT_FALSE(OnlineUpdate::removeIniKey(file, "", 64, "Release", "K")) << "an empty result is not written";
    EXPECT_EQ(temp.readFile("game_profile.ini"), current);
}

}  // namespace
