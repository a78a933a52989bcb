/*
 * Holds a table that pairs a way of building a package request with the status, entry name and
 * path that verifyAndExtractPackage must report for it. One loop resets the temporary folder for
 * each row, builds the request, runs it, and then checks rules that hold across the rows, such as
 * no target left after a failure and an empty preview after a refusal. Rows that end in Completed
 * mark the accepted side of a limit. A second test follows the free-space check through its
 * numbers, an error of its query and the system's own answer.
 */
#include "PackageFixtures.h"

#include "update/packages/PackageVerification.h"

#include <cerrno>
#include <functional>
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
using TestSupport::ZipEntrySpec;

// The helpers below produce complete, valid packages or requests. A row can then break one thing
// and be sure that the status it gets is about that thing.
class PackageStatusTable : public PackageFixtures::PackageTest {
protected:
    struct Row {
        const char* label;
        // Deferred, because building a request writes package.zip and may also make links, folders
        // or hooks. That must happen after the loop has reset the folder, not while the table is
        // being built.
        std::function<PackageRequest()> make;
        PackageStatus status;
        std::string entryName;
        std::string subject;  // below the temporary folder; "" for none
    };

    PackageRequest resourceImport(const Entries& entries)
    {
        return importRequest(buildZip(entries), PackageKind::Resource);
    }
    PackageRequest commonImport(const Entries& entries) { return importRequest(buildZip(entries), PackageKind::Common); }
    // The profile text goes into the package while the catalog entry keeps its own expectations,
    // so an altered manifest gives a mismatch between the two. The change runs last, on the
    // finished request, and can overwrite the size and CRC-32 computed from the bytes.
    PackageRequest download(const std::string& profileText, const std::function<void(PackageRequest&)>& change = {})
    {
        const std::string bytes = buildZip({{"game_profile.ini", profileText}, {"data/a.txt", "a"}});
        OnlineUpdate::CatalogResource entry = PackageFixtures::catalogEntry(bytes);
        PackageRequest request = downloadRequest(bytes, entry);
        if (change)
            change(request);
        return request;
    }
    PackageRequest program(Entries entries) { return programRequest(buildZip(entries)); }
    // Removes one entry by its exact name. A name that matches nothing would leave the package
    // complete, and the row would then fail with Completed.
    PackageRequest programWithout(const std::string& name)
    {
        Entries entries = programEntries();
        std::erase_if(entries, [&](const ZipEntrySpec& entry) { return entry.name == name; });
        return program(entries);
    }
    // Puts a valid manifest in front of the given entries. It counts as an entry and its bytes
    // count towards the sizes: withProfile({{"a", "a"}}) has 2 entries and manifest().size() + 1
    // bytes.
    static Entries withProfile(Entries more)
    {
        more.insert(more.begin(), {"game_profile.ini", manifest()});
        return more;
    }
    // Replaces only the entry and size limits; the manifest limit and the free-space reserve stay
    // as the request had them.
    PackageRequest limited(PackageRequest request, std::uint64_t entries, std::uint64_t bytes)
    {
        request.limits.maxEntries = entries;
        request.limits.maxUncompressedBytes = bytes;
        return request;
    }
};

