/*
 * Checks loading a descriptor from disk: the file is read whole and then parsed, and problems of
 * either step come back in the same result type. Files are written to a temporary folder, with
 * sizes placed exactly at and one byte over the limit.
 */
#include "DescriptorTexts.h"
#include "editorrun/Descriptor.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using EditorRun::DescriptorParseResult;
using EditorRun::DescriptorStatus;
using EditorRun::kMaxDescriptorBytes;
using EditorRun::loadDescriptorFile;

TEST(DescriptorFile, ReadsAndParsesTheFile)
{
    const TestSupport::TempDir folder;
    const DescriptorParseResult read = loadDescriptorFile(folder.writeFile("run.json", DescriptorTexts::kValid));
    ASSERT_EQ(read.status, DescriptorStatus::Ok);
    EXPECT_EQ(read.descriptor.sessionId, "session-1");

    std::string atLimit(DescriptorTexts::kValid);
    // Trailing line feeds are legal JSON whitespace, so only the size is tested. The subtraction
    // is unsigned and needs kValid to be shorter than the limit.
    atLimit.append(kMaxDescriptorBytes - atLimit.size(), '\n');
    EXPECT_EQ(loadDescriptorFile(folder.writeFile("limit.json", atLimit)).status, DescriptorStatus::Ok);

    const DescriptorParseResult refused = loadDescriptorFile(folder.writeFile("bad.json", "{} {}"));
    EXPECT_EQ(refused.status, DescriptorStatus::JsonSyntax);
    // Columns count from 1, so the second opening brace of "{} {}" is at 4.
    EXPECT_EQ(refused.column, 4U);
}

TEST(DescriptorFile, ReportsFilesItCannotTake)
{
    const TestSupport::TempDir folder;
    std::string tooLarge(DescriptorTexts::kValid);
    tooLarge.append(kMaxDescriptorBytes + 1 - tooLarge.size(), ' ');
    // A folder is expected to fail at reading, which keeps it apart from the missing file that
    // fails at opening.
    std::filesystem::create_directories(folder / "folder.json");
    const struct {
        const char* what;
        std::filesystem::path path;
        DescriptorStatus status;
        const char* message;
    } cases[] = {
        {"a missing file", folder / "missing.json", DescriptorStatus::OpenFailed, "Unable to open editor-run descriptor"},
        {"a folder", folder / "folder.json", DescriptorStatus::ReadFailed,
         "Unable to read the complete editor-run descriptor"},
        {"1,048,577 bytes", folder.writeFile("large.json", tooLarge), DescriptorStatus::TooLarge,
         "Editor-run descriptor exceeds the supported byte limit"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        const DescriptorParseResult result = loadDescriptorFile(row.path);
        EXPECT_EQ(result.status, row.status);
        EXPECT_EQ(result.message, row.message);
        EXPECT_EQ(result.fieldPath, "");
        // A refused file yields a default descriptor and no field path.
        EXPECT_EQ(result.descriptor, EditorRun::Descriptor{});
    }
}

}  // namespace
