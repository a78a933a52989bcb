/*
 * Exercises the steps of a directory transaction one at a time on real folders: preparing the
 * sibling paths, probing, renaming, removing, writing, binding a promotion source and validating
 * the anchors. Each test calls prepareDirectoryTransaction, and the paths it fills are what the
 * later steps work on. A refusal is checked by the return value and mostly also by what is left on
 * disk. Both transaction modes run the same tests, which branch on descriptorMode() where the
 * outcomes differ.
 */
#include "DirectoryTransactionFixture.h"

#include "platform/transactions/DirectoryTransaction.h"

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class DirectoryTransactionTest : public DirectoryTransactionFixture {
public:
    // Uses lstat, so a link would report its own mode and not its target's. The mask drops the
    // file type and keeps the permission bits; a missing path gives 0, which cannot pass for the
    // expected 0700.
    unsigned modeOf(const fs::path& path) const
    {
        struct stat info {};
        return ::lstat(path.c_str(), &info) == 0 ? (info.st_mode & 07777u) : 0u;
    }
    // Clears the four names between cases. fs::remove_all accepts missing paths and removes a link
    // without following it, so it does not matter which of them a case has planted.
    void removeEntries(const DirectoryCopyTransactionPaths& paths)
    {
        for (const std::string* path : {&paths.destinationPath, &paths.stagingPath, &paths.backupPath, &paths.readyPath})
            fs::remove_all(*path);
    }
};

TEST_P(DirectoryTransactionTest, PreparesTheSiblingLayoutAndCreatesMissingParents)
{
    DirectoryCopyTransactionPaths paths;
    ASSERT_TRUE(prepareDirectoryTransaction("Save\\Deep\\RPG1\\", paths));
    EXPECT_EQ(paths.descriptorMode, descriptorMode());
    // Only descriptor mode holds the parent folder open, so only there is the anchor a real
    // descriptor; in path mode it stays negative.
    EXPECT_EQ(paths.anchor >= 0, descriptorMode());
    EXPECT_EQ(paths.destinationLeaf, "rpg1");
    EXPECT_EQ(paths.stagingLeaf, ".vesk-rpg1-staging");
    EXPECT_EQ(paths.backupLeaf, ".vesk-rpg1-backup");
    EXPECT_EQ(paths.readyLeaf, ".vesk-rpg1-staging-ready");
    EXPECT_EQ(fs::path(paths.destinationPath), saved("deep/rpg1"));
    EXPECT_EQ(fs::path(paths.stagingPath), saved("deep/.vesk-rpg1-staging"));
    EXPECT_EQ(fs::path(paths.backupPath), saved("deep/.vesk-rpg1-backup"));
    EXPECT_EQ(fs::path(paths.readyPath), saved("deep/.vesk-rpg1-staging-ready"));
    // Preparation knows no source; that field is filled by bindPromotionSource.
    EXPECT_TRUE(paths.sourcePath.empty());
    EXPECT_TRUE(paths.parentIdentity.valid);
    EXPECT_TRUE(fs::is_directory(saved("deep")));
    // Only the parents are created. The destination must stay absent, because a rename later has
    // to find its name free.
    EXPECT_FALSE(fs::exists(saved("deep/rpg1")));
    if (descriptorMode()) {
        EXPECT_EQ(modeOf(saved("deep")), 0700u);
    }
    EXPECT_TRUE(validateAnchors(paths));
}

TEST_P(DirectoryTransactionTest, RefusesFoldersOutsideTheRootAndTheSlotZeroFolder)
{
    fs::create_directories(dir / "elsewhere");
    fs::create_directories(saved(""));
    fs::create_symlink(dir / "elsewhere", saved("out"));
    DirectoryCopyTransactionPaths paths;
    // The first path looks as if it lay under save, but its link leads to "elsewhere". The last
    // one shows that folders below the slot zero folder are refused as well as the folder itself.
    for (const char* path : {"save/out/rpg1", "save/rpg0", "SAVE\\RPG0\\", "save//rpg0", "save/./Rpg0/", "save/rpg0/sub"}) {
        EXPECT_FALSE(prepareDirectoryTransaction(path, paths)) << path;
        // A refusal must leave neither an open descriptor nor a half-filled path that a caller
        // could go on with.
        EXPECT_EQ(paths.anchor, -1) << path;
        EXPECT_TRUE(paths.destinationPath.empty()) << path;
    }
    // Creating missing parents must not reach through the link, so nothing may have appeared
    // behind it.
    EXPECT_TRUE(namesIn(dir / "elsewhere").empty());
    EXPECT_FALSE(fs::exists(saved("rpg0")));
}

