/*
 * Gives each test a fresh folder, an open descriptor on it and short helpers that take names
 * relative to it. SetUp opens the anchor, and TearDown closes it after the test body has run.
 * Tests act on the code through the anchor, then check the outcome by path with exists(), modeOf()
 * and content().
 */
#pragma once

#include "TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// A temporary folder held open by descriptor, as the anchored file
// primitives expect, with helpers that plant the obstacles they must refuse.
class AnchorFixture : public ::testing::Test {
public:
    void SetUp() override
    {
        anchor = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // A fatal failure here makes the framework skip the test body, so tests can rely on a
        // valid anchor.
        ASSERT_GE(anchor, 0);
    }
    void TearDown() override
    {
        if (anchor >= 0)
            ::close(anchor);
    }

    std::string at(const std::string& relative) const { return (dir / relative).string(); }
    void makeFile(const std::string& relative, const std::string& bytes = "x") { dir.writeFile(relative, bytes); }
    void makeFolder(const std::string& relative) { std::filesystem::create_directories(dir / relative); }
    void makeLink(const std::string& target, const std::string& relative)
    {
        // The target is stored as written, so a relative one resolves from the link's own folder.
        std::filesystem::create_symlink(target, dir / relative);
    }
    void makeHardLink(const std::string& existing, const std::string& relative)
    {
        std::filesystem::create_hard_link(dir / existing, dir / relative);
    }
    void makeFifo(const std::string& relative) { ASSERT_EQ(::mkfifo(at(relative).c_str(), 0600), 0); }
    bool exists(const std::string& relative) const
    {
        struct stat info {};
        // lstat looks at the link itself, so a dangling link counts as existing.
        return ::lstat(at(relative).c_str(), &info) == 0;
    }
    unsigned modeOf(const std::string& relative) const
    {
        struct stat info {};
        // Yields 0 when the entry can't be examined.
        return ::lstat(at(relative).c_str(), &info) == 0 ? (info.st_mode & 07777u) : 0u;
    }
    std::string content(const std::string& relative) const { return dir.readFile(relative); }

    TestSupport::TempDir dir;
    int anchor = -1;
};

// Closes a descriptor slot filled by the code under test.
inline void closeSlot(int& slot)
{
    if (slot >= 0)
        ::close(slot);
    // Resetting the slot makes a second call harmless.
    slot = -1;
}
