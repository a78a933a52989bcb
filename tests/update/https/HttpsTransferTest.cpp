/*
 * Runs downloads to memory against a loopback HTTPS server and checks how each kind of answer
 * turns into a status, HTTP status, libcurl detail code, byte count and body. The central test
 * walks a table whose rows set up their own routes, return the URL to fetch and name the expected
 * result. Other tests cover cut bodies, the certificate authority, argument refusals, the byte
 * cap, reserved memory and progress. Routes live in the server shared by a test's rows, so they
 * are cleared before each row. The last test needs a process in which libcurl has not yet been
 * used and starts one for itself.
 */
#include "LoopbackHttpsTest.h"

#include "update/https/HttpsDownload.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using OnlineUpdate::HttpsDownloadStatus;
using TestSupport::LoopbackHttpsServer;

// libcurl result codes the answers below carry as their detail.
constexpr std::uint64_t kCurlUnsupportedProtocol = 1;
constexpr std::uint64_t kCurlCouldNotConnect = 7;
// libcurl gives this code for HTTP statuses of 400 and above when told to fail on them. The 204
// row therefore expects HttpError with a detail of 0: there the transfer itself went well.
constexpr std::uint64_t kCurlHttpReturnedError = 22;
constexpr std::uint64_t kCurlTooManyRedirects = 47;
constexpr std::uint64_t kCurlPeerFailedVerification = 60;
// 1048576 bytes, far above the bodies served here, so the cap decides nothing unless a test passes
// another one.
constexpr std::uint64_t kMemoryCap = 1 << 20;

// The braces choose the vector's iterator-range constructor, since string iterators do not convert
// to bytes. The result can be compared directly with a downloaded body.
std::vector<std::uint8_t> bytesOf(const std::string& text)
{
    return {text.begin(), text.end()};
}

class HttpsTransferTest : public LoopbackHttpsTest {};

// One row of the answer table. The expected body also gives the expected byte count, so the 503
// row, which serves "later" but expects an empty body, requires that an error body is neither kept
// nor counted.
struct AnswerCase {
    const char* name;
    // Sets up the routes and gives the URL to fetch.
    std::function<std::string(LoopbackHttpsServer&)> arrange;
    HttpsDownloadStatus status;
    std::optional<std::uint32_t> httpStatus;  // unset: not examined
    // 0 when libcurl reported no error, which does not by itself mean Ok.
    std::uint64_t detailCode;
    std::string body;
};

TEST_F(HttpsTransferTest, AnswersBecomeStatuses)
{
    const AnswerCase cases[] = {
        {"200 with a body", [](LoopbackHttpsServer& s) { s.serveBytes("/body", "catalog"); return s.url("/body"); },
         HttpsDownloadStatus::Ok, 200, 0, "catalog"},
        {"200 with an empty body", [](LoopbackHttpsServer& s) { s.serveBytes("/empty", ""); return s.url("/empty"); },
         HttpsDownloadStatus::Ok, 200, 0, ""},
        {"404", [](LoopbackHttpsServer& s) { return s.url("/missing"); }, HttpsDownloadStatus::HttpError, 404,
         kCurlHttpReturnedError, ""},
        {"503 with a body",
         [](LoopbackHttpsServer& s) { s.serveBytes("/busy", "later", 503); return s.url("/busy"); },
         HttpsDownloadStatus::HttpError, 503, kCurlHttpReturnedError, ""},
        {"204", [](LoopbackHttpsServer& s) { s.serveBytes("/nothing", "", 204); return s.url("/nothing"); },
         HttpsDownloadStatus::HttpError, 204, 0, ""},
        {"a redirect to another https path",
         [](LoopbackHttpsServer& s) {
             // The result must describe the final answer, 200 with its body, and not the redirect
             // that led there.
             s.serveBytes("/body", "catalog");
             s.redirect("/moved", s.url("/body"));
             return s.url("/moved");
         },
         HttpsDownloadStatus::Ok, 200, 0, "catalog"},
        {"a redirect to http",
         [](LoopbackHttpsServer& s) {
             // The body is served, so a missing page cannot explain the failure: libcurl refuses
             // to follow the redirect because its scheme is http.
             s.serveBytes("/body", "catalog");
             s.redirect("/downgrade", s.plainHttpUrl("/body"));
             return s.url("/downgrade");
         },
         HttpsDownloadStatus::TransferFailed, std::nullopt, kCurlUnsupportedProtocol, ""},
        {"six redirects",
         [](LoopbackHttpsServer& s) {
             s.serveBytes("/hop0", "catalog");
             // Builds the chain /hop6 to /hop5 and on down to /hop0, which takes six redirects.
             // Together with the row of five that succeeds, this fixes the limit at exactly five.
             for (int hop = 1; hop <= 6; ++hop)
                 s.redirect("/hop" + std::to_string(hop), s.url("/hop" + std::to_string(hop - 1)));
             return s.url("/hop6");
         },
         HttpsDownloadStatus::TransferFailed, std::nullopt, kCurlTooManyRedirects, ""},
        {"a redirect loop",
         [](LoopbackHttpsServer& s) { s.redirect("/loop", s.url("/loop")); return s.url("/loop"); },
         HttpsDownloadStatus::TransferFailed, std::nullopt, kCurlTooManyRedirects, ""},
        {"five redirects",
         [](LoopbackHttpsServer& s) {
             s.serveBytes("/step0", "catalog");
             // /step5 needs five redirects to reach /step0, the longest chain that is still
             // followed.
             for (int hop = 1; hop <= 5; ++hop)
                 s.redirect("/step" + std::to_string(hop), s.url("/step" + std::to_string(hop - 1)));
             return s.url("/step5");
         },
         HttpsDownloadStatus::Ok, 200, 0, "catalog"},
        {"a refused connection", [](LoopbackHttpsServer& s) { return s.refusedUrl("/body"); },
         HttpsDownloadStatus::TransferFailed, 0, kCurlCouldNotConnect, ""},
        {"a certificate for another name",
         [](LoopbackHttpsServer& s) { s.serveBytes("/body", "catalog"); return s.wrongNameUrl("/body"); },
         HttpsDownloadStatus::TransferFailed, 0, kCurlPeerFailedVerification, ""},
        {"an untrusted authority",
         [](LoopbackHttpsServer& s) { s.serveBytes("/body", "catalog"); return s.untrustedUrl("/body"); },
         HttpsDownloadStatus::TransferFailed, 0, kCurlPeerFailedVerification, ""},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows reuse paths such as /body, so routes of an earlier row must not answer for a later
        // one.
        server().clearRoutes();
        const std::string url = c.arrange(server());
        const auto result = OnlineUpdate::downloadHttpsToMemory(url, kMemoryCap, {});
        EXPECT_EQ(result.status, c.status);
        // Rows that fail during redirects leave the HTTP status open. Rows that fail while
        // connecting or checking the certificate expect 0, because no HTTP answer arrived.
        if (c.httpStatus) {
            EXPECT_EQ(result.httpStatus, *c.httpStatus);
        }
        EXPECT_EQ(result.detailCode, c.detailCode);
        EXPECT_EQ(result.body, bytesOf(c.body));
        EXPECT_EQ(result.receivedBytes, c.body.size());
    }
    // Looks at the requests of the whole table at once. The last three rows fail before a request
    // is sent, so the entries come from earlier rows.
    const auto requests = server().requests();
    EXPECT_FALSE(requests.empty());
    for (const auto& request : requests) {
        EXPECT_EQ(request.method, "GET") << request.path;
        EXPECT_EQ(request.userAgent, "veskara/1.0") << request.path;
    }
}

