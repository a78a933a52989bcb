#include "DirectoryTransactionFixture.h"

#include "platform/transactions/DirectoryCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class DirectoryOverwriteTest : public DirectoryTransactionFixture {
public:
    static bool overwrite(std::string_view source, std::string_view destination,
                          const std::vector<std::string>& excluded = {},
                          const std::function<bool()>& cancellation = {}, const File::DirectoryCopyLimits& limits = {})
    {
        return File::overwriteDirectoryFiles(source, destination, excluded, cancellation, limits);
    }
    // The new slot as the save code writes it: everything but the list file.
    Tree savedSlot() const
    {
        Tree tree = newSlot;
        tree.erase("list.ini");
        return tree;
    }
};

TEST_P(DirectoryOverwriteTest, SavingIntoASlotReplacesItWhole)
{
    plantTree(saved("game"), {{"game.ini", "g"}, {"map.dat", "m"}, {"List.INI", "other spelling"}});
    plantTree(saved("rpg_auto"), {{"old.ini", "old"}, {"list.ini", "old list"}, {"game.ini", "old game"}});
    ASSERT_TRUE(overwrite("save\\game\\", "save\\rpg_auto\\", {"list.ini"}));
    EXPECT_EQ(readTree(saved("rpg_auto")), (Tree{{"game.ini", "g"}, {"map.dat", "m"}}));
    EXPECT_TRUE(leftovers().empty());

    // Two spellings of one name in the source: which one is meant is unclear.
    plantTree(saved("game"), {{"list.ini", "lower"}});
    capturedLog([&] { EXPECT_FALSE(overwrite("save/game", "save/rpg_auto", {"list.ini"})); });
    EXPECT_EQ(readTree(saved("rpg_auto")), (Tree{{"game.ini", "g"}, {"map.dat", "m"}}));
    fs::remove(saved("game/List.INI"));
    ASSERT_TRUE(overwrite("save/game", "Save/RPG3", {"LIST.ini"}));
    EXPECT_EQ(readTree(saved("rpg3")), (Tree{{"game.ini", "g"}, {"map.dat", "m"}}));
    EXPECT_TRUE(leftovers().empty());
}

TEST_P(DirectoryOverwriteTest, LoadingASlotOverwritesTheGameFolderInPlace)
{
    plantTree(saved("rpg1"), {{"game.ini", "slot"}, {"list.ini", "slot list"}, {"map.dat", "slot map"}});
    plantTree(saved("game"), {{"stale.ini", "stale"}, {"game.ini", "current"}});
    ASSERT_TRUE(overwrite("save/rpg1", "save/game", {"list.ini"}, {}, {2048, 67108864, 16777216, {}}));
    EXPECT_EQ(readTree(saved("game")), (Tree{{"game.ini", "slot"}, {"map.dat", "slot map"}}));

    // Too many files: refused before the destination is touched.
    EXPECT_FALSE(overwrite("save/rpg1", "save/game", {}, {}, {2, 0, 0, {}}));
    EXPECT_EQ(readTree(saved("game")), (Tree{{"game.ini", "slot"}, {"map.dat", "slot map"}}));

    // A subfolder of the slot stays behind; its files are copied.
    plantTree(saved("rpg1/shots"), {{"inner.ini", "inner"}});
    ASSERT_TRUE(overwrite("save/rpg1", "save/game", {"list.ini"}));
    EXPECT_EQ(readTree(saved("game")), (Tree{{"game.ini", "slot"}, {"map.dat", "slot map"}}));
    fs::remove_all(saved("rpg1/shots"));

    // A subfolder in the destination stops the clear at its name.
    plantTree(saved("game/sub"), {{"kept.ini", "k"}});
    const std::string log = capturedLog([&] { EXPECT_FALSE(overwrite("save/rpg1", "save/game")); });
    EXPECT_NE(log.find("Direct directory clear failed at sub\n"), std::string::npos) << log;
    EXPECT_EQ(readTree(saved("game")), (Tree{{"sub/kept.ini", "k"}}));

    fs::remove_all(saved("game"));
    EXPECT_FALSE(overwrite("save/rpg1", "save/game", {}, []() -> bool { throw std::runtime_error("x"); }));
    EXPECT_FALSE(overwrite("save/rpg1", "save/rpg0"));
    EXPECT_FALSE(fs::exists(saved("rpg0")));
}

