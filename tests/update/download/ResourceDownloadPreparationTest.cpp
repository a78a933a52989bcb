// Preparing a game download into finished pack folders, over the loopback
// server: the working directory's layout for each kind of step, the progress
// records, the refusals made before the disk is touched, and the failures
// after it, each of which leaves no working directory and every installed
// pack as it was.
#include "PreparationFixture.h"

#include <stdexcept>

namespace PreparationTest {
namespace {

using OnlineUpdate::PackageStatus;
using OnlineUpdate::PreparedResourceDownload;
using OnlineUpdate::ResourceDownloadPreparationProgress;
using Kind = OnlineUpdate::ResourceDownloadStepKind;
using TestSupport::buildZip;
using TestSupport::contentsOf;

// A game "g" whose chain of three builds version 1.3.0 on its full 1.0.0
// package; each chain element is a package of its own.
struct ChainedGame {
    // The packages overlap on purpose. Applied in order, a.txt goes from "full a" to "three" and
    // b.txt from "one" to "two", so the final contents show whether every element was applied and
    // in the right order.
    std::string full = packPackage("g", "1.0.0", "a.txt", "full a");
    std::string steps[3] = {packPackage("g", "1.1.0", "b.txt", "one"), packPackage("g", "1.2.0", "b.txt", "two"),
                            packPackage("g", "1.3.0", "a.txt", "three")};

