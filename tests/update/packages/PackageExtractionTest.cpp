/*
 * Runs verifyAndExtractPackage on zips built in memory and checks what reaches the disk: the
 * extracted files, the records written into game_profile.ini or version.ini, the file modes, and
 * what remains after a failure. A test builds bytes with buildZip, wraps them in a request from
 * the fixture, and reads the outcome from the result, from the shared preview and from out/target.
 * An existing target is refused, so a test that extracts again after a success removes the target
 * first. Failures in the middle of writing are reached through hooks that inject errors into
 * writes and removals.
 */
#include "PackageFixtures.h"

#include "update/packages/PackageVerification.h"

#include "CommandOutput.h"

#include <cerrno>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using OnlineUpdate::PackageKind;
using OnlineUpdate::PackageRequest;
using OnlineUpdate::PackageStatus;
using PackageFixtures::Entries;
using PackageFixtures::folder;
using PackageFixtures::manifest;
using TestSupport::buildZip;
using TestSupport::FolderContents;

class PackageExtractionTest : public PackageFixtures::PackageTest {
protected:
    // Gives the permission bits with setuid, setgid and sticky (mask 07777), without the file
    // type. stat follows links, so a link would give the mode of what it points to. The buffer
    // starts zeroed, so for a missing file it is the recorded stat failure that shows the problem,
    // not the returned mode.
    mode_t modeOf(const fs::path& path) const
    {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        return info.st_mode & 07777;
    }
};

TEST_F(PackageExtractionTest, EveryEscapingNameIsRefusedBeforeTheTargetExists)
{
    // These files lie where an escaping name could do damage: "../esc.txt" taken from out/target
    // is out/esc.txt, so an overwrite would change "outside" and show up in the final comparison.
    temp.writeFile("out/sibling/keep.txt", "keep");
    temp.writeFile("out/esc.txt", "outside");
    const FolderContents before = TestSupport::contentsOf(temp.path());
    // The list goes beyond parent segments: an absolute path, a backslash and a drive prefix are
    // refused too, and so are "./esc.txt" and "a/./b", which would stay inside the target but
    // contain a "." segment.
    for (const std::string name : {"../esc.txt", "../../esc.txt", "/tmp/esc.txt", "a/../../esc.txt", "..\\esc.txt",
                                   "C:/esc.txt", "sub/../..", "./esc.txt", "a/./b"}) {
        for (const PackageKind kind : {PackageKind::Resource, PackageKind::Common}) {
            Entries entries{{"version.ini", "[Common]\nVersion=1\n"}, {name, "escaped"}};
            // A resource package needs a manifest where a common one needs version.ini. With the
            // right first entry in place, the bad name is the only thing left to refuse.
            if (kind == PackageKind::Resource)
                entries[0] = {"game_profile.ini", manifest()};
            const OnlineUpdate::PackageInstallResult result =
                OnlineUpdate::verifyAndExtractPackage(importRequest(buildZip(entries), kind));
            EXPECT_EQ(result.status, PackageStatus::InvalidEntryPath) << name;
            EXPECT_EQ(result.entryName, name);
            // The name must be rejected before anything is created. A target left by one round
            // would also turn the next round's status into TargetExists.
            EXPECT_FALSE(fs::exists(target())) << name;
        }
        PackageRequest program = programRequest("");
        Entries entries = programEntries();
        // A program package skips entries outside its areas, as docs/readme.txt shows in a later
        // test. The bad name must still fail the whole package, so names are checked even for
        // entries that would not be extracted.
        entries.push_back({name, "escaped"});
        program = programRequest(buildZip(entries));
        EXPECT_EQ(OnlineUpdate::verifyAndExtractPackage(program).status, PackageStatus::InvalidEntryPath) << name;
    }
    // The requests wrote package.zip after the snapshot was taken, so it has to go before the two
    // listings can be equal.
    fs::remove(temp / "package.zip");
    EXPECT_EQ(TestSupport::contentsOf(temp.path()), before);
}

