/*
 * Checks how a pack is built from a base folder plus incremental packages, and which CRC-32
 * records each way of installing leaves in the manifest. The first test builds zips, extracts or
 * imports them into folders under out/, and hands those folders to the assemble functions, which
 * write target(). The others skip the zips: folder() writes the inputs, catalogAssembly()
 * describes the job and assembleIncrementalResource() runs it. An existing target is refused, so a
 * test that assembles more than once has to clear target() in between.
 */
#include "PackageFixtures.h"

#include "update/packages/IncrementalAssembly.h"
#include "update/packages/PackageKinds.h"
#include "update/records/PackManifestRead.h"
#include "update/records/ResourceIdText.h"

#include <cerrno>
#include <functional>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using OnlineUpdate::PackageStatus;
using PackageFixtures::artifactOf;
using PackageFixtures::manifest;
using TestSupport::buildZip;
using TestSupport::FolderContents;

// The full archive's CRC-32 as the catalog spells it. A package's record must match this lower
// case exactly, while a base may say 0000AAAA.
constexpr const char* kFull = "0000aaaa";

// Fixture that lets a test state a manifest's records as plain text. records() makes the lines,
// folder() puts them into a manifest on disk, and recordsOf() reads them back as one string to
// compare.
class IncrementalAssemblyTest : public PackageFixtures::PackageTest {
protected:
    // The three records of a folder's manifest, "-" for an absent key.
    std::string recordsOf(const fs::path& folder) const
    {
        // readFile takes a path relative to temp, so the absolute folder path is converted first.
        const std::string text = temp.readFile(fs::relative(folder / "game_profile.ini", temp.path()).string());
        GameProfile profile;
        EXPECT_TRUE(OnlineUpdate::parsePackManifest(text, profile)) << folder;
        // The parsed profile alone does not show whether a key was missing or had no value, so the
        // raw text is searched for "key=". A missing key shows as "-", a key without a value as
        // empty text.
        const auto shown = [&text](const char* key, const std::string& value) {
            return text.find(std::string(key) + "=") == std::string::npos ? std::string("-") : value;
        };
        // The order is full archive, increment, chain. A pack installed from a full archive alone
        // therefore reads as its CRC-32 followed by " - -".
        return shown("InstalledArtifactCrc32", profile.installedArtifactCrc32) + " " +
               shown("InstalledIncrementalArtifactCrc32", profile.installedIncrementalArtifactCrc32) + " " +
               shown("InstalledIncrementalChainCrc32s", profile.installedIncrementalChainCrc32s);
    }

    // A pack folder written directly: its manifest with `records` and files.
    fs::path folder(const std::string& name, const std::string& records, const FolderContents& files,
                    const std::string& id = "sample")
    {
        // The id is separate from the folder name, so a test can place another pack's manifest in
        // a folder it passes as a base or package. The manifest is written first, so an entry of
        // the same name in files would replace it.
        temp.writeFile("out/" + name + "/game_profile.ini", manifest(id, "1.0.0", records));
        for (const auto& [path, bytes] : files)
            temp.writeFile("out/" + name + "/" + path, bytes);
        return temp / "out" / name;
    }

    OnlineUpdate::IncrementalAssembly catalogAssembly(const fs::path& base, std::vector<fs::path> packages)
    {
        // The values are positional and must follow the member order of IncrementalAssembly.
        // "0000bbbb" is the increment that the last package's manifest has to record; tests that
        // need a bad input change a member of the returned value.
        return {"sample", kFull, true, base, std::move(packages), "0000bbbb", "", target(), OnlineUpdate::kPackageLimits};
    }

    // Empty arguments leave their line out altogether instead of writing an empty value, which is
    // what recordsOf() shows as "-". For example, records(kFull, "0000bbbb") gives two lines and
    // no chain line.
    static std::string records(const std::string& full, const std::string& incremental = "",
                               const std::string& chain = "")
    {
        std::string text = "InstalledArtifactCrc32=" + full + "\n";
        if (!incremental.empty())
            text += "InstalledIncrementalArtifactCrc32=" + incremental + "\n";
        if (!chain.empty())
            text += "InstalledIncrementalChainCrc32s=" + chain + "\n";
        return text;
    }
};