TEST_F(HttpsTransferTest, CutBodyFailsTheTransfer)
{
    TestSupport::LoopbackResponse cut;
    cut.body = std::string(100, 'c');
    // Announces 1000 bytes but the body holds only 100, so the transfer ends 900 bytes short.
    cut.declaredLength = 1000;
    server().route("/cut", {cut});
    const auto result = OnlineUpdate::downloadHttpsToMemory(server().url("/cut"), kMemoryCap, {});
    EXPECT_EQ(result.status, HttpsDownloadStatus::TransferFailed);
    // Only a nonzero code is required, which leaves open how libcurl words the early end. The 100
    // bytes that did arrive must not be handed out as a body.
    EXPECT_NE(result.detailCode, 0u);
    EXPECT_TRUE(result.body.empty());
}

TEST_F(HttpsTransferTest, OurAuthorityIsTrustedOnlyThroughTheSeam)
{
    server().serveBytes("/body", "catalog");
    // Must come before the download. The route is a normal one that would otherwise succeed, so
    // the failure with code 60 comes from the certificate check alone.
    OnlineUpdate::setCertificateAuthorityForTesting("");
    const auto result = OnlineUpdate::downloadHttpsToMemory(server().url("/body"), kMemoryCap, {});
    EXPECT_EQ(result.status, HttpsDownloadStatus::TransferFailed);
    EXPECT_EQ(result.detailCode, kCurlPeerFailedVerification);
    EXPECT_TRUE(result.body.empty());
}

TEST_F(HttpsTransferTest, SequencesAnswerEachRequestInTurn)
{
    TestSupport::LoopbackResponse busy;
    busy.status = 503;
    TestSupport::LoopbackResponse ready;
    ready.body = "catalog";
    // The first request gets the 503 and the second the 200.
    server().route("/flaky", {busy, ready});
    // Also shows that one call makes no retry of its own: a retry would have used up the second
    // answer and returned 200.
    EXPECT_EQ(OnlineUpdate::downloadHttpsToMemory(server().url("/flaky"), kMemoryCap, {}).httpStatus, 503u);
    const auto second = OnlineUpdate::downloadHttpsToMemory(server().url("/flaky"), kMemoryCap, {});
    EXPECT_EQ(second.status, HttpsDownloadStatus::Ok);
    EXPECT_EQ(second.body, bytesOf("catalog"));
}

