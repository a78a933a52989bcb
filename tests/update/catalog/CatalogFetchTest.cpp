// The catalog fetch over the loopback server: which URL is accepted, what
// stays of the attempts before it, and the roads that end the walk early;
// then the two queries on a parsed catalog.
#include "../CatalogTextBuilder.h"
#include "../LoopbackHttpsTest.h"

#include "update/catalog/CatalogFetch.h"
#include "update/catalog/CatalogParser.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using OnlineUpdate::CatalogFetchResult;
using OnlineUpdate::CatalogIssueCode;
using OnlineUpdate::HttpsDownloadStatus;
using OnlineUpdate::fetchCatalog;

// The catalog the accepting tests serve: the head and one sound resource, which parses without
// issues.
const std::string kCleanCatalog = CatalogText::head() + CatalogText::resource("alpha");
// The third argument is the resource's size. A Size of 0 raises one InvalidSize issue, so this
// text downloads well and still must not be accepted.
const std::string kCatalogWithIssue = CatalogText::head() + CatalogText::resource("alpha", "", 0);

// Turns the served text into the byte vector that catalogBytes is compared with.
std::vector<std::uint8_t> bytesOf(const std::string& text)
{
    return {text.begin(), text.end()};
}

class CatalogFetchTest : public LoopbackHttpsTest {
protected:
    // The paths the server logged, in the order it got them, so a test can show both which URLs
    // were tried and which were never reached. Static like server(), so it needs no fixture
    // object.
    static std::vector<std::string> requestedPaths()
    {
        std::vector<std::string> paths;
        for (const auto& request : server().requests())
            paths.push_back(request.path);
        return paths;
    }
};

TEST_F(CatalogFetchTest, AnEmptyListAttemptsNothing)
{
    // The first braces are an empty URL list, the second an empty progress function.
    const CatalogFetchResult result = fetchCatalog({}, {});
    EXPECT_FALSE(result.hasSources);
    EXPECT_FALSE(result.attempted);
    // No download ran, yet the status must not stay at a value that could be read as success.
    EXPECT_EQ(result.download.status, HttpsDownloadStatus::InvalidArguments);
    EXPECT_TRUE(result.mirrorSources.catalogUrls.empty());
    EXPECT_FALSE(result.ready());
}

// /a has no route and answers 404, so the walk goes on to /b, whose catalog is clean, and stops
// there. The text behind /c is no catalog at all; the request log proves that it is not fetched.
TEST_F(CatalogFetchTest, TheFirstCleanCatalogIsAcceptedWithTheUrlsAfterIt)
{
    server().serveBytes("/b/catalog.ini", kCleanCatalog);
    server().serveBytes("/c/catalog.ini", "never asked");
    const std::vector<std::string> urls = {server().url("/a/catalog.ini"), server().url("/b/catalog.ini"),
                                           server().url("/c/catalog.ini")};
    const CatalogFetchResult result = fetchCatalog(urls, {});
    EXPECT_TRUE(result.ready());
    EXPECT_EQ(result.download.status, HttpsDownloadStatus::Ok);
    // The accepted bytes are found in mirrorSources.catalogBytes, and the download's own body is
    // left empty.
    EXPECT_TRUE(result.download.body.empty());
    EXPECT_TRUE(result.parse.issues.empty());
    // The mirror list starts with the accepted URL and keeps the untried ones in order. The failed
    // /a is dropped: three URLs in, two out.
    EXPECT_EQ(result.mirrorSources.catalogUrls, (std::vector<std::string>{urls[1], urls[2]}));
    EXPECT_EQ(result.mirrorSources.catalogBytes, bytesOf(kCleanCatalog));
    EXPECT_EQ(result.parse.catalog.resources.count("alpha"), 1u);
    EXPECT_EQ(requestedPaths(), (std::vector<std::string>{"/a/catalog.ini", "/b/catalog.ini"}));
}

