/*
 * Checks that a file is read only when its name stays inside the given folder, it is a regular
 * file and it is within the size limit. Each refusal has its own status and leaves the bytes
 * empty, so callers must look at the status to tell an empty file from a failed read.
 */
#include "resources/collection/FileBelowFolder.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

std::string textOf(const FileBelowFolder& read)
{
    return std::string(read.bytes.begin(), read.bytes.end());
}

TEST(FileBelowFolder, ReadsOnlyRegularFilesInsideTheFolderUnderTheCap)
{
    TestSupport::TempDir dir;
    dir.writeFile("pack/game_profile.ini", "[Game]\nId=A\n");
    dir.writeFile("pack/sub/notes.txt", "notes");
    dir.writeFile("pack/empty.txt", "");
    dir.writeFile("secret.txt", "outside");
    // One byte over the limit is refused, while the file below with exactly the limit is still
    // read in full.
    dir.writeFile("pack/huge.bin", std::string(kFileBelowFolderLimit + 1, 'x'));
    dir.writeFile("pack/limit.bin", std::string(kFileBelowFolderLimit, 'x'));
    fs::create_directories(dir / "pack/folder");
    // Opening a pipe for reading normally blocks until a writer appears. There is none here, so a
    // plain open would hang the test.
    ASSERT_EQ(::mkfifo((dir / "pack/pipe").c_str(), 0600), 0);
    const fs::path pack = dir / "pack";

    // Names are std::string so that one can hold a NUL; its length is given explicitly because a
    // plain literal would end at a.
    const struct {
        std::string name;
        FileBelowFolderStatus status;
        std::string text;
    } cases[] = {
        {"game_profile.ini", FileBelowFolderStatus::Read, "[Game]\nId=A\n"},
        {"sub\\notes.txt", FileBelowFolderStatus::Read, "notes"},
        {"empty.txt", FileBelowFolderStatus::Read, ""},
        {"missing.ini", FileBelowFolderStatus::Missing, ""},
        {"", FileBelowFolderStatus::InvalidName, ""},
        {"../secret.txt", FileBelowFolderStatus::InvalidName, ""},
        {"sub/../../secret.txt", FileBelowFolderStatus::InvalidName, ""},
        {"/etc/hostname", FileBelowFolderStatus::InvalidName, ""},
        {"C:secret.txt", FileBelowFolderStatus::InvalidName, ""},
        {std::string("a\0b", 3), FileBelowFolderStatus::InvalidName, ""},
        {"huge.bin", FileBelowFolderStatus::TooLarge, ""},
        {"folder", FileBelowFolderStatus::Unreadable, ""},
        {"pipe", FileBelowFolderStatus::Unreadable, ""},  // refused, never waited on
    };
    for (const auto& c : cases) {
        const FileBelowFolder read = readFileBelowFolder(pack, c.name);
        EXPECT_EQ(read.status, c.status) << c.name;
        EXPECT_EQ(textOf(read), c.text) << c.name;
    }
    EXPECT_EQ(readFileBelowFolder(pack, "limit.bin").bytes.size(), kFileBelowFolderLimit);
}

}  // namespace
