/*
 * Runs INI documents through real files in a temporary folder: resources are planted under P and
 * read back, and saves land under U. Setup names both roots and the save namespace before each
 * test, since the paths that reading and saving resolve depend on that state. The save test builds
 * on itself, each step starting from the file the last one left.
 */
#include "UserDataRootFixture.h"

#include "platform/ini/INIReader.h"
#include "platform/routing/UserDataRoot.h"

#include <string>

namespace {

// An active pack P with a user-data root U, in the temporary folder.
class INIReaderFileTest : public UserDataRootFixture {
public:
    void SetUp() override
    {
        UserDataRootFixture::SetUp();
        // A fatal failure here makes GoogleTest skip the test body.
        ASSERT_TRUE(File::initUserDataRoot(at("U"), ""));
        File::setActivePackRoot(at("P"));
        File::setSaveNamespace("slot");
    }
};

TEST_F(INIReaderFileTest, ReadsResourcesWithBackslashPaths)
{
    dir.writeFile("P/ini/x.ini", "[Init]\nName=Hero\n");
    for (const char* path : {"\\ini\\x.ini", "ini\\X.INI", "Ini/x.ini"}) {
        const INIReader document = INIReader::fromResource(path);
        EXPECT_EQ(document.parseError(), 0) << path;
        EXPECT_EQ(document.getString("init", "name", ""), "Hero") << path;
        // The path is kept as the caller spelled it, though all three spellings reach one file.
        EXPECT_EQ(document.getPath(), path);
    }
}

TEST_F(INIReaderFileTest, MissingEmptyAndBinaryFiles)
{
    dir.writeFile("P/ini/empty.ini", "");
    // The explicit length, 8 bytes, the null and 4 more, keeps "y=2" in the file; a bare literal
    // would end at the null.
    dir.writeFile("P/ini/binary.ini", std::string("[a]\nx=1\n\0y=2\n", 13));
    std::string log = capturedLog([] { EXPECT_EQ(INIReader::fromResource("ini\\missing.ini").parseError(), -1); });
    EXPECT_NE(log.find("Can not open file(rb) "), std::string::npos);
    // An empty file reports the same -1 as a missing one.
    EXPECT_EQ(INIReader::fromResource("ini/empty.ini").parseError(), -1);
    EXPECT_EQ(INIReader::fromResource("\\").parseError(), -1);
    const INIReader cut = INIReader::fromResource("ini/binary.ini");
    EXPECT_EQ(cut.parseError(), 0);
    EXPECT_TRUE(cut.hasValue("a", "x"));
    // Parsing stops at the null without an error, so x is there and y is not.
    EXPECT_FALSE(cut.hasValue("a", "y"));
}

TEST_F(INIReaderFileTest, SavesTheTextWhole)
{
    INIReader document = INIReader::fromText("[B]\nx=1\n[a]\nY=2\n");
    ASSERT_TRUE(document.saveToFile("save\\Game.ini"));
    // The namespace becomes a folder under save, the file name is lowered, and sections come out
    // sorted with CRLF line ends.
    EXPECT_EQ(dir.readFile("U/save/slot/game.ini"), "[a]\r\ny=2\r\n\r\n[b]\r\nx=1\r\n\r\n");
    EXPECT_FALSE(document.saveToFile("save/../x.ini"));
    EXPECT_FALSE(document.saveToFile("save/rpg0/game.ini"));

    const INIReader reread = INIReader::fromResource("save/game.ini");
    EXPECT_EQ(reread.toText(), document.toText());

    // A cap the text passes refuses the write and leaves the file as it was;
    // a cap it reaches does not.
    const std::string before = document.toText();
    // Makes the new text differ from what is on disk, so a refused write that touched the file
    // would show.
    document.setString("b", "long", std::string(300, 'v'));
    EXPECT_FALSE(document.saveToFile("save\\Game.ini", document.toText().size() - 1));
    EXPECT_EQ(dir.readFile("U/save/slot/game.ini"), before);
    ASSERT_TRUE(document.saveToFile("save\\Game.ini", document.toText().size()));
    EXPECT_EQ(dir.readFile("U/save/slot/game.ini"), document.toText());

    // A shorter text after a longer one is written whole and alone.
    const INIReader shorter = INIReader::fromText("[c]\nz=3\n");
    ASSERT_TRUE(shorter.saveToFile("save\\Game.ini"));
    EXPECT_EQ(dir.readFile("U/save/slot/game.ini"), "[c]\r\nz=3\r\n\r\n");
}

}  // namespace
