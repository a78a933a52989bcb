/*
 * Calls the entry point of each package kind with catalog data and checks which calls are refused
 * on their arguments alone and which go on to the archive. The first test passes the path of a
 * file that does not exist, so InvalidArguments shows that the catalog data was rejected before
 * any opening, and PackageUnreadable shows that it was accepted. The other tests use real
 * packages: an import that has to find out whether it holds a resource pack or the common
 * resources, and a Linux program release with its areas and file modes.
 */
#include "PackageFixtures.h"

#include "update/packages/PackageKinds.h"

#include <functional>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using OnlineUpdate::PackageStatus;
using PackageFixtures::artifactOf;
using PackageFixtures::Entries;
using PackageFixtures::manifest;
using TestSupport::buildZip;

class PackageKindsTest : public PackageFixtures::PackageTest {};

// Each case changes valid catalog data in one place and expects InvalidArguments with an otherwise
// empty result. The last checks cover the opposite: a step that is accepted, and an import that
// leaves the refusal to the operation.
TEST_F(PackageKindsTest, ACheckThatFailsGivesOneWithoutOpeningThePackage)
{
    const std::string bytes = buildZip({{"game_profile.ini", manifest()}});
    OnlineUpdate::CatalogResource entry = PackageFixtures::catalogEntry(bytes);
    entry.incrementalArtifact = artifactOf("packs/inc.zip", bytes);
    // The chain holds two steps, and the last one is a copy of the incremental artifact. Because
    // it is a copy, a case can change one of the two and make them disagree.
    entry.incrementalChain = {artifactOf("packs/step1.zip", "one"), *entry.incrementalArtifact};
    const OnlineUpdate::CatalogCommonRelease common{"2024.1", artifactOf("common.zip", bytes), ""};
    const OnlineUpdate::CatalogProgramRelease linuxRelease{"linux", "1.3.0", parseSemanticVersion("1.3.0"),
                                                    artifactOf("veskara-linux.zip", bytes), ""};
    // A package that cannot be opened: any opening would give 2.
    const fs::path missing = temp / "missing.zip";
    const OnlineUpdate::PackageLimits limits = OnlineUpdate::kPackageLimits;
    // This helper and the three after it apply the change to a copy, so a case cannot spoil the
    // entry for the next one.
    const auto full = [&](auto change) {
        OnlineUpdate::CatalogResource changed = entry;
        change(changed);
        return OnlineUpdate::extractFullResourcePackage(changed, "1.2.7", missing, target(), limits);
    };
    const auto incremental = [&](auto change) {
        OnlineUpdate::CatalogResource changed = entry;
        change(changed);
        return OnlineUpdate::extractIncrementalResourcePackage(changed, "1.2.7", missing, target(), limits);
    };
    // The index counts from 0. With two steps, 0 is an intermediate step, 1 is the last and 2 is
    // already out of range.
    const auto step = [&](std::size_t index, auto change) {
        OnlineUpdate::CatalogResource changed = entry;
        change(changed);
        return OnlineUpdate::extractChainStepPackage(changed, "1.2.7", index, missing, target(), limits);
    };
    const auto program = [&](auto change) {
        OnlineUpdate::CatalogProgramRelease changed = linuxRelease;
        change(changed);
        return OnlineUpdate::extractProgramPackage(changed, missing, target(), limits);
    };
    using Entry = OnlineUpdate::CatalogResource;
    using Program = OnlineUpdate::CatalogProgramRelease;
    const struct {
        const char* label;
        // Calls are deferred to the loop, where the label is at hand for the message. The last
        // step (index 1) must agree with the incremental artifact in path, size and CRC-32, so
        // changing any one of them is enough for a refusal. Step 0 has no such counterpart and is
        // refused for its malformed path. Release targets are compared exactly: "Linux" fails
        // because of its capital, and "win32" because it is a folder name and not a target.
        std::function<OnlineUpdate::PackageInstallResult()> call;
    } cases[] = {
        {"target Linux", [&] { return program([](Program& p) { p.target = "Linux"; }); }},
        {"target win32", [&] { return program([](Program& p) { p.target = "win32"; }); }},
        {"a program version that does not parse", [&] { return program([](Program& p) { p.versionText = "1.3"; }); }},
        {"a program artifact path with ..",
         [&] { return program([](Program& p) { p.artifact.path = "../veskara.zip"; }); }},
        {"a full artifact path with a backslash",
         [&] { return full([](Entry& e) { e.artifact.path = "packs\\sample.zip"; }); }},
        {"a full download without a minimum engine version",
         [&] { return full([](Entry& e) { e.minimumEngineVersionText.clear(); }); }},
        {"a full download without a version", [&] { return full([](Entry& e) { e.version.clear(); }); }},
        {"a full download of an unusable id", [&] { return full([](Entry& e) { e.id = "a,b"; }); }},
        {"an incremental download without a minimum engine version",
         [&] { return incremental([](Entry& e) { e.minimumEngineVersionText.clear(); }); }},
        {"an incremental download without an incremental archive",
         [&] { return incremental([](Entry& e) { e.incrementalArtifact.reset(); }); }},
        {"an incremental artifact path ending in /",
         [&] { return incremental([](Entry& e) { e.incrementalArtifact->path = "packs/"; }); }},
        {"a chain index equal to the count", [&] { return step(2, [](Entry&) {}); }},
        {"a last step of another path", [&] { return step(1, [](Entry& e) { e.incrementalChain[1].path = "x.zip"; }); }},
        {"a last step of another size", [&] { return step(1, [](Entry& e) { e.incrementalChain[1].size += 1; }); }},
        {"a last step of another CRC-32",
         [&] { return step(1, [](Entry& e) { e.incrementalChain[1].crc32 = "00000000"; }); }},
        {"a step path with an empty segment",
         [&] { return step(0, [](Entry& e) { e.incrementalChain[0].path = "packs//one.zip"; }); }},
        {"a common version too long for the version file",
         [&] {
             OnlineUpdate::CatalogCommonRelease changed = common;
             // 129 characters is more than a version may have. It is refused from the catalog data
             // alone, before a version file is written from it.
             changed.version = std::string(129, '1');
             return OnlineUpdate::extractCommonPackage(changed, missing, target(), limits);
         }},
        {"a common artifact path with a colon",
         [&] {
             OnlineUpdate::CatalogCommonRelease changed = common;
             // A colon would make this look like a path on a drive, so it is refused although it
             // contains no slash at all.
             changed.artifact.path = "c:common.zip";
             return OnlineUpdate::extractCommonPackage(changed, missing, target(), limits);
         }},
    };
    for (const auto& c : cases) {
        const OnlineUpdate::PackageInstallResult result = c.call();
        EXPECT_EQ(result.status, PackageStatus::InvalidArguments) << c.label;
        // A refusal of the arguments names no entry and no path, since neither the package nor the
        // target has been looked at.
        EXPECT_TRUE(result.entryName.empty() && result.subjectPath.empty()) << c.label;
        EXPECT_EQ(result.error, std::error_code()) << c.label;
        // The values are unsigned, so a sum of 0 stands for all three being 0: no entries, no
        // bytes and no phase reached.
        EXPECT_EQ(result.fileEntryCount + result.uncompressedBytes + result.phase, 0u) << c.label;
    }
    // A chain step is not refused for the entry's empty minimum engine version.
    EXPECT_EQ(step(0, [](Entry& e) { e.minimumEngineVersionText.clear(); }).status,
              PackageStatus::PackageUnreadable);
    // Imports check nothing themselves; what the operation refuses comes
    // back with an empty preview.
    const OnlineUpdate::PackageImportResult imported = OnlineUpdate::importFullPackage(missing, "", limits);
    // The empty target path is what gets refused. The missing package is not what decides here, or
    // the status would be PackageUnreadable.
    EXPECT_EQ(imported.status, PackageStatus::InvalidArguments);
    EXPECT_EQ(imported.preview, OnlineUpdate::PackageImportPreview{});
}