TEST_F(PackageStatusTable, EachRefusalHasItsStatusEntryAndPath)
{
    const std::string good = buildZip(withProfile({{"data/a.txt", "a"}}));
    const std::string goodProfile = manifest();
    uint32_t bigCrc = 0;
    // One byte more than 16 MiB of zeros, already deflated, so the zip itself stays small. The
    // call also fills in bigCrc, which the row needs because it hands over finished compressed
    // data with its declared size and CRC-32.
    const std::string bigProfile = TestSupport::deflateZeros((16u << 20) + 1, bigCrc);
    // Makes the free-space check see the given number of bytes. Rows call it while building their
    // request, after the loop's reset, so that it is in place for their own extraction.
    const auto withSpace = [](std::uint64_t available) {
        OnlineUpdate::setFreeSpaceQueryForTesting([available](const fs::path&, std::uint64_t& out, std::error_code&) {
            out = available;
            return true;
        });
    };

    // The rows roughly follow the order of the checks: arguments, package file, target and parent,
    // archive and limits, entry names, entry types, required files, writing, and last the content
    // of the manifest. The subject is the path a refusal is about: the package, the target or its
    // parent, or the extracted file. Refusals of a single entry before extraction give its name
    // and leave the subject empty.
    const Row rows[] = {
        {"a full CRC-32 that is no CRC-32",
         [&] { return download(goodProfile, [](PackageRequest& r) { r.installedFullCrc32 = "xyz"; }); },
         PackageStatus::InvalidArguments, "", ""},
        {"an incremental CRC-32 of 7 digits",
         [&] { return download(goodProfile, [](PackageRequest& r) { r.installedIncrementalCrc32 = "1234567"; }); },
         PackageStatus::InvalidArguments, "", ""},
        {"a chain with an empty item",
         [&] {
             // The two commas in a row enclose an empty item. Both real items are well formed, so
             // the gap alone causes the refusal.
             return download(goodProfile, [](PackageRequest& r) { r.installedChainCrc32s = "aaaaaaaa,,bbbbbbbb"; });
         },
         PackageStatus::InvalidArguments, "", ""},
        {"a program version that does not parse",
         [&] { return download(goodProfile, [](PackageRequest& r) { r.version = "1.2"; }); },
         PackageStatus::InvalidArguments, "", ""},
        {"no package path",
         [&] {
             PackageRequest r = resourceImport(withProfile({}));
             // Clears the path after the package was written, so the file exists and only the
             // request is incomplete.
             r.packagePath.clear();
             return r;
         },
         PackageStatus::InvalidArguments, "", ""},
        {"no target path",
         [&] {
             PackageRequest r = resourceImport(withProfile({}));
             r.targetPath.clear();
             return r;
         },
         PackageStatus::InvalidArguments, "", ""},
        {"no entry limit", [&] { return limited(resourceImport(withProfile({})), 0, 100); },
         PackageStatus::InvalidArguments, "", ""},
        {"no size limit", [&] { return limited(resourceImport(withProfile({})), 100, 0); },
         PackageStatus::InvalidArguments, "", ""},
        {"no manifest limit",
         [&] {
             PackageRequest r = resourceImport(withProfile({}));
             // Zero is no limit anyone can meet and does not mean unlimited: it is refused as an
             // argument, like the zero entry and size limits in the rows above.
             r.limits.maxProfileBytes = 0;
             return r;
         },
         PackageStatus::InvalidArguments, "", ""},
        {"kept records on a common import",
         [&] {
             PackageRequest r = commonImport({{"version.ini", "[Common]\nVersion=1\n"}});
             // The package itself is a valid common one, so the refusal is about combining this
             // flag with a common import.
             r.keepPackageRecords = true;
             return r;
         },
         PackageStatus::InvalidArguments, "", ""},
        {"kept records on a download",
         [&] { return download(goodProfile, [](PackageRequest& r) { r.keepPackageRecords = true; }); },
         PackageStatus::InvalidArguments, "", ""},
        {"a download without a size",
         [&] { return download(goodProfile, [](PackageRequest& r) { r.expectedSize = 0; }); },
         PackageStatus::InvalidArguments, "", ""},
        {"a program download with a short CRC-32",
         [&] {
             PackageRequest r = program(programEntries());
             r.expectedCrc32 = "abc";
             return r;
         },
         PackageStatus::InvalidArguments, "", ""},
        {"an unknown kind",
         [&] {
             PackageRequest r = resourceImport(withProfile({}));
             r.kind = static_cast<PackageKind>(7);
             return r;
         },
         PackageStatus::InvalidArguments, "", ""},

        {"the package a link",
         [&] {
             PackageRequest r = resourceImport(withProfile({}));
             // The link leads to a valid package, yet the request must fail: the package path has
             // to be a regular file itself, and the reported path is the link, not the file behind
             // it.
             fs::create_symlink(r.packagePath, temp / "link.zip");
             r.packagePath = temp / "link.zip";
             return r;
         },
         PackageStatus::PackageUnreadable, "", "link.zip"},
        {"the package a folder",
         [&] {
             PackageRequest r = resourceImport(withProfile({}));
             fs::create_directories(temp / "folder.zip");
             // The name ends in .zip, but it is a folder; the type on disk decides, not the name.
             r.packagePath = temp / "folder.zip";
             return r;
         },
         PackageStatus::PackageUnreadable, "", "folder.zip"},
        {"no package",
         [&] {
             PackageRequest r = resourceImport(withProfile({}));
             r.packagePath = temp / "missing.zip";
             return r;
         },
         PackageStatus::PackageUnreadable, "", "missing.zip"},
        {"a size one off", [&] { return download(goodProfile, [](PackageRequest& r) { r.expectedSize += 1; }); },
         PackageStatus::PackageMismatch, "", "package.zip"},
        {"a CRC-32 one off",
         [&] {
             return download(goodProfile, [](PackageRequest& r) {
                 // Swaps the last digit for another valid one: a final 0 becomes 1, and anything
                 // else becomes 0. The text stays a well-formed CRC-32, so the row reaches the
                 // comparison and does not end as InvalidArguments.
                 r.expectedCrc32.back() = r.expectedCrc32.back() == '0' ? '1' : '0';
             });
         },
         PackageStatus::PackageMismatch, "", "package.zip"},

        {"the target a folder",
         [&] {
             // Made while the request is being built, because the loop clears out/ just before. An
             // empty folder is enough for a refusal.
             fs::create_directories(target());
             return resourceImport(withProfile({}));
         },
         PackageStatus::TargetExists, "", "out/target"},
        {"the target a file",
         [&] {
             temp.writeFile("out/target", "x");
             return resourceImport(withProfile({}));
         },
         PackageStatus::TargetExists, "", "out/target"},
        {"the target a dangling link",
         [&] {
             // Following this link finds nothing, so an ordinary existence test would call the
             // target free. The link itself must count as something in the way.
             fs::create_symlink(temp / "nowhere", target());
             return resourceImport(withProfile({}));
         },
         PackageStatus::TargetExists, "", "out/target"},
        {"the parent missing",
         [&] {
             PackageRequest r = resourceImport(withProfile({}));
             // A missing parent is reported and not created; the loop checks afterwards that the
             // folder has not appeared.
             r.targetPath = temp / "missing/target";
             return r;
         },
         PackageStatus::TargetInaccessible, "", "missing"},
        {"the parent a link",
         [&] {
             // The link leads to the real out/ folder, where extraction would work. A parent that
             // is a link is refused all the same, and the link is what gets reported.
             fs::create_directory_symlink(temp / "out", temp / "linked");
             PackageRequest r = resourceImport(withProfile({}));
             r.targetPath = temp / "linked/target";
             return r;
         },
         PackageStatus::TargetInaccessible, "", "linked"},
        {"the parent a file",
         [&] {
             temp.writeFile("file", "x");
             PackageRequest r = resourceImport(withProfile({}));
             // Here the reported path is the target below the file, while the two rows before
             // report the parent.
             r.targetPath = temp / "file/target";
             return r;
         },
         PackageStatus::TargetInaccessible, "", "file/target"},

        {"no zip", [&] { return importRequest("just text", PackageKind::Resource); }, PackageStatus::ArchiveUnreadable,
         "", "package.zip"},
        {"a local header naming another file",
         [&] {
             ZipEntrySpec escaping{"data/esc.txt", "x"};
             // The directory of the zip gives the harmless data/esc.txt and the local header
             // another name. The contradiction makes the whole archive unreadable, so neither name
             // is used.
             escaping.localName = "../../esc.txt";
             return resourceImport(withProfile({escaping}));
         },
         PackageStatus::ArchiveUnreadable, "", "package.zip"},
        {"compressed data declared past the directory",
         [&] {
             ZipEntrySpec huge{"data/x.txt", "fourteen bytes"};
             // The data is 14 bytes long but declared as 2 GiB (2 << 30), far beyond the place
             // where the zip directory starts. It must fail on reading the archive, before a
             // target exists.
             huge.declaredCompressedSize = 2ull << 30;
             return resourceImport(withProfile({huge}));
         },
         PackageStatus::ArchiveUnreadable, "", "package.zip"},
        {"exactly the most entries", [&] { return limited(resourceImport(withProfile({{"a", "a"}})), 2, 1000); },
         PackageStatus::Completed, "", "out/target"},
        {"one entry more than the most",
         [&] { return limited(resourceImport(withProfile({{"a", "a"}, {"b", "b"}})), 2, 1000); },
         PackageStatus::TooManyEntries, "", "package.zip"},
        {"one entry over the size limit",
         [&] { return limited(resourceImport(withProfile({{"a", std::string(1001, 'a')}})), 10, 1000); },
         PackageStatus::UncompressedTooLarge, "a", ""},
        {"the sum over the size limit",
         [&] {
             // The two files alone make exactly 1000 bytes, so it is the manifest's size that tips
             // the sum. The manifest and a still fit together; b is the entry at which the running
             // sum crosses the limit, and so the one named.
             return limited(resourceImport(withProfile({{"a", std::string(500, 'a')}, {"b", std::string(500, 'b')}})),
                            10, 1000);
         },
         PackageStatus::UncompressedTooLarge, "b", ""},
        {"one byte too little free space",
         [&] {
             PackageRequest r = resourceImport(withProfile({{"a", "a"}}));
             // The need is the manifest, 1 byte for a, and the reserve. One byte less than that
             // must be refused, with the parent folder as the subject because the target does not
             // exist yet.
             withSpace(manifest().size() + 1 + r.limits.freeSpaceReserve - 1);
             return r;
         },
         PackageStatus::InsufficientSpace, "", "out"},
        {"exactly enough free space",
         [&] {
             PackageRequest r = resourceImport(withProfile({{"a", "a"}}));
             // The same sum without the missing byte: having exactly what is needed is enough.
             withSpace(manifest().size() + 1 + r.limits.freeSpaceReserve);
             return r;
         },
         PackageStatus::Completed, "", "out/target"},

        {"an empty name", [&] { return resourceImport(withProfile({{"", "x"}})); }, PackageStatus::InvalidEntryPath,
         "", ""},
        {"an absolute name", [&] { return resourceImport(withProfile({{"/a", "x"}})); },
         PackageStatus::InvalidEntryPath, "/a", ""},
        {"a parent segment", [&] { return resourceImport(withProfile({{"a/../b", "x"}})); },
         PackageStatus::InvalidEntryPath, "a/../b", ""},
        {"a backslash", [&] { return resourceImport(withProfile({{"a\\b", "x"}})); },
         PackageStatus::InvalidEntryPath, "a\\b", ""},
        {"an empty segment", [&] { return resourceImport(withProfile({{"a//b", "x"}})); },
         PackageStatus::InvalidEntryPath, "a//b", ""},
        {"a name longer than the system takes",
         [&] { return resourceImport(withProfile({{"data/" + std::string(60000, 'a'), "x"}})); },
         PackageStatus::InvalidEntryPath, "data/" + std::string(60000, 'a'), ""},
        {"an upper-case letter in a resource package", [&] { return resourceImport(withProfile({{"Data/a.txt", "x"}})); },
         PackageStatus::InvalidEntryPath, "Data/a.txt", ""},
        {"an upper-case letter in a program package",
         [&] {
             Entries entries = programEntries();
             entries.push_back({"bin/linux/Data/a.txt", "x"});
             return program(entries);
         },
         PackageStatus::Completed, "", "out/target"},
        {"a slash on a file", [&] { return resourceImport(withProfile({{"x/", ""}})); },
         PackageStatus::InvalidEntryPath, "x/", ""},
        {"no slash on a folder", [&] { return resourceImport(withProfile({folder("x")})); },
         PackageStatus::InvalidEntryPath, "x", ""},

        {"names equal ignoring case",
         [&] {
             Entries entries = programEntries();
             entries.push_back({"assets/engine/a/b.txt", "1"});
             // Needs a program package, since a resource package would already refuse the
             // capitals. The second of the two names is reported. In a later row x.txt sorts
             // between x and x/y.txt, because "." (46) comes before "/" (47); that clash appears
             // only when the folder x is to be made, as DirectoryFailure.
             entries.push_back({"assets/engine/A/B.TXT", "2"});
             return program(entries);
         },
         PackageStatus::ConflictingEntryPaths, "assets/engine/A/B.TXT", ""},
        {"a file that is also a folder", [&] { return resourceImport(withProfile({{"x", "1"}, {"x/y.txt", "2"}})); },
         PackageStatus::ConflictingEntryPaths, "x", ""},
        {"a file that is also a folder, not neighbours",
         [&] { return resourceImport(withProfile({{"x", "1"}, {"x.txt", "2"}, {"x/y.txt", "3"}})); },
         PackageStatus::DirectoryFailure, "x/y.txt", "out/target/x/y.txt"},

        {"a link",
         [&] { return resourceImport(withProfile({{"link", "/etc/passwd", 0, 0, {}, {}, {}, 0120777u << 16}})); },
         PackageStatus::UnsupportedEntry, "link", ""},
        {"a FIFO", [&] { return resourceImport(withProfile({{"fifo", "", 0, 0, {}, {}, {}, 010644u << 16}})); },
         PackageStatus::UnsupportedEntry, "fifo", ""},
        {"a folder with data",
         [&] { return resourceImport(withProfile({{"d/", "data", 0, 0, {}, {}, {}, 040755u << 16}})); },
         PackageStatus::UnsupportedEntry, "d", ""},
        {"an encrypted entry", [&] { return resourceImport(withProfile({{"secret", "x", 0, 1}})); },
         PackageStatus::UnsupportedEntry, "secret", ""},
        {"bzip2", [&] { return resourceImport(withProfile({{"packed", "x", 12}})); }, PackageStatus::UnsupportedEntry,
         "packed", ""},

        {"no manifest", [&] { return resourceImport({{"data/a.txt", "a"}}); }, PackageStatus::MissingGameProfile, "",
         ""},
        {"a manifest in the common resources",
         [&] { return commonImport({{"version.ini", "[Common]\nVersion=1\n"}, {"game_profile.ini", manifest()}}); },
         PackageStatus::UnexpectedGameProfile, "game_profile.ini", ""},
        {"a manifest in a program package",
         [&] {
             Entries entries = programEntries();
             // The program package is complete, so the manifest is what is wrong: it belongs to
             // resource packages and is not merely skipped like other foreign files.
             entries.push_back({"game_profile.ini", manifest()});
             return program(entries);
         },
         PackageStatus::UnexpectedGameProfile, "game_profile.ini", ""},
        {"a common import without version.ini", [&] { return commonImport({{"font/a.ttf", "f"}}); },
         PackageStatus::MissingCommonVersion, "version.ini", ""},
        {"a program without the common version",
         [&] { return programWithout("assets/common/version.ini"); }, PackageStatus::MissingCommonVersion,
         "assets/common/version.ini", ""},
        {"a program without the engine font", [&] { return programWithout("assets/engine/font/font.ttf"); },
         PackageStatus::MissingEngineFiles, "assets/engine/font/font.ttf", ""},
        {"a common version.ini above 4096 bytes",
         [&] { return commonImport({{"version.ini", "[Common]\nVersion=1\n" + std::string(4096, ';')}}); },
         PackageStatus::InvalidCommonVersion, "version.ini", ""},
        {"a common download of another version",
         [&] {
             // The package says 2023.9 and the request 2024.1. The comparison is made on the
             // extracted file, which is why the subject lies inside the target.
             return commonDownloadRequest(buildZip({{"version.ini", "[Common]\nVersion=2023.9\n"}}), "2024.1");
         },
         PackageStatus::InvalidCommonVersion, "", "out/target/version.ini"},
        {"a program without the program", [&] { return programWithout("bin/linux/veskara"); },
         PackageStatus::MissingProgram, "bin/linux/veskara", ""},
        {"a program without the updater", [&] { return programWithout("bin/updater/linux/vesk-program-updater"); },
         PackageStatus::MissingUpdater, "bin/updater/linux/vesk-program-updater", ""},

        {"a folder made in the target's place meanwhile",
         [&] {
             PackageRequest r = resourceImport(withProfile({}));
             // Captured by value, because the hook runs after this lambda has returned.
             const fs::path made = target();
             OnlineUpdate::setFreeSpaceQueryForTesting(
                 [made](const fs::path&, std::uint64_t& out, std::error_code&) {
                     // The query runs after the target was found absent and before it is made,
                     // which makes it the place to slip a folder in. Making the target must then
                     // fail as DirectoryFailure and not go on inside a folder somebody else made.
                     // The large number reported next keeps the space check from failing first.
                     fs::create_directories(made / "theirs");
                     out = std::uint64_t{1} << 40;
                     return true;
                 });
             return r;
         },
         PackageStatus::DirectoryFailure, "", "out/target"},
        {"a write that fails",
         [&] {
             // Fails from the first write on, and the first file written is the manifest. The loop
             // clears this hook before the next row.
             Zip::setZipExtractionWriteHookForTesting([](std::uint64_t) { return EIO; });
             return resourceImport(withProfile({}));
         },
         PackageStatus::WriteFailure, "game_profile.ini", "out/target/game_profile.ini"},
        {"fewer bytes declared than inside",
         [&] {
             ZipEntrySpec bomb{"data/x.txt", std::string(8 << 20, 'z')};
             // The entry holds 8 MiB but declares 10 bytes, so the size limit and the space check
             // see only 10. Extraction has to stop by itself when more data comes out than was
             // declared.
             bomb.declaredSize = 10;
             return resourceImport(withProfile({bomb}));
         },
         PackageStatus::WriteFailure, "data/x.txt", "out/target/data/x.txt"},
        {"a manifest of 16 MiB and one byte",
         [&] { return resourceImport({{"game_profile.ini", "", 8, 0, bigCrc, (16u << 20) + 1, bigProfile}}); },
         PackageStatus::GameProfileUnreadable, "game_profile.ini", ""},
        {"a manifest with a bad line", [&] { return resourceImport({{"game_profile.ini", manifest() + "[Open\n"}}); },
         PackageStatus::GameProfileInvalid, "", "out/target/game_profile.ini"},
        {"a manifest without an id", [&] { return resourceImport({{"game_profile.ini", manifest(" ")}}); },
         PackageStatus::GameProfileInvalid, "", "out/target/game_profile.ini"},
        {"an imported cover outside the pack",
         [&] { return resourceImport({{"game_profile.ini", manifest("sample", "1.0.0", "Cover=../c.png\n")}}); },
         PackageStatus::GameProfileInvalid, "", "out/target/game_profile.ini"},
        {"a downloaded id of another entry", [&] { return download(manifest("other")); }, PackageStatus::GameIdMismatch,
         "", "out/target/game_profile.ini"},
        {"an imported id that is no identifier", [&] { return resourceImport({{"game_profile.ini", manifest("a,b")}}); },
         PackageStatus::GameIdMismatch, "", "out/target/game_profile.ini"},
        {"a downloaded version of another release", [&] { return download(manifest("sample", "0.9.0")); },
         PackageStatus::GameVersionMismatch, "", "out/target/game_profile.ini"},
        {"no downloaded version", [&] { return download(manifest("sample", "")); }, PackageStatus::GameVersionMismatch,
         "", "out/target/game_profile.ini"},
        {"a minimum engine version above the program's",
         [&] { return download(manifest("sample", "1.0.0", "", "9.0.0")); }, PackageStatus::EngineVersionIncompatible,
         "", "out/target/game_profile.ini"},
        {"no minimum engine version in a download", [&] { return download(manifest("sample", "1.0.0", "", "")); },
         PackageStatus::EngineVersionIncompatible, "", "out/target/game_profile.ini"},
        {"downloaded dependencies of another entry",
         [&] { return download(manifest() + "\n[Resource]\nDependencyId=base\n"); }, PackageStatus::DependencyMismatch,
         "", "out/target/game_profile.ini"},
        {"an imported dependency that is no identifier",
         [&] { return resourceImport({{"game_profile.ini", manifest() + "\n[Resource]\nDependencyId=a[b\n"}}); },
         PackageStatus::DependencyMismatch, "", "out/target/game_profile.ini"},
        {"a downloaded kind of another entry",
         [&] { return download(manifest() + "\n[Resource]\nResourceOnly=true\n"); },
         PackageStatus::ResourceKindMismatch, "", "out/target/game_profile.ini"},
    };
    for (const Row& row : rows) {
        // The rows share one temporary folder, and some put a file, folder or link in the target's
        // place. Starting from an empty out/ keeps one row from deciding the next one's status.
        fs::remove_all(temp / "out");
        fs::create_directories(temp / "out");
        // GoogleTest runs this once for a test; it is repeated by hand so that each row starts
        // from the fixture's initial state.
        SetUp();
        // Without this, the hook of the row with the failing write would make the extractions of
        // the rows after it fail as well.
        Zip::setZipExtractionWriteHookForTesting({});
        const PackageRequest request = row.make();
        const OnlineUpdate::PackageInstallResult result = OnlineUpdate::verifyAndExtractPackage(request);
        EXPECT_EQ(result.status, row.status) << row.label;
        EXPECT_EQ(result.entryName, row.entryName) << row.label;
        // An empty subject needs its own case: joining "" to the temporary folder gives that
        // folder's path with a trailing separator, not an empty path.
        EXPECT_EQ(result.subjectPath, row.subject.empty() ? fs::path() : temp / row.subject) << row.label;
        // In this table InsufficientSpace comes only from the free-space query, so the flag and
        // the status go together. When a write fails with ENOSPC the status is the same but the
        // flag stays false.
        EXPECT_EQ(result.spaceReported, row.status == PackageStatus::InsufficientSpace) << row.label;
        EXPECT_FALSE(result.cleanupIncomplete) << row.label;
        // The archive error is set exactly when the zip itself could not be read; refusals about
        // its names or contents leave it at 0.
        EXPECT_EQ(result.archiveError != 0, row.status == PackageStatus::ArchiveUnreadable) << row.label;
        // In these rows something was put at the target before or during the run, so it may still
        // be there. The late folder is recognised by the word "meanwhile" in its label; rewording
        // that label would break the check.
        const bool targetWasThere = row.status == PackageStatus::TargetExists ||
                                    std::string(row.label).find("meanwhile") != std::string::npos;
        if (row.status != PackageStatus::Completed && !targetWasThere) {
            // symlink_status looks at the path itself, so a dangling link left at the target would
            // be noticed too.
            EXPECT_FALSE(fs::exists(fs::symlink_status(target()))) << row.label << ": no target is left";
        }
        // Only some requests carry a preview, so the pointer is tested first. After a refusal
        // nothing read from the package may remain in it.
        if (row.status != PackageStatus::Completed && request.preview) {
            EXPECT_EQ(*request.preview, OnlineUpdate::PackageImportPreview{}) << row.label;
        }
        for (const fs::path& made : {temp / "missing", temp / "folder.zip/target"})
            EXPECT_FALSE(fs::exists(made)) << row.label;
        // Rows also leave things beside out/, which the reset at the top does not touch. Removing
        // a path that is not there is no error, so this can run for every row, and removing
        // "linked" deletes the link and not the out/ folder it leads to.
        fs::remove_all(temp / "folder.zip");
        fs::remove(temp / "link.zip");
        fs::remove(temp / "linked");
        fs::remove(temp / "file");
    }
}

