/*
 * Plants the folder states an interrupted publication can leave in the save folder, runs
 * File::recoverDirectoryTransaction on them and checks which tree survives. The first tests lay
 * out these states by hand; the later ones get them by killing a real publication at one
 * checkpoint after another. After a successful recovery the slot must hold one whole tree or be
 * absent, and no helper entries may remain. A refused recovery must leave the slot and the names
 * beside it as they were. The whole suite runs once in path mode and once in descriptor mode.
 */
#include "DirectoryTransactionFixture.h"

#include <set>

namespace fs = std::filesystem;

namespace {

class DirectoryTransactionRecoveryTest : public DirectoryTransactionFixture {};

TEST_P(DirectoryTransactionRecoveryTest, FinishesOrRollsBackEveryInterruptedState)
{
    const Tree current{{"game.ini", "current"}};
    const Tree backup{{"game.ini", "backup"}};
    const Tree staging{{"game.ini", "staging"}};
    struct Case {
        bool destination, backup, staging, ready;
        std::optional<Tree> expected;
    };
    // The flags run destination, backup, staging, ready. A destination wins over everything else,
    // then a backup, and staging counts only with its marker: {false, false, true, true} yields
    // the staging tree, while {false, false, true, false} yields no slot, since nothing says that
    // staging was complete. The {} is an empty optional, so the folder must be absent, not merely
    // empty.
    const Case cases[] = {
        {true, false, false, false, current}, {true, true, true, true, current},  {true, true, false, false, current},
        {true, false, true, false, current},  {false, true, false, false, backup}, {false, true, true, true, backup},
        {false, true, true, false, backup},   {false, false, true, true, staging}, {false, false, true, false, {}},
        {false, false, false, true, {}},      {false, false, false, false, {}},
    };
    for (const Case& c : cases) {
        const std::string what = ::testing::PrintToString(std::vector<bool>{c.destination, c.backup, c.staging, c.ready});
        clearSaved();
        if (c.destination)
            plantTree(saved("rpg1"), current);
        if (c.backup)
            plantTree(saved(".vesk-rpg1-backup"), backup);
        if (c.staging)
            plantTree(saved(".vesk-rpg1-staging"), staging);
        if (c.ready)
            plantTree(saved(""), {{".vesk-rpg1-staging-ready", "ready"}});
        // The backslashes, capitals and trailing separator must lead to the same slot as the
        // lower-case "rpg1" planted above.
        EXPECT_TRUE(File::recoverDirectoryTransaction("Save\\RPG1\\")) << what;
        EXPECT_EQ(readTree(saved("rpg1")), c.expected) << what;
        EXPECT_TRUE(leftovers().empty()) << what;
    }
}

TEST_P(DirectoryTransactionRecoveryTest, StopsAtLinksAndEntriesOfTheWrongKind)
{
    dir.writeFile("outside", "keep");
    plantTree(saved("rpg1"), oldSlot);
    plantTree(saved(".vesk-rpg1-staging"), {{"a.ini", "a"}, {"z.ini", "z"}});
    fs::create_symlink(dir / "outside", saved(".vesk-rpg1-staging/m-link"));
    EXPECT_FALSE(File::recoverDirectoryTransaction("save/rpg1"));
    // The names sort around the link: removal in descriptor mode has already taken a.ini when it
    // meets m-link, while path mode has removed nothing.
    const std::vector<std::string> expected = descriptorMode() ? std::vector<std::string>{"m-link", "z.ini"}
                                                               : std::vector<std::string>{"a.ini", "m-link", "z.ini"};
    EXPECT_EQ(namesIn(saved(".vesk-rpg1-staging")), expected);
    EXPECT_EQ(readTree(saved("rpg1")), oldSlot);
    EXPECT_EQ(dir.readFile("outside"), "keep");

    struct Case {
        const char* what;
        std::function<void()> plant;
    };
    const Case cases[] = {
        {"staging is a file", [&] { plantTree(saved(""), {{".vesk-rpg1-staging", "x"}}); }},
        {"marker is a folder", [&] { plantTree(saved(".vesk-rpg1-staging-ready"), {{"x", "x"}}); }},
        {"marker is hard-linked", [&] { fs::create_hard_link(dir / "outside", saved(".vesk-rpg1-staging-ready")); }},
        {"backup is a link", [&] { fs::create_symlink(saved("rpg1"), saved(".vesk-rpg1-backup")); }},
        {"destination is a pipe", [&] { ASSERT_EQ(::mkfifo(saved("rpg1").c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        clearSaved();
        // The pipe takes the slot's own name, so mkfifo would fail if the slot were planted first.
        // The label is compared as text here and has to change in both places.
        if (std::string(c.what) != "destination is a pipe")
            plantTree(saved("rpg1"), oldSlot);
        c.plant();
        const std::vector<std::string> before = namesIn(saved(""));
        EXPECT_FALSE(File::recoverDirectoryTransaction("save/rpg1")) << c.what;
        EXPECT_EQ(namesIn(saved("")), before) << c.what;
    }
    EXPECT_EQ(dir.readFile("outside"), "keep");
}

TEST_P(DirectoryTransactionRecoveryTest, NeverTouchesTheSlotZeroFolder)
{
    plantTree(saved("rpg0"), oldSlot);
    // With a destination present, an ordinary recovery would drop this backup, so its survival
    // shows that the slot was refused before any cleaning up.
    plantTree(saved(".vesk-rpg0-backup"), newSlot);
    for (const char* path : {"save/rpg0", "SAVE\\RPG0\\", "Save/Rpg0/", "save\\rpg0", "save//rpg0", "save/./rpg0/",
                             "save/rpg0//"}) {
        EXPECT_FALSE(File::recoverDirectoryTransaction(path)) << path;
    }
    EXPECT_FALSE(File::recoverDirectoryTransaction("save/../rpg1"));
    EXPECT_FALSE(File::recoverDirectoryTransaction(""));
    EXPECT_EQ(readTree(saved("rpg0")), oldSlot);
    EXPECT_EQ(readTree(saved(".vesk-rpg0-backup")), newSlot);
}

// The process is killed at each checkpoint of a publication in turn; the
// recovery at the next start then leaves the old folder or the new one.
TEST_P(DirectoryTransactionRecoveryTest, AKillAtAnyStepOfAPublicationIsRecovered)
{
    for (const bool withOld : {true, false}) {
        int kills = 0;
        // The loop has no bound of its own. With N checkpoints, runs 1 to N are killed and run N +
        // 1 finishes, which makes runKilledAtCheckpoint return false and ends the loop.
        for (int crashAt = 1;; ++crashAt) {
            clearSaved();
            stageSlot(withOld);
            if (!runKilledAtCheckpoint(crashAt, [] { publishStagedSlot(); })) {
                EXPECT_EQ(readTree(saved("rpg1")), newSlot);
                break;
            }
            ++kills;
            ASSERT_TRUE(File::recoverDirectoryTransaction("save/rpg1")) << crashAt;
            EXPECT_TRUE(isOldOrNewSlot(withOld)) << "killed at checkpoint " << crashAt;
            EXPECT_TRUE(leftovers().empty()) << crashAt;
        }
        // Without this minimum the test would pass even if no checkpoint were ever reached. A
        // first publication has no old folder to move aside, hence the lower count.
        EXPECT_GE(kills, withOld ? 18 : 10);
    }
}

// A second kill, during the recovery itself, changes nothing of that. Each
// distinct state a first kill can leave is recovered with a kill at every
// checkpoint of the recovery.
TEST_P(DirectoryTransactionRecoveryTest, AKillDuringRecoveryIsRecoveredToo)
{
    std::set<std::string> statesSeen;
    int kills = 0;
    for (int crashAt = 1;; ++crashAt) {
        clearSaved();
        stageSlot();
        if (!runKilledAtCheckpoint(crashAt, [] { publishStagedSlot(); }))
            break;
        const std::optional<Tree> slot = readTree(saved("rpg1"));
        // The key joins the slot's content and the names beside it, such as
        // "old,.vesk-rpg1-staging,rpg1". States that differ only inside staging count as the same
        // one and are skipped.
        std::string state = slot == oldSlot ? "old" : slot == newSlot ? "new" : slot ? "other" : "none";
        for (const std::string& name : namesIn(saved("")))
            state += "," + name;
        if (!statesSeen.insert(state).second)
            continue;
        // Recovery needs no recorded identities, so a copy of the state
        // serves as well as the state itself.
        fs::remove_all(dir / "snapshot");
        // The previous snapshot has to be gone by now, because fs::copy without an overwrite
        // option fails on files that already exist.
        fs::copy(saved(""), dir / "snapshot", fs::copy_options::recursive);
        for (int recoveryCrashAt = 1;; ++recoveryCrashAt) {
            // The first round works on the state the kill itself left; later rounds must rebuild
            // it, since the recovery before them has used it up.
            if (recoveryCrashAt > 1) {
                clearSaved();
                fs::copy(dir / "snapshot", saved(""), fs::copy_options::recursive);
            }
            if (!runKilledAtCheckpoint(recoveryCrashAt, [] { File::recoverDirectoryTransaction("save/rpg1"); }))
                break;
            ++kills;
            ASSERT_TRUE(File::recoverDirectoryTransaction("save/rpg1")) << state << " / " << recoveryCrashAt;
            EXPECT_TRUE(isOldOrNewSlot()) << "state " << state << ", then killed in recovery at " << recoveryCrashAt;
            EXPECT_TRUE(leftovers().empty()) << state << " / " << recoveryCrashAt;
        }
    }
    EXPECT_GE(statesSeen.size(), 5u);
    EXPECT_GT(kills, 10);
}

INSTANTIATE_TEST_SUITE_P(Modes, DirectoryTransactionRecoveryTest,
                         testing::Values(TransactionMode::Path, TransactionMode::Descriptor), modeName);

}  // namespace