TEST_P(DirectoryOverwriteTest, ALayoutChangeStopsTheOverwriteAtItsNextFile)
{
    plantTree(saved("rpg1"), {{"a.ini", "a"}, {"b.ini", "b"}});
    fs::create_directories(saved("game"));
    int calls = 0;
    // Asked once before the overwrite starts, then before each file.
    const auto changeLayoutOnSecondFile = [&] {
        if (++calls == 3) {
            if (descriptorMode())
                File::resetEditorRunLayout();
            else
                EXPECT_TRUE(File::installEditorRunLayout(request));
        }
        return false;
    };
    const std::string log =
        capturedLog([&] { EXPECT_FALSE(overwrite("save/rpg1", "save/game", {}, changeLayoutOnSecondFile)); });
    EXPECT_NE(log.find("Direct directory copy failed at b.ini\n"), std::string::npos) << log;
    EXPECT_EQ(readTree(saved("game")), (Tree{{"a.ini", "a"}}));
}

TEST_P(DirectoryOverwriteTest, ASourceThatIsTheDestinationIsRefusedBeforeAnythingIsRemoved)
{
    if (descriptorMode())
        GTEST_SKIP() << "an editor-run layout keeps pack reads and saves in separate folders";
    // The pack root is the save folder itself, so "game" is read from the
    // very folder "save/game" names.
    File::setActivePackRoot(saved("").string());
    plantTree(saved("game"), {{"game.ini", "g"}});
    EXPECT_FALSE(overwrite("game", "save/game"));
    EXPECT_EQ(readTree(saved("game")), (Tree{{"game.ini", "g"}}));
}

// A destination file that already holds what the copy would write stays as
// it is (its inode shows it); any other is removed and written anew, so the
// folder ends as the source whichever way each file went.
TEST_P(DirectoryOverwriteTest, FilesThatAlreadyHoldTheSourceBytesStayInPlace)
{
    struct Row {
        const char* name;
        const char* source;       // nullptr: not in the source
        const char* destination;  // nullptr: not in the destination
        bool writtenBefore;       // written by an earlier overwrite (mode 0600), else planted (0644)
        bool staysInPlace;
    };
    // Files of several compared blocks, the same or apart in their last byte.
    const std::string large(200000, 'x');
    const std::string largeApart = large.substr(0, large.size() - 1) + "y";
    const Row rows[] = {
        {"large.ini", large.c_str(), large.c_str(), true, true},
        {"apart.ini", largeApart.c_str(), large.c_str(), true, false},
        {"same.ini", "kept", "kept", true, true},
        {"byte.ini", "slot B", "slot b", true, false},
        {"size.ini", "longer", "short", true, false},
        {"mode.ini", "kept", "kept", false, false},
        {"Case.ini", "spelt", nullptr, false, false},
        {"case.ini", nullptr, "spelt", true, false},
        {"stale.ini", nullptr, "stale", true, false},
        {"list.ini", "excluded", "excluded", true, false},
    };
    Tree source;
    Tree earlier;
    Tree planted;
    for (const Row& row : rows) {
        if (row.source)
            source[row.name] = row.source;
        if (row.destination)
            (row.writtenBefore ? earlier : planted)[row.name] = row.destination;
    }
    plantTree(saved("rpg1"), earlier);
    ASSERT_TRUE(overwrite("save/rpg1", "save/game"));
    plantTree(saved("rpg1"), source);
    for (const auto& [name, bytes] : earlier)
        if (!source.count(name))
            fs::remove(saved("rpg1/" + name));
    plantTree(saved("game"), planted);
    // Each destination file held open: one removed keeps its inode, with no
    // link left.
    std::map<std::string, int> held;
    for (const Row& row : rows)
        if (row.destination)
            held[row.name] = ::open(saved("game/" + std::string(row.name)).c_str(), O_RDONLY | O_CLOEXEC);

    ASSERT_TRUE(overwrite("save/rpg1", "save/game", {"list.ini"}));
    Tree expected = source;
    expected.erase("list.ini");
    EXPECT_EQ(readTree(saved("game")), expected);
    for (const Row& row : rows) {
        if (!row.destination)
            continue;
        struct stat before {};
        ASSERT_EQ(::fstat(held[row.name], &before), 0) << row.name;
        EXPECT_EQ(before.st_nlink == 1, row.staysInPlace) << row.name;
        ::close(held[row.name]);
        if (!row.source || std::string(row.name) == "list.ini")
            continue;
        struct stat after {};
        ASSERT_EQ(::stat(saved("game/" + std::string(row.name)).c_str(), &after), 0) << row.name;
        EXPECT_EQ(after.st_ino == before.st_ino, row.staysInPlace) << row.name;
        EXPECT_EQ(after.st_mode & 07777, 0600u) << row.name;
    }
}