// The parts build on each other: base, made by the full download, is reused by the incremental and
// chain assemblies, so a failure early on makes the later results meaningless. That is why the
// statuses are ASSERTs and the records EXPECTs.
TEST_F(IncrementalAssemblyTest, EachWayOfInstallingWritesItsRecords)
{
    const OnlineUpdate::PackageLimits limits = OnlineUpdate::kPackageLimits;
    const std::string fullBytes = buildZip({{"game_profile.ini", manifest("sample", "0.9.0")},
                                            {"a.txt", "base a"},
                                            {"only-base.txt", "kept"}});
    // Steps 1 and 2 both write x.txt and step 3 leaves it alone, so the final content "two" is
    // possible only if step 2 is applied after step 1. Step 3 is also the single increment used on
    // its own further down.
    const std::string step1 = buildZip({{"game_profile.ini", manifest("sample", "0.9.5")}, {"x.txt", "one"}});
    const std::string step2 = buildZip({{"game_profile.ini", manifest("sample", "0.9.8")}, {"x.txt", "two"}});
    const std::string step3 = buildZip({{"game_profile.ini", manifest()}, {"a.txt", "new a"}});
    OnlineUpdate::CatalogResource entry = PackageFixtures::catalogEntry(fullBytes);
    entry.incrementalArtifact = artifactOf("packs/3.zip", step3);
    // The chain ends with the very artifact offered as the increment, so the last step records the
    // same CRC-32 as the single incremental download.
    entry.incrementalChain = {artifactOf("packs/1.zip", step1), artifactOf("packs/2.zip", step2),
                              *entry.incrementalArtifact};
    // The expected values are read from the entry because the CRC-32s depend on the zip bytes
    // built above.
    const std::string full = entry.artifact.crc32;
    const std::string inc = entry.incrementalArtifact->crc32;
    const std::string chain = OnlineUpdate::joinChainCrc32s(entry);

    // A full download of an entry that also offers an increment.
    const fs::path base = temp / "out/base";
    ASSERT_EQ(OnlineUpdate::extractFullResourcePackage(entry, "1.2.7", writePackage(fullBytes), base, limits).status,
              PackageStatus::Completed);
    EXPECT_EQ(recordsOf(base), full + " - -");

    // An incremental download, assembled over it.
    const fs::path extracted = temp / "out/inc";
    ASSERT_EQ(OnlineUpdate::extractIncrementalResourcePackage(entry, "1.2.7", writePackage(step3), extracted, limits)
                  .status,
              PackageStatus::Completed);
    // The extracted increment already records the full archive it belongs to as well as itself.
    // Assembly relies on this to tell that base and package fit together.
    EXPECT_EQ(recordsOf(extracted), full + " " + inc + " -");
    OnlineUpdate::PackageInstallResult assembled =
        OnlineUpdate::assembleIncrementalDownload(entry, base, extracted, target(), limits);
    ASSERT_EQ(assembled.status, PackageStatus::Completed) << assembled.subjectPath;
    // A completed assembly reports phase 4. The failures tested below stop at 0 before any
    // writing, at 2 while the base is copied and at 3 while a package is copied.
    EXPECT_EQ(assembled.phase, 4u);
    EXPECT_EQ(recordsOf(target()), full + " " + inc + " -");
    EXPECT_EQ(temp.readFile("out/target/a.txt"), "new a");
    EXPECT_EQ(temp.readFile("out/target/only-base.txt"), "kept");

    // A chain of three: only the last step records the increment and the chain.
    std::vector<fs::path> steps;
    const std::string stepBytes[] = {step1, step2, step3};
    for (std::size_t index = 0; index < 3; ++index) {
        steps.push_back(temp / "out" / ("step" + std::to_string(index)));
        ASSERT_EQ(OnlineUpdate::extractChainStepPackage(entry, "1.2.7", index, writePackage(stepBytes[index]),
                                                        steps.back(), limits)
                      .status,
                  PackageStatus::Completed)
            << index;
    }
    EXPECT_EQ(recordsOf(steps[0]), full + " - -");
    EXPECT_EQ(recordsOf(steps[1]), full + " - -");
    EXPECT_EQ(recordsOf(steps[2]), full + " " + inc + " " + chain);
    // The incremental assembly above left its result here, and the chain assembly would otherwise
    // stop with TargetExists.
    fs::remove_all(target());
    assembled = OnlineUpdate::assembleChainDownload(entry, base, steps, target(), limits);
    ASSERT_EQ(assembled.status, PackageStatus::Completed) << assembled.subjectPath;
    EXPECT_EQ(recordsOf(target()), full + " " + inc + " " + chain);
    EXPECT_EQ(temp.readFile("out/target/x.txt"), "two") << "the steps apply in chain order";

    // A full import records the package's own CRC-32.
    fs::remove_all(target());
    const OnlineUpdate::PackageImportResult imported =
        OnlineUpdate::importFullPackage(writePackage(fullBytes), target(), limits);
    ASSERT_EQ(imported.status, PackageStatus::Completed);
    EXPECT_EQ(recordsOf(target()), PackageFixtures::crcOf(fullBytes) + " - -");

    // An incremental import keeps what its package records, and the
    // assembly records the base's full archive, or none, and the package.
    const std::string incrementalBytes =
        buildZip({{"game_profile.ini", manifest("sample", "1.0.0", records("99999999", "88888888", "77777777"))},
                  {"a.txt", "imported a"}});
    const fs::path importedPackage = temp / "out/imported";
    const OnlineUpdate::PackageImportResult incremental =
        OnlineUpdate::importIncrementalPackage(writePackage(incrementalBytes), importedPackage, limits);
    ASSERT_EQ(incremental.status, PackageStatus::Completed);
    EXPECT_EQ(recordsOf(importedPackage), "99999999 88888888 77777777");
    // An import has no catalog entry to take a CRC-32 from, so the package's own bytes supply it.
    const std::string own = PackageFixtures::crcOf(incrementalBytes);
    // With a record in the base the target reads "ABCD0123", the package's own CRC-32 and "-";
    // without one the first field is "-" too. The package's 99999999 and 77777777 must not reach
    // the target, and the base's upper case is kept as it is.
    for (const bool baseHasRecord : {true, false}) {
        fs::remove_all(target());
        // The two passes use different folder names, so the second base cannot pick up the
        // manifest of the first.
        const fs::path importBase = folder(baseHasRecord ? "with" : "without", baseHasRecord ? records("ABCD0123") : "",
                                           {{"b.txt", "base b"}});
        assembled = OnlineUpdate::assembleIncrementalImport(incremental.preview, importBase, importedPackage, target(),
                                                            limits);
        ASSERT_EQ(assembled.status, PackageStatus::Completed) << assembled.subjectPath;
        EXPECT_EQ(recordsOf(target()), (baseHasRecord ? "ABCD0123 " : "- ") + own + " -");
        EXPECT_EQ(temp.readFile("out/target/b.txt"), "base b");
    }

    // The common resources: [Common] InstalledArtifactCrc32.
    const std::string commonBytes = buildZip({{"version.ini", "[Common]\nVersion=2024.1\n"}});
    // The common resources keep their version and record in version.ini, not game_profile.ini, so
    // recordsOf() does not apply and the file's text is compared instead.
    const OnlineUpdate::CatalogCommonRelease common{"2024.1", artifactOf("common.zip", commonBytes), ""};
    fs::remove_all(target());
    ASSERT_EQ(OnlineUpdate::extractCommonPackage(common, writePackage(commonBytes), target(), limits).status,
              PackageStatus::Completed);
    // The zip's version.ini has no record, so one is added as a new line after the existing ones.
    EXPECT_EQ(temp.readFile("out/target/version.ini"),
              "[Common]\nVersion=2024.1\nInstalledArtifactCrc32=" + common.artifact.crc32 + "\n");

    // A common import records the package's own CRC-32 there.
    const std::string commonImportBytes =
        buildZip({{"version.ini", "[Common]\r\nVersion=2024.2\r\nInstalledArtifactCrc32=99999999\r\n"}});
    // This package already carries a record and uses CRLF line endings. The old value 99999999 has
    // to be replaced where it stands, not joined by a second line, and the line endings have to
    // survive.
    fs::remove_all(target());
    const OnlineUpdate::PackageImportResult commonImport =
        OnlineUpdate::importFullPackage(writePackage(commonImportBytes), target(), limits);
    ASSERT_EQ(commonImport.status, PackageStatus::Completed);
    // The call is the same as for an ordinary pack, so the importer has to recognise the common
    // resources from the package's contents.
    EXPECT_TRUE(commonImport.preview.isCommon);
    EXPECT_EQ(temp.readFile("out/target/version.ini"), "[Common]\r\nVersion=2024.2\r\nInstalledArtifactCrc32=" +
                                                           PackageFixtures::crcOf(commonImportBytes) + "\r\n");
}

