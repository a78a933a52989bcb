// The sample collection's online fixture: its catalogs parse clean, every
// artifact is the file the catalog describes, the install side takes every
// package, and the collection is up to date against the current catalog
// while the update catalog offers a newer sample pack and common resources.
#include "SampleCollection.h"
#include "SampleOnline.h"
#include "TempDir.h"

#include "update/artifacts/CommonVersionFile.h"
#include "update/artifacts/Crc32.h"
#include "update/artifacts/Crc32Text.h"
#include "update/catalog/CatalogFetch.h"
#include "update/catalog/CatalogParser.h"
#include "update/packages/PackageKinds.h"
#include "update/planning/ResourceDownloadPlanner.h"
#include "update/records/PackManifestRead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// Gives each test its own folder with the two-pack collection under "assets" and the online files
// generated from it under "online". The helpers read both sides back: catalogs and artifacts from
// "online", installed records from the manifests in "assets".
class SampleOnline : public testing::Test {
protected:
    void SetUp() override
    {
        // The collection has to be written first, as the online fixture takes its folder as input.
        // A fatal failure here keeps the test body from running.
        ASSERT_TRUE(SampleGen::writeTwoPackSampleCollection(dir.path() / "assets").ok);
        // This text is packed as the updater program and compared again after extraction in the
        // install test, so the two strings must stay the same.
        dir.writeFile("updater", "updater stand-in");
        const SampleGen::Result r =
            SampleGen::writeSampleOnlineFixture(dir.path() / "assets", dir.path() / "online", dir.path() / "updater");
        ASSERT_TRUE(r.ok) << r.error;
    }
    OnlineUpdate::Catalog catalog(const char* name) const
    {
        const std::string text = dir.readFile(std::string("online/") + name);
        OnlineUpdate::CatalogParseResult parsed = OnlineUpdate::parseCatalog(text.data(), text.size());
        // EXPECT is used because ASSERT cannot leave a function that returns a value; a catalog
        // with issues fails the test but is still returned.
        EXPECT_TRUE(parsed.issues.empty()) << name;
        return parsed.catalog;
    }
    void expectFile(const OnlineUpdate::CatalogArtifact& artifact) const
    {
        std::uint32_t crc = 0;
        std::uint64_t size = 0;
        // ASSERT leaves only this helper, which keeps unset results from being compared; the
        // caller goes on with its next artifact.
        ASSERT_TRUE(OnlineUpdate::computeFileCrc32(dir.path() / "online" / artifact.path, crc, size)) << artifact.path;
        EXPECT_EQ(size, artifact.size) << artifact.path;
        EXPECT_EQ(OnlineUpdate::formatCrc32Hex(crc), artifact.crc32) << artifact.path;
    }
    // The installed record a pack's manifest in the collection carries.
    OnlineUpdate::InstalledResourceArtifacts installedRecord(const char* folder) const
    {
        GameProfile profile;
        EXPECT_TRUE(OnlineUpdate::parsePackManifest(dir.readFile(std::string("assets/") + folder + "/game_profile.ini"),
                                                    profile));
        // The checksum comes from the manifest itself, so the planning test compares what the
        // generator recorded in the pack with what it wrote into the catalog.
        return {profile.installedArtifactCrc32, "", true, {}};
    }
    // A new folder for a package's files (its parent made here).
    fs::path out(std::string name) const
    {
        // An artifact path may contain folders; "a/b.zip" becomes the single name "a-b.zip". Only
        // the parent "out" is created, and the package's own folder is left to the extraction.
        std::replace(name.begin(), name.end(), '/', '-');
        fs::create_directories(dir.path() / "out");
        return dir.path() / "out" / name;
    }

    TestSupport::TempDir dir;
};