// A failed overwrite leaves what emptying the destination and writing the
// files in order would have left, files that had stayed in place included.
TEST_P(DirectoryOverwriteTest, AFailedOverwriteLeavesWhatClearingAndCopyingWouldHave)
{
    const Tree slot = {{"a.ini", "1"}, {"b.ini", "22"}, {"c.ini", "333"}};
    plantTree(saved("rpg1"), slot);
    ASSERT_TRUE(overwrite("save/rpg1", "save/game"));

    // The total cap stops the copy at c.ini.
    capturedLog([&] { EXPECT_FALSE(overwrite("save/rpg1", "save/game", {}, {}, {0, 3, 0, {}})); });
    EXPECT_EQ(readTree(saved("game")), (Tree{{"a.ini", "1"}, {"b.ini", "22"}}));

    // A subfolder stops the clear at its name, after the files before it.
    ASSERT_TRUE(overwrite("save/rpg1", "save/game"));
    plantTree(saved("game/sub"), {{"inner.ini", "i"}});
    capturedLog([&] { EXPECT_FALSE(overwrite("save/rpg1", "save/game")); });
    EXPECT_EQ(readTree(saved("game")), (Tree{{"sub/inner.ini", "i"}}));
}

// Saving into a slot: the process is killed at each checkpoint in turn, and
// the recovery at the next start leaves the previous slot or the new one.
TEST_P(DirectoryOverwriteTest, AKillWhileSavingIntoASlotKeepsTheSlotWhole)
{
    int kills = 0;
    for (int crashAt = 1;; ++crashAt) {
        clearSaved();
        plantTree(saved("game"), newSlot);
        plantTree(saved("rpg1"), oldSlot);
        if (!runKilledAtCheckpoint(crashAt, [] { overwrite("save\\game\\", "save\\rpg1\\", {"list.ini"}); })) {
            EXPECT_EQ(readTree(saved("rpg1")), savedSlot());
            break;
        }
        ++kills;
        ASSERT_TRUE(File::recoverDirectoryTransaction("save\\rpg1\\")) << crashAt;
        const std::optional<Tree> slot = readTree(saved("rpg1"));
        EXPECT_TRUE(slot == oldSlot || slot == savedSlot()) << "killed at checkpoint " << crashAt;
        EXPECT_TRUE(leftovers().empty()) << crashAt;
    }
    EXPECT_GE(kills, 15);
}

// The same with an error at each checkpoint: the save fails, and the slot is
// never a mixture.
TEST_P(DirectoryOverwriteTest, AnErrorWhileSavingIntoASlotKeepsTheSlotWhole)
{
    for (int failAt = 1;; ++failAt) {
        clearSaved();
        plantTree(saved("game"), newSlot);
        plantTree(saved("rpg1"), oldSlot);
        int reached = 0;
        setDirectoryTransactionCheckpointHookForTesting(
            [&reached, failAt](std::string_view) { return ++reached != failAt; });
        bool saved = false;
        capturedLog([&] { saved = overwrite("save/game", "save/rpg1", {"list.ini"}); });
        setDirectoryTransactionCheckpointHookForTesting({});
        if (reached < failAt) {
            EXPECT_TRUE(saved);
            break;
        }
        ASSERT_TRUE(File::recoverDirectoryTransaction("save/rpg1")) << failAt;
        const std::optional<Tree> slot = readTree(this->saved("rpg1"));
        EXPECT_TRUE(slot == oldSlot || slot == savedSlot()) << "failure at checkpoint " << failAt;
        EXPECT_TRUE(leftovers().empty()) << failAt;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, DirectoryOverwriteTest,
                         testing::Values(TransactionMode::Path, TransactionMode::Descriptor), modeName);

}  // namespace
