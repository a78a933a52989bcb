/*
 * Tests removal that examines an entry, asks a callback and only then deletes, for single files
 * and for whole trees. The callback made by check() can fail from a given call on, or change the
 * folder at a given call as another process would. Tests then compare the result, the text on
 * stderr and what is left on disk.
 */
#include "files/AnchorFixture.h"

#include "platform/files/directories/DeleteVerification.h"

#include <functional>

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

class DeleteVerificationTest : public AnchorFixture {
protected:
    // A check that passes and counts its calls; `onCall` runs at the given call.
    AnchorCheck check(int failFrom = 1000, int onCallNumber = 0, std::function<void()> onCall = {})
    {
        // The counter belongs to the fixture, so call numbers count from its last reset and not
        // from the creation of the callback.
        return [this, failFrom, onCallNumber, onCall] {
            ++checks;
            // The action runs before the answer is given, so the folder has already changed when
            // the code goes on.
            if (checks == onCallNumber && onCall)
                onCall();
            return checks < failFrom;
        };
    }
    int checks = 0;
};

TEST_F(DeleteVerificationTest, RemovesOneFileQuietly)
{
    makeFile("f");
    CaptureStderr();
    EXPECT_TRUE(removeChildFileVerified(anchor, "f", check()));
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_FALSE(exists("f"));
}

TEST_F(DeleteVerificationTest, RefusesWhatIsNotASingleFile)
{
    makeFolder("d");
    makeFile("target", "keep");
    makeLink("target", "link");
    makeFile("multi");
    makeHardLink("multi", "multi2");
    makeFifo("pipe");
    for (const char* leaf : {"d", "link", "multi", "pipe", ".", ".."}) {
        CaptureStderr();
        EXPECT_FALSE(removeChildFileVerified(anchor, leaf, check())) << leaf;
        EXPECT_EQ(GetCapturedStderr(), "") << leaf;
    }
    // Both names of the hard-linked file must survive, not only the one passed in.
    for (const char* leaf : {"d", "target", "link", "multi", "multi2", "pipe"})
        EXPECT_TRUE(exists(leaf)) << leaf;
    EXPECT_EQ(content("target"), "keep");
}

TEST_F(DeleteVerificationTest, MissingFileCountsAsRemovedWhenTheCheckHolds)
{
    CaptureStderr();
    EXPECT_TRUE(removeChildFileVerified(anchor, "missing", check()));
    EXPECT_FALSE(removeChildFileVerified(anchor, "missing", check(2)));  // second call of the check fails
    EXPECT_EQ(GetCapturedStderr(), "");
}

TEST_F(DeleteVerificationTest, FailedCheckRemovesNothing)
{
    makeFile("f");
    // 1 fails the first call and 2 the second, after one has passed; the reset below makes these
    // numbers hold.
    for (const int failFrom : {1, 2}) {
        checks = 0;
        CaptureStderr();
        EXPECT_FALSE(removeChildFileVerified(anchor, "f", check(failFrom)));
        EXPECT_EQ(GetCapturedStderr(), "");
        EXPECT_TRUE(exists("f"));
    }
    EXPECT_FALSE(removeChildFileVerified(anchor, "f", AnchorCheck{}));
    EXPECT_FALSE(removeChildFileVerified(-1, "f", check()));
    EXPECT_TRUE(exists("f"));
}

TEST_F(DeleteVerificationTest, ReplacedFileSurvivesAndIsReported)
{
    // Another process swaps the file between its examination and the unlink:
    // the newcomer is a different inode and must not be deleted.
    makeFile("f", "old");
    makeFile("other", "new");
    CaptureStderr();
    EXPECT_FALSE(removeChildFileVerified(anchor, "f", check(1000, 2, [this] {
        std::filesystem::rename(dir / "other", dir / "f");
    })));
    const std::string log = GetCapturedStderr();
    // The reported kind describes what stands at the name now: 2 here for a regular file, 1 below
    // for a directory.
    EXPECT_NE(log.find("Delete verification failed at f removed=0 kind=2 status=0x00000000\n"), std::string::npos)
        << log;
    EXPECT_EQ(content("f"), "new");

    checks = 0;
    makeFolder("swap");
    CaptureStderr();
    EXPECT_FALSE(removeChildFileVerified(anchor, "f", check(1000, 2, [this] {
        // The file has to move away first, since a directory can't be renamed over a file.
        std::filesystem::rename(dir / "f", dir / "kept");
        std::filesystem::rename(dir / "swap", dir / "f");
    })));
    EXPECT_NE(GetCapturedStderr().find("at f removed=0 kind=1 "), std::string::npos);
    EXPECT_EQ(content("kept"), "new");
}

