/*
 * Checks the text form of the install record: what the writer puts into install.ini, what the
 * reader takes back from it, and which texts the reader refuses. Write tests call
 * writeInstallTransaction and compare the bytes or read them back with readInstallTransaction.
 * Refusal tests go round the writer: recordWith and packageSection build a text, plantRecord puts
 * it where the record belongs, and the report's status, gameId, packages and path are checked. The
 * hex coding that carries ids and folder names is tested alone at the end.
 */
#include "update/install/InstallRecordFile.h"
#include "update/install/InstallRecordHex.h"
#include "update/install/InstallRecordText.h"
#include "update/workspace/UpdateWorkspacePaths.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace OnlineUpdate {
namespace {

namespace fs = std::filesystem;
using Packages = std::vector<ResourceInstallPackage>;

class InstallRecordTest : public testing::Test {
protected:
    // The staging folder must exist before a test puts a record or a link in it.
    InstallRecordTest() { fs::create_directories(stagingPath(root())); }

    const fs::path& root() const { return temp.path(); }
    // The path is spelled out here, so planted records are found only while installTransactionPath
    // leads to the same file.
    void plantRecord(const std::string& text) const { temp.writeFile(".vesk-update/current/install.ini", text); }
    std::string recordBytes() const { return temp.readFile(".vesk-update/current/install.ini"); }

    TestSupport::TempDir temp;
};

void expectSamePackages(const Packages& read, const Packages& written, const std::string& label)
{
    // The size check comes first because the loop indexes both lists. ASSERT leaves only this
    // helper, not the calling test.
    ASSERT_EQ(read.size(), written.size()) << label;
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].gameId, written[i].gameId) << label << " package " << i;
        EXPECT_EQ(read[i].targetDirectory, written[i].targetDirectory) << label << " package " << i;
        EXPECT_EQ(read[i].hadExisting, written[i].hadExisting) << label << " package " << i;
    }
}

TEST_F(InstallRecordTest, TheTenLineRecordByteForByte)
{
    // Ids and folders are stored as two hex digits a byte: "ab" is 61 62 and "x" is 78. A blank
    // line parts the header from the package, and none follows the last line.
    const std::string expected =
        "[Transaction]\n"
        "SchemaVersion=1\n"
        "State=Ready\n"
        "RequestedGameIdHex=6162\n"
        "PackageCount=1\n"
        "\n"
        "[Package.0]\n"
        "GameIdHex=6162\n"
        "TargetDirectoryHex=78\n"
        "HadExisting=1\n";
    ASSERT_TRUE(writeInstallTransaction(root(), ResourceInstallState::Ready, "ab", {{"ab", "x", true}}));
    EXPECT_EQ(recordBytes(), expected);
    EXPECT_FALSE(fs::exists(stagingPath(root()) / "install.ini.tmp"));
}

TEST_F(InstallRecordTest, EveryStateAndSizeReadsBackAsWritten)
{
    // Spaces and three-byte UTF-8 characters must survive the round trip; as hex they reach the
    // file as plain ASCII.
    const std::string blankAndUtf8 = "\xE5\x89\x91 \xE4\xBE\xA0 pack";
    Packages many;
    // 512 is the largest count the reader takes, since 513 is refused below. The number in each
    // name keeps ids and folders distinct, as duplicates are refused.
    for (int i = 0; i < 512; ++i)
        many.push_back({blankAndUtf8 + " " + std::to_string(i), "folder \xE5\x89\x91 " + std::to_string(i), i % 3 == 0});
    const Packages one{{blankAndUtf8, "my \xE4\xBE\xA0 folder", false}};
    const Packages* const sizes[] = {&one, &many};
    // Stepping with ++ relies on the states being consecutive numbers from Ready to Committed.
    for (int32_t state = ResourceInstallState::Ready; state <= ResourceInstallState::Committed; ++state) {
        for (const Packages* packages : sizes) {
            const std::string label = std::string(installStateName(state)) + " x" + std::to_string(packages->size());
            ASSERT_TRUE(writeInstallTransaction(root(), state, blankAndUtf8, *packages)) << label;
            const ResourceInstallReport read = readInstallTransaction(root());
            EXPECT_EQ(read.status, ResourceInstallStatus::Success) << label;
            EXPECT_EQ(read.state, state) << label;
            EXPECT_EQ(read.requestedGameId, blankAndUtf8) << label;
            EXPECT_EQ(read.path, installTransactionPath(root())) << label;
            expectSamePackages(read.packages, *packages, label);
        }
    }
    // State 0 has no name and is never written.
    EXPECT_FALSE(writeInstallTransaction(root(), ResourceInstallState::None, "ab", one));
}

