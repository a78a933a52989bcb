// One artifact fetched from the mirrors over the loopback server: failover
// between URLs, the size and CRC-32 check, which mirrors may serve it, and
// the part-file road with a test downloader standing in for a resuming one.
// The server's request log is the evidence of what was asked.
#include "../LoopbackHttpsTest.h"

#include "update/artifacts/Crc32.h"
#include "update/artifacts/Crc32Text.h"
#include "update/download/ArtifactMirrorDownload.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using OnlineUpdate::ArtifactDownloadRequest;
using OnlineUpdate::ArtifactDownloadStatus;
using OnlineUpdate::HttpsDownloadResult;
using OnlineUpdate::HttpsDownloadStatus;

// Its exact bytes matter: they are what a later mirror's catalog is compared with.
const std::string kCatalog = "[Catalog]\nSchemaVersion=1\n";
// 3000 bytes of a. Tests swap in b or c at the same length to get a body that passes the size
// check and fails the CRC-32.
const std::string kArtifact(3000, 'a');

// The CRC-32 as hex text, the form in which a request carries its expected value.
std::string crcOf(const std::string& bytes)
{
    std::uint32_t crc = 0;
    OnlineUpdate::computeCrc32(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), crc);
    return OnlineUpdate::formatCrc32Hex(crc);
}

// Reads the file in binary mode so that no byte is translated. A file that cannot be opened yields
// an empty string, which the comparisons with expected content then report.
std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ArtifactMirrorDownloadTest : public LoopbackHttpsTest {
protected:
    // Catalog URLs "/m<i>/catalog.ini" for each i, all serving kCatalog.
    void mirrors(std::initializer_list<int> numbers)
    {
        // Cleared first because tests call this once per round of a loop, and the URLs would
        // otherwise pile up.
        sources.catalogUrls.clear();
        for (const int i : numbers) {
            const std::string path = "/m" + std::to_string(i) + "/catalog.ini";
            server().serveBytes(path, kCatalog);
            sources.catalogUrls.push_back(server().url(path));
        }
        // Stands for the catalog accepted earlier, the one a later mirror has to match before it
        // may serve artifacts.
        sources.catalogBytes.assign(kCatalog.begin(), kCatalog.end());
    }
    // A request that succeeds as soon as some URL serves kArtifact. It sets neither a part
    // directory nor a downloader nor base URLs; tests add those.
    ArtifactDownloadRequest request(const std::string& name = "packs/a.zip")
    {
        ArtifactDownloadRequest r;
        // Only a pointer to the fixture's member, so a test may still change sources after
        // building the request.
        r.sources = &sources;
        r.artifactName = name;
        r.destination = destination();
        r.expectedSize = kArtifact.size();
        r.expectedCrc32 = crcOf(kArtifact);
        return r;
    }
    // Leaves the details of the last download in result, which the tests read beside the returned
    // status.
    ArtifactDownloadStatus fetch(const ArtifactDownloadRequest& r) { return downloadArtifactFromMirrors(r, result); }
    fs::path destination() const { return dir.path() / "artifact.zip"; }
    static std::vector<std::string> requestedPaths()
    {
        std::vector<std::string> paths;
        for (const auto& request : server().requests())
            paths.push_back(request.path);
        return paths;
    }

    TestSupport::TempDir dir;
    OnlineUpdate::CatalogMirrorSources sources;
    HttpsDownloadResult result;
};

// The mirror serves its catalog but has no route for the artifact, so the only candidate answers
// 404 and no empty file may be left at the destination.
TEST_F(ArtifactMirrorDownloadTest, ASingleUrlAnswering404Fails)
{
    mirrors({1});
    EXPECT_EQ(fetch(request()), ArtifactDownloadStatus::ArtifactDownloadFailed);
    EXPECT_EQ(result.status, HttpsDownloadStatus::HttpError);
    EXPECT_EQ(result.httpStatus, 404u);
    EXPECT_FALSE(fs::exists(destination()));
}