TEST_F(DeleteVerificationTest, FileVanishingMeanwhileIsNotARemoval)
{
    makeFile("f");
    CaptureStderr();
    // A file missing from the start counts as removed, but one that disappears after its
    // examination does not, because this call did not delete it. Nothing is logged, as no newcomer
    // stands in its place.
    EXPECT_FALSE(removeChildFileVerified(anchor, "f", check(1000, 2, [this] { std::filesystem::remove(dir / "f"); })));
    EXPECT_EQ(GetCapturedStderr(), "");
}

TEST_F(DeleteVerificationTest, RemovesWholeTrees)
{
    makeFile("tree/a");
    makeFile("tree/sub/b");
    makeFolder("tree/sub/empty");
    makeFile("single");
    EXPECT_TRUE(removeTreeAt(anchor, "tree", check()));
    // A single file is accepted as a tree of one entry.
    EXPECT_TRUE(removeTreeAt(anchor, "single", check()));
    EXPECT_FALSE(exists("tree"));
    EXPECT_FALSE(exists("single"));

    EXPECT_TRUE(removeTreeAt(anchor, "missing", check()));
    checks = 0;
    EXPECT_FALSE(removeTreeAt(anchor, "missing", check(2)));
}

TEST_F(DeleteVerificationTest, TreeRemovalStopsAtALinkWithoutTouchingItsTarget)
{
    makeFile("outside/precious", "keep");
    makeFile("tree/a");
    makeFile("tree/c");
    makeFile("tree/m/x");
    makeLink("../outside", "tree/l");  // sorts between "c" and "m"
    makeLink("outside", "treelink");

    // Entries go in sorted order: "a" and "c" are deleted, "l" is refused, and "m" is never
    // reached. A failure therefore leaves the tree partly removed.
    EXPECT_FALSE(removeTreeAt(anchor, "tree", check()));
    EXPECT_FALSE(exists("tree/a"));
    EXPECT_FALSE(exists("tree/c"));
    EXPECT_TRUE(exists("tree/l"));
    EXPECT_TRUE(exists("tree/m/x"));
    // The link rule holds for the root of the tree as well as for entries inside it.
    EXPECT_FALSE(removeTreeAt(anchor, "treelink", check()));
    EXPECT_TRUE(exists("treelink"));
    EXPECT_EQ(content("outside/precious"), "keep");
}

TEST_F(DeleteVerificationTest, TreeRemovalKeepsHardLinksPipesAndCheckedEntries)
{
    makeFile("keep");
    makeFile("tree/a");
    makeHardLink("keep", "tree/b");
    makeFifo("tree2");
    EXPECT_FALSE(removeTreeAt(anchor, "tree", check()));
    EXPECT_FALSE(exists("tree/a"));
    // "b" shares its inode with "keep", so its link count is 2 and it is refused after "a" has
    // gone.
    EXPECT_TRUE(exists("tree/b"));
    EXPECT_FALSE(removeTreeAt(anchor, "tree2", check()));
    EXPECT_TRUE(exists("tree2"));

    makeFile("tree3/a");
    checks = 0;
    // Fails on the very first call, before anything is deleted.
    EXPECT_FALSE(removeTreeAt(anchor, "tree3", check(1)));
    EXPECT_FALSE(removeTreeAt(anchor, "tree3", AnchorCheck{}));
    EXPECT_TRUE(exists("tree3/a"));
}

}  // namespace