TEST_F(IncrementalAssemblyTest, PackagesAddAndReplaceInOrderAndNeverDelete)
{
    // The large file is longer than 64 KiB, so a copy that stopped after one block of that size
    // would show up in the comparison. The upper-case record has to be accepted for a base.
    const fs::path base = folder("base", records("0000AAAA"), {{"only-base.txt", "kept"}, {"both.txt", "base"},
                                                               {"deep/old.bin", std::string(70000, 'o')}});
    const fs::path first = folder("first", records(kFull), {{"both.txt", "first"}, {"new/one.txt", "1"}});
    // Only the last package records the increment; the one before it carries the full archive's
    // record alone.
    const fs::path second =
        folder("second", records(kFull, "0000bbbb"), {{"both.txt", "second"}, {"deep/added.txt", "2"}});
    const FolderContents baseBefore = TestSupport::contentsOf(base);
    const OnlineUpdate::PackageInstallResult result =
        OnlineUpdate::assembleIncrementalResource(catalogAssembly(base, {first, second}));
    ASSERT_EQ(result.status, PackageStatus::Completed) << result.subjectPath;
    EXPECT_EQ(result.subjectPath, target());
    // both.txt exists in all three folders and ends as "second", because later packages win. The
    // deep folder is merged, not replaced: old.bin from the base stays next to added.txt from the
    // second package.
    FolderContents expected{{"only-base.txt", "kept"},
                            {"both.txt", "second"},
                            {"deep/old.bin", std::string(70000, 'o')},
                            {"new/one.txt", "1"},
                            {"deep/added.txt", "2"}};
    // The manifest follows the same rule as other files, so the target has the last package's
    // bytes and not the base's 0000AAAA record.
    expected["game_profile.ini"] = temp.readFile("out/second/game_profile.ini");
    EXPECT_EQ(TestSupport::contentsOf(target()), expected);
    EXPECT_EQ(TestSupport::contentsOf(base), baseBefore) << "the base is only read";
}

