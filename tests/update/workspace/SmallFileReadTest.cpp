/*
 * Pins that a small read returns the whole of a regular file of 1 byte up to the limit, and gives
 * false with an empty output for other kinds, empty files and larger ones.
 */
#include "update/workspace/SmallFileRead.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

TEST(SmallFileRead, ReadsUpToTheLimitAndRefusesAnythingElseUnopened)
{
    constexpr std::uint64_t kLimit = 1048576;
    TestSupport::TempDir temp;
    const std::string whole(kLimit, 'r');
    temp.writeFile("exact", whole);
    // One byte over the limit is refused outright; the output is not a cut-off first part.
    temp.writeFile("over", whole + "x");
    temp.writeFile("empty", "");
    fs::create_symlink(temp / "exact", temp / "link");
    // Opening a pipe with no writer would wait for ever: it must be refused
    // before any open.
    ASSERT_EQ(::mkfifo((temp / "pipe").c_str(), 0600), 0);
    fs::create_directory(temp / "folder");

    std::string out = "stale";
    EXPECT_TRUE(OnlineUpdate::readSmallRegularFile(temp / "exact", kLimit, out));
    EXPECT_EQ(out, whole);
    for (const char* name : {"over", "empty", "link", "pipe", "folder", "missing"}) {
        // Refilled for each name, so each refusal must clear the output itself.
        out = "stale";
        EXPECT_FALSE(OnlineUpdate::readSmallRegularFile(temp / name, kLimit, out)) << name;
        EXPECT_TRUE(out.empty()) << name;
    }
}

}  // namespace
