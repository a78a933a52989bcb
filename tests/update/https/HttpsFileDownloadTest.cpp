/*
 * Runs downloads to a file against a loopback HTTPS server and checks both the returned result and
 * what is left on disk. The usual path is to give the server a route, call fetch, which turns the
 * path into a URL and passes it to downloadHttpsToNewFile, and then compare status, detail code,
 * byte count and the content of the temporary folder. An empty request log after a refusal shows
 * that it came before any request was sent. The full-device test goes its own way: it downloads in
 * a forked child, whose exit code carries the verdict back.
 */
#include "LoopbackHttpsTest.h"
#include "TempDir.h"

#include "update/https/HttpsDownload.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using OnlineUpdate::HttpsDownloadStatus;

// 16777216 bytes, more than any body served here, so the cap matters only where a test passes its
// own.
constexpr std::uint64_t kFileCap = 1 << 24;

// GoogleTest builds a new fixture object for each test, so files left by one test do not meet the
// next. Checks that the whole folder is empty rely on that.
class HttpsFileDownloadTest : public LoopbackHttpsTest {
protected:
    // Takes the expected size before the cap, while downloadHttpsToNewFile takes the cap first.
    // Both are 64-bit integers, so a swap would compile without a word. An expected size of 0
    // means that none is known: a 13-byte body still ends in Ok.
    OnlineUpdate::HttpsDownloadResult fetch(const std::string& path, const fs::path& target,
                                            std::uint64_t expected = 0, std::uint64_t cap = kFileCap,
                                            const OnlineUpdate::HttpsProgressFunction& progress = {})
    {
        return OnlineUpdate::downloadHttpsToNewFile(server().url(path), target, cap, expected, progress);
    }

    TestSupport::TempDir dir;
};