// Each refusal must come with phase 0, the path at fault and an untouched tree, which means the
// checks have to be finished before the target folder is created.
TEST_F(IncrementalAssemblyTest, MismatchesAndBadTargetsAreRefusedBeforeAnythingIsWritten)
{
    const fs::path base = folder("base", records("0000AAAA"), {{"a.txt", "a"}});
    const fs::path package = folder("package", records(kFull, "0000bbbb"), {{"a.txt", "b"}});
    // make is a function and not a ready value because several rows write folders or files of
    // their own, and that must happen only when the row's turn comes. subject is relative to temp;
    // an empty one stands for an empty path, used where the fault is in an argument and no file is
    // to blame.
    const struct {
        const char* label;
        std::function<OnlineUpdate::IncrementalAssembly()> make;
        PackageStatus status;
        std::string subject;
    } cases[] = {
        {"a base of another pack",
         [&] {
             // The records match the catalog here, so the differing id in the manifest is the only
             // reason to refuse this base.
             return catalogAssembly(folder("other", records(kFull), {}, "other"), {package});
         },
         PackageStatus::PackageMismatch, "out/other/game_profile.ini"},
        {"a base built on another archive",
         [&] { return catalogAssembly(folder("older", records("0000cccc"), {}), {package}); },
         PackageStatus::PackageMismatch, "out/older/game_profile.ini"},
        {"a package record in upper case",
         [&] { return catalogAssembly(base, {folder("upper", records("0000AAAA", "0000bbbb"), {})}); },
         PackageStatus::GameProfileInvalid, "out/upper/game_profile.ini"},
        {"a last package without the increment",
         [&] { return catalogAssembly(base, {folder("plain", records(kFull), {})}); },
         PackageStatus::GameProfileInvalid, "out/plain/game_profile.ini"},
        {"a package of another pack",
         [&] { return catalogAssembly(base, {folder("another", records(kFull, "0000bbbb"), {}, "another")}); },
         PackageStatus::GameProfileInvalid, "out/another/game_profile.ini"},
        {"a package that is a file",
         [&] {
             temp.writeFile("out/file.zip", "zip");
             return catalogAssembly(base, {temp / "out/file.zip"});
         },
         PackageStatus::InvalidArguments, "out/file.zip"},
        {"an existing target",
         [&] {
             // The file belongs to someone else, so the refusal must leave it in place; the
             // snapshot comparison in the loop would notice its loss.
             temp.writeFile("out/target/theirs.txt", "theirs");
             return catalogAssembly(base, {package});
         },
         PackageStatus::TargetExists, "out/target"},
        {"a missing parent",
         [&] {
             // The path reported is the missing parent and not the target, since the parent is
             // what cannot be reached.
             OnlineUpdate::IncrementalAssembly assembly = catalogAssembly(base, {package});
             assembly.targetPath = temp / "missing/target";
             return assembly;
         },
         PackageStatus::TargetInaccessible, "missing"},
        {"no packages", [&] { return catalogAssembly(base, {}); }, PackageStatus::InvalidArguments, ""},
        {"an increment that is no CRC-32",
         [&] {
             // A CRC-32 is written as eight hex digits and this has four, so the value is refused
             // before it is compared with any manifest.
             OnlineUpdate::IncrementalAssembly assembly = catalogAssembly(base, {package});
             assembly.installedIncrementalCrc32 = "bbbb";
             return assembly;
         },
         PackageStatus::InvalidArguments, ""},
    };
    for (const auto& c : cases) {
        const OnlineUpdate::IncrementalAssembly assembly = c.make();
        // The snapshot has to come after make(), or the files a row writes for itself would count
        // as changes made by the assembly.
        const FolderContents before = TestSupport::contentsOf(temp.path());
        const OnlineUpdate::PackageInstallResult result = OnlineUpdate::assembleIncrementalResource(assembly);
        EXPECT_EQ(result.status, c.status) << c.label;
        EXPECT_EQ(result.subjectPath, c.subject.empty() ? fs::path() : temp / c.subject) << c.label;
        EXPECT_EQ(result.phase, 0u) << c.label;
        EXPECT_EQ(TestSupport::contentsOf(temp.path()), before) << c.label << ": nothing written";
        // The row with an existing target leaves one behind. Without this removal the rows after
        // it, and the successful assembly at the end, would meet TargetExists instead of what they
        // test.
        fs::remove_all(target());
    }
    // The base's record in upper case matches the catalog's lower case.
    EXPECT_EQ(OnlineUpdate::assembleIncrementalResource(catalogAssembly(base, {package})).status,
              PackageStatus::Completed);
}