TEST_F(SampleOnline, TheCollectionIsCurrentAndTheUpdateCatalogIsNewer)
{
    const OnlineUpdate::Catalog current = catalog(SampleGen::kCurrentResourceCatalog);
    const OnlineUpdate::Catalog update = catalog(SampleGen::kUpdateResourceCatalog);
    ASSERT_EQ(current.resources.size(), 4u);
    // Both catalogs need a common entry before the loop below dereferences it.
    ASSERT_TRUE(current.common && update.common);
    for (const auto* c : {&current, &update}) {
        expectFile(c->common->artifact);
        for (const auto& [key, entry] : c->resources)
            expectFile(entry.artifact);
    }
    // Only the sample and the duel count as installed. The trial pack is left out on purpose, so
    // that planning it below has something to download.
    const OnlineUpdate::InstalledResourceArtifactMap installed = {
        {SampleGen::kSamplePackId, installedRecord(SampleGen::kSamplePackFolder)},
        {SampleGen::kDuelPackId, installedRecord(SampleGen::kDuelPackFolder)}};
    for (const char* id : {SampleGen::kSamplePackId, SampleGen::kDuelPackId}) {
        SCOPED_TRACE(id);
        const auto plan = OnlineUpdate::planResourceDownload(current, id, "1.2.7", installed,
                                                             OnlineUpdate::RequestedResourceDownloadMode::Automatic);
        // Being up to date is a successful plan with no steps, so the status is checked too; an
        // empty step list alone could also come from a plan that failed.
        EXPECT_EQ(plan.status, OnlineUpdate::ResourceDownloadPlanStatus::Planned);
        EXPECT_TRUE(plan.steps.empty());
    }
    const auto trial = OnlineUpdate::planResourceDownload(current, SampleGen::kTrialPackId, "1.2.7", installed,
                                                          OnlineUpdate::RequestedResourceDownloadMode::Automatic);
    // Two steps are expected for the pack that is not installed, with the kTrialAssetsId entry
    // first. The count is asserted because steps[0] is read next.
    ASSERT_EQ(trial.steps.size(), 2u);
    EXPECT_EQ(trial.steps[0].entry->id, SampleGen::kTrialAssetsId);
    const auto newer = OnlineUpdate::planResourceDownload(update, SampleGen::kSamplePackId, "1.2.7", installed,
                                                          OnlineUpdate::RequestedResourceDownloadMode::Automatic);
    // With the same installed records, only the catalog has changed: the sample pack needed no
    // step against the current one and needs exactly one here.
    EXPECT_EQ(newer.steps.size(), 1u);

    OnlineUpdate::CommonVersionFile common;
    ASSERT_TRUE(OnlineUpdate::parseCommonVersionFile(dir.readFile("assets/common/version.ini"), common));
    EXPECT_EQ(common.version, "1.0.0");
    // The same recorded checksum is held against both catalogs: it has to match the current common
    // release and differ from the one in the update catalog.
    EXPECT_FALSE(OnlineUpdate::commonReleaseDiffers(current, common.installedArtifactCrc32));
    EXPECT_TRUE(OnlineUpdate::commonReleaseDiffers(update, common.installedArtifactCrc32));
}

TEST_F(SampleOnline, TheInstallSideTakesEveryPackage)
{
    const OnlineUpdate::Catalog current = catalog(SampleGen::kCurrentResourceCatalog);
    const OnlineUpdate::Catalog update = catalog(SampleGen::kUpdateResourceCatalog);
    const OnlineUpdate::Catalog application = catalog(SampleGen::kApplicationCatalog);
    const fs::path online = dir.path() / "online";
    for (const auto* c : {&current, &update}) {
        for (const auto& [key, entry] : c->resources) {
            SCOPED_TRACE(entry.artifact.path);
            // Each package goes into a folder named after its artifact path, and the entry name in
            // the result is printed on failure to show where extraction stopped.
            const auto result = OnlineUpdate::extractFullResourcePackage(
                entry, "1.2.7", online / entry.artifact.path, out(entry.artifact.path), OnlineUpdate::kPackageLimits);
            EXPECT_EQ(result.status, OnlineUpdate::PackageStatus::Completed) << result.entryName;
        }
        const auto common = OnlineUpdate::extractCommonPackage(*c->common, online / c->common->artifact.path,
                                                               out(c->common->artifact.path), OnlineUpdate::kPackageLimits);
        EXPECT_EQ(common.status, OnlineUpdate::PackageStatus::Completed) << common.entryName;
    }
    const auto lookup = OnlineUpdate::findProgramRelease(application, "linux", "1.2.7");
    // Asserted because the release is dereferenced next. The application catalog must offer linux
    // something newer than 1.2.7, or there is no program package to extract.
    ASSERT_EQ(lookup.status, OnlineUpdate::ProgramReleaseStatus::Newer);
    const auto program = OnlineUpdate::extractProgramPackage(*lookup.release, online / lookup.release->artifact.path,
                                                             out("program"), OnlineUpdate::kPackageLimits);
    EXPECT_EQ(program.status, OnlineUpdate::PackageStatus::Completed) << program.entryName;
    // Follows the updater file all the way: the text written in SetUp went into the program
    // package and must come out unchanged at this path.
    EXPECT_EQ(dir.readFile("out/program/bin/updater/linux/vesk-program-updater"), "updater stand-in");
}

}  // namespace