TEST_P(DirectoryTransactionTest, ProbesAcceptOnlyFoldersAndSingleLinkFiles)
{
    DirectoryCopyTransactionPaths paths;
    ASSERT_TRUE(prepareDirectoryTransaction("save/rpg1", paths));
    const fs::path staging = paths.stagingPath;
    dir.writeFile("other", "x");
    fs::create_directories(dir / "target");
    struct Case {
        const char* what;
        std::function<void()> plant;
        // The return value says whether the probe reached an answer, and exists carries that
        // answer. A missing entry gives true and false; a link or a pipe gives false and false, so
        // a caller must not read a failed probe as a free name.
        bool conclusive;
        bool exists;
    };
    const Case cases[] = {
        {"missing", [] {}, true, false},
        {"folder", [&] { fs::create_directory(staging); }, true, true},
        {"file", [&] { plantTree(staging.parent_path(), {{staging.filename().string(), "x"}}); }, true, true},
        {"link to a folder", [&] { fs::create_symlink(dir / "target", staging); }, false, false},
        {"dangling link", [&] { fs::create_symlink(dir / "nowhere", staging); }, false, false},
        {"pipe", [&] { ASSERT_EQ(::mkfifo(staging.c_str(), 0600), 0); }, false, false},
        {"hard-linked file", [&] { fs::create_hard_link(dir / "other", staging); }, false, false},
    };
    for (const Case& c : cases) {
        c.plant();
        // Starts at the opposite of the expected value, so that the probe has to write its result.
        // For the dangling link it starts true and must come back false even though the probe
        // fails.
        bool exists = !c.exists;
        EXPECT_EQ(probeTransactionPath(paths, paths.stagingPath, exists), c.conclusive) << c.what;
        EXPECT_EQ(exists, c.exists) << c.what;
        EXPECT_EQ(isTransactionDirectory(paths, paths.stagingPath), std::string(c.what) == "folder") << c.what;
        // Works for every case: the folder is empty, and links are removed without touching their
        // targets.
        fs::remove(staging);
    }
    // Only the transaction's own entries: nothing below them, nothing above.
    bool exists = false;
    // The inner folder really exists, so the refusal comes from its place below the destination
    // and not from its absence.
    fs::create_directories(saved("rpg1/inner"));
    EXPECT_FALSE(probeTransactionPath(paths, saved("rpg1/inner").string(), exists));
    EXPECT_FALSE(probeTransactionPath(paths, paths.parent.string(), exists));
    EXPECT_FALSE(probeTransactionPath(paths, "", exists));
}

