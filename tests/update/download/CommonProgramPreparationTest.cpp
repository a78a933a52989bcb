// Preparing the common resources and the program package over the loopback
// server: what each leaves in its working directory, what the progress
// functions hear, and that every failure after the working directory was
// made removes it again.
#include "PreparationFixture.h"

#include "update/packages/PackageKinds.h"

namespace PreparationTest {
namespace {

using OnlineUpdate::PackageStatus;
using OnlineUpdate::PreparedCommonDownload;
using OnlineUpdate::PreparedProgramDownload;
using OnlineUpdate::ResourceDownloadPreparationProgress;
using TestSupport::buildZip;

// The archive's own version.ini says 1.1.0, the same version publishCommon puts in the catalog.
// The two must stay equal, since a package with a differing version inside ends in
// InvalidCommonVersion.
const std::string kCommonPackage =
    buildZip({{"version.ini", "[Common]\nVersion=1.1.0\n"}, {"ui/skin.txt", "skin"}});

std::string commonSection(const std::string& version, const std::string& bytes)
{
    // With an empty prefix artifactKeys writes plain "Artifact=", "Size=" and "Crc32=" lines. Size
    // and checksum come from the bytes given here, which need not be the bytes the server hands
    // out.
    return "[Common]\nVersion=" + version + "\n" + artifactKeys("", "common/common.zip", bytes);
}

std::string programPackage()
{
    // The last value of the first two entries is a Unix mode shifted into the upper 16 bits, where
    // ZIP attributes keep it: 0100755 is a regular file that its owner may write and everyone may
    // read and run.
    return buildZip({{"bin/linux/veskara", "#!/bin/sh\n", 0, 0, {}, {}, {}, 0100755u << 16},
                     {"bin/updater/linux/vesk-program-updater", "updater", 0, 0, {}, {}, {}, 0100755u << 16},
                     {"assets/engine/font/font.ttf", "font"},
                     {"assets/common/version.ini", "[Common]\nVersion=1.1.0\n"}});
}

class CommonPreparationTest : public PreparationTestBase {
protected:
    // The request points at the fixture's own catalog and sources, so publishCatalog may replace
    // their contents in place, but both must be filled before the request is used.
    OnlineUpdate::CommonDownloadPreparationRequest request()
    {
        OnlineUpdate::CommonDownloadPreparationRequest r;
        r.catalog = &catalog;
        r.sources = &sources;
        r.workDirectory = work();
        // Each record is copied into the fixture's vector for checks after the run. Returning true
        // lets the preparation go on; false would end it with status 6.
        r.progress = [this](const ResourceDownloadPreparationProgress& p) {
            progress.push_back(p);
            return true;
        };
        return r;
    }
    // The catalog declares `declared`; the server has `served`.
    void publishCommon(const std::string& declared, const std::string& served)
    {
        // Old routes go first, so a case in a loop cannot be served the archive of the case before
        // it. The catalog comes last because publishCatalog also forgets the requests made so far,
        // which leaves only those of the preparation to be counted.
        server().clearRoutes();
        publish("common/common.zip", served);
        publishCatalog(CatalogText::head() + commonSection("1.1.0", declared));
    }