TEST_F(HttpsFileDownloadTest, WritesANewPrivateFile)
{
    server().serveBytes("/pack.zip", "archive bytes");
    const fs::path target = dir / "pack.zip";
    // "archive bytes" is 13 bytes long, so the expected size matches exactly.
    const auto result = fetch("/pack.zip", target, 13);
    ASSERT_EQ(result.status, HttpsDownloadStatus::Ok);
    EXPECT_EQ(result.receivedBytes, 13u);
    EXPECT_EQ(result.httpStatus, 200u);
    EXPECT_EQ(dir.readFile("pack.zip"), "archive bytes");
    struct stat info {};
    // lstat examines the entry itself and would not look through a link. The mask 07777 keeps the
    // set-id and sticky bits in the comparison, so the mode must be exactly 0600.
    ASSERT_EQ(::lstat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(HttpsFileDownloadTest, NeverReplacesOrFollowsWhatIsThere)
{
    server().serveBytes("/pack.zip", "archive bytes");
    const fs::path existing = dir.writeFile("existing.zip", "old");
    const fs::path link = dir / "link.zip";
    fs::create_symlink(existing, link);
    // The dangling link is the hard case: an existence check that follows links finds nothing
    // there, and a plain create would then write nowhere.zip through the link.
    const fs::path dangling = dir / "dangling.zip";
    fs::create_symlink(dir / "nowhere.zip", dangling);
    for (const fs::path& target : {existing, link, dangling}) {
        SCOPED_TRACE(target.filename().string());
        const auto result = fetch("/pack.zip", target);
        EXPECT_EQ(result.status, HttpsDownloadStatus::TargetExists);
        EXPECT_EQ(result.detailCode, static_cast<std::uint64_t>(EEXIST));
    }
    EXPECT_EQ(dir.readFile("existing.zip"), "old");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_FALSE(fs::exists(dir / "nowhere.zip"));
    // The existing target is noticed before the server is contacted, so no body is fetched in
    // vain.
    EXPECT_TRUE(server().requests().empty());
}

TEST_F(HttpsFileDownloadTest, TheParentMustBeAFolder)
{
    server().serveBytes("/pack.zip", "archive bytes");
    dir.writeFile("plain", "a file");
    fs::create_directory(dir / "folder");
    // A link to a folder is accepted as the parent, although a link in the target's own place is
    // refused.
    fs::create_directory_symlink(dir / "folder", dir / "folder-link");
    EXPECT_EQ(fetch("/pack.zip", dir / "missing/pack.zip").status, HttpsDownloadStatus::TargetUnavailable);
    EXPECT_EQ(fetch("/pack.zip", dir / "plain/pack.zip").status, HttpsDownloadStatus::TargetUnavailable);
    // A bare file name has no parent folder in its path and is refused, not resolved against the
    // working directory.
    EXPECT_EQ(fetch("/pack.zip", "pack.zip").status, HttpsDownloadStatus::TargetUnavailable);
    // This check has to stand before the last fetch, which succeeds and so does reach the server.
    EXPECT_TRUE(server().requests().empty());
    EXPECT_EQ(fetch("/pack.zip", dir / "folder-link/pack.zip").status, HttpsDownloadStatus::Ok);
}

TEST_F(HttpsFileDownloadTest, RefusesArgumentsBeforeAnyRequest)
{
    server().serveBytes("/pack.zip", "archive bytes");
    EXPECT_EQ(fetch("/pack.zip", dir / "a.zip", 0, 0).status, HttpsDownloadStatus::InvalidArguments);
    EXPECT_EQ(fetch("/pack.zip", "", 0).status, HttpsDownloadStatus::InvalidArguments);
    // An expected size of 101 can never fit a cap of 100, so the answer is TooLarge without asking
    // the server.
    EXPECT_EQ(fetch("/pack.zip", dir / "b.zip", 101, 100).status, HttpsDownloadStatus::TooLarge);
    // Called directly because fetch can only build URLs of the loopback server. The query part
    // makes this URL invalid.
    EXPECT_EQ(OnlineUpdate::downloadHttpsToNewFile("https://h/a?b", dir / "c.zip", 10, 0, {}).status,
              HttpsDownloadStatus::InvalidUrl);
    EXPECT_TRUE(server().requests().empty());
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_F(HttpsFileDownloadTest, FailedBodiesLeaveNoFile)
{
    const std::string body(3000, 'b');
    server().serveBytes("/pack.zip", body);
    struct FailureCase {
        const char* name;
        std::uint64_t expected;
        std::uint64_t cap;
        HttpsDownloadStatus status;
    };
    // With a 3000-byte body the rows use a cap of 2999, an expected size of 3001 and an expected
    // size of 2999. The last two keep the large cap, so only the size comparison can fail them.
    const FailureCase cases[] = {
        {"a body one byte past the cap", 0, body.size() - 1, HttpsDownloadStatus::TooLarge},
        {"a body shorter than expected", body.size() + 1, kFileCap, HttpsDownloadStatus::SizeMismatch},
        {"a body longer than expected", body.size() - 1, kFileCap, HttpsDownloadStatus::SizeMismatch},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path target = dir / "pack.zip";
        EXPECT_EQ(fetch("/pack.zip", target, c.expected, c.cap).status, c.status);
        // symlink_status does not follow links, so a leftover of any kind is seen. The rows share
        // one target name, and a leftover would also turn the next row into TargetExists.
        EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
    }
    EXPECT_EQ(fetch("/missing.zip", dir / "pack.zip").status, HttpsDownloadStatus::HttpError);
    EXPECT_TRUE(fs::is_empty(dir.path()));
    // The same name works after all the failures, and a body exactly as long as both the cap and
    // the expected size passes.
    EXPECT_EQ(fetch("/pack.zip", dir / "pack.zip", body.size(), body.size()).status, HttpsDownloadStatus::Ok);
}

TEST_F(HttpsFileDownloadTest, ProgressHearsEveryChunkAndCanCancel)
{
    serveSlowly("/slow.zip", 4000);
    ProgressCalls calls;
    const auto complete = fetch("/slow.zip", dir / "complete.zip", 4000, kFileCap, recordInto(calls));
    ASSERT_EQ(complete.status, HttpsDownloadStatus::Ok);
    expectSteadyProgress(calls, 4000, 4000);

    // Returning true lets the transfer go on. The callback turns false once any byte has been
    // counted, and the slow body leaves the rest unsent at that point, so the count ends between 0
    // and 4000.
    const auto cancelled = fetch("/slow.zip", dir / "cancelled.zip", 4000, kFileCap,
                                 [](std::uint64_t received, std::uint64_t) { return received == 0; });
    EXPECT_EQ(cancelled.status, HttpsDownloadStatus::Cancelled);
    EXPECT_GT(cancelled.receivedBytes, 0u);
    EXPECT_LT(cancelled.receivedBytes, 4000u);
    EXPECT_FALSE(fs::exists(dir / "cancelled.zip"));
}

// A server that stops sending is ended by the caller's cancellation at the
// transfer's next tick, long before the low-speed limit would end it.
TEST_F(HttpsFileDownloadTest, CancellationEndsAStalledBody)
{
    TestSupport::LoopbackResponse stall;
    stall.body = std::string(2000, 'p');
    // Only 500 of the 2000 bytes are sent before the server falls silent.
    stall.stallAfter = 500;
    server().route("/stall.zip", {stall});
    // The notice may come before the bytes sent ahead of it have arrived.
    const auto result =
        fetch("/stall.zip", dir / "stall.zip", 2000, kFileCap, [this](std::uint64_t received, std::uint64_t) {
            // Cancels only when all 500 bytes are counted and the stall has been announced, which
            // makes the exact count below dependable. If the bytes come first, a later call
            // without new data has to do the cancelling.
            return received < 500 || !server().stallAnnounced("/stall.zip");
        });
    EXPECT_EQ(result.status, HttpsDownloadStatus::Cancelled);
    EXPECT_EQ(result.receivedBytes, 500u);
    EXPECT_FALSE(fs::exists(dir / "stall.zip"));
}

// A full device: the download ends with StorageFull and removes its file.
// It needs a private 1 MiB tmpfs, which a forked child mounts in a mount
// namespace of its own; where that is not allowed the test is skipped.
TEST_F(HttpsFileDownloadTest, AFullDeviceGivesStorageFull)
{
    // Differs from the child's 0 for success and 1 for failure, so the parent can tell a skip from
    // a failed check.
    constexpr int kCannotMount = 77;
    // 2 MiB cannot fit on the 1 MiB device but stays below the 16 MiB cap, so TooLarge cannot come
    // first.
    server().serveBytes("/big.zip", std::string(2 << 20, 'z'));
    const fs::path mountPoint = dir / "small";
    fs::create_directory(mountPoint);
    const std::string url = server().url("/big.zip");
    // Text still in the stdio buffers would be copied into the child by fork and could be printed
    // twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child == 0) {
        // The order matters: unshare first gives the child its own mount namespace, and making the
        // tree private then keeps the tmpfs from spreading back to the parent's. The mount itself
        // comes last.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=1m") != 0)
            ::_exit(kCannotMount);
        const fs::path target = mountPoint / "big.zip";
        const auto result = OnlineUpdate::downloadHttpsToNewFile(url, target, kFileCap, 0, {});
        // The verdict, including whether the file is gone, must be reached in the child, since the
        // parent cannot see this mount. _exit then skips destructors and exit handlers, which
        // belong to the parent's test run.
        const bool full = result.status == HttpsDownloadStatus::StorageFull &&
                          result.detailCode == static_cast<std::uint64_t>(ENOSPC);
        ::_exit(full && !fs::exists(target) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // An exit code has meaning only if the child ended normally and was not killed by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kCannotMount)
        GTEST_SKIP() << "a private tmpfs cannot be mounted here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