TEST_P(DirectoryTransactionTest, RenamesRefuseTakenTargetsLinksAndHardLinkedContent)
{
    DirectoryCopyTransactionPaths paths;
    ASSERT_TRUE(prepareDirectoryTransaction("save/rpg1", paths));
    const fs::path staging = paths.stagingPath;
    dir.writeFile("outside", "x");
    struct Case {
        const char* what;
        std::function<void()> plant;
        std::function<bool()> cancellation;
    };
    // The destination in the first case is an empty folder, which a plain POSIX rename would
    // silently replace, so refusing it takes more than the system call's own error. In the last
    // case the exception must be turned into false and not reach the caller.
    const Case cases[] = {
        {"target exists", [&] { fs::create_directories(paths.destinationPath); }, {}},
        {"hard-linked file inside", [&] { fs::create_hard_link(dir / "outside", staging / "linked"); }, {}},
        {"symbolic link inside", [&] { fs::create_symlink(dir / "outside", staging / "link"); }, {}},
        {"cancelled", [] {}, [] { return true; }},
        {"cancellation throws", [] {}, []() -> bool { throw std::runtime_error("stop"); }},
    };
    for (const Case& c : cases) {
        removeEntries(paths);
        plantTree(staging, {{"game.ini", "new"}});
        c.plant();
        EXPECT_FALSE(renameTransactionPath(paths, paths.stagingPath, paths.destinationPath, c.cancellation)) << c.what;
        // If staging had vanished, value_or supplies an empty tree and the comparison fails
        // cleanly instead of reading an empty optional. Only game.ini is compared, since some
        // cases add entries of their own.
        EXPECT_EQ(readTree(staging).value_or(Tree{})["game.ini"], "new") << c.what;
    }
    removeEntries(paths);
    plantTree(staging, {{"game.ini", "new"}});
    // Here the source itself is a link, and its target is a proper folder that could have been
    // moved. The link must be refused and not followed.
    fs::create_symlink(staging, paths.backupPath);
    EXPECT_FALSE(renameTransactionPath(paths, paths.backupPath, paths.destinationPath, {}));
    EXPECT_FALSE(fs::exists(paths.destinationPath));

    // A plain folder moves, and stays the same folder.
    fs::remove(paths.backupPath);
    FileIdentity before;
    ASSERT_TRUE(captureDirectoryIdentity(paths, paths.stagingPath, before));
    ASSERT_TRUE(renameTransactionPath(paths, paths.stagingPath, paths.destinationPath, [] { return false; }));
    // A copy followed by a delete would give the same content under another identity, which this
    // check tells apart from a real move.
    EXPECT_TRUE(matchesTransactionIdentity(paths, paths.destinationPath, PathKind::Directory, before));
    EXPECT_FALSE(fs::exists(staging));
}

TEST_P(DirectoryTransactionTest, AFailedRenameLogsItsErrorByPath)
{
    DirectoryCopyTransactionPaths paths;
    ASSERT_TRUE(prepareDirectoryTransaction("save/rpg1", paths));
    plantTree(paths.stagingPath, {{"game.ini", "new"}});
    // Another process fills the target between the checks and the rename.
    setDirectoryTransactionCheckpointHookForTesting([&](std::string_view checkpoint) {
        // The hook runs after the checks have found the target free. The planted folder holds a
        // file, so the rename fails on it instead of replacing it. Returning true lets the
        // operation go on.
        if (checkpoint == "rename")
            plantTree(paths.destinationPath, {{"theirs.ini", "x"}});
        return true;
    });
    const std::string log = capturedLog(
        [&] { EXPECT_FALSE(renameTransactionPath(paths, paths.stagingPath, paths.destinationPath, {})); });
    EXPECT_EQ(readTree(paths.stagingPath), (Tree{{"game.ini", "new"}}));
    EXPECT_EQ(readTree(paths.destinationPath), (Tree{{"theirs.ini", "x"}}));
    // Only path mode reports the failed rename, with both paths, the error and its category. The
    // count of 0 retries shows that a taken target is given up at once and not tried again.
    if (descriptorMode()) {
        EXPECT_EQ(log.find("rename"), std::string::npos) << log;
    } else {
        EXPECT_NE(log.find("Can not rename transaction path " + paths.stagingPath + " -> " + paths.destinationPath +
                           " error="),
                  std::string::npos)
            << log;
        EXPECT_NE(log.find(" category="), std::string::npos) << log;
        EXPECT_NE(log.find("Transaction rename stopped after 0 retries"), std::string::npos) << log;
    }
}