// What the first mirror answers for the artifact; the second serves it right.
TEST_F(ArtifactMirrorDownloadTest, FailuresOnTheFirstMirrorFailOver)
{
    // Announces 3000 bytes and sends 1000, so the transfer ends before the promised length.
    TestSupport::LoopbackResponse cut;
    cut.body = kArtifact.substr(0, 1000);
    cut.declaredLength = static_cast<std::int64_t>(kArtifact.size());
    const struct {
        const char* name;
        TestSupport::LoopbackResponse answer;
    } cases[] = {
        {"HTTP 503", {503, "busy"}},
        {"the right size with another CRC-32", {200, std::string(kArtifact.size(), 'b')}},
        {"a body longer than the catalog size", {200, kArtifact + "more"}},
        {"a cut body", cut},
    };
    // Each round starts without routes, log entries or an artifact from the round before;
    // otherwise an old file could satisfy the read below.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().clearRoutes();
        server().forgetRequests();
        fs::remove(destination());
        mirrors({1, 2});
        server().route("/m1/packs/a.zip", {c.answer});
        server().serveBytes("/m2/packs/a.zip", kArtifact);
        EXPECT_EQ(fetch(request()), ArtifactDownloadStatus::ArtifactReady);
        EXPECT_EQ(readAll(destination()), kArtifact);
        // The first mirror's catalog is not fetched again, since its bytes are already in sources.
        // The second has to show its catalog before it is asked for the artifact.
        EXPECT_EQ(requestedPaths(),
                  (std::vector<std::string>{"/m1/packs/a.zip", "/m2/catalog.ini", "/m2/packs/a.zip"}));
    }
}

TEST_F(ArtifactMirrorDownloadTest, AWrongCrcOnTheLastMirrorIsRemoved)
{
    mirrors({1, 2});
    server().serveBytes("/m1/packs/a.zip", std::string(kArtifact.size(), 'b'));
    server().serveBytes("/m2/packs/a.zip", std::string(kArtifact.size(), 'c'));
    EXPECT_EQ(fetch(request()), ArtifactDownloadStatus::ArtifactVerificationFailed);
    // The transfer itself went well, so the download status is Ok and only the returned status
    // tells of the wrong CRC-32. The file that failed the check must not stay behind.
    EXPECT_EQ(result.status, HttpsDownloadStatus::Ok);
    EXPECT_FALSE(fs::exists(destination()));
}

// These two statuses speak of the local side, so another mirror could not help. The injected
// downloader must be called once although two mirrors are set up, and the empty server log shows
// that the second catalog was not fetched either.
TEST_F(ArtifactMirrorDownloadTest, FileStepsOfTheDownloaderEndTheWalkAtOnce)
{
    for (const HttpsDownloadStatus status : {HttpsDownloadStatus::Unsupported, HttpsDownloadStatus::TargetExists}) {
        SCOPED_TRACE(static_cast<int>(status));
        server().forgetRequests();
        mirrors({1, 2});
        ArtifactDownloadRequest r = request();
        int calls = 0;
        r.downloadToFile = [&](const std::string&, const fs::path&, std::uint64_t, std::uint64_t,
                               const OnlineUpdate::HttpsProgressFunction&) {
            ++calls;
            HttpsDownloadResult answer;
            answer.status = status;
            return answer;
        };
        EXPECT_EQ(fetch(r), ArtifactDownloadStatus::ArtifactDownloadFailed);
        EXPECT_EQ(result.status, status);
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(server().requests().empty());
    }
}

// The progress function lets the transfer run until the server announces its stall, then returns
// false. A cancel is no reason to fail over: the second mirror is not asked, and the bytes
// received so far leave no file.
TEST_F(ArtifactMirrorDownloadTest, CancellingAStalledBodyLeavesNoFile)
{
    mirrors({1, 2});
    TestSupport::LoopbackResponse stall;
    stall.body = kArtifact;
    stall.stallAfter = 500;
    server().route("/m1/packs/a.zip", {stall});
    ArtifactDownloadRequest r = request();
    r.progress = [](std::uint64_t, std::uint64_t) { return !server().stallAnnounced("/m1/packs/a.zip"); };
    EXPECT_EQ(fetch(r), ArtifactDownloadStatus::ArtifactCancelled);
    EXPECT_FALSE(fs::exists(destination()));
    EXPECT_EQ(requestedPaths(), std::vector<std::string>{"/m1/packs/a.zip"});
}

TEST_F(ArtifactMirrorDownloadTest, SourcesWithoutACatalogUrlAreRefused)
{
    // mirrors() was not called, so the URL list is empty and the request is refused before any
    // connection.
    EXPECT_EQ(fetch(request()), ArtifactDownloadStatus::ArtifactRequestInvalid);
    EXPECT_TRUE(server().requests().empty());
}