// A record in the written layout with one line changed.
std::string recordWith(const std::string& state, const std::string& count, const std::string& packages)
{
    // Values go in unchecked, so a case can pass a bad state or count. The requested id is always
    // "ab", and the blank line of the written layout is left out, which the reader accepts.
    return "[Transaction]\nSchemaVersion=1\nState=" + state + "\nRequestedGameIdHex=6162\nPackageCount=" + count +
           "\n" + packages;
}

std::string packageSection(int index, const std::string& idHex, const std::string& folderHex,
                           const std::string& hadExisting = "1")
{
    return "[Package." + std::to_string(index) + "]\nGameIdHex=" + idHex + "\nTargetDirectoryHex=" + folderHex +
           "\nHadExisting=" + hadExisting + "\n";
}

// Section and key names match in any case, but the state's value must match exactly. A package
// section beyond the count is ignored, while a missing one refuses the record.
TEST_F(InstallRecordTest, ReadingRefusesWhatTheFormatRefuses)
{
    const std::string ab = packageSection(0, "6162", "78");
    const struct {
        const char* label;
        std::string text;
        // 0 where the record is accepted, 4 where it is refused.
        int32_t status;
        // The decoded id of the package whose id or folder broke a rule, otherwise empty. With ids
        // 6162 and 4142, "ab" is read first and "AB" then clashes with it, so "AB" is reported.
        const char* gameId;
        // Packages read before the refusal stay in the report: 1 when the second is at fault. A
        // NUL byte or a bad line gives 0 even though a good package precedes it.
        std::size_t packages;
    } cases[] = {
        {"as written", recordWith("Ready", "1", ab), 0, "", 1},
        {"state in lower case", recordWith("ready", "1", ab), 4, "", 0},
        {"unknown state", recordWith("Done", "1", ab), 4, "", 0},
        {"names in any case",
         "[TRANSACTION]\nschemaversion=1\nstate=Switching\nREQUESTEDGAMEIDHEX=6162\npackagecount=1\n[package.0]\n"
         "gameidhex=6162\ntargetdirectoryhex=78\n",
         0, "", 1},
        {"schema 2", "[Transaction]\nSchemaVersion=2\nState=Ready\nRequestedGameIdHex=6162\nPackageCount=1\n" + ab, 4,
         "", 0},
        {"count 0", recordWith("Ready", "0", ab), 4, "", 0},
        {"count 513", recordWith("Ready", "513", ab), 4, "", 0},
        {"count abc", recordWith("Ready", "abc", ab), 4, "", 0},
        {"odd-length hex", recordWith("Ready", "1", packageSection(0, "616", "78")), 4, "", 0},
        {"a g in hex", recordWith("Ready", "1", packageSection(0, "6g62", "78")), 4, "", 0},
        {"upper-case hex", recordWith("Ready", "1", packageSection(0, "4A4B", "7A")), 0, "", 1},
        {"empty hex", recordWith("Ready", "1", packageSection(0, "", "78")), 4, "", 0},
        {"ids differing in case",
         recordWith("Ready", "2", ab + packageSection(1, "4142", "79")), 4, "AB", 1},
        {"folders differing in case",
         recordWith("Ready", "2", packageSection(0, "61", "6162") + packageSection(1, "62", "4142")), 4, "b", 1},
        // "Common" with "common" is the common resources; "common" with "Common" is a reserved name.
        {"Common in common", recordWith("Ready", "1", packageSection(0, "436f6d6d6f6e", "636f6d6d6f6e")), 0, "", 1},
        {"common in Common", recordWith("Ready", "1", packageSection(0, "636f6d6d6f6e", "436f6d6d6f6e")), 4,
         "common", 0},
        {"a reserved folder", recordWith("Ready", "1", packageSection(0, "6162", "73617665")), 4, "ab", 0},
        {"an invalid package id", recordWith("Ready", "1", packageSection(0, "5b5d", "78")), 4, "[]", 0},
        {"count 1, two sections", recordWith("Ready", "1", ab + packageSection(1, "6364", "79")), 0, "", 1},
        {"count 2, one section", recordWith("Ready", "2", ab), 4, "", 1},
        {"a NUL byte", recordWith("Ready", "1", ab) + std::string(1, '\0'), 4, "", 0},
        {"a bad line", recordWith("Ready", "1", ab) + "[unclosed\n", 4, "", 0},
    };
    for (const auto& c : cases) {
        plantRecord(c.text);
        const ResourceInstallReport read = readInstallTransaction(root());
        EXPECT_EQ(read.status, c.status) << c.label;
        EXPECT_EQ(read.gameId, c.gameId) << c.label;
        EXPECT_EQ(read.packages.size(), c.packages) << c.label;
        EXPECT_EQ(read.path, installTransactionPath(root())) << c.label;
    }
}

