/*
 * Writes files by logical path and checks where they land and that a target is either replaced
 * whole or left as it was. SetUp routes pack and save paths into the temporary folder, and the
 * tests then look at the disk directly instead of reading back through the same routing. Some
 * tests set a hook that runs inside the replacement, before the new bytes take the target's name,
 * to make the write fail, end the process or swap the layout midway.
 */
#include "UserDataRootFixture.h"

#include "platform/files/writing/AtomicReplace.h"
#include "platform/files/writing/CheckedWrite.h"
#include "platform/routing/PreferenceFolder.h"
#include "platform/routing/UserDataRoot.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

class CheckedWriteTest : public UserDataRootFixture {
public:
    void SetUp() override
    {
        UserDataRootFixture::SetUp();
        ASSERT_TRUE(File::initUserDataRoot(at("U"), ""));
        std::filesystem::create_directories(dir / "Pack");
        File::setActivePackRoot(at("Pack"));
        File::setSaveNamespace("slot");
    }
    void TearDown() override
    {
        // The hook is shared by all writes of the process, so one left set would act on the tests
        // that follow.
        setAtomicReplaceHookForTesting({});
        UserDataRootFixture::TearDown();
    }

    bool write(std::string_view path, const std::string& bytes)
    {
        return File::writeFileChecked(path, bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    unsigned modeOf(const std::string& relative) const
    {
        struct stat info {};
        // lstat describes a link itself and not its target. The mask drops the file type bits, and
        // a missing path gives 0, which no expected mode equals.
        return ::lstat(at(relative).c_str(), &info) == 0 ? (info.st_mode & 07777u) : 0u;
    }
    // Names in a folder other than the expected ones: leftovers of a write.
    std::vector<std::string> namesIn(const std::string& relative) const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir / relative))
            names.push_back(entry.path().filename().string());
        // A directory iterator promises no order, so the names are sorted before they are compared
        // with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(CheckedWriteTest, WritesLowerCaseNamesAndCreatesFolders)
{
    ASSERT_TRUE(write("Ini\\Deep\\Er\\File.INI", "content"));
    EXPECT_EQ(dir.readFile("Pack/ini/deep/er/file.ini"), "content");
    ASSERT_TRUE(write("Save/Game/Game.ini", "saved"));
    EXPECT_EQ(dir.readFile("U/save/slot/game/game.ini"), "saved");

    // A negative size, or a null pointer with bytes to write, is refused before any file is
    // created. Null with size 0 is valid and empties the file, as shown further down.
    EXPECT_FALSE(File::writeFileChecked("ini/x.ini", "x", -1));
    EXPECT_FALSE(File::writeFileChecked("ini/x.ini", nullptr, 1));
    EXPECT_FALSE(std::filesystem::exists(dir / "Pack/ini/x.ini"));
    EXPECT_FALSE(write("ini/../x.ini", "x"));
    // Slot 0 is never written, however its path is spelled.
    for (const char* slotZero : {"save/rpg0/game.ini", "save//rpg0/game.ini", "save/./RPG0/game.ini",
                                 "save/shot/./rpg0.png"}) {
        // Doubled slashes, "." parts and upper case all lead to the same slot, so the refusal has
        // to work on the cleaned path and not on the text as given.
        EXPECT_FALSE(write(slotZero, "x")) << slotZero;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "U/save/slot/rpg0"));
    ASSERT_TRUE(File::writeFileChecked("ini/deep/er/file.ini", nullptr, 0));
    EXPECT_EQ(dir.readFile("Pack/ini/deep/er/file.ini"), "");
    // No temporary file may stay beside the target after the two writes.
    EXPECT_EQ(namesIn("Pack/ini/deep/er"), (std::vector<std::string>{"file.ini"}));
}