TEST_F(PackageExtractionTest, ADownloadWritesItsThreeRecordsAndRemovesEmptyOnes)
{
    // The package's own stale records go; the catalog's are written.
    const std::string profile =
        manifest("Sample", "1.0.0",
                 "; records\r\nInstalledIncrementalArtifactCrc32=11111111\r\nInstalledIncrementalChainCrc32s=22222222\r\n");
    const std::string bytes = buildZip({{"game_profile.ini", profile}, folder("maps/"), {"maps/a.map", "map"}});
    OnlineUpdate::CatalogResource entry = PackageFixtures::catalogEntry(bytes);
    const OnlineUpdate::PackageInstallResult full = OnlineUpdate::verifyAndExtractPackage(downloadRequest(bytes, entry));
    ASSERT_EQ(full.status, PackageStatus::Completed);
    // A completed run ends in phase 4; a write that fails during extraction reports phase 1.
    EXPECT_EQ(full.phase, 4u);
    EXPECT_EQ(full.subjectPath, target());
    // Only files count: the manifest and maps/a.map make 2, and the folder entry maps/ is left
    // out.
    EXPECT_EQ(full.fileEntryCount, 2u);
    // Both stale incremental lines are gone while the "; records" comment stays. The new record is
    // appended at the end with \r\n, matching the line end used in the package.
    EXPECT_EQ(temp.readFile("out/target/game_profile.ini"),
              manifest("Sample", "1.0.0", "; records\r\n") + "InstalledArtifactCrc32=" + entry.artifact.crc32 + "\r\n");
    EXPECT_EQ(temp.readFile("out/target/maps/a.map"), "map");

    // The last chain step of the same entry: all three.
    fs::remove_all(target());
    // The package now stands for the increment, so this artifact and the last chain item carry the
    // same path, size and CRC-32.
    entry.incrementalArtifact = OnlineUpdate::CatalogArtifact{"inc.zip", bytes.size(), "0000000b"};
    entry.incrementalChain = {{"c1.zip", 5, "0000000a"}, {"inc.zip", bytes.size(), "0000000b"}};
    PackageRequest last = downloadRequest(bytes, entry);
    // The two incremental records are written exactly as given here. The chain is a
    // comma-separated list in installation order, ending with the increment's own CRC-32.
    last.installedIncrementalCrc32 = "0000000b";
    last.installedChainCrc32s = "0000000a,0000000b";
    ASSERT_EQ(OnlineUpdate::verifyAndExtractPackage(last).status, PackageStatus::Completed);
    // The order of the records is part of the expectation: increment, chain, then the full
    // archive's CRC-32, which still comes from the entry.
    EXPECT_EQ(temp.readFile("out/target/game_profile.ini"),
              manifest("Sample", "1.0.0", "; records\r\n") + "InstalledIncrementalArtifactCrc32=0000000b\r\n" +
                  "InstalledIncrementalChainCrc32s=0000000a,0000000b\r\n" + "InstalledArtifactCrc32=" +
                  entry.artifact.crc32 + "\r\n");
}

// Uses one package of version 0.9.0 three times. The request decides whether that version is
// compared with the catalog's: two requests pass and the third fails.
TEST_F(PackageExtractionTest, OnlyTheLastChainStepIsHeldToTheCatalogVersion)
{
    const std::string older = buildZip({{"game_profile.ini", manifest("sample", "0.9.0")}});
    OnlineUpdate::CatalogResource entry = PackageFixtures::catalogEntry(older);
    // Offering an increment is what lets the older full archive through. The status table refuses
    // a 0.9.0 download of an entry without one as GameVersionMismatch.
    entry.incrementalArtifact = OnlineUpdate::CatalogArtifact{"inc.zip", 10, "0000000b"};
    // A full archive of an entry that also offers an increment: not compared.
    EXPECT_EQ(OnlineUpdate::verifyAndExtractPackage(downloadRequest(older, entry)).status, PackageStatus::Completed);
    fs::remove_all(target());
    // A step before the last: not compared either.
    PackageRequest step = downloadRequest(older, entry);
    step.finalStep = false;
    EXPECT_EQ(OnlineUpdate::verifyAndExtractPackage(step).status, PackageStatus::Completed);
    fs::remove_all(target());
    // The last step is.
    PackageRequest last = downloadRequest(older, entry);
    // These two records are the only difference from the first request, which was accepted. They
    // make the request the final incremental step, so the version has to match.
    last.installedIncrementalCrc32 = "0000000b";
    last.installedChainCrc32s = "0000000b";
    EXPECT_EQ(OnlineUpdate::verifyAndExtractPackage(last).status, PackageStatus::GameVersionMismatch);
    // The version is judged from the extracted manifest, so the target had already been created
    // and must have been removed again.
    EXPECT_FALSE(fs::exists(target()));
}