TEST_F(PackageStatusTable, TheFreeSpaceCheckReportsWhatItSaw)
{
    const std::string bytes = buildZip(withProfile({{"a", std::string(1000, 'a')}}));
    PackageRequest request = importRequest(bytes, PackageKind::Resource);
    // A small reserve makes the sum easy to follow: the request needs the manifest, 1000 bytes and
    // 10 in reserve, and the query reports 9 above the files, which is one byte short.
    request.limits.freeSpaceReserve = 10;
    const std::uint64_t needed = manifest().size() + 1000;
    OnlineUpdate::setFreeSpaceQueryForTesting([needed](const fs::path& folder, std::uint64_t& out, std::error_code&) {
        // The question is asked about the parent folder, since the target does not exist at that
        // moment.
        EXPECT_EQ(folder.filename(), "out");
        out = needed + 9;
        return true;
    });
    OnlineUpdate::PackageInstallResult result = OnlineUpdate::verifyAndExtractPackage(request);
    EXPECT_EQ(result.status, PackageStatus::InsufficientSpace);
    // The available bytes are passed on as the query gave them, and the uncompressed bytes are the
    // files alone, without the reserve. A caller that shows the shortfall has to add the reserve
    // itself.
    EXPECT_EQ(result.availableBytes, needed + 9);
    EXPECT_EQ(result.uncompressedBytes, needed);
    EXPECT_EQ(result.fileEntryCount, 2u);

    // Returning false means that the space could not be found out at all. That is reported as
    // DirectoryFailure with the query's own error and the parent folder, not as a lack of space.
    OnlineUpdate::setFreeSpaceQueryForTesting([](const fs::path&, std::uint64_t&, std::error_code& error) {
        error = std::error_code(EACCES, std::generic_category());
        return false;
    });
    // The same request can be used again because the refusal left no target behind and the package
    // in its place.
    result = OnlineUpdate::verifyAndExtractPackage(request);
    EXPECT_EQ(result.status, PackageStatus::DirectoryFailure);
    EXPECT_EQ(result.error.value(), EACCES);
    EXPECT_EQ(result.subjectPath, temp / "out");

    // The system's own answer: this small package fits.
    OnlineUpdate::setFreeSpaceQueryForTesting({});
    // Without a reserve only the manifest and 1000 bytes are needed, so the outcome depends as
    // little as possible on the machine the test runs on.
    request.limits.freeSpaceReserve = 0;
    result = OnlineUpdate::verifyAndExtractPackage(request);
    EXPECT_EQ(result.status, PackageStatus::Completed);
    // The flag belongs to a refusal for lack of space; a check that passes does not set it.
    EXPECT_FALSE(result.spaceReported);
}

}  // namespace