    std::vector<ResourceDownloadPreparationProgress> progress;
};

TEST_F(CommonPreparationTest, TheCommonFolderIsUnpackedBesideItsArchive)
{
    publishCommon(kCommonPackage, kCommonPackage);
    const PreparedCommonDownload result = OnlineUpdate::prepareCommonDownload(request());
    ASSERT_EQ(result.status, 0u) << static_cast<int>(result.packageResult.status);
    EXPECT_EQ(result.archivePath, work() / "archives/common.zip");
    EXPECT_EQ(result.preparedPath, work() / "prepared/package-0");
    EXPECT_EQ(temp.readFile("work/prepared/package-0/ui/skin.txt"), "skin");
    EXPECT_EQ(result.common.version, "1.1.0");
    // Exactly one transfer is expected. The catalog's own request is not in the list, because
    // publishCatalog dropped it after fetching.
    EXPECT_EQ(requestedPaths(), std::vector<std::string>{"/m/common/common.zip"});

    const std::uint64_t size = kCommonPackage.size();
    ASSERT_GE(progress.size(), 2u);
    // The first record comes before any byte is counted and already carries the full size; the
    // last one has all bytes done and stage 1. With a single item, the item's bytes and the
    // overall bytes run in step, which the loop below checks for every record.
    EXPECT_EQ(progress.front(), (ResourceDownloadPreparationProgress{0, 1, "common", 0, 0, size, 0}));
    EXPECT_EQ(progress.back(), (ResourceDownloadPreparationProgress{0, 1, "common", size, size, size, 1}));
    for (const auto& p : progress) {
        EXPECT_LE(p.overallBytesDone, size);
        EXPECT_EQ(p.itemBytesDone, p.overallBytesDone);
    }
}

TEST_F(CommonPreparationTest, RefusalsTouchNothing)
{
    publishCommon(kCommonPackage, kCommonPackage);
    // A copy is changed instead of the fixture's catalog, as the other cases and the last call
    // still need the common release. The copy and the empty sources live until the end of the
    // test, so the pointers set by the cases stay valid.
    OnlineUpdate::Catalog withoutCommon = catalog;
    withoutCommon.common.reset();
    OnlineUpdate::CatalogMirrorSources noUrls;
    struct {
        const char* name;
        std::function<void(OnlineUpdate::CommonDownloadPreparationRequest&)> change;
    } cases[] = {
        {"no common release", [&](auto& r) { r.catalog = &withoutCommon; }},
        {"no catalog URL", [&](auto& r) { r.sources = &noUrls; }},
        {"no working directory", [](auto& r) { r.workDirectory.clear(); }},
    };
    // Every case starts from a fresh valid request and spoils one thing in it, so status 1 can be
    // put down to that one change.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = request();
        c.change(r);
        EXPECT_EQ(OnlineUpdate::prepareCommonDownload(r).status, 1u);
        EXPECT_FALSE(fs::exists(work()));
    }
    // An existing working directory is refused with status 4 and is not cleaned up: the removal on
    // failure is only for a directory the preparation made itself.
    temp.writeFile("work/mine.txt", "kept");
    EXPECT_EQ(OnlineUpdate::prepareCommonDownload(request()).status, 4u);
    EXPECT_EQ(temp.readFile("work/mine.txt"), "kept");
    // This covers all four calls above: neither the three bad requests nor the occupied directory
    // may reach the server.
    EXPECT_TRUE(server().requests().empty());
}

TEST_F(CommonPreparationTest, FailuresAfterCreationRemoveTheWorkingDirectory)
{
    // A download without "version.ini" gets the catalog's version written
    // by the install side; a pack manifest in it is refused.
    const std::string withManifest =
        buildZip({{"version.ini", "[Common]\nVersion=1.1.0\n"}, {"game_profile.ini", "[Game]\nId=x\n"}});
    // The catalog says 1.1.0 and the archive says 9.9.9. Size and checksum are declared from these
    // same bytes, so the transfer passes and the refusal comes from the package check with status
    // 10.
    const std::string otherVersion = buildZip({{"version.ini", "[Common]\nVersion=9.9.9\n"}});
    // Only the rows with status 10 expect a specific package failure. Those that stop earlier,
    // with 6 or 9, expect InvalidArguments in packageResult.
    const struct {
        const char* name;
        std::string declared;
        // For the wrong checksum the served bytes are as many 'x' as the package has bytes. The
        // length then agrees with the catalog and only the CRC-32 can fail.
        std::string served;
        bool cancelFirst;
        std::uint32_t status;
        PackageStatus packageStatus;
    } cases[] = {
        {"progress says stop", kCommonPackage, kCommonPackage, true, 6, PackageStatus::InvalidArguments},
        {"a wrong CRC-32", kCommonPackage, std::string(kCommonPackage.size(), 'x'), false, 9,
         PackageStatus::InvalidArguments},
        {"a pack manifest inside", withManifest, withManifest, false, 10, PackageStatus::UnexpectedGameProfile},
        {"another version inside", otherVersion, otherVersion, false, 10, PackageStatus::InvalidCommonVersion},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        publishCommon(c.declared, c.served);
        auto r = request();
        if (c.cancelFirst)
            r.progress = [](const ResourceDownloadPreparationProgress&) { return false; };
        const PreparedCommonDownload result = OnlineUpdate::prepareCommonDownload(r);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.packageResult.status, c.packageStatus);
        EXPECT_FALSE(fs::exists(work()));
        // Normally there is nothing left to delete. If the check above fails, this keeps the
        // leftover directory from turning the next case into status 4.
        fs::remove_all(work());
        // The progress function refuses its very first call, and that call comes before the
        // archive is asked for, so the server must have heard nothing.
        if (c.cancelFirst) {
            EXPECT_TRUE(server().requests().empty());
        }
    }
    publishCommon(kCommonPackage, std::string(kCommonPackage.size(), 'x'));
    // The wrong checksum alone would give status 9. With the hook making the removal fail as well,
    // the result is 11 instead, so the caller learns that files were left behind. TearDown takes
    // the hook out again.
    setFolderTreeRemovalHookForTesting([](std::string_view) { return false; });
    EXPECT_EQ(OnlineUpdate::prepareCommonDownload(request()).status, 11u);
}