// A download that ends with Ok is not enough. The issue stays readable in parse, but neither the
// URL nor the bytes reach mirrorSources, so nothing can later use this catalog as a source.
TEST_F(CatalogFetchTest, ACatalogWithAnIssueIsNotAccepted)
{
    server().serveBytes("/only.ini", kCatalogWithIssue);
    const CatalogFetchResult result = fetchCatalog({server().url("/only.ini")}, {});
    EXPECT_EQ(result.download.status, HttpsDownloadStatus::Ok);
    ASSERT_EQ(result.parse.issues.size(), 1u);
    EXPECT_EQ(result.parse.issues[0].code, CatalogIssueCode::InvalidSize);
    EXPECT_TRUE(result.mirrorSources.catalogUrls.empty());
    EXPECT_TRUE(result.mirrorSources.catalogBytes.empty());
    EXPECT_FALSE(result.ready());
}

// The first URL leaves a parse with an issue, the second answers 404. The result describes the
// last attempt alone, so the InvalidSize issue of the first must be gone when the walk ends with
// HttpError.
TEST_F(CatalogFetchTest, AFailedDownloadAfterIssuesLeavesItsStatusAndNoParse)
{
    server().serveBytes("/issues.ini", kCatalogWithIssue);
    const CatalogFetchResult result = fetchCatalog({server().url("/issues.ini"), server().url("/gone.ini")}, {});
    EXPECT_EQ(result.download.status, HttpsDownloadStatus::HttpError);
    EXPECT_EQ(result.download.httpStatus, 404u);
    EXPECT_TRUE(result.parse.issues.empty());
    EXPECT_TRUE(result.parse.catalog.resources.empty());
    EXPECT_FALSE(result.ready());
}

TEST_F(CatalogFetchTest, ABodyAboveOneMebibyteIsTooLarge)
{
    // 1048577 is 1024 * 1024 + 1, one byte above the limit. The refusal comes from the download as
    // TooLarge, not from the parser, which would have found issues in a run of x.
    server().serveBytes("/huge.ini", std::string(1048577, 'x'));
    const CatalogFetchResult result = fetchCatalog({server().url("/huge.ini")}, {});
    EXPECT_EQ(result.download.status, HttpsDownloadStatus::TooLarge);
    EXPECT_FALSE(result.ready());
}

// Cancelling must stop the whole walk and not just the current URL: /later.ini holds a clean
// catalog, so going on to it would make the result ready.
TEST_F(CatalogFetchTest, CancellingAStalledDownloadEndsTheWalk)
{
    TestSupport::LoopbackResponse stall;
    stall.body = std::string(2000, '[');
    // The stall is set below the 2000 bytes of the body, so the transfer cannot finish before the
    // progress function refuses it.
    stall.stallAfter = 500;
    server().route("/stall.ini", {stall});
    server().serveBytes("/later.ini", kCleanCatalog);
    // The progress function returns true to go on and false to cancel. It waits until the server
    // has announced the stall, so the cancel falls into a running transfer and does not depend on
    // timing.
    const CatalogFetchResult result =
        fetchCatalog({server().url("/stall.ini"), server().url("/later.ini")},
                     [](std::uint64_t, std::uint64_t) { return !server().stallAnnounced("/stall.ini"); });
    EXPECT_EQ(result.download.status, HttpsDownloadStatus::Cancelled);
    EXPECT_FALSE(result.ready());
    EXPECT_EQ(requestedPaths(), std::vector<std::string>{"/stall.ini"});
}

// An exception from the downloader must not leave fetchCatalog. It becomes the status Unclassified
// and ends the walk, so the second URL is not tried and the count stays at 1.
TEST_F(CatalogFetchTest, AThrowingDownloaderEndsTheWalkAsUnclassified)
{
    int calls = 0;
    // The third argument replaces the real downloader, so these URLs are only passed to the lambda
    // and no connection is made.
    const CatalogFetchResult result = fetchCatalog(
        {"https://127.0.0.1/a.ini", "https://127.0.0.1/b.ini"}, {},
        [&calls](const std::string&, std::uint64_t, const OnlineUpdate::HttpsProgressFunction&)
            -> OnlineUpdate::HttpsBufferDownloadResult {
            ++calls;
            throw std::runtime_error("downloader broke");
        });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(result.attempted);
    EXPECT_EQ(result.download.status, HttpsDownloadStatus::Unclassified);
    // No figures can come from a call that threw, so both numbers are expected at zero.
    EXPECT_EQ(result.download.receivedBytes, 0u);
    EXPECT_EQ(result.download.httpStatus, 0u);
}

