/*
 * Tests the descriptor-relative primitives that query, identify, open, read and write entries
 * below an open folder. The tests plant files, links, hard links and pipes, call a primitive with
 * the anchor and a leaf name, then compare both its outputs and the state on disk. Outputs often
 * start with a wrong value, so that a call which forgets to set them is noticed. CountingCheck
 * supplies the callback of the checked writer and can make it fail at a chosen call.
 */
#include "files/AnchorFixture.h"

#include "platform/files/descriptors/AnchoredFile.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <future>
#include <sys/resource.h>

namespace {

using namespace std::string_literals;
using AnchoredFileTest = AnchorFixture;

TEST_F(AnchoredFileTest, StatusQueriesDoNotFollowLinks)
{
    makeFolder("d");
    makeFile("f");
    makeLink("d", "toDir");
    makeLink("f", "toFile");
    makeLink("nowhere", "dangling");
    makeFifo("pipe");
    struct Case {
        std::string leaf;
        PathKind kind;
    };
    // A link is Other whatever it points to, and so are a pipe, an empty leaf and a leaf with a
    // slash. Missing is kept for a proper name that has no entry.
    const Case cases[] = {
        {"d", PathKind::Directory},   {"f", PathKind::RegularFile}, {"toDir", PathKind::Other},
        {"toFile", PathKind::Other},  {"dangling", PathKind::Other}, {"pipe", PathKind::Other},
        {"missing", PathKind::Missing}, {"", PathKind::Other},      {"d/f", PathKind::Other},
    };
    for (const Case& c : cases) {
        // Starts at 7 so that the expected 0 can only come from the call; a missing entry also has
        // to report 0.
        int32_t statusWord = 7;
        const PathStatus atAnchor = queryStatusAt(anchor, c.leaf, &statusWord);
        EXPECT_EQ(atAnchor.kind, c.kind) << c.leaf;
        EXPECT_EQ(statusWord, 0);
        const bool hasIdentity = c.kind == PathKind::Directory || c.kind == PathKind::RegularFile;
        EXPECT_EQ(atAnchor.identity.valid, hasIdentity) << c.leaf;
        // These two leaves are refused as names, but joined to the folder they become ordinary
        // paths: "" names the folder itself and "d/f" a missing file. The query by path would
        // therefore answer differently.
        if (!c.leaf.empty() && c.leaf != "d/f") {
            EXPECT_EQ(queryPathStatus(at(c.leaf)).kind, c.kind) << c.leaf;
        }
    }
    EXPECT_EQ(queryStatusAt(-1, "f").kind, PathKind::Other);
    EXPECT_EQ(queryPathStatus(at("f/below")).kind, PathKind::Missing);  // a file in the middle

    makeHardLink("f", "f2");
    const PathStatus linked = queryStatusAt(anchor, "f");
    EXPECT_EQ(linked.linkCount, 2u);
    // Both names lead to the same inode, so the identities agree whichever name and whichever
    // query is used.
    EXPECT_TRUE(identitiesMatch(linked.identity, queryPathStatus(at("f2")).identity));
}

TEST_F(AnchoredFileTest, IdentitiesOfPathsAndDescriptorsAgree)
{
    makeFolder("d");
    makeLink("d", "toDir");
    FileIdentity byPath;
    ASSERT_TRUE(directoryIdentityOfPath(at("d"), byPath));
    EXPECT_FALSE(directoryIdentityOfPath(at("toDir"), byPath));
    // The refused link also clears the identity left by the successful call before it, which is
    // why "d" is looked up again for the comparison below.
    EXPECT_FALSE(byPath.valid);
    ASSERT_TRUE(directoryIdentityOfPath(at("d"), byPath));

    int slot = -1;
    ASSERT_TRUE(openChildDirectory(anchor, "d", false, slot));
    FileIdentity byDescriptor;
    // 99 must be replaced by the real count.
    uint64_t links = 99;
    EXPECT_TRUE(identityOfDescriptor(slot, true, byDescriptor, &links));
    EXPECT_TRUE(identitiesMatch(byPath, byDescriptor));
    // Compared with the identity's own count and not with a fixed number, because the link count
    // of a directory differs between file systems.
    EXPECT_EQ(links, byDescriptor.linkCount);
    // The second argument says whether a directory is expected. A mismatch resets both the
    // identity and the link count, although the descriptor itself is valid.
    EXPECT_FALSE(identityOfDescriptor(slot, false, byDescriptor, &links));  // not a regular file
    EXPECT_FALSE(byDescriptor.valid);
    EXPECT_EQ(links, 0u);
    EXPECT_FALSE(identityOfDescriptor(-1, true, byDescriptor));
    closeSlot(slot);
}

TEST_F(AnchoredFileTest, OpenDirectoryMatchingChecksTheIdentity)
{
    makeFolder("d");
    makeFolder("e");
    makeLink("d", "toDir");
    FileIdentity expected;
    ASSERT_TRUE(directoryIdentityOfPath(at("d"), expected));

    int slot = -1;
    EXPECT_TRUE(openDirectoryMatching(at("d"), expected, slot));
    EXPECT_GE(slot, 0);
    // The slot still holds the descriptor of "d" here; the failed call has to leave -1 in it and
    // not the earlier value.
    EXPECT_FALSE(openDirectoryMatching(at("e"), expected, slot));
    EXPECT_EQ(slot, -1);
    EXPECT_FALSE(openDirectoryMatching(at("toDir"), expected, slot));
    // An identity that was never filled matches nothing; it does not mean that any directory will
    // do.
    EXPECT_FALSE(openDirectoryMatching(at("d"), FileIdentity{}, slot));

    // Replaced by another directory under the same name.
    std::filesystem::rename(at("d"), at("old"));
    // The first directory still exists as "old", so its inode number can't be given to the new
    // one. That makes the two identities differ for certain.
    makeFolder("d");
    EXPECT_FALSE(openDirectoryMatching(at("d"), expected, slot));

    EXPECT_TRUE(duplicateDirectoryDescriptor(anchor, slot));
    // The copy has a number of its own, so closing it leaves the anchor open for the calls below.
    EXPECT_NE(slot, anchor);
    closeSlot(slot);
    makeFile("f");
    int file = -1;
    ASSERT_TRUE(openChildFile(anchor, "f", FileAccess::ReadOnly, false, false, file));
    EXPECT_FALSE(duplicateDirectoryDescriptor(file, slot));
    EXPECT_EQ(slot, -1);
    closeSlot(file);
}

TEST_F(AnchoredFileTest, ChildDirectoriesRefuseLinksAndSpecialNames)
{
    makeFolder("d");
    makeFile("f");
    makeLink("d", "toDir");
    makeLink(dir.path().parent_path().string(), "outside");
    // The s suffix keeps the embedded null: the last name has three characters, but cut at the
    // null it would read as the existing folder "d" and open.
    for (const std::string& leaf : {"f"s, "toDir"s, "outside"s, "."s, ".."s, ""s, "d/.."s, "missing"s, "d\0x"s}) {
        int slot = -1;
        // Starts true so that a refusal is seen to reset it.
        bool created = true;
        EXPECT_FALSE(openChildDirectory(anchor, leaf, false, slot, &created)) << leaf;
        EXPECT_EQ(slot, -1);
        EXPECT_FALSE(created);
    }
    // Even with create set, a link or a file in the way is not replaced.
    int slot = -1;
    EXPECT_FALSE(openChildDirectory(anchor, "toDir", true, slot));
    EXPECT_FALSE(openChildDirectory(anchor, "f", true, slot));
    EXPECT_EQ(content("f"), "x");
    EXPECT_FALSE(openChildDirectory(-1, "d", true, slot));
}

TEST_F(AnchoredFileTest, ChildDirectoryCreationUsesPrivateMode)
{
    makeFolder("d");
    int slot = ::dup(anchor);  // a filled slot is emptied first
    bool created = true;
    // Asking for creation is no error when the folder exists; only the created flag tells the two
    // outcomes apart.
    ASSERT_TRUE(openChildDirectory(anchor, "d", true, slot, &created));
    EXPECT_FALSE(created);
    ASSERT_TRUE(openChildDirectory(anchor, "new", true, slot, &created));
    EXPECT_TRUE(created);
    EXPECT_EQ(modeOf("new"), 0700u);
    // A status query accepts "..", while opening it as a child is refused. The answer also shows
    // that the slot holds a usable directory descriptor.
    EXPECT_EQ(queryStatusAt(slot, "..").kind, PathKind::Directory);
    closeSlot(slot);
}

TEST_F(AnchoredFileTest, ChildFilesMustBeSingleLinkRegularFiles)
{
    makeFolder("d");
    makeFile("f", "secret");
    makeFile("linked");
    makeHardLink("linked", "linked2");
    makeLink("f", "toFile");
    makeLink("elsewhere", "dangling");
    makeFifo("pipe");
    // "linked" is a plain regular file and is refused only for its second name, since a write
    // through it would also change "linked2".
    for (const std::string leaf : {"d", "linked", "toFile", "dangling", "pipe", ".", "..", "", "d/../f"}) {
        // Both directions matter for the pipe: a blocking open for reading waits for a writer, and
        // one for writing waits for a reader.
        for (const FileAccess access : {FileAccess::ReadOnly, FileAccess::WriteOnly}) {
            int slot = -1;
            bool created = true;
            FileIdentity identity;
            // Set by hand so that the refusal is seen to clear it.
            identity.valid = true;
            // Opening a pipe would wait for a writer; it must be refused at once.
            auto attempt = std::async(std::launch::async, [&] {
                return openChildFile(anchor, leaf, access, false, true, slot, &created, &identity);
            });
            // The open runs in its own thread, so a blocked call becomes a test failure after five
            // seconds and does not hang the whole run.
            if (attempt.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
                // Holding both ends of the pipe lets the stuck open return. Without it wait()
                // would never finish, and neither would the future's destructor.
                const int release = ::open(at("pipe").c_str(), O_RDWR | O_NONBLOCK);
                attempt.wait();
                ::close(release);
                closeSlot(slot);
                FAIL() << "opening " << leaf << " blocked";
            }
            EXPECT_FALSE(attempt.get()) << leaf;
            EXPECT_EQ(slot, -1);
            EXPECT_FALSE(created);
            EXPECT_FALSE(identity.valid);
        }
    }
    EXPECT_FALSE(exists("elsewhere"));  // a dangling link never creates its target
    // Neither the link nor "d/../f" led to a change of the file they resolve to.
    EXPECT_EQ(content("f"), "secret");
}

TEST_F(AnchoredFileTest, ChildFileCreationAndReuse)
{
    makeFile("shared", "keep");
    ::chmod(at("shared").c_str(), 0644);
    int slot = -1;
    bool created = true;
    FileIdentity identity;
    ASSERT_TRUE(openChildFile(anchor, "shared", FileAccess::WriteOnly, false, true, slot, &created, &identity));
    EXPECT_FALSE(created);
    EXPECT_TRUE(identity.valid);
    EXPECT_EQ(identity.linkCount, 1u);
    // 0644 differs from the 0600 given to new files, so this shows that reuse leaves the mode of
    // an existing file alone.
    EXPECT_EQ(modeOf("shared"), 0644u);
    EXPECT_EQ(content("shared"), "keep");  // opening does not truncate

    // The slot still holds "shared" and is filled anew by this call, as with directories.
    ASSERT_TRUE(openChildFile(anchor, "fresh", FileAccess::WriteOnly, true, true, slot, &created));
    EXPECT_TRUE(created);
    EXPECT_EQ(modeOf("fresh"), 0600u);
    // The open must not wait on a pipe, yet the descriptor handed out has to be a blocking one. It
    // must also be closed on exec, so that child programs don't inherit it.
    EXPECT_EQ(::fcntl(slot, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(::fcntl(slot, F_GETFD) & FD_CLOEXEC, 0);
    closeSlot(slot);

    EXPECT_FALSE(openChildFile(anchor, "absent", FileAccess::ReadOnly, false, false, slot, &created));
    // Without the create flag a missing file stays missing.
    EXPECT_FALSE(exists("absent"));
}

TEST_F(AnchoredFileTest, ReadAllHonoursTheLimit)
{
    makeFile("eleven", "hello world");
    makeFile("ten", "0123456789");
    makeFile("empty", "");
    struct Case {
        std::string leaf;
        uint64_t limit;
        bool ok;
    };
    // The limit is inclusive: ten bytes pass at 10 and fail at 9. Zero is a real limit that only
    // an empty file meets. The largest value must work too, where adding one to the limit would
    // wrap to 0.
    const Case cases[] = {{"eleven", 10, false}, {"ten", 10, true}, {"ten", 9, false},
                          {"empty", 0, true},     {"ten", 0, false}, {"ten", ~uint64_t{0}, true}};
    for (const Case& c : cases) {
        int slot = -1;
        ASSERT_TRUE(openChildFile(anchor, c.leaf, FileAccess::ReadOnly, false, false, slot));
        ::lseek(slot, 3, SEEK_SET);  // reading starts from the beginning anyway
        // Starts filled, so the failing cases show that an old buffer is released and not left
        // behind.
        FileBuffer buffer = makeFileBuffer(1);
        int32_t size = -1;
        EXPECT_EQ(readAllFromDescriptor(slot, buffer, size, c.limit), c.ok) << c.leaf << ' ' << c.limit;
        if (c.ok) {
            const std::string expected = content(c.leaf);
            ASSERT_EQ(size, static_cast<int32_t>(expected.size()));
            EXPECT_EQ(std::string(buffer.get(), static_cast<size_t>(size)), expected);
            // The terminator lies just past the reported size, so the buffer must have room for
            // size + 1 bytes.
            EXPECT_EQ(buffer[static_cast<size_t>(size)], '\0');
        } else {
            EXPECT_FALSE(buffer);
            EXPECT_EQ(size, 0);
        }
        closeSlot(slot);
    }
    FileBuffer buffer;
    int32_t size = 0;
    EXPECT_FALSE(readAllFromDescriptor(-1, buffer, size, 100));
}

// A check that answers true for its first `passes` calls, then false.
struct CountingCheck {
    int passes;
    int calls = 0;
    AnchorCheck function()
    {
        // The callback points back to this object, which must outlive it; callbacks taken from the
        // same object share one counter. With passes = 2 the first two calls answer true and the
        // third false.
        return [this] { return ++calls <= passes; };
    }
};

TEST_F(AnchoredFileTest, CheckedWriteReplacesAndAppends)
{
    // 1000 is far more than the writes here use up, so this check does not fail.
    CountingCheck always{1000};
    FileIdentity identity;
    ASSERT_TRUE(writeChildFileChecked(anchor, "a.txt", always.function(), "long content", 12, false, &identity));
    // The counter runs on over later writes, so the exact number can only be checked after the
    // first one.
    EXPECT_EQ(always.calls, 3);  // before the open, after it, after the last byte
    EXPECT_TRUE(identity.valid);
    EXPECT_TRUE(identitiesMatch(identity, queryStatusAt(anchor, "a.txt").identity));
    EXPECT_EQ(modeOf("a.txt"), 0600u);

    ASSERT_TRUE(writeChildFileChecked(anchor, "a.txt", always.function(), "short", 5, false));
    // The old text is longer on purpose: without truncation the result would be "shortcontent".
    EXPECT_EQ(content("a.txt"), "short");
    ASSERT_TRUE(writeChildFileChecked(anchor, "a.txt", always.function(), "+more", 5, true));
    EXPECT_EQ(content("a.txt"), "short+more");
    // A null pointer is accepted when the length is 0; with length 1 it is refused, as the next
    // test shows.
    ASSERT_TRUE(writeChildFileChecked(anchor, "empty.txt", always.function(), nullptr, 0, false));
    EXPECT_EQ(content("empty.txt"), "");
}

TEST_F(AnchoredFileTest, CheckedWriteRefusesBadArgumentsAndObstacles)
{
    makeFile("target", "original");
    makeLink("target", "link");
    makeFile("multi", "original");
    makeHardLink("multi", "multi2");
    makeFolder("folder");
    CountingCheck always{1000};
    EXPECT_FALSE(writeChildFileChecked(anchor, "new", always.function(), "x", -1, false));
    EXPECT_FALSE(writeChildFileChecked(anchor, "new", always.function(), nullptr, 1, false));
    // An empty callback is refused and not taken as "no check needed".
    EXPECT_FALSE(writeChildFileChecked(anchor, "new", AnchorCheck{}, "x", 1, false));
    EXPECT_FALSE(writeChildFileChecked(-1, "new", always.function(), "x", 1, false));
    EXPECT_FALSE(writeChildFileChecked(anchor, "", always.function(), "x", 1, false));
    // Covers all the refusals above at once: none of them may leave even an empty file.
    EXPECT_FALSE(exists("new"));
    EXPECT_FALSE(writeChildFileChecked(anchor, "link", always.function(), "x", 1, false));
    // Refused for its second name, as when opening a child file.
    EXPECT_FALSE(writeChildFileChecked(anchor, "multi", always.function(), "x", 1, false));
    EXPECT_FALSE(writeChildFileChecked(anchor, "folder", always.function(), "x", 1, false));
    EXPECT_EQ(content("target"), "original");
    EXPECT_EQ(content("multi"), "original");
}

TEST_F(AnchoredFileTest, FailedCheckRemovesOnlyWhatTheWriteCreated)
{
    makeFile("existing", "original");
    struct Case {
        int passes;  // checks that pass before one fails
        std::string leaf;
        std::string contentAfter;  // "" = the file must not exist
    };
    // Three checks run per write, so passes = 0, 1 and 2 each fail a different one. With 2 on
    // "existing", the checks before and after the open pass, the file is truncated and "data" is
    // written, and then the last check fails. The file was there before the call, so it stays,
    // with its new content.
    const Case cases[] = {
        {0, "new", ""},
        {1, "new", ""},                 // fails after the open: the new file goes again
        {2, "new", ""},                 // fails after the last byte: likewise
        {0, "existing", "original"},
        {1, "existing", "original"},    // truncation comes after this check
        {2, "existing", "data"},        // already written: the old content is gone
    };
    for (const Case& c : cases) {
        // A new counter for each case, as the calls must be counted from zero.
        CountingCheck check{c.passes};
        FileIdentity identity;
        EXPECT_FALSE(writeChildFileChecked(anchor, c.leaf, check.function(), "data", 4, false, &identity))
            << c.passes << ' ' << c.leaf;
        // The identity is reported for a completed write only, even when the file is still there.
        EXPECT_FALSE(identity.valid);
        if (c.contentAfter.empty()) {
            EXPECT_FALSE(exists(c.leaf)) << c.passes;
        } else {
            EXPECT_EQ(content(c.leaf), c.contentAfter) << c.passes;
        }
    }
}

TEST_F(AnchoredFileTest, FailedWriteRemovesTheCreatedFile)
{
    // A file size limit makes write() fail part way, a real obstacle that
    // works for root as well.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the size limit raises SIGXFSZ, which by default ends the process. When it is
    // ignored, write() returns an error that the code can handle.
    auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // With 4 bytes allowed, the ten-byte write can't complete while the three-byte one fits. Only
    // the soft limit is lowered, so it can be raised again without privileges.
    small.rlim_cur = 4;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    CountingCheck always{1000};
    // The results are kept and checked after the limit is restored, because the framework's own
    // output to a file could run into the limit as well.
    const bool written = writeChildFileChecked(anchor, "big", always.function(), "0123456789", 10, false);
    const bool shortWritten = writeChildFileChecked(anchor, "small", always.function(), "012", 3, false);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_FALSE(exists("big"));
    EXPECT_TRUE(shortWritten);
    // The short write shows that the limit was what stopped the long one, not the setup.
    EXPECT_EQ(content("small"), "012");
}

}  // namespace