TEST_F(PackageExtractionTest, AnImportRecordsItsOwnCrcAndFillsThePreview)
{
    // The manifest brings records of its own, an empty minimum engine version and the two sections
    // that feed the preview. "base, ui" must split at the comma and lose the space, giving
    // {"base", "ui"}; ResourceOnly=1 must read as true.
    const std::string profile = manifest("My.Game", "2.0.0",
                                         "InstalledArtifactCrc32=99999999\nInstalledIncrementalArtifactCrc32=88888888\n",
                                         "") +
                                "\n[Game]\nInstallDirectory=my-game\n[Resource]\nDependencyId=base, ui\nResourceOnly=1\n";
    const std::string bytes = buildZip({{"game_profile.ini", profile}});
    const OnlineUpdate::PackageInstallResult result =
        OnlineUpdate::verifyAndExtractPackage(importRequest(bytes, PackageKind::Resource));
    ASSERT_EQ(result.status, PackageStatus::Completed) << "an empty minimum engine version passes an import";
    const std::string crc = PackageFixtures::crcOf(bytes);
    EXPECT_EQ(preview.id, "My.Game");
    EXPECT_EQ(preview.installDirectory, "my-game");
    EXPECT_EQ(preview.name, "Sample");
    EXPECT_EQ(preview.author, "Someone");
    EXPECT_EQ(preview.version, "2.0.0");
    EXPECT_EQ(preview.minimumEngineVersion, "");
    EXPECT_EQ(preview.dependencies, (std::vector<std::string>{"base", "ui"}));
    EXPECT_EQ(preview.packageSize, bytes.size());
    EXPECT_EQ(preview.packageCrc32, crc);
    EXPECT_FALSE(preview.isCommon);
    EXPECT_TRUE(preview.resourceOnly);
    const std::string written = temp.readFile("out/target/game_profile.ini");
    // The record must hold the CRC-32 of the imported zip, not the 99999999 it came with, and end
    // in \n like the package's own lines. No incremental record may remain, because a full import
    // has no chain to describe.
    EXPECT_NE(written.find("InstalledArtifactCrc32=" + crc + "\n"), std::string::npos);
    EXPECT_EQ(written.find("InstalledIncremental"), std::string::npos);

    // An incremental import keeps what the package records.
    fs::remove_all(target());
    PackageRequest keep = importRequest(bytes, PackageKind::Resource);
    // With this flag the manifest comes out byte for byte, 99999999 and 88888888 included. The
    // status table shows that the flag is refused for common imports and for downloads.
    keep.keepPackageRecords = true;
    ASSERT_EQ(OnlineUpdate::verifyAndExtractPackage(keep).status, PackageStatus::Completed);
    EXPECT_EQ(temp.readFile("out/target/game_profile.ini"), profile);

    // Twice into one target: the second is refused and the first stays.
    const FolderContents first = TestSupport::contentsOf(target());
    EXPECT_EQ(OnlineUpdate::verifyAndExtractPackage(importRequest(bytes, PackageKind::Resource)).status,
              PackageStatus::TargetExists);
    EXPECT_EQ(TestSupport::contentsOf(target()), first);
    // The preview is shared by the imports of this test, so a refusal must leave it at its
    // defaults and not with the My.Game data of the run before.
    EXPECT_EQ(preview, OnlineUpdate::PackageImportPreview{});
}

