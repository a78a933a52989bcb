#include "update/install/InstallCheckpoints.h"
#include "update/install/InstallRecordFile.h"
#include "update/workspace/UpdateWorkspacePaths.h"

#include "platform/files/writing/DurableSteps.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

// The record is what recovery trusts after a crash, so its write must reach
// storage in this order: the new bytes, the rename that publishes them, then
// the folder that holds the rename. A record renamed before its bytes are
// flushed can come back empty after a power cut and block every later start.

namespace OnlineUpdate {
namespace {

namespace fs = std::filesystem;

class InstallRecordDurability : public testing::Test {
protected:
    InstallRecordDurability() { fs::create_directories(stagingPath(temp.path())); }
    ~InstallRecordDurability() override
    {
        setDurableStepRecorderForTesting({});
        setInstallCheckpointHookForTesting({});
    }

    bool write(int32_t state) const
    {
        return writeInstallTransaction(temp.path(), state, "ab", {{"ab", "x", true}});
    }
    std::string recordBytes() const { return temp.readFile(".vesk-update/current/install.ini"); }

    TestSupport::TempDir temp;
};

uint64_t inodeOf(const fs::path& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? static_cast<uint64_t>(info.st_ino) : 0;
}

TEST_F(InstallRecordDurability, BytesFlushedThenRenamedThenTheFolderFlushed)
{
    ASSERT_TRUE(write(ResourceInstallState::Ready));
    std::vector<DurableStep> steps;
    setDurableStepRecorderForTesting([&steps](const DurableStep& step) { steps.push_back(step); });
    ASSERT_TRUE(write(ResourceInstallState::Switching));
    setDurableStepRecorderForTesting({});

    const uint64_t record = inodeOf(installTransactionPath(temp.path()));
    const uint64_t folder = inodeOf(stagingPath(temp.path()));
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].kind, DurableStepKind::Flush);
    EXPECT_EQ(steps[0].inode, record);  // the temporary file, which became the record
    EXPECT_FALSE(steps[0].isFolder);
    EXPECT_EQ(steps[1].kind, DurableStepKind::Rename);
    EXPECT_EQ(steps[1].newName, "install.ini");
    EXPECT_EQ(steps[1].inode, record);
    EXPECT_EQ(steps[2].kind, DurableStepKind::Flush);
    EXPECT_EQ(steps[2].inode, folder);
    EXPECT_TRUE(steps[2].isFolder);
}

TEST_F(InstallRecordDurability, AFailedRenameLeavesTheOldRecordAndNoTemporaryFile)
{
    ASSERT_TRUE(write(ResourceInstallState::Ready));
    const std::string before = recordBytes();
    setInstallCheckpointHookForTesting([](const InstallCheckpoint& checkpoint) {
        return !(checkpoint.kind == InstallStepKind::Rename && checkpoint.moment == InstallStepMoment::Before);
    });
    EXPECT_FALSE(write(ResourceInstallState::Switching));
    EXPECT_EQ(recordBytes(), before);
    EXPECT_FALSE(fs::exists(stagingPath(temp.path()) / "install.ini.tmp"));
}

TEST_F(InstallRecordDurability, APlantedTemporaryLinkFailsTheWrite)
{
    ASSERT_TRUE(write(ResourceInstallState::Ready));
    const std::string before = recordBytes();
    const fs::path victim = temp.writeFile("victim.txt", "not yours");
    fs::create_symlink(victim, stagingPath(temp.path()) / "install.ini.tmp");
    EXPECT_FALSE(write(ResourceInstallState::Switching));
    EXPECT_EQ(recordBytes(), before);
    EXPECT_EQ(temp.readFile("victim.txt"), "not yours");

    // A hard link is refused before anything is emptied.
    fs::remove(stagingPath(temp.path()) / "install.ini.tmp");
    fs::create_hard_link(victim, stagingPath(temp.path()) / "install.ini.tmp");
    EXPECT_FALSE(write(ResourceInstallState::Switching));
    EXPECT_EQ(temp.readFile("victim.txt"), "not yours");
    EXPECT_EQ(recordBytes(), before);
}

TEST_F(InstallRecordDurability, ARecordTooLargeIsNeverStarted)
{
    std::vector<ResourceInstallPackage> huge(512, ResourceInstallPackage{std::string(128, 'i'), std::string(255, 'f')});
    std::vector<DurableStep> steps;
    setDurableStepRecorderForTesting([&steps](const DurableStep& step) { steps.push_back(step); });
    // 512 packages of the longest id and folder fit well under 1 MiB.
    EXPECT_TRUE(writeInstallTransaction(temp.path(), ResourceInstallState::Ready, "ab", huge));
    steps.clear();
    huge.resize(3000, huge.front());
    EXPECT_FALSE(writeInstallTransaction(temp.path(), ResourceInstallState::Switching, "ab", huge));
    EXPECT_TRUE(steps.empty());
    EXPECT_FALSE(fs::exists(stagingPath(temp.path()) / "install.ini.tmp"));
}

}  // namespace
}  // namespace OnlineUpdate