TEST_F(HttpsTransferTest, RefusedArgumentsSendNoRequest)
{
    server().serveBytes("/body", "catalog");
    const auto noCap = OnlineUpdate::downloadHttpsToMemory(server().url("/body"), 0, {});
    EXPECT_EQ(noCap.status, HttpsDownloadStatus::InvalidArguments);
    // An http URL given by the caller is InvalidUrl with a detail of 0, unlike a redirect to http,
    // which is refused by libcurl in mid-transfer and ends in TransferFailed.
    const auto badUrl = OnlineUpdate::downloadHttpsToMemory(server().plainHttpUrl("/body"), kMemoryCap, {});
    EXPECT_EQ(badUrl.status, HttpsDownloadStatus::InvalidUrl);
    for (const auto& result : {noCap, badUrl}) {
        EXPECT_EQ(result.receivedBytes, 0u);
        EXPECT_EQ(result.detailCode, 0u);
        EXPECT_EQ(result.httpStatus, 0u);
    }
    EXPECT_TRUE(server().requests().empty());
}

TEST_F(HttpsTransferTest, TheCapHoldsToTheByte)
{
    const std::string body(5000, 'x');
    server().serveBytes("/body", body);
    // The cap is 4999 for 5000 bytes. The data that would cross it is not counted, so
    // receivedBytes stays below 5000, and what was gathered before is dropped.
    const auto over = OnlineUpdate::downloadHttpsToMemory(server().url("/body"), body.size() - 1, {});
    EXPECT_EQ(over.status, HttpsDownloadStatus::TooLarge);
    EXPECT_TRUE(over.body.empty());
    EXPECT_LT(over.receivedBytes, body.size());

    // A body as long as the cap is still accepted.
    const auto exact = OnlineUpdate::downloadHttpsToMemory(server().url("/body"), body.size(), {});
    EXPECT_EQ(exact.status, HttpsDownloadStatus::Ok);
    EXPECT_EQ(exact.body, bytesOf(body));
}

TEST_F(HttpsTransferTest, TheMemoryBodyReservesLittleBeforeBytesArrive)
{
    // The cap is 1 TiB and no route answers, so the result shows what is reserved in advance. At
    // most 64 KiB may be, because reserving the cap itself would exhaust memory.
    const auto result = OnlineUpdate::downloadHttpsToMemory(server().url("/missing"), std::uint64_t{1} << 40, {});
    EXPECT_EQ(result.status, HttpsDownloadStatus::HttpError);
    EXPECT_TRUE(result.body.empty());
    EXPECT_LE(result.body.capacity(), 65536u);
}

TEST_F(HttpsTransferTest, MemoryProgressHearsTheBytesWithNoExpectedSize)
{
    serveSlowly("/slow", 4000);
    ProgressCalls calls;
    const auto result = OnlineUpdate::downloadHttpsToMemory(server().url("/slow"), kMemoryCap, recordInto(calls));
    ASSERT_EQ(result.status, HttpsDownloadStatus::Ok);
    // A download to memory takes no expected size, so progress reports 0 as the total, where the
    // file download reports the size it was given.
    expectSteadyProgress(calls, 4000, 0);
}

TEST_F(HttpsTransferTest, UnsupportedPlatformsDownloadNothing)
{
    // The arguments would pass as a file download, with 5 bytes expected under a cap of 10, so
    // Unsupported does not stem from a bad argument.
    const auto result = OnlineUpdate::downloadHttpsUnsupported(server().url("/body"), "/tmp/never", 10, 5, {});
    EXPECT_EQ(result.status, HttpsDownloadStatus::Unsupported);
    EXPECT_EQ(result.receivedBytes, 0u);
    EXPECT_EQ(result.detailCode, 0u);
    EXPECT_EQ(result.httpStatus, 0u);
    EXPECT_TRUE(server().requests().empty());
}

// Starts two downloads of the same URL side by side and returns true only if both end in Ok. Each
// thread writes its own array element, and both are joined before the results are read, so no lock
// is needed and the captured references stay valid.
bool bothTransfersSucceed(const std::string& url)
{
    bool succeeded[2] = {false, false};
    std::vector<std::thread> threads;
    // Capturing ok by reference binds the array element it refers to, not the loop variable, so
    // each thread keeps its own slot.
    for (bool& ok : succeeded) {
        threads.emplace_back([&ok, &url] {
            ok = OnlineUpdate::downloadHttpsToMemory(url, kMemoryCap, {}).status == HttpsDownloadStatus::Ok;
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    return succeeded[0] && succeeded[1];
}

// The library starts once per process: two first transfers started together
// on two threads must both succeed. The check runs in a fresh process (the
// death test style that starts the program again), where these are the
// first transfers.
TEST_F(HttpsTransferTest, TwoFirstTransfersOnTwoThreadsBothSucceed)
{
    // Must be set before EXPECT_EXIT. In this style the child runs the test again from its start,
    // so the route and URL below are made anew in the child for its own server.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    server().serveBytes("/body", "catalog");
    const std::string url = server().url("/body");
    // Only the child evaluates the first argument; the parent just checks for exit code 0. The
    // empty pattern accepts whatever the child prints to stderr.
    EXPECT_EXIT(std::exit(bothTransfersSucceed(url) ? 0 : 1), testing::ExitedWithCode(0), "");
}

}  // namespace