TEST_F(PackageExtractionTest, CommonPackagesRecordTheirCrcInVersionIni)
{
    // This package has no version.ini. A download can create the file because the request brings
    // the version "2024.1"; the import below has no such source and must fail.
    const std::string bare = buildZip({folder("font/"), {"font/a.ttf", "font"}});
    ASSERT_EQ(OnlineUpdate::verifyAndExtractPackage(commonDownloadRequest(bare, "2024.1")).status,
              PackageStatus::Completed);
    EXPECT_EQ(temp.readFile("out/target/version.ini"),
              "[Common]\nVersion=2024.1\nInstalledArtifactCrc32=" + PackageFixtures::crcOf(bare) + "\n");

    fs::remove_all(target());
    EXPECT_EQ(OnlineUpdate::verifyAndExtractPackage(importRequest(bare, PackageKind::Common)).status,
              PackageStatus::MissingCommonVersion);

    // The spaces around "=" and the \r\n must survive: the file is kept as it is and only gains a
    // record with the same line end. The version is still read without the spaces, as "2024.2".
    const std::string versioned = buildZip({{"version.ini", "[Common]\r\nVersion = 2024.2\r\n"}, {"a.txt", "a"}});
    ASSERT_EQ(OnlineUpdate::verifyAndExtractPackage(importRequest(versioned, PackageKind::Common)).status,
              PackageStatus::Completed);
    EXPECT_EQ(temp.readFile("out/target/version.ini"),
              "[Common]\r\nVersion = 2024.2\r\nInstalledArtifactCrc32=" + PackageFixtures::crcOf(versioned) + "\r\n");
    // A common package has no manifest to take an id or name from, so both are the fixed word
    // "common".
    EXPECT_EQ(preview.id, "common");
    EXPECT_EQ(preview.name, "common");
    EXPECT_EQ(preview.version, "2024.2");
    EXPECT_TRUE(preview.isCommon);
    EXPECT_EQ(preview.packageCrc32, PackageFixtures::crcOf(versioned));
}

TEST_F(PackageExtractionTest, AProgramGetsExactlyItsTwoExecutablesAndItsAreasOnly)
{
    Entries entries = programEntries();
    entries.push_back({"docs/readme.txt", "not extracted"});
    entries.push_back({"bin/other/tool", "not extracted"});
    // The last field holds the zip external attributes, whose upper 16 bits are the Unix mode:
    // 0100777 is a regular file that all may execute. Extraction must not pass that on.
    entries.push_back({"assets/engine/x.png", "engine", 0, 0, {}, {}, {}, 0100777u << 16});
    entries.push_back({"assets/common/a.txt", "common"});
    const std::string bytes = buildZip(entries);
    ASSERT_EQ(OnlineUpdate::verifyAndExtractPackage(programRequest(bytes)).status, PackageStatus::Completed);
    // The whole listing is compared, not single files, so docs/readme.txt or bin/other/tool
    // turning up would fail the test.
    EXPECT_EQ(TestSupport::contentsOf(target()),
              (FolderContents{{"bin/linux/veskara", "ELF program"},
                              {"bin/updater/linux/vesk-program-updater", "ELF updater"},
                              {"assets/engine/font/font.ttf", "font"},
                              {"assets/engine/x.png", "engine"},
                              {"assets/common/version.ini", "[Common]\nVersion=2024.1\n"},
                              {"assets/common/a.txt", "common"}}));
    // Extraction itself gives 0755 to the two executables, whatever the zip says. The picture
    // stored as 0777 gets no execute bit at all.
    EXPECT_EQ(modeOf(target() / "bin/linux/veskara"), 0755u);
    EXPECT_EQ(modeOf(target() / "bin/updater/linux/vesk-program-updater"), 0755u);
    EXPECT_EQ(modeOf(target() / "assets/engine/x.png") & 0111, 0u) << "entry modes are ignored";

    // The Windows target: no mode is changed.
    fs::remove_all(target());
    const std::string windows = buildZip({{"bin/win32/veskara.exe", "MZ"},
                                          {"bin/updater/win32/vesk-program-updater.exe", "MZ"},
                                          {"assets/engine/font/font.ttf", "font"},
                                          {"assets/common/version.ini", "[Common]\nVersion=1\n"}});
    ASSERT_EQ(OnlineUpdate::verifyAndExtractPackage(programRequest(windows, false)).status, PackageStatus::Completed);
    EXPECT_EQ(modeOf(target() / "bin/win32/veskara.exe") & 0111, 0u);
}