// importFullPackage is not told the kind. It tries the package as a resource pack and, when there
// is no manifest, as the common resources; the preview says which one it was.
TEST_F(PackageKindsTest, APackageOfVersionIniAndFilesImportsAsTheCommonResources)
{
    const std::string common = buildZip({{"version.ini", "[Common]\nVersion=2024.1\n"}, {"font/a.ttf", "font"}});
    OnlineUpdate::PackageImportResult imported =
        OnlineUpdate::importFullPackage(writePackage(common), target(), OnlineUpdate::kPackageLimits);
    ASSERT_EQ(imported.status, PackageStatus::Completed);
    EXPECT_EQ(imported.preview.id, "common");
    EXPECT_TRUE(imported.preview.isCommon);
    EXPECT_EQ(imported.preview.version, "2024.1");
    EXPECT_EQ(temp.readFile("out/target/font/a.ttf"), "font");

    // An empty archive is no resource pack (13), and then no common
    // resources either (15); the first attempt left no target in the way.
    fs::remove_all(target());
    const std::string empty = buildZip({});
    // Makes the first attempt by itself: it ends with MissingGameProfile and leaves no target. In
    // the import below, MissingCommonVersion can therefore only come from the second attempt,
    // which would have met TargetExists if the first had left something behind.
    OnlineUpdate::PackageRequest asResource = importRequest(empty, OnlineUpdate::PackageKind::Resource);
    EXPECT_EQ(OnlineUpdate::verifyAndExtractPackage(asResource).status, PackageStatus::MissingGameProfile);
    EXPECT_FALSE(fs::exists(target()));
    imported = OnlineUpdate::importFullPackage(writePackage(empty), target(), OnlineUpdate::kPackageLimits);
    EXPECT_EQ(imported.status, PackageStatus::MissingCommonVersion);
    // The entry name is the file that was looked for and not found, since an empty archive has no
    // entry of its own to blame.
    EXPECT_EQ(imported.entryName, "version.ini");
    EXPECT_EQ(imported.preview, OnlineUpdate::PackageImportPreview{});

    // A resource pack imports as one.
    const std::string pack = buildZip({{"game_profile.ini", manifest()}});
    // No clean-up is needed before this import, because the failed one above left the target free.
    imported = OnlineUpdate::importFullPackage(writePackage(pack), target(), OnlineUpdate::kPackageLimits);
    ASSERT_EQ(imported.status, PackageStatus::Completed);
    EXPECT_EQ(imported.preview.id, "sample");
    EXPECT_FALSE(imported.preview.isCommon);
}