// An unknown or empty value reads as false and does not make the record invalid.
TEST_F(InstallRecordTest, HadExistingIsTrueOnlyForTheTrueWords)
{
    for (const auto& [value, expected] : std::vector<std::pair<std::string, bool>>{
             {"1", true}, {"ON", true}, {"Yes", true}, {"true", true}, {"0", false}, {"maybe", false}, {"", false}}) {
        plantRecord(recordWith("Ready", "1", packageSection(0, "6162", "78", value)));
        const ResourceInstallReport read = readInstallTransaction(root());
        ASSERT_EQ(read.status, ResourceInstallStatus::Success) << value;
        EXPECT_EQ(read.packages.at(0).hadExisting, expected) << value;
    }
}

TEST_F(InstallRecordTest, ARecordThatCannotBeReadIsUnavailable)
{
    // The link's target holds a valid record, so the refusal below can only come from the link
    // itself.
    temp.writeFile("elsewhere.ini", recordWith("Ready", "1", packageSection(0, "6162", "78")));
    fs::create_symlink(temp / "elsewhere.ini", installTransactionPath(root()));
    EXPECT_EQ(readInstallTransaction(root()).status, ResourceInstallStatus::RecordUnavailable);

    fs::remove(installTransactionPath(root()));
    // An empty file counts as unavailable, unlike a missing one, which means there is no
    // transaction.
    plantRecord("");
    EXPECT_EQ(readInstallTransaction(root()).status, ResourceInstallStatus::RecordUnavailable);

    fs::remove(installTransactionPath(root()));
    EXPECT_EQ(readInstallTransaction(root()).status, ResourceInstallStatus::NoTransaction);
    fs::remove_all(updateWorkspacePath(root()));
    const ResourceInstallReport none = readInstallTransaction(root());
    EXPECT_EQ(none.status, ResourceInstallStatus::NoTransaction);
    // The path is filled in even when the whole workspace is gone.
    EXPECT_EQ(none.path, installTransactionPath(root()));
}

TEST(InstallRecordHex, LowerCaseOutAnyCaseIn)
{
    EXPECT_EQ(hexEncode(""), "");
    // The length is given because the first byte is NUL, and the literal is split so that "a" is
    // not taken as part of the \xff escape. The byte ff also shows that a negative char still
    // gives just two digits.
    EXPECT_EQ(hexEncode(std::string("\x00\x7f\xff" "a", 4)), "007fff61");
    std::string out = "stale";
    EXPECT_TRUE(hexDecode("007FfF61", out));
    EXPECT_EQ(out, std::string("\x00\x7f\xff" "a", 4));
    // Nothing at all, an odd length, a letter past f and a space. Empty text encodes to empty but
    // does not decode, so an empty id in a record is refused.
    for (const char* bad : {"", "0", "0g", "61 62"}) {
        out = "stale";
        EXPECT_FALSE(hexDecode(bad, out)) << bad;
        // A failed decode clears the output, so no earlier value can pass for a result.
        EXPECT_TRUE(out.empty()) << bad;
    }
}

}  // namespace
}  // namespace OnlineUpdate