    std::string section() const
    {
        // The last chain element is also declared as the single Incremental artifact, with the
        // same path and bytes. All sizes and checksums are taken from the members, so a test that
        // changes a step gets a matching catalog.
        std::string keys = "[Resource.g]\nName=g\nVersion=1.3.0\nMinimumEngineVersion=1.0.0\n" +
                           artifactKeys("", "packs/g.zip", full) + artifactKeys("Incremental", "packs/g-3.zip", steps[2]) +
                           "IncrementalChainCount=3\n";
        // Archive names and chain elements count from 1 while the array counts from 0: element 3
        // is packs/g-3.zip and steps[2].
        for (int i = 1; i <= 3; ++i)
            keys += CatalogText::chainElement(i, "packs/g-" + std::to_string(i) + ".zip", steps[i - 1].size(),
                                              PackageFixtures::crcOf(steps[i - 1]));
        return keys;
    }
};

class ResourcePreparationTest : public PreparationTestBase {
protected:
    OnlineUpdate::ResourceDownloadPreparationRequest request(const std::string& id)
    {
        OnlineUpdate::ResourceDownloadPreparationRequest r;
        r.catalog = &catalog;
        r.requestedId = id;
        // This engine version meets the minimum of every game published here, the highest being
        // 1.2.3, so no plan should fail over it.
        r.engineVersion = "1.2.7";
        r.sources = &sources;
        r.workDirectory = work();
        return r;
    }
    // Publishes the chained game and its archives.
    void publishChained(const ChainedGame& game, const std::string& more = "")
    {
        // The archives are served before the catalog, whose publishing ends by forgetting all
        // requests. What a test counts afterwards is what the preparation asked for.
        publish("packs/g.zip", game.full);
        for (int i = 1; i <= 3; ++i)
            publish("packs/g-" + std::to_string(i) + ".zip", game.steps[i - 1]);
        publishCatalog(CatalogText::head() + game.section() + more);
    }
    // An installed pack folder of "g" built from the full archive and the
    // first `applied` chain elements, with the records a real install writes.
    fs::path installedChained(const ChainedGame& game, int applied)
    {
        std::string chain;
        for (int i = 0; i < applied; ++i)
            chain += (i ? "," : "") + PackageFixtures::crcOf(game.steps[i]);
        std::string records = "InstalledArtifactCrc32=" + PackageFixtures::crcOf(game.full) + "\n";
        // The manifest version and the text of b.txt are fixed to the state after two chain
        // elements, so the folder fits `applied` = 2, the value the tests pass.
        temp.writeFile("installed/g/game_profile.ini", PackageFixtures::manifest("g", "1.2.0", records));
        temp.writeFile("installed/g/a.txt", "full a");
        temp.writeFile("installed/g/b.txt", "two");
        // This map, not the folder, is what prepare() hands over as the installed state. It names
        // the full archive's checksum and then, in chain order, one checksum per applied element;
        // with two of three listed, only the third is left to download.
        installed["g"] = {PackageFixtures::crcOf(game.full), "", true, {}};
        for (int i = 0; i < applied; ++i)
            installed["g"].installedIncrementalChainCrc32s.push_back(PackageFixtures::crcOf(game.steps[i]));
        return temp.path() / "installed/g";
    }
    // The game "solo" with only a full package, and "lib" it depends on.
    void publishSoloWithLibrary()
    {
        // The dependency is stated in the manifest inside the archive and again in the catalog
        // section.
        const std::string solo = publish(
            "packs/solo.zip",
            buildZip({{"game_profile.ini", PackageFixtures::manifest("solo", "1.0.0", "[Resource]\nDependencyId=lib\n")},
                      {"s.txt", "solo"}}));
        const std::string lib = publish(
            "packs/lib.zip", buildZip({{"game_profile.ini",
                                        PackageFixtures::manifest("lib", "1.0.0", "[Resource]\nResourceOnly=true\n")},
                                       {"l.txt", "lib"}}));
        // The game comes before its library in the catalog on purpose: the install order must
        // follow the dependency, not the order of the sections.
        publishCatalog(CatalogText::head() +
                       "[Resource.solo]\nName=solo\nVersion=1.0.0\nMinimumEngineVersion=1.0.0\nDependencies=lib\n" +
                       artifactKeys("", "packs/solo.zip", solo) +
                       "[Resource.lib]\nName=lib\nVersion=1.0.0\nMinimumEngineVersion=1.0.0\nResourceOnly=true\n" +
                       artifactKeys("", "packs/lib.zip", lib));
    }
    // Runs the request with a progress function that records every call.
    PreparedResourceDownload prepare(OnlineUpdate::ResourceDownloadPreparationRequest r)
    {
        // The installed state is always taken from the fixture, so a test changes `installed` and
        // not the request; a value set in the request is overwritten.
        r.installedArtifacts = installed;
        // A test that brings its own progress function keeps it, and then nothing is recorded in
        // `progress`.
        if (!r.progress)
            r.progress = [this](const ResourceDownloadPreparationProgress& p) {
                progress.push_back(p);
                return true;
            };
        return OnlineUpdate::prepareResourceDownload(r);
    }
    std::vector<ResourceDownloadPreparationProgress> stageRecords() const
    {
        std::vector<ResourceDownloadPreparationProgress> records;
        for (const auto& p : progress) {
            if (p.stage == 1 || p.itemBytesDone == 0)
                records.push_back(p);
        }
        return records;
    }