// Without base URLs a later catalog mirror serves artifacts only while it
// serves the same catalog; the first mirror's 404 stays the result when a
// mirror is skipped for another catalog, a failed check replaces it.
TEST_F(ArtifactMirrorDownloadTest, OnlyMirrorsWithTheSameCatalogServeArtifacts)
{
    const struct {
        const char* name;
        TestSupport::LoopbackResponse secondCatalog;
        std::uint32_t httpStatus;
    } cases[] = {
        {"another catalog", {200, kCatalog + "; newer\n"}, 404},
        {"a catalog that fails", {500, "down"}, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().clearRoutes();
        server().forgetRequests();
        mirrors({1, 2});
        server().route("/m2/catalog.ini", {c.secondCatalog});
        // The artifact is there for the taking, so its absence from the log comes from the catalog
        // check and not from a missing route.
        server().serveBytes("/m2/packs/a.zip", kArtifact);
        EXPECT_EQ(fetch(request()), ArtifactDownloadStatus::ArtifactDownloadFailed);
        EXPECT_EQ(result.status, HttpsDownloadStatus::HttpError);
        EXPECT_EQ(result.httpStatus, c.httpStatus);
        EXPECT_EQ(requestedPaths(), (std::vector<std::string>{"/m1/packs/a.zip", "/m2/catalog.ini"}));
        EXPECT_FALSE(fs::exists(destination()));
    }
}

// The loopback server answers to two spellings of its host, which are two
// origins: the base URLs of the catalog's origin (in any letter case) are
// asked first, each group in its order.
TEST_F(ArtifactMirrorDownloadTest, BaseUrlsOfTheCatalogHostComeFirst)
{
    const auto onHost = [](const std::string& host, const std::string& path) {
        std::string url = server().url(path);
        url.replace(url.find("127.0.0.1"), 9, host);
        return url;
    };
    sources.catalogUrls = {onHost("localhost", "/catalog.ini")};
    ArtifactDownloadRequest r = request("packs/game 1.zip");
    // The two origins alternate, so sorting and keeping the order can be told apart: o1, s1, o2,
    // s2 must be asked as s1, s2, o1, o2. No route exists, so the walk goes through the whole
    // list.
    r.artifactBaseUrls = {onHost("127.0.0.1", "/o1/"), onHost("LOCALHOST", "/s1/"), onHost("127.0.0.1", "/o2/"),
                          onHost("localhost", "/s2/")};
    EXPECT_EQ(fetch(r), ArtifactDownloadStatus::ArtifactDownloadFailed);
    EXPECT_EQ(requestedPaths(), (std::vector<std::string>{"/s1/packs/game%201.zip", "/s2/packs/game%201.zip",
                                                          "/o1/packs/game%201.zip", "/o2/packs/game%201.zip"}));
    // An origin is scheme and host in lower case without the path, so spellings of the same host
    // compare equal.
    EXPECT_EQ(OnlineUpdate::urlOrigin("HTTPS://Host.Example"), "https://host.example");
    EXPECT_EQ(OnlineUpdate::urlOrigin("https://H/x/catalog.ini"), "https://h");
}

// The blank in the artifact name must reach the server as %20, here for a URL built from the
// catalog's location and not from a base URL.
TEST_F(ArtifactMirrorDownloadTest, AnArtifactBesideTheCatalogIsPercentEncoded)
{
    mirrors({1});
    server().serveBytes("/m1/packs/game%201.zip", kArtifact);
    EXPECT_EQ(fetch(request("packs/game 1.zip")), ArtifactDownloadStatus::ArtifactReady);
    EXPECT_EQ(requestedPaths(), std::vector<std::string>{"/m1/packs/game%201.zip"});
}

// The part-file road: a test downloader writes the part file and answers.
class PartFileDownloadTest : public ArtifactMirrorDownloadTest {
protected:
    // Adds a part directory and a downloader that ignores the size arguments and progress. It
    // reads body, status and httpStatus when called, so a test may set them until fetch() runs.
    ArtifactDownloadRequest partRequest()
    {
        ArtifactDownloadRequest r = request();
        r.partDirectory = partDirectory();
        r.downloadToFile = [this](const std::string& url, const fs::path& target, std::uint64_t, std::uint64_t,
                                  const OnlineUpdate::HttpsProgressFunction&) {
            urls.push_back(url);
            // The stream is a temporary that closes at the end of this statement, so the part file
            // is complete before the answer goes back. Each call truncates the file and does not
            // resume it.
            std::ofstream(target, std::ios::binary) << body;
            HttpsDownloadResult answer;
            answer.status = status;
            answer.httpStatus = httpStatus;
            answer.receivedBytes = body.size();
            return answer;
        };
        return r;
    }
    fs::path partDirectory() const { return dir.path() / "parts"; }
    fs::path partFile() const
    {
        // The name comes from the expected size and CRC-32, so kArtifact's part file starts with
        // "3000-".
        return OnlineUpdate::artifactPartFile(partDirectory(), kArtifact.size(), crcOf(kArtifact));
    }

    // These three default to a complete, successful download; tests change them to get another
    // answer.
    std::string body = kArtifact;
    HttpsDownloadStatus status = HttpsDownloadStatus::Ok;
    std::uint32_t httpStatus = 200;
    // The URLs the downloader was called with, in order. The server sees none of these calls.
    std::vector<std::string> urls;
};

// The part file is named after size and CRC-32, so a size of 0 or a CRC-32 of seven digits is
// refused before a directory is created or a URL is tried.
TEST_F(PartFileDownloadTest, RequestsThatCannotNameAPartFileAreRefusedFirst)
{
    mirrors({1});
    ArtifactDownloadRequest emptySize = partRequest();
    emptySize.expectedSize = 0;
    ArtifactDownloadRequest shortCrc = partRequest();
    shortCrc.expectedCrc32 = "0a1b2c3";
    EXPECT_EQ(fetch(emptySize), ArtifactDownloadStatus::ArtifactRequestInvalid);
    EXPECT_EQ(fetch(shortCrc), ArtifactDownloadStatus::ArtifactRequestInvalid);
    EXPECT_TRUE(urls.empty());
    EXPECT_FALSE(fs::exists(partDirectory()));
    EXPECT_EQ(OnlineUpdate::artifactPartFile("p", 1048576, "0a1b2c3d"), fs::path("p") / "1048576-0a1b2c3d.part");
}

TEST_F(PartFileDownloadTest, APartDirectoryThatCannotBeUsedIsTargetUnavailable)
{
    mirrors({1});
    fs::create_directories(dir.path() / "real");
    fs::create_directory_symlink(dir.path() / "real", dir.path() / "link");
    // In the first path the parent is missing too, and it is not created on the way. The second is
    // a link to a real directory, which is refused although it could be written to.
    for (const fs::path& parts : {dir.path() / "missing/parts", dir.path() / "link"}) {
        SCOPED_TRACE(parts.string());
        ArtifactDownloadRequest r = partRequest();
        r.partDirectory = parts;
        EXPECT_EQ(fetch(r), ArtifactDownloadStatus::ArtifactDownloadFailed);
        EXPECT_EQ(result.status, HttpsDownloadStatus::TargetUnavailable);
    }
    EXPECT_TRUE(urls.empty());
}

TEST_F(PartFileDownloadTest, AVerifiedPartFileBecomesTheDestination)
{
    mirrors({1});
    EXPECT_EQ(fetch(partRequest()), ArtifactDownloadStatus::ArtifactReady);
    EXPECT_EQ(urls, std::vector<std::string>{server().url("/m1/packs/a.zip")});
    EXPECT_EQ(readAll(destination()), kArtifact);
    // The part file has moved to the destination, and the directory that held it is gone as well.
    EXPECT_FALSE(fs::exists(partDirectory()));
}

// The download succeeds, but the destination is taken. The existing file must not be overwritten,
// and the verified bytes stay in the part file, so they are not lost.
TEST_F(PartFileDownloadTest, AnExistingDestinationKeepsThePartFile)
{
    mirrors({1});
    std::ofstream(destination()) << "already here";
    EXPECT_EQ(fetch(partRequest()), ArtifactDownloadStatus::ArtifactDownloadFailed);
    EXPECT_EQ(result.status, HttpsDownloadStatus::TargetExists);
    EXPECT_EQ(readAll(destination()), "already here");
    EXPECT_EQ(readAll(partFile()), kArtifact);
}

// The downloader leaves 4 bytes in the part file and reports an error with HTTP status 206. With
// one mirror a plain walk would call it once; the restart makes it two calls, and the same answer
// again ends the attempt without a third.
TEST_F(PartFileDownloadTest, APartialLeftoverRestartsTheWalkOnce)
{
    mirrors({1});
    body = "part";
    status = HttpsDownloadStatus::HttpError;
    httpStatus = 206;
    EXPECT_EQ(fetch(partRequest()), ArtifactDownloadStatus::ArtifactDownloadFailed);
    EXPECT_EQ(urls.size(), 2u);
    EXPECT_EQ(result.httpStatus, 206u);
    EXPECT_FALSE(fs::exists(destination()));
}

}  // namespace