TEST_F(IncrementalAssemblyTest, AFailedCopyLeavesNoTarget)
{
    // The base has two files besides its manifest, so the copying of the base is still under way
    // when the hook below is called a second time.
    const fs::path base = folder("base", records(kFull), {{"a.txt", "a"}, {"b.txt", "b"}});
    const fs::path package = folder("package", records(kFull, "0000bbbb"), {{"c.txt", "c"}});

    // Out of space part way through the base: 9, as for an extraction.
    for (const int failure : {ENOSPC, EDQUOT, EIO}) {
        int copies = 0;
        // The hook's return value stands in for the system's error, and 0 lets the copy go on.
        // Call 1 returns 0 and call 2 returns the failure, so something has already been written
        // to the target and has to be removed again.
        OnlineUpdate::setSystemFileCopyHookForTesting([&](std::uint64_t) { return ++copies > 1 ? failure : 0; });
        const OnlineUpdate::PackageInstallResult result =
            OnlineUpdate::assembleIncrementalResource(catalogAssembly(base, {package}));
        // The hook stays set until it is replaced, and its lambda refers to copies and failure,
        // which end with this pass of the loop. It is cleared right after the call so that no
        // later copy can run it.
        OnlineUpdate::setSystemFileCopyHookForTesting({});
        EXPECT_EQ(result.status, failure == EIO ? PackageStatus::WriteFailure : PackageStatus::InsufficientSpace)
            << failure;
        // A full disk and an exceeded quota share one status, so the system's error code has to be
        // passed on for the two to be told apart.
        EXPECT_EQ(result.error.value(), failure);
        EXPECT_EQ(result.phase, 2u);
        // Only the parent folder is compared, which keeps the test independent of which base file
        // happens to be copied second.
        EXPECT_EQ(result.subjectPath.parent_path(), target());
        EXPECT_FALSE(result.cleanupIncomplete);
        EXPECT_FALSE(fs::exists(target())) << failure;
    }

    // A pipe in a package stops its copy; what was copied goes again.
    ASSERT_EQ(::mkfifo((package / "pipe").c_str(), 0600), 0);
    // The base is copied by the time the pipe is reached, hence phase 3, and the clean-up has to
    // remove those finished files as well. An ordinary read of a pipe without a writer could wait
    // forever, so the assembly must stop with an error here.
    const OnlineUpdate::PackageInstallResult result =
        OnlineUpdate::assembleIncrementalResource(catalogAssembly(base, {package}));
    EXPECT_EQ(result.status, PackageStatus::WriteFailure);
    EXPECT_EQ(result.phase, 3u);
    // The path at fault is the source inside the package, unlike the failed copies above, which
    // name a path inside the target.
    EXPECT_EQ(result.subjectPath, package / "pipe");
    EXPECT_FALSE(fs::exists(target()));
}

}  // namespace