TEST_P(DirectoryTransactionTest, RemovalsTakeOnlyPlainEntries)
{
    DirectoryCopyTransactionPaths paths;
    ASSERT_TRUE(prepareDirectoryTransaction("save/rpg1", paths));
    // Removing something that is not there counts as success, so a cleanup can be repeated.
    EXPECT_TRUE(removeTransactionPathRecursively(paths, paths.backupPath));  // missing
    plantTree(paths.backupPath, {{"a.ini", "a"}, {"sub/b.ini", "b"}});
    EXPECT_TRUE(removeTransactionPathRecursively(paths, paths.backupPath));
    EXPECT_FALSE(fs::exists(paths.backupPath));

    plantTree(paths.readyPath, {});  // a folder where a file belongs
    EXPECT_FALSE(removeTransactionFile(paths, paths.readyPath));
    EXPECT_TRUE(fs::is_directory(paths.readyPath));
    fs::remove(paths.readyPath);
    plantTree(saved(""), {{paths.readyLeaf, "ready"}});
    EXPECT_TRUE(removeTransactionFile(paths, paths.readyPath));
    EXPECT_FALSE(fs::exists(paths.readyPath));

    // A link inside: path mode refuses before removing anything; descriptor
    // mode removes entry by entry in sorted order and stops at the link.
    dir.writeFile("outside", "keep");
    plantTree(paths.stagingPath, {{"a.ini", "a"}, {"z.ini", "z"}});
    fs::create_symlink(dir / "outside", fs::path(paths.stagingPath) / "m-link");
    EXPECT_FALSE(removeTransactionPathRecursively(paths, paths.stagingPath));
    const std::vector<std::string> expected = descriptorMode() ? std::vector<std::string>{"m-link", "z.ini"}
                                                               : std::vector<std::string>{"a.ini", "m-link", "z.ini"};
    EXPECT_EQ(namesIn(paths.stagingPath), expected);
    EXPECT_EQ(dir.readFile("outside"), "keep");
}

TEST_P(DirectoryTransactionTest, WritesFilesOnlyInsideStagingOrBesideIt)
{
    DirectoryCopyTransactionPaths paths;
    ASSERT_TRUE(prepareDirectoryTransaction("save/rpg1", paths));
    fs::create_directories(fs::path(paths.stagingPath) / "sub");
    // Writes into staging are checked against this identity, so it has to be captured before the
    // first one. It is also what exposes the swapped folder at the end.
    ASSERT_TRUE(captureDirectoryIdentity(paths, paths.stagingPath, paths.stagingIdentity));
    const std::string inside = paths.stagingPath + "/Game.ini";
    ASSERT_TRUE(writeTransactionFileChecked(paths, inside, "old and longer", 14));
    // The second write is shorter on purpose: without truncation the file would read "savednd
    // longer". The empty folder "sub" does not show up in the comparison below, as the tree lists
    // files alone.
    ASSERT_TRUE(writeTransactionFileChecked(paths, inside, "saved", 5));
    EXPECT_EQ(readTree(paths.stagingPath), (Tree{{"Game.ini", "saved"}}));
    // A null buffer is fine with a count of 0 and makes an empty file; with a count of 1 it is
    // refused, and so is a negative count.
    EXPECT_TRUE(writeTransactionFileChecked(paths, paths.stagingPath + "/empty.ini", nullptr, 0));
    EXPECT_FALSE(writeTransactionFileChecked(paths, paths.stagingPath + "/x.ini", nullptr, 1));
    EXPECT_FALSE(writeTransactionFileChecked(paths, paths.stagingPath + "/x.ini", "x", -1));
    // The folder "sub" exists, so it is the depth that is refused: only names directly inside
    // staging are accepted. The next call tries a name above the transaction's parent.
    EXPECT_FALSE(writeTransactionFileChecked(paths, paths.stagingPath + "/sub/deeper.ini", "x", 1));
    EXPECT_FALSE(writeTransactionFileChecked(paths, (paths.parent.parent_path() / "up.ini").string(), "x", 1));

    // A link planted at the file's name is not followed.
    dir.writeFile("outside", "keep");
    fs::create_symlink(dir / "outside", fs::path(paths.stagingPath) / "link.ini");
    EXPECT_FALSE(writeTransactionFileChecked(paths, paths.stagingPath + "/link.ini", "x", 1));
    EXPECT_EQ(dir.readFile("outside"), "keep");

    // The marker lies beside staging, not in it. The write itself has to record readyIdentity, as
    // nothing else in this test fills it before the match below.
    ASSERT_TRUE(writeTransactionFileChecked(paths, paths.readyPath, "ready", 5));
    EXPECT_EQ(fs::path(paths.readyPath).filename(), ".vesk-rpg1-staging-ready");
    EXPECT_TRUE(matchesTransactionIdentity(paths, paths.readyPath, PathKind::RegularFile, paths.readyIdentity));

    // A staging folder swapped for another one receives nothing.
    fs::rename(paths.stagingPath, saved("moved"));
    fs::create_directories(paths.stagingPath);
    EXPECT_FALSE(writeTransactionFileChecked(paths, inside, "x", 1));
    EXPECT_TRUE(namesIn(paths.stagingPath).empty());
}