TEST_F(PackageExtractionTest, AFailureAfterTheTargetExistsLeavesNoTarget)
{
    // The second file has to be larger than one write block, so that it is partly written when the
    // error comes.
    const std::string bytes = buildZip({{"game_profile.ini", manifest()}, {"a/b.txt", std::string(200000, 'b')}});
    const struct {
        int injected;
        // ENOSPC and EDQUOT both mean that there is no room and share a status; another error such
        // as EIO is a plain write failure.
        PackageStatus status;
    } writes[] = {{ENOSPC, PackageStatus::InsufficientSpace},
                  {EDQUOT, PackageStatus::InsufficientSpace},
                  {EIO, PackageStatus::WriteFailure}};
    for (const auto& write : writes) {
        // The second file fails after its first block.
        int calls = 0;
        // The hook returns the error to inject, or 0 to go on. Call 1 writes the manifest, call 2
        // the first block of a/b.txt, and call 3 fails. It refers to locals of this loop, so it
        // must be replaced before anything is extracted after the loop.
        Zip::setZipExtractionWriteHookForTesting([&write, &calls](std::uint64_t) {
            return ++calls > 2 ? write.injected : 0;
        });
        const OnlineUpdate::PackageInstallResult result =
            OnlineUpdate::verifyAndExtractPackage(importRequest(bytes, PackageKind::Resource));
        EXPECT_EQ(result.status, write.status) << write.injected;
        EXPECT_EQ(result.error.value(), write.injected);
        EXPECT_EQ(result.error.category(), std::generic_category());
        EXPECT_EQ(result.entryName, "a/b.txt");
        EXPECT_EQ(result.subjectPath, target() / "a/b.txt");
        EXPECT_EQ(result.phase, 1u);
        // The status may be InsufficientSpace here, but it came from a write and not from the
        // free-space check, so no measured space is reported.
        EXPECT_FALSE(result.spaceReported);
        EXPECT_FALSE(result.cleanupIncomplete);
        EXPECT_FALSE(fs::exists(target()));
    }

    // A removal that fails is reported, and the failure's status kept.
    int calls = 0;
    Zip::setZipExtractionWriteHookForTesting([&calls](std::uint64_t) { return ++calls > 2 ? EIO : 0; });
    // Returning false makes the removal of that name fail. The manifest therefore stays, and the
    // target folder around it, while the status remains the one of the first failure.
    setFolderTreeRemovalHookForTesting([](std::string_view name) { return name != "game_profile.ini"; });
    const OnlineUpdate::PackageInstallResult stuck =
        OnlineUpdate::verifyAndExtractPackage(importRequest(bytes, PackageKind::Resource));
    EXPECT_EQ(stuck.status, PackageStatus::WriteFailure);
    EXPECT_TRUE(stuck.cleanupIncomplete);
    EXPECT_TRUE(fs::exists(target() / "game_profile.ini"));
}

// The test writer's packages are zips the common tools read: so a status of
// the operation is about what a package says, not about the writer.
TEST_F(PackageExtractionTest, TheTestPackagesAreZipsTheCommonToolsRead)
{
    Entries entries = programEntries();
    entries.push_back(folder("docs/"));
    // Method 8 is deflate and flag 8 is bit 3 of the zip flags: sizes and CRC-32 follow the data
    // in a descriptor. This covers the streamed form beside the plain entries.
    entries.push_back({"docs/streamed.txt", std::string(5000, 's'), 8, 8});
    const fs::path package = writePackage(buildZip(entries));
    // Starts at a value that is not success, so a command that sets no status cannot pass for one
    // that worked.
    int status = -1;
    const std::string tested = TestSupport::commandOutput("unzip -t '" + package.string() + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << tested;
    EXPECT_NE(tested.find("No errors detected"), std::string::npos) << tested;
    const std::string details = TestSupport::commandOutput("zipinfo -v '" + package.string() + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << details;
    // 100600 is a regular file and 040755 a folder, so the type bits that extraction relies on to
    // tell links and FIFOs apart really are in the package.
    EXPECT_NE(details.find("Unix file attributes (100600 octal)"), std::string::npos) << details;
    EXPECT_NE(details.find("Unix file attributes (040755 octal)"), std::string::npos) << details;
    EXPECT_EQ(OnlineUpdate::verifyAndExtractPackage(programRequest(buildZip(entries))).status,
              PackageStatus::Completed);
}

TEST_F(PackageExtractionTest, ThePackageIsNeverChanged)
{
    // The foreign id is noticed only once the manifest has been extracted. That makes this a late
    // failure, with the package already opened and read, and its bytes must still be the same.
    const std::string bytes = buildZip({{"game_profile.ini", manifest("other")}, {"a.txt", "a"}});
    const OnlineUpdate::CatalogResource entry = PackageFixtures::catalogEntry(bytes);
    EXPECT_EQ(OnlineUpdate::verifyAndExtractPackage(downloadRequest(bytes, entry)).status,
              PackageStatus::GameIdMismatch);
    EXPECT_EQ(temp.readFile("package.zip"), bytes);
    EXPECT_FALSE(fs::exists(target()));
}

}  // namespace