TEST_F(CheckedWriteTest, AFailedWriteLeavesTheOldFileComplete)
{
    ASSERT_TRUE(write("save/game.ini", "old and complete"));
    // The false result stops the replacement, after which both the old bytes and a folder without
    // leftovers are expected.
    setAtomicReplaceHookForTesting([] { return false; });  // e.g. the disk filled up
    EXPECT_FALSE(write("save/game.ini", "new"));
    EXPECT_EQ(dir.readFile("U/save/slot/game.ini"), "old and complete");
    EXPECT_EQ(namesIn("U/save/slot"), (std::vector<std::string>{"game.ini"}));
}

TEST_F(CheckedWriteTest, ACrashDuringAWriteLeavesTheOldFileComplete)
{
    // In this style the child process runs the test program afresh and repeats this test from its
    // start, SetUp included, up to the statement below.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_TRUE(write("save/game.ini", "old and complete"));
    // The child ends inside the hook, so no clean-up of the write can run. Exit code 7 proves that
    // the hook was reached.
    EXPECT_EXIT(
        {
            setAtomicReplaceHookForTesting([] {
                ::_exit(7);
                // Not reached, but it gives the lambda the bool result that the hook needs.
                return true;
            });
            write("save/game.ini", std::string(100000, 'n'));
        },
        ::testing::ExitedWithCode(7), "");
    EXPECT_EQ(dir.readFile("U/save/slot/game.ini"), "old and complete");
    ASSERT_TRUE(write("save/game.ini", "new"));
    EXPECT_EQ(dir.readFile("U/save/slot/game.ini"), "new");
}

TEST_F(CheckedWriteTest, RemovesFilesOnly)
{
    ASSERT_TRUE(write("save/a.ini", "x"));
    EXPECT_TRUE(File::removeFile("Save/A.ini"));
    EXPECT_FALSE(std::filesystem::exists(dir / "U/save/slot/a.ini"));
    // A file that is absent counts as removed, so a repeated removal succeeds.
    EXPECT_TRUE(File::removeFile("save/a.ini"));  // already gone
    std::filesystem::create_directories(dir / "U/save/slot/folder");
    const std::string log = capturedLog([] { EXPECT_FALSE(File::removeFile("save/folder")); });
    EXPECT_NE(log.find("Can not remove non-file path " + at("U/save/slot/folder") + "\n"), std::string::npos) << log;
    EXPECT_TRUE(std::filesystem::is_directory(dir / "U/save/slot/folder"));
    EXPECT_FALSE(File::removeFile("save/../x"));
}

TEST_F(CheckedWriteTest, RefusesTargetsThatLeaveTheRoot)
{
    std::filesystem::create_directories(dir / "elsewhere");
    std::filesystem::create_directories(dir / "U/save");
    // The link must be in place before the first save, because a write would create slot as a real
    // folder.
    std::filesystem::create_directory_symlink(dir / "elsewhere", dir / "U/save/slot");
    EXPECT_FALSE(write("save/game.ini", "x"));
    EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere/game.ini"));
}

TEST_F(CheckedWriteTest, SharedApplicationFiles)
{
    const std::string bytes = "settings";
    // The path picks the root: the configuration goes to the user-data save folder, outside the
    // slots, and other files go to the preference folder.
    ASSERT_TRUE(File::writeSharedApplicationFile("Common\\Config\\Config.ini", bytes.data(), 8));
    EXPECT_EQ(dir.readFile("U/save/config.ini"), "settings");
    ASSERT_TRUE(File::writeSharedApplicationFile("update/source.ini", bytes.data(), 8));
    EXPECT_EQ(dir.readFile("prefs/update/source.ini"), "settings");

    File::appendToFile("log.txt", "one\n", 4);
    File::appendToFile("log.txt", "two\n", 4);
    EXPECT_EQ(dir.readFile("prefs/log.txt"), "one\ntwo\n");

    // An empty preference path leaves no root for these files. The write then fails with a log
    // line, while appendToFile, which has no result to check, drops its bytes silently.
    setPreferencePathProviderForTesting([] { return std::string(); });
    const std::string log = capturedLog([&] {
        EXPECT_FALSE(File::writeSharedApplicationFile("update/source.ini", bytes.data(), 8));
    });
    EXPECT_NE(log.find("Can not resolve shared application write root for update/source.ini\n"), std::string::npos)
        << log;
    const std::string quiet = capturedLog([] { File::appendToFile("log.txt", "x", 1); });
    EXPECT_EQ(quiet, "");
}