    // Empty means nothing is installed, which makes a plan start from the full archive. Tests fill
    // it directly or through installedChained.
    OnlineUpdate::InstalledResourceArtifactMap installed;
    // Records pile up over all prepare() calls of one test, so front() and back() describe a
    // single run only when there was just one.
    std::vector<ResourceDownloadPreparationProgress> progress;
};

TEST_F(ResourcePreparationTest, AFullOnlyPlanLeavesOneFolderPerGameInInstallOrder)
{
    publishSoloWithLibrary();
    const PreparedResourceDownload result = prepare(request("solo"));
    ASSERT_EQ(result.status, 0u) << result.subjectId << " " << static_cast<int>(result.packageResult.status);
    EXPECT_TRUE(result.subjectId.empty());
    // The count is asserted, not merely expected, because the lines below index into the vector.
    ASSERT_EQ(result.packages.size(), 2u);
    EXPECT_EQ(result.packages[0].entry.id, "lib");
    EXPECT_EQ(result.packages[1].entry.id, "solo");
    // The position in install order gives both names: the library at 0 has package-0-full.zip and
    // package-0, the game at 1 has package-1-full.zip and package-1.
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(result.packages[k].kind, Kind::FullOnly);
        EXPECT_EQ(result.packages[k].archivePath, work() / "archives" / ("package-" + std::to_string(k) + "-full.zip"));
        EXPECT_EQ(result.packages[k].preparedPath, work() / "prepared" / ("package-" + std::to_string(k)));
    }
    EXPECT_EQ(namesIn(work() / "archives"), (std::vector<std::string>{"package-0-full.zip", "package-1-full.zip"}));
    EXPECT_EQ(namesIn(work() / "prepared"), (std::vector<std::string>{"package-0", "package-1"}));
    EXPECT_EQ(temp.readFile("work/prepared/package-1/s.txt"), "solo");
    // requestedPaths keeps the order of arrival, unlike the sorted folder listings, so this also
    // proves that the library is fetched before the game that needs it.
    EXPECT_EQ(requestedPaths(), (std::vector<std::string>{"/m/packs/lib.zip", "/m/packs/solo.zip"}));
}

TEST_F(ResourcePreparationTest, AFullDownloadOverAChainOfThree)
{
    const ChainedGame game;
    publishChained(game);
    const PreparedResourceDownload result = prepare(request("g"));
    ASSERT_EQ(result.status, 0u) << static_cast<int>(result.packageResult.status) << result.packageResult.entryName;
    ASSERT_EQ(result.packages.size(), 1u);
    EXPECT_EQ(result.packages[0].kind, Kind::FullThenIncremental);
    // All four archives belong to one step and share the prefix package-0. The chain files stand
    // before the full one only because namesIn sorts.
    EXPECT_EQ(namesIn(work() / "archives"), (std::vector<std::string>{"package-0-chain-1.zip", "package-0-chain-2.zip",
                                                                      "package-0-chain-3.zip", "package-0-full.zip"}));
    // One folder is left although four archives were unpacked for it, so nothing from the
    // intermediate stages may remain beside it.
    EXPECT_EQ(namesIn(work() / "prepared"), std::vector<std::string>{"package-0"});
    EXPECT_EQ(temp.readFile("work/prepared/package-0/a.txt"), "three");
    EXPECT_EQ(temp.readFile("work/prepared/package-0/b.txt"), "two");

    // Stage 0 at the start, stage 1 with the step's bytes, and every chain
    // element's bytes counted at its offset, never past the step's bytes.
    const std::uint64_t total = result.totalBytes;
    // The step's total is the sum of the full archive and the three elements. The last element
    // counts once, though the catalog also lists it as the Incremental artifact.
    EXPECT_EQ(total, game.full.size() + game.steps[0].size() + game.steps[1].size() + game.steps[2].size());
    ASSERT_GE(progress.size(), 2u);
    EXPECT_EQ(progress.front(), (ResourceDownloadPreparationProgress{0, 1, "g", 0, 0, total, 0}));
    EXPECT_EQ(progress.back(), (ResourceDownloadPreparationProgress{0, 1, "g", total, total, total, 1}));
    std::uint64_t last = 0;
    bool sawThirdElementDone = false;
    for (const auto& p : progress) {
        EXPECT_LE(p.itemBytesDone, total);
        EXPECT_GE(p.itemBytesDone, last) << "bytes never go back";
        last = p.itemBytesDone;
        // The complete byte count must already be heard in stage 0, before the stage 1 record
        // repeats it. A bar fed from these records would then be full when the transfer ends.
        sawThirdElementDone = sawThirdElementDone || (p.stage == 0 && p.itemBytesDone == total);
    }
    EXPECT_TRUE(sawThirdElementDone);
}

TEST_F(ResourcePreparationTest, AFullDownloadWithOneIncrementRemovesItsTemporaryFolders)
{
    const std::string full = publish("packs/h.zip", packPackage("h", "1.0.0", "a.txt", "old"));
    const std::string increment = publish("packs/h-inc.zip", packPackage("h", "1.1.0", "a.txt", "new"));
    // There is no IncrementalChainCount here, only the single Incremental artifact. The second
    // archive is therefore called package-0-incremental.zip and not package-0-chain-1.zip.
    publishCatalog(CatalogText::head() + "[Resource.h]\nName=h\nVersion=1.1.0\nMinimumEngineVersion=1.0.0\n" +
                   artifactKeys("", "packs/h.zip", full) + artifactKeys("Incremental", "packs/h-inc.zip", increment));
    const PreparedResourceDownload result = prepare(request("h"));
    ASSERT_EQ(result.status, 0u) << static_cast<int>(result.packageResult.status);
    EXPECT_EQ(namesIn(work() / "archives"),
              (std::vector<std::string>{"package-0-full.zip", "package-0-incremental.zip"}));
    EXPECT_EQ(namesIn(work() / "prepared"), std::vector<std::string>{"package-0"});
    EXPECT_EQ(temp.readFile("work/prepared/package-0/a.txt"), "new");
}

TEST_F(ResourcePreparationTest, AnIncrementalStepBuildsOnTheInstalledFolder)
{
    const ChainedGame game;
    publishChained(game);
    const fs::path folder = installedChained(game, 2);
    const TestSupport::FolderContents before = contentsOf(folder);
    auto r = request("g");
    // The folder is filed under "G" while the catalog's id is "g": the lookup has to find it
    // whatever the case of the key.
    r.installedFolders = {{"G", folder}};
    const PreparedResourceDownload result = prepare(r);
    ASSERT_EQ(result.status, 0u) << static_cast<int>(result.packageResult.status) << " "
                                 << result.packageResult.subjectPath;
    ASSERT_EQ(result.packages.size(), 1u);
    EXPECT_EQ(result.packages[0].kind, Kind::Incremental);
    // The archive keeps its place in the chain in its name. It is the only one fetched, yet it is
    // called chain-3, since elements 1 and 2 are already installed.
    EXPECT_EQ(result.packages[0].archivePath, work() / "archives/package-0-chain-3.zip");
    EXPECT_EQ(requestedPaths(), std::vector<std::string>{"/m/packs/g-3.zip"});
    EXPECT_EQ(namesIn(work() / "prepared"), std::vector<std::string>{"package-0"});
    EXPECT_EQ(temp.readFile("work/prepared/package-0/a.txt"), "three");
    // The new version is built in the working directory. The installed folder is only a source and
    // must come out with the same contents as before.
    EXPECT_EQ(contentsOf(folder), before);
}

TEST_F(ResourcePreparationTest, ProgressThatStopsAtTheSecondStepCancels)
{
    // A progress function that throws must end like one that returns false: status 6 and no
    // exception reaching the caller.
    for (const bool throws : {false, true}) {
        SCOPED_TRACE(throws);
        publishSoloWithLibrary();
        auto r = request("solo");
        r.progress = [throws](const ResourceDownloadPreparationProgress& p) {
            // Item 0 is the library, so this matches the opening record of the game, before any of
            // its bytes are counted.
            if (p.itemIndex == 1 && p.stage == 0 && p.itemBytesDone == 0) {
                if (throws)
                    throw std::runtime_error("progress broke");
                return false;
            }
            return true;
        };
        const PreparedResourceDownload result = prepare(r);
        EXPECT_EQ(result.status, 6u);
        EXPECT_EQ(result.subjectId, "solo");
        EXPECT_TRUE(result.packages.empty());
        // The library's step came first, but its results go as well: a cancelled download hands
        // over no part of the plan.
        EXPECT_FALSE(fs::exists(work()));
    }
}

TEST_F(ResourcePreparationTest, RefusalsBeforeTheDisk)
{
    const ChainedGame game;
    publishChained(game);
    const fs::path folder = installedChained(game, 2);
    OnlineUpdate::CatalogMirrorSources noUrls;
    // A record no parse would give: its key fits, its id is no identifier.
    OnlineUpdate::Catalog badId = catalog;
    // The copied record loses its chain and its increment, which leaves a plain full download. The
    // id is then the one thing left to refuse.
    OnlineUpdate::CatalogResource unnamed = badId.resources.at("g");
    unnamed.id = "bad id,";
    unnamed.incrementalChain.clear();
    unnamed.incrementalArtifact.reset();
    badId.resources["bad id,"] = unnamed;
    // Status 1 stands for a request that cannot be used and 2 for a plan that failed. subjectId
    // stays empty when the request as a whole is at fault and names the game when one game is.
    struct {
        const char* name;
        std::function<void(OnlineUpdate::ResourceDownloadPreparationRequest&)> change;
        std::uint32_t status;
        std::string subjectId;
    } cases[] = {
        {"empty id", [](auto& r) { r.requestedId.clear(); }, 1, ""},
        {"empty engine version", [](auto& r) { r.engineVersion.clear(); }, 1, ""},
        {"empty working directory", [](auto& r) { r.workDirectory.clear(); }, 1, ""},
        {"no catalog URL", [&](auto& r) { r.sources = &noUrls; }, 1, ""},
        {"a failed plan", [](auto& r) { r.requestedId = "Nope"; }, 2, "Nope"},
        {"an incremental step without its folder", [](auto& r) { r.installedFolders.clear(); }, 1, "g"},
        {"two keys of one id with two paths",
         [&](auto& r) { r.installedFolders = {{"G", folder}, {"g", temp.path() / "elsewhere"}}; }, 1, "g"},
        {"an id that is no identifier",
         [&](auto& r) {
             r.catalog = &badId;
             r.requestedId = "bad id,";
         },
         1, "bad id,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = request("g");
        // The folder is supplied for every case, because the installed state asks for an
        // incremental step. The case that clears it thus fails for that reason alone.
        r.installedFolders = {{"g", folder}};
        c.change(r);
        const PreparedResourceDownload result = prepare(r);
        EXPECT_EQ(result.status, c.status) << static_cast<int>(result.planStatus);
        EXPECT_EQ(result.subjectId, c.subjectId);
        EXPECT_FALSE(fs::exists(work()));
        EXPECT_TRUE(server().requests().empty());
    }
    auto failedPlan = request("Nope");
    EXPECT_EQ(prepare(failedPlan).planStatus, OnlineUpdate::ResourceDownloadPlanStatus::ResourceNotFound);

    // Two keys with the same path keep the folder.
    auto samePath = request("g");
    // Keys that differ only in case count as one id. They clash when their paths differ, as in the
    // table above, but are accepted when both give the same path.
    samePath.installedFolders = {{"G", folder}, {"g", folder}};
    EXPECT_EQ(prepare(samePath).status, 0u);
}

TEST_F(ResourcePreparationTest, TheWorkingDirectory)
{
    const std::string solo = publish("packs/solo.zip", packPackage("solo", "1.0.0", "s.txt", "solo"));
    publishCatalog(CatalogText::head() + "[Resource.solo]\nName=solo\nVersion=1.0.0\nMinimumEngineVersion=1.0.0\n" +
                   artifactKeys("", "packs/solo.zip", solo));

    // Up to date: nothing to download, an empty layout.
    installed["solo"] = {PackageFixtures::crcOf(solo), "", true, {}};
    PreparedResourceDownload result = prepare(request("solo"));
    EXPECT_EQ(result.status, 0u);
    EXPECT_TRUE(result.packages.empty());
    EXPECT_EQ(namesIn(work()), (std::vector<std::string>{"archives", "prepared"}));
    EXPECT_TRUE(namesIn(work() / "archives").empty());
    EXPECT_TRUE(namesIn(work() / "prepared").empty());
    // With the record gone the game would have to be downloaded again, so the status 4 below comes
    // from the existing directory and not from an empty plan.
    installed.clear();

    // One that exists is left alone.
    temp.writeFile("work/mine.txt", "kept");
    result = prepare(request("solo"));
    EXPECT_EQ(result.status, 4u);
    EXPECT_EQ(temp.readFile("work/mine.txt"), "kept");
    fs::remove_all(work());

    // One below a regular file cannot be examined.
    temp.writeFile("file", "x");
    // The parent "file" is a regular file, so it cannot even be found out whether the directory
    // exists. That is status 5, kept apart from 4 for a directory that is there.
    auto below = request("solo");
    below.workDirectory = temp.path() / "file/work";
    EXPECT_EQ(prepare(below).status, 5u);
    EXPECT_TRUE(server().requests().empty());

    // A release the catalog lacks: before that step's transfer, and the
    // directory is gone.
    OnlineUpdate::Catalog withRelease = catalog;
    // The catalog has no release of this name. The copy is altered after parsing, so the mismatch
    // is met only during preparation.
    withRelease.resources.at("solo").release = "missing";
    auto missing = request("solo");
    missing.catalog = &withRelease;
    result = prepare(missing);
    EXPECT_EQ(result.status, 3u);
    EXPECT_EQ(result.subjectId, "solo");
    EXPECT_FALSE(fs::exists(work()));
    // No run in this test may have sent a request, the one that failed on the release included:
    // its source is settled before any transfer starts.
    EXPECT_TRUE(server().requests().empty());
}

// Failures after the working directory exists: it is removed, and the
// installed pack the step builds on stays as it was.
TEST_F(ResourcePreparationTest, FailuresAfterCreationLeaveNothing)
{
    const ChainedGame game;
    const std::string bad = "../x";
    const struct {
        const char* name;
        std::string thirdStep;  // what the server has for the chain's last element ("" = 404)
        std::string catalogBytes;  // what the catalog declares it to be
        std::uint32_t status;
        PackageStatus packageStatus;
        std::string entryName;
    } cases[] = {
        {"404 everywhere", "", game.steps[2], 7, PackageStatus::InvalidArguments, ""},
        {"a wrong CRC-32", std::string(game.steps[2].size(), 'x'), game.steps[2], 9, PackageStatus::InvalidArguments,
         ""},
        {"an entry leaving the folder", buildZip({{"game_profile.ini", PackageFixtures::manifest("g", "1.3.0")}, {bad, "x"}}),
         "", 10, PackageStatus::InvalidEntryPath, bad},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().clearRoutes();
        ChainedGame variant = game;
        // An empty catalogBytes means that the catalog declares exactly what is served. The
        // archive with the bad path then passes size and checksum, and only unpacking can refuse
        // it.
        variant.steps[2] = c.catalogBytes.empty() ? c.thirdStep : c.catalogBytes;
        publishChained(variant);
        // The catalog has been fetched by now, so its route may go too. Only the third element is
        // put back, if the case has one; a request for any other archive would get a 404.
        server().clearRoutes();
        if (!c.thirdStep.empty())
            publish("packs/g-3.zip", c.thirdStep);
        // The folder and its records are written anew for each variant. Two applied elements make
        // the third the only one to fetch, which is the one each case spoils.
        const fs::path folder = installedChained(variant, 2);
        const TestSupport::FolderContents before = contentsOf(folder);
        auto r = request("g");
        r.installedFolders = {{"g", folder}};
        const PreparedResourceDownload result = prepare(r);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.subjectId, "g");
        EXPECT_EQ(result.packageResult.status, c.packageStatus);
        EXPECT_EQ(result.packageResult.entryName, c.entryName);
        // Only the 404 case looks into downloadResult, which must pass on the HTTP status of the
        // failed transfer to the caller.
        if (c.status == 7) {
            EXPECT_EQ(static_cast<int>(result.downloadResult.status), 7);
            EXPECT_EQ(result.downloadResult.httpStatus, 404u);
        }
        EXPECT_TRUE(result.packages.empty());
        EXPECT_FALSE(fs::exists(work()));
        EXPECT_EQ(contentsOf(folder), before);
    }
}

TEST_F(ResourcePreparationTest, ArchivesTheInstallSideRefuses)
{
    Entries many;
    many.push_back({"game_profile.ini", PackageFixtures::manifest("big", "1.0.0")});
    // With the manifest this makes 500001 entries, the count named in the case below. The files
    // are empty because only their number matters.
    for (int i = 0; i < 500000; ++i)
        many.push_back({"f/" + std::to_string(i), "", 0});
    Entries huge = {{"game_profile.ini", PackageFixtures::manifest("big", "1.0.0")}};
    for (int i = 0; i < 5; ++i) {
        TestSupport::ZipEntrySpec spec{"h" + std::to_string(i), "x"};
        // Five entries of 60 GiB declare 300 GiB, above 256 GiB, while four would give 240 and
        // stay below. Each really holds one byte, so the refusal must rest on the declared sizes.
        // ZIP64 is needed because 60 GiB does not fit a 32-bit size field.
        spec.declaredSize = std::uint64_t{60} << 30;
        spec.zip64 = true;
        huge.push_back(spec);
    }
    const struct {
        const char* name;
        std::string bytes;
        PackageStatus status;
    } cases[] = {
        {"500001 entries", buildZip(many, {true, ""}), PackageStatus::TooManyEntries},
        {"more than 256 GiB declared", buildZip(huge), PackageStatus::UncompressedTooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().clearRoutes();
        publish("packs/big.zip", c.bytes);
        // Size and checksum are those of the real archive, so the download itself succeeds. Status
        // 10 with the package status then shows that the install side's limits made the refusal.
        publishCatalog(CatalogText::head() + "[Resource.big]\nName=big\nVersion=1.0.0\nMinimumEngineVersion=1.0.0\n" +
                       artifactKeys("", "packs/big.zip", c.bytes));
        const PreparedResourceDownload result = prepare(request("big"));
        EXPECT_EQ(result.status, 10u);
        EXPECT_EQ(result.packageResult.status, c.status);
        EXPECT_FALSE(fs::exists(work()));
    }
}

TEST_F(ResourcePreparationTest, AFailedRemovalIsReported)
{
    publishSoloWithLibrary();
    server().clearRoutes();  // every archive answers 404
    // The missing archive alone would end in status 7. With the removal made to fail, 11 takes its
    // place and the working directory is still there.
    setFolderTreeRemovalHookForTesting([](std::string_view) { return false; });
    const PreparedResourceDownload result = prepare(request("solo"));
    // An empty function brings back normal removal as soon as the run is over, before the results
    // are checked.
    setFolderTreeRemovalHookForTesting({});
    EXPECT_EQ(result.status, 11u);
    EXPECT_TRUE(fs::exists(work()));
}

TEST_F(ResourcePreparationTest, AReleaseServesItsArtifactsFromItsBaseUrls)
{
    const std::string solo = packPackage("solo", "1.0.0", "s.txt", "solo");
    // The archive is served under /release/ only. Had the preparation looked beside the catalog,
    // under /m/, it would have found nothing.
    server().serveBytes("/release/packs/solo.zip", solo);
    publishCatalog(CatalogText::head() + "[Release.main]\nArtifactBaseUrls=" + server().url("/release/") + "\n" +
                   "[Resource.solo]\nName=solo\nVersion=1.0.0\nMinimumEngineVersion=1.2.3\nRelease=main\n" +
                   artifactKeys("", "packs/solo.zip", solo));
    const PreparedResourceDownload result = prepare(request("solo"));
    EXPECT_EQ(result.status, 0u);
    // The path must be appended to the release's base URL, and this must be the only request: no
    // attempt beside the catalog comes first.
    EXPECT_EQ(requestedPaths(), std::vector<std::string>{"/release/packs/solo.zip"});
}

}  // namespace
}  // namespace PreparationTest