TEST_F(PackageKindsTest, TheLinuxProgramReleaseTakesItsAreasWithItsExecutables)
{
    Entries entries = programEntries();
    // One entry lies outside the program's areas and one inside. Only the second may arrive; the
    // first is skipped without failing the package.
    entries.push_back({"docs/changes.txt", "skipped"});
    entries.push_back({"assets/common/ui/a.png", "common"});
    const std::string bytes = buildZip(entries);
    const OnlineUpdate::CatalogProgramRelease linuxRelease{"linux", "1.3.0", parseSemanticVersion("1.3.0"),
                                                    artifactOf("veskara-linux.zip", bytes), ""};
    const OnlineUpdate::PackageInstallResult result = OnlineUpdate::extractProgramPackage(
        linuxRelease, writePackage(bytes), target(), OnlineUpdate::kPackageLimits);
    ASSERT_EQ(result.status, PackageStatus::Completed);
    EXPECT_FALSE(fs::exists(target() / "docs"));
    EXPECT_EQ(temp.readFile("out/target/assets/common/ui/a.png"), "common");
    EXPECT_EQ(temp.readFile("out/target/assets/engine/font/font.ttf"), "font");
    for (const char* executable : {"bin/linux/veskara", "bin/updater/linux/vesk-program-updater"}) {
        struct stat info {};
        ASSERT_EQ(::stat((target() / executable).c_str(), &info), 0) << executable;
        // The full mask is compared, so a setuid, setgid or sticky bit would fail the test as well
        // as a missing execute bit.
        EXPECT_EQ(info.st_mode & 07777, 0755u) << executable;
    }
    // The assertion stops the test before the pointer is used. The target "windows" maps to the
    // folder bin/win32, so the two names differ, and the lookup is case-sensitive: "Windows" gives
    // nullptr.
    ASSERT_NE(OnlineUpdate::findProgramReleaseTarget("windows"), nullptr);
    EXPECT_STREQ(OnlineUpdate::findProgramReleaseTarget("windows")->programFolder, "bin/win32");
    EXPECT_EQ(OnlineUpdate::findProgramReleaseTarget("Windows"), nullptr);
}

}  // namespace