TEST_P(DirectoryTransactionTest, BindsOnlySiblingsAsPromotionSources)
{
    DirectoryCopyTransactionPaths target;
    DirectoryCopyTransactionPaths scratch;
    ASSERT_TRUE(prepareDirectoryTransaction("save/rpg1", target));
    ASSERT_TRUE(prepareDirectoryTransaction("save/other/prepared", scratch));
    // The scratch folder lies under "save/other" and the target under "save", so the two are not
    // siblings. A failed bind must leave the target's source fields empty.
    EXPECT_FALSE(bindPromotionSource(scratch, target));
    EXPECT_TRUE(target.sourcePath.empty());
    EXPECT_TRUE(target.sourceLeaf.empty());
    // Now scratch names the same folder as the target, which cannot be promoted onto itself.
    ASSERT_TRUE(prepareDirectoryTransaction("save/rpg1", scratch));
    EXPECT_FALSE(bindPromotionSource(scratch, target));
    EXPECT_TRUE(target.sourcePath.empty());

    ASSERT_TRUE(prepareDirectoryTransaction("save/Prepared", scratch));
    ASSERT_TRUE(bindPromotionSource(scratch, target));
    EXPECT_EQ(target.sourcePath, scratch.destinationPath);
    EXPECT_EQ(target.sourceLeaf, "prepared");
    // Once bound, the scratch destination counts among the target's own entries and is found by
    // its lower-case name.
    EXPECT_EQ(transactionEntryName(target, scratch.destinationPath), "prepared");
}

TEST_P(DirectoryTransactionTest, AnchorsFailOnceTheParentOrTheLayoutChanges)
{
    DirectoryCopyTransactionPaths paths;
    ASSERT_TRUE(prepareDirectoryTransaction("save/deep/rpg1", paths));
    ASSERT_TRUE(validateAnchors(paths));
    fs::create_directories(paths.destinationPath);
    // The parent is moved away with the destination inside, and a new empty folder takes its name.
    // The path is the same as before, but the folder behind it is another one.
    fs::rename(saved("deep"), saved("moved-away"));
    fs::create_directories(saved("deep"));
    bool exists = false;
    if (descriptorMode()) {
        // The folder held open is the one worked on, wherever it went; the
        // replacement is never touched.
        EXPECT_TRUE(validateAnchors(paths));
        EXPECT_TRUE(probeTransactionPath(paths, paths.destinationPath, exists));
        EXPECT_TRUE(exists);
        EXPECT_TRUE(removeTransactionPathRecursively(paths, paths.destinationPath));
        EXPECT_FALSE(fs::exists(saved("moved-away/rpg1")));
    } else {
        // Path mode can reach the parent only by name and finds a folder that does not match the
        // recorded one, so each step refuses and the moved tree stays whole.
        EXPECT_FALSE(validateAnchors(paths));
        EXPECT_FALSE(probeTransactionPath(paths, paths.destinationPath, exists));
        EXPECT_FALSE(removeTransactionPathRecursively(paths, paths.destinationPath));
        EXPECT_TRUE(fs::exists(saved("moved-away/rpg1")));
    }
    EXPECT_TRUE(namesIn(saved("deep")).empty());

    ASSERT_TRUE(prepareDirectoryTransaction("save/rpg1", paths));
    ASSERT_TRUE(validateAnchors(paths));
    // Each mode switches to the opposite layout: descriptor mode drops the installed one, path
    // mode installs one. The folders on disk do not change, yet paths prepared under the earlier
    // layout must no longer be accepted.
    if (descriptorMode())
        File::resetEditorRunLayout();
    else
        ASSERT_TRUE(File::installEditorRunLayout(request));
    EXPECT_FALSE(validateAnchors(paths));
    EXPECT_FALSE(probeTransactionPath(paths, paths.destinationPath, exists));
}

INSTANTIATE_TEST_SUITE_P(Modes, DirectoryTransactionTest,
                         testing::Values(TransactionMode::Path, TransactionMode::Descriptor), modeName);

}  // namespace