class ProgramPreparationTest : public PreparationTestBase {
protected:
    // The running version 1.2.7 is the yardstick for releaseStatus in the tests below: a catalog
    // version of 1.2.8 gives 0 and 1.2.7 gives 1.
    OnlineUpdate::ProgramDownloadPreparationRequest request()
    {
        OnlineUpdate::ProgramDownloadPreparationRequest r;
        r.catalog = &catalog;
        r.targetName = "linux";
        r.runningVersion = "1.2.7";
        r.sources = &sources;
        r.workDirectory = work();
        return r;
    }
    void publishProgram(const std::string& version, const std::string& declared, const std::string& served)
    {
        server().clearRoutes();
        publish("program/linux.zip", served);
        // The target must be named twice, in the ProgramTargets list of the catalog's head and as
        // the section [Program.linux]. Size and checksum come from `declared`, so a caller can
        // make the served bytes disagree.
        publishCatalog(CatalogText::head("ProgramTargets=linux\n") + "[Program.linux]\nVersion=" + version + "\n" +
                       artifactKeys("", "program/linux.zip", declared));
    }
};

TEST_F(ProgramPreparationTest, ThePackageIsTheOnlyEntryOfTheWorkingDirectory)
{
    const std::string package = programPackage();
    // The package is fetched for a newer version and for the running one alike; only releaseStatus
    // tells them apart. Being up to date is therefore not a failure here.
    for (const char* version : {"1.2.8", "1.2.7"}) {
        SCOPED_TRACE(version);
        // The first pass leaves its directory in place on success, and a second run over it would
        // end with status 4.
        fs::remove_all(work());
        publishProgram(version, package, package);
        std::vector<std::pair<std::uint64_t, std::uint64_t>> heard;
        auto r = request();
        r.progress = [&heard](std::uint64_t received, std::uint64_t expected) {
            heard.emplace_back(received, expected);
            return true;
        };
        const PreparedProgramDownload result = OnlineUpdate::prepareProgramDownload(r);
        EXPECT_EQ(result.status, 0u);
        EXPECT_EQ(static_cast<int>(result.releaseStatus), std::string(version) == "1.2.7" ? 1 : 0);
        EXPECT_EQ(result.target.versionText, version);
        EXPECT_EQ(result.packagePath, work() / "program-update.download");
        // Unlike the common resources, the program package is kept as it arrived: there is no
        // "archives" or "prepared" folder, just one file with exactly the bytes served.
        EXPECT_EQ(namesIn(work()), std::vector<std::string>{"program-update.download"});
        EXPECT_EQ(temp.readFile("work/program-update.download"), package);
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard.back(), std::make_pair(std::uint64_t{package.size()}, std::uint64_t{package.size()}));
    }
}