// Parses a text that must be free of issues and prints it if it is not. EXPECT is used because the
// ASSERT macros return without a value and do not compile in a function that returns one.
OnlineUpdate::Catalog parsed(const std::string& text)
{
    OnlineUpdate::CatalogParseResult result = OnlineUpdate::parseCatalog(text.data(), text.size());
    EXPECT_TRUE(result.issues.empty()) << text;
    return result.catalog;
}

TEST(ProgramReleaseLookup, StatusesByTargetAndVersion)
{
    using OnlineUpdate::ProgramReleaseStatus;
    const OnlineUpdate::Catalog same =
        parsed(CatalogText::head("ProgramTargets=linux\n") + CatalogText::program("linux", "1.2.7"));
    const OnlineUpdate::Catalog newer =
        parsed(CatalogText::head("ProgramTargets=linux\n") + CatalogText::program("linux", "1.3.0"));
    struct Case {
        const char* name;
        // Points at one of the two catalogs above, which outlive the table.
        const OnlineUpdate::Catalog* catalog;
        const char* target;
        const char* running;
        ProgramReleaseStatus status;
        // The sign of the release against the running version: release 1.2.7 against running 1.2.8
        // gives -1, release 1.3.0 against 1.2.7 gives 1. It stays 0 where no release was found.
        std::int32_t comparison;
        bool found;
    };
    const Case cases[] = {
        {"running version does not parse", &newer, "linux", "1.2", ProgramReleaseStatus::InvalidInput, 0, false},
        {"empty target", &newer, "", "1.2.7", ProgramReleaseStatus::InvalidInput, 0, false},
        {"no such target", &newer, "windows", "1.2.7", ProgramReleaseStatus::NoTarget, 0, false},
        {"targets are case-sensitive", &newer, "Linux", "1.2.7", ProgramReleaseStatus::NoTarget, 0, false},
        {"same version", &same, "linux", "1.2.7", ProgramReleaseStatus::NotNewer, 0, true},
        {"older release", &same, "linux", "1.2.8", ProgramReleaseStatus::NotNewer, -1, true},
        {"newer release", &newer, "linux", "1.2.7", ProgramReleaseStatus::Newer, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto lookup = OnlineUpdate::findProgramRelease(*c.catalog, c.target, c.running);
        EXPECT_EQ(lookup.status, c.status);
        EXPECT_EQ(lookup.comparison, c.comparison);
        EXPECT_EQ(lookup.release != nullptr, c.found);
        if (lookup.release) {
            // The release is a pointer into the catalog that was passed in, not a copy, so it is
            // valid only as long as that catalog lives.
            EXPECT_EQ(lookup.release, &c.catalog->programs.at("linux"));
        }
    }
}

TEST(CommonReleaseDiffers, ByTheInstalledRecord)
{
    const OnlineUpdate::Catalog none = parsed(CatalogText::head());
    const OnlineUpdate::Catalog common = parsed(
        CatalogText::head() + "[Common]\nVersion=1.0.0\nArtifact=common.zip\nSize=10\nCrc32=0a1b2c3d\n");
    // Without a [Common] section there is nothing to differ from, even when no record is
    // installed.
    EXPECT_FALSE(OnlineUpdate::commonReleaseDiffers(none, ""));
    EXPECT_TRUE(OnlineUpdate::commonReleaseDiffers(common, ""));
    // Seven digits are no full CRC-32. Such a record counts as different, just like an empty one.
    EXPECT_TRUE(OnlineUpdate::commonReleaseDiffers(common, "0a1b2c3"));
    EXPECT_TRUE(OnlineUpdate::commonReleaseDiffers(common, "0a1b2c3e"));
    // The letter case of the record does not matter: this is the catalog's 0a1b2c3d in capitals.
    EXPECT_FALSE(OnlineUpdate::commonReleaseDiffers(common, "0A1B2C3D"));
}

}  // namespace
