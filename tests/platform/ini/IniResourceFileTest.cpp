/*
 * Checks how a virtual path is resolved to an INI file and what status its loading reports. The
 * fixture sets up a pack root, a user-data root and a save namespace, and each case reads one file
 * into a document that already has content. That content may be replaced only when the status is
 * Loaded.
 */
#include "UserDataRootFixture.h"

#include "platform/ini/INIReader.h"
#include "platform/ini/IniResourceFile.h"
#include "platform/routing/UserDataRoot.h"

#include <string>

namespace {

// An active pack P with a user-data root U, in the temporary folder.
class IniResourceFileTest : public UserDataRootFixture {
public:
    void SetUp() override
    {
        UserDataRootFixture::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no case is tried without a
        // root.
        ASSERT_TRUE(File::initUserDataRoot(at("U"), ""));
        File::setActivePackRoot(at("P"));
        // Save paths gain this folder: save\game\X.ini is found as U/save/slot/game/x.ini.
        File::setSaveNamespace("slot");
    }
};

TEST_F(IniResourceFileTest, StatusTellsMissingFromBroken)
{
    dir.writeFile("P/ini/empty.ini", "");
    // The length of 13 is needed, since a string built from the literal alone would end at the
    // NUL.
    dir.writeFile("P/ini/zero.ini", std::string("[a]\nx=1\n\0y=2\n", 13));
    dir.writeFile("P/ini/bad.ini", "[a]\nx=1\nnot a pair\n");
    // The file has 8 + 100 = 108 bytes, so a limit of 107 refuses it and 108 still loads it. The
    // semicolons form a comment line.
    dir.writeFile("P/ini/big.ini", "[a]\nx=1\n" + std::string(100, ';'));
    // Creates a folder named folder.ini, which exists but cannot be read as a file.
    dir.writeFile("P/ini/folder.ini/inside", "");
    dir.writeFile("U/save/slot/game/x.ini", "[Init]\nName=Scout\n");
    struct Case {
        const char* path;
        std::int32_t limit;
        std::int32_t status;
    };
    const Case cases[] = {
        {"ini\\missing.ini", 1000, IniResourceStatus::Missing},
        {"ini\\empty.ini", 1000, IniResourceStatus::Empty},
        {"ini\\zero.ini", 1000, IniResourceStatus::Invalid},
        {"ini\\bad.ini", 1000, IniResourceStatus::Invalid},
        {"ini\\big.ini", 107, IniResourceStatus::Unreadable},
        {"ini\\big.ini", 108, IniResourceStatus::Loaded},
        {"ini\\folder.ini", 1000, IniResourceStatus::Unreadable},
        {"save\\game\\X.ini", 1000, IniResourceStatus::Loaded},
    };
    for (const Case& c : cases) {
        // Filled anew for each case, so a leftover section proves that a failed read did not touch
        // the document.
        INIReader document = INIReader::fromText("[kept]\nk=1\n");
        std::int32_t status = -1;
        const std::string log =
            capturedLog([&] { status = readIniResourceFile(c.path, document, c.limit, INIReader::lowerCaseKeys); });
        EXPECT_EQ(status, c.status) << c.path << " " << c.limit;
        EXPECT_EQ(document.hasSection("kept"), status != IniResourceStatus::Loaded) << c.path;
        if (status == IniResourceStatus::Missing) {
            EXPECT_EQ(log, "") << "a plain absence is not logged";
        }
    }
    INIReader document;
    // Forward slashes must work like the backslashes in the table.
    ASSERT_EQ(readIniResourceFile("save/game/x.ini", document, 1000, INIReader::keepKeyCase),
              IniResourceStatus::Loaded);
    EXPECT_EQ(document.getString("Init", "Name", ""), "Scout");
    EXPECT_FALSE(document.hasValue("Init", "name"));
}

}  // namespace
