#include "transactions/DirectoryTransactionFixture.h"

#include "platform/files/descriptors/AnchoredFile.h"
#include "platform/files/writing/CheckedWrite.h"
#include "platform/files/writing/DurableSteps.h"
#include "platform/files/writing/FolderFlushBatch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

// A batch that stages files holds back each write's flush and rename until
// it publishes: until then the targets keep their old bytes, then each new
// file is flushed before its rename, in the order the files were written,
// and the folders once after the renames. The end state is the one the same
// writes leave one by one.

namespace StagedFilesCases {

namespace fs = std::filesystem;

namespace {

using Identity = std::pair<uint64_t, uint64_t>;

Identity identityOf(const fs::path& path)
{
    const FileIdentity identity = queryPathStatus(path.string()).identity;
    return {identity.device, identity.inode};
}

std::string bytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

bool write(const char* path, const std::string& bytes)
{
    return File::writeFileChecked(path, bytes.data(), static_cast<int32_t>(bytes.size()));
}

const Tree kOld{{"a.ini", "old a"}, {"inner/b.ini", "old b"}};
const Tree kNew{{"a.ini", "new a"}, {"c.ini", "new c"}, {"inner/b.ini", "new b"}};

// Writes kNew's files in the order a, inner/b, c.
bool writeNewFiles()
{
    return write("save/a.ini", "new a") && write("save/inner/b.ini", "new b") && write("save/c.ini", "new c");
}

class StagedFilesTest : public DirectoryTransactionFixture {
protected:
    void SetUp() override
    {
        DirectoryTransactionFixture::SetUp();
        clearSaved();
        plantTree(saved(""), kOld);
    }
    void TearDown() override
    {
        setDurableStepRecorderForTesting({});
        DirectoryTransactionFixture::TearDown();
    }

    // The steps taken, by the names their files and folders have at the end.
    std::vector<std::string> namedSteps(const std::vector<DurableStep>& steps) const
    {
        std::map<Identity, std::string> names{{identityOf(saved("")), "parent"}};
        for (const auto& entry : fs::recursive_directory_iterator(saved("")))
            names[identityOf(entry.path())] = fs::relative(entry.path(), saved("")).generic_string();
        std::vector<std::string> named;
        for (const DurableStep& step : steps) {
            const auto found = names.find({step.device, step.inode});
            named.push_back((step.kind == DurableStepKind::Rename ? "rename " : "flush ") +
                            (found == names.end() ? std::string("unknown") : found->second));
        }
        return named;
    }
};

TEST_P(StagedFilesTest, TargetsKeepTheirOldBytesUntilTheBatchPublishesThemInOrder)
{
    std::vector<DurableStep> steps;
    setDurableStepRecorderForTesting([&steps](const DurableStep& step) { steps.push_back(step); });
    {
        FolderFlushBatch batch(FolderFlushBatch::Files::Staged);
        ASSERT_TRUE(writeNewFiles());
        EXPECT_TRUE(steps.empty());
        EXPECT_EQ(bytesOf(saved("a.ini")), "old a");
        EXPECT_FALSE(fs::exists(saved("c.ini")));
        EXPECT_EQ(leftovers().size(), 2u) << "the new files of a.ini and c.ini wait beside them";

        ASSERT_TRUE(batch.publishFiles());
        EXPECT_EQ(readTree(saved("")), kNew);
        EXPECT_TRUE(batch.flush());
    }
    setDurableStepRecorderForTesting({});
    EXPECT_EQ(namedSteps(steps),
              (std::vector<std::string>{"flush a.ini", "flush inner/b.ini", "flush c.ini", "rename a.ini",
                                        "rename inner/b.ini", "rename c.ini", "flush parent", "flush inner"}));
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

TEST_P(StagedFilesTest, StagedAndImmediateWritesLeaveTheSameFiles)
{
    {
        FolderFlushBatch batch;
        ASSERT_TRUE(writeNewFiles());
    }
    const std::optional<Tree> immediate = readTree(saved(""));
    clearSaved();
    plantTree(saved(""), kOld);
    {
        // Closing the batch publishes what it still holds.
        FolderFlushBatch batch(FolderFlushBatch::Files::Staged);
        ASSERT_TRUE(writeNewFiles());
    }
    EXPECT_EQ(readTree(saved("")), immediate);
    EXPECT_EQ(immediate, kNew);
}

TEST_P(StagedFilesTest, ATargetThatCanNoLongerBeReplacedKeepsItsOldBytes)
{
    FolderFlushBatch batch(FolderFlushBatch::Files::Staged);
    ASSERT_TRUE(writeNewFiles());
    // A second link appears at a.ini: a linked file is never replaced.
    fs::create_hard_link(saved("a.ini"), saved("linked.ini"));
    EXPECT_FALSE(batch.publishFiles());
    EXPECT_TRUE(batch.flush()) << "the failure was reported once";

    Tree expected = kNew;
    expected["a.ini"] = "old a";
    expected["linked.ini"] = "old a";
    EXPECT_EQ(readTree(saved("")), expected);
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Modes, StagedFilesTest, testing::Values(TransactionMode::Path, TransactionMode::Descriptor),
                         modeName);

}  // namespace
}  // namespace StagedFilesCases