TEST_F(ProgramPreparationTest, RefusalsAndFailures)
{
    const std::string package = programPackage();
    publishProgram("1.2.8", package, package);
    OnlineUpdate::CatalogMirrorSources noUrls;
    struct {
        const char* name;
        std::function<void(OnlineUpdate::ProgramDownloadPreparationRequest&)> change;
        std::uint32_t status;
        int releaseStatus;
    } refusals[] = {
        {"no target", [](auto& r) { r.targetName.clear(); }, 1, 3},
        {"no version", [](auto& r) { r.runningVersion.clear(); }, 1, 3},
        {"no working directory", [](auto& r) { r.workDirectory.clear(); }, 1, 3},
        {"no catalog URL", [&](auto& r) { r.sources = &noUrls; }, 1, 3},
        {"a target the catalog lacks", [](auto& r) { r.targetName = "windows"; }, 8, 2},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.name);
        auto r = request();
        c.change(r);
        const PreparedProgramDownload result = OnlineUpdate::prepareProgramDownload(r);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(static_cast<int>(result.releaseStatus), c.releaseStatus);
        EXPECT_FALSE(fs::exists(work()));
    }
    EXPECT_TRUE(server().requests().empty());

    auto stopping = request();
    // Stopping at the first call gives status 6 and removes the directory. The runs after this one
    // rely on that, as a leftover would make them end with 4.
    stopping.progress = [](std::uint64_t, std::uint64_t) { return false; };
    EXPECT_EQ(OnlineUpdate::prepareProgramDownload(stopping).status, 6u);
    EXPECT_FALSE(fs::exists(work()));

    // The size still matches the catalog, so the run reaches the checksum and fails there with 9.
    publishProgram("1.2.8", package, std::string(package.size(), 'x'));
    EXPECT_EQ(OnlineUpdate::prepareProgramDownload(request()).status, 9u);
    EXPECT_FALSE(fs::exists(work()));

    temp.writeFile("work/mine.txt", "kept");
    EXPECT_EQ(OnlineUpdate::prepareProgramDownload(request()).status, 4u);
    EXPECT_EQ(temp.readFile("work/mine.txt"), "kept");
}

}  // namespace
}  // namespace PreparationTest

namespace PreparationTest {
namespace {

// The sample collection's online fixture, served as it lies: its common
// package and its program package prepare as the install side wants them.
class SampleFixturePreparationTest : public PreparationTestBase {
protected:
    void fetch(const std::string& catalogName)
    {
        OnlineUpdate::CatalogFetchResult fetched = OnlineUpdate::fetchCatalog({server().url("/m/" + catalogName)}, {});
        ASSERT_TRUE(fetched.ready()) << catalogName;
        // Both members are replaced together, because the sources belong to the catalog they were
        // fetched with. A request made earlier points at these members and sees the new contents.
        catalog = std::move(fetched.parse.catalog);
        sources = std::move(fetched.mirrorSources);
    }
};

TEST_F(SampleFixturePreparationTest, TheFixturesCommonAndProgramPackagesPrepare)
{
    const fs::path online = VESKARA_SAMPLE_ONLINE_DIR;
    // Each file is served under its path relative to the fixture folder, so relative artifact
    // paths in the catalogs resolve as on a real mirror. generic_string gives forward slashes on
    // every platform, as a URL needs.
    for (const auto& entry : fs::recursive_directory_iterator(online)) {
        if (entry.is_regular_file())
            server().serveFile("/m/" + fs::relative(entry.path(), online).generic_string(), entry.path());
    }
    fetch("resource-catalog-update.ini");
    OnlineUpdate::CommonDownloadPreparationRequest common;
    common.catalog = &catalog;
    common.sources = &sources;
    common.workDirectory = work();
    const PreparedCommonDownload commonResult = OnlineUpdate::prepareCommonDownload(common);
    ASSERT_EQ(commonResult.status, 0u) << static_cast<int>(commonResult.packageResult.status);
    // The unpacked version.ini must also hold the checksum of the archive it came from, with CRLF
    // line ends. This has to be checked before the next fetch, which replaces the catalog the
    // expected value is read from.
    EXPECT_EQ(temp.readFile("work/prepared/package-0/version.ini"),
              "[Common]\r\nVersion=1.1.0\r\nInstalledArtifactCrc32=" + catalog.common->artifact.crc32 + "\r\n");

    fetch("application-catalog.ini");
    OnlineUpdate::ProgramDownloadPreparationRequest program;
    program.catalog = &catalog;
    program.targetName = "linux";
    program.runningVersion = "1.2.7";
    program.sources = &sources;
    // The common preparation succeeded and left work() in place, so the program needs a directory
    // of its own to avoid status 4.
    program.workDirectory = temp.path() / "program";
    const PreparedProgramDownload programResult = OnlineUpdate::prepareProgramDownload(program);
    EXPECT_EQ(programResult.status, 0u);
    EXPECT_EQ(static_cast<int>(programResult.releaseStatus), 0);
    // Preparation stops at the downloaded archive, so the test unpacks it too. This shows that the
    // target and path in the result are enough for the next step, under the same limits the
    // program uses.
    const auto extracted = OnlineUpdate::extractProgramPackage(programResult.target, programResult.packagePath,
                                                               temp.path() / "release", OnlineUpdate::kPackageLimits);
    EXPECT_EQ(extracted.status, PackageStatus::Completed) << extracted.entryName;
}

}  // namespace
}  // namespace PreparationTest