TEST_F(CheckedWriteTest, CopiesFiles)
{
    ASSERT_TRUE(write("ini/a.ini", "copy me"));
    // Source and target are routed separately, so this copies from the pack to the save slot.
    File::copyFile("ini/a.ini", "save/b.ini");
    EXPECT_EQ(dir.readFile("U/save/slot/b.ini"), "copy me");
}

TEST_F(CheckedWriteTest, EditorRunWritesWalkDescriptors)
{
    ASSERT_TRUE(File::installEditorRunLayout(request));
    ASSERT_TRUE(write("Ini/New/Folder/A.ini", "overlay"));
    EXPECT_EQ(dir.readFile("session/overlay/ini/new/folder/a.ini"), "overlay");
    // Files and folders created in the session are open to their owner alone.
    EXPECT_EQ(modeOf("session/overlay/ini/new/folder/a.ini"), 0600u);
    EXPECT_EQ(modeOf("session/overlay/ini/new"), 0700u);
    ASSERT_TRUE(write("save/game/game.ini", "session save"));
    EXPECT_EQ(dir.readFile("session/save/game/game.ini"), "session save");
    EXPECT_FALSE(std::filesystem::exists(dir / "U/save/slot/game/game.ini"));
    ASSERT_TRUE(write("save/game/game.ini", "replaced"));
    EXPECT_EQ(dir.readFile("session/save/game/game.ini"), "replaced");

    // A link on the way is refused, also when it stays inside the layout.
    std::filesystem::create_directories(dir / "session/overlay/real");
    std::filesystem::create_directory_symlink(dir / "session/overlay/real", dir / "session/overlay/linked");
    // The link replaces a folder on the way and not the file itself, so each folder of the path
    // has to be checked.
    EXPECT_FALSE(write("linked/a.ini", "x"));
    EXPECT_FALSE(std::filesystem::exists(dir / "session/overlay/real/a.ini"));

    const std::string bytes = "state";
    ASSERT_TRUE(File::writeSharedApplicationFile("common/config/config.ini", bytes.data(), 5));
    EXPECT_EQ(dir.readFile("session/application-state/save/config.ini"), "state");
    File::appendToFile("log.txt", "a", 1);
    File::appendToFile("log.txt", "b", 1);
    EXPECT_EQ(dir.readFile("session/application-state/log.txt"), "ab");

    EXPECT_TRUE(File::removeFile("save/game/game.ini"));
    EXPECT_FALSE(std::filesystem::exists(dir / "session/save/game/game.ini"));
}

TEST_F(CheckedWriteTest, ALayoutChangeDuringAWriteFailsAndRemovesWhatItCreated)
{
    ASSERT_TRUE(File::installEditorRunLayout(request));
    ASSERT_TRUE(write("ini/old.ini", "old"));
    EditorRunFileLayout layout;
    snapshotEditorRunLayout(layout);
    // Installing the same request again leads to the same folders but counts as a new layout. A
    // write begun under the earlier one must fail, although the hook itself reports success.
    setAtomicReplaceHookForTesting([this] {
        File::resetEditorRunLayout();
        EXPECT_TRUE(File::installEditorRunLayout(request));
        return true;
    });
    EXPECT_FALSE(write("ini/new.ini", "new"));
    EXPECT_FALSE(write("ini/old.ini", "changed"));
    setAtomicReplaceHookForTesting({});
    // This excludes both a published new.ini and a temporary file of either failed write.
    EXPECT_EQ(namesIn("session/overlay/ini"), (std::vector<std::string>{"old.ini"}));
    EXPECT_EQ(dir.readFile("session/overlay/ini/old.ini"), "old");
}

}  // namespace
