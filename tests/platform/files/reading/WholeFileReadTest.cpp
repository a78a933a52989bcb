/*
 * Looks files up by logical path and checks which root folder answers, what a failed read leaves
 * behind and what it logs. SetUp registers the roots through File, and the tests write small files
 * with distinct contents below them, so the text that comes back tells which root was used. The
 * reads take no root as an argument, so further roots or an editor run must be registered before
 * the reads that depend on them.
 */
#include "UserDataRootFixture.h"

#include "platform/files/reading/FirstExistingRead.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/routing/ResourceExistence.h"
#include "platform/routing/UserDataRoot.h"

#include <sys/stat.h>

namespace {

// A collection with an active pack P and a dependency pack D, a user-data
// root U, and a preference folder, all in the temporary folder.
class WholeFileReadTest : public UserDataRootFixture {
public:
    void SetUp() override
    {
        UserDataRootFixture::SetUp();
        ASSERT_TRUE(File::initUserDataRoot(at("U"), ""));
        File::setCollectionRoot(at("C"));
        File::setActivePackRoot(at("P"));
        File::setDependencyRoots({at("D")});
        // With this namespace, save/game.ini is looked up as U/save/slot/game.ini.
        File::setSaveNamespace("slot");
    }

    // Reads `path` and returns its text, or "<miss>".
    static std::string read(std::string_view path, int32_t limit = kNoReadLimit)
    {
        FileBuffer buffer;
        // Starts at -1 so that the check for 0 proves a failed read sets the size itself.
        int32_t size = -1;
        if (!File::readFileWithLimit(path, buffer, size, limit)) {
            EXPECT_FALSE(buffer);
            EXPECT_EQ(size, 0);
            return "<miss>";
        }
        EXPECT_EQ(buffer[size], '\0');  // the trailing 0 byte
        return std::string(buffer.get(), static_cast<size_t>(size));
    }
};

TEST_F(WholeFileReadTest, LimitsSizesAndTheMissLogLine)
{
    dir.writeFile("P/ini/ten.ini", "0123456789");
    dir.writeFile("P/ini/empty.ini", "");
    // The limit is inclusive: ten bytes pass a limit of 10 and miss at 9.
    EXPECT_EQ(read("ini/ten.ini", 10), "0123456789");

    const std::string log = capturedLog([] { EXPECT_EQ(read("ini/ten.ini", 9), "<miss>"); });
    // The miss line gives the full path in the active pack, even for a file that exists but is
    // over the limit.
    EXPECT_NE(log.find("Can not open file(rb) " + at("P/ini/ten.ini") + "\n"), std::string::npos) << log;

    FileBuffer buffer;
    int32_t size = -1;
    // An empty file is a success: the buffer is set and holds just the 0 byte, while a miss leaves
    // it null.
    ASSERT_TRUE(File::readFile("ini/empty.ini", buffer, size));
    EXPECT_EQ(size, 0);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(File::readResourceFile("ini/empty.ini", buffer), 0);
    // One leading slash or backslash is dropped, so the path stays relative to the roots.
    EXPECT_EQ(File::readResourceFile("/ini/ten.ini", buffer), 10);
    EXPECT_EQ(File::readResourceFile("\\ini\\ten.ini", buffer), 10);
    EXPECT_EQ(std::string(buffer.get()), "0123456789");

    // A negative limit and a path with ".." are refused before any miss is logged, though ten.ini
    // itself exists.
    const std::string silent = capturedLog([] {
        FileBuffer quiet;
        int32_t quietSize = 0;
        EXPECT_FALSE(File::readFileWithLimit("ini/ten.ini", quiet, quietSize, -1));
        EXPECT_FALSE(File::readFileWithLimit("a/../b", quiet, quietSize, 100));
    });
    EXPECT_EQ(silent, "");

    const std::string slotZero = capturedLog([] { EXPECT_EQ(read("save/rpg0/game.ini"), "<miss>"); });
    EXPECT_NE(slotZero.find("Can not open file(rb) save/rpg0/game.ini\n"), std::string::npos) << slotZero;
}

TEST_F(WholeFileReadTest, CaseInsensitiveFallBackPerCandidate)
{
    dir.writeFile("P/ini/NPC/hero.INI", "mixed");
    EXPECT_EQ(read("Ini\\Npc\\Hero.ini"), "mixed");

    // Ambiguous in the active pack: the dependency pack is tried next.
    dir.writeFile("P/ini/twin/a.INI", "one");
    // Both names match a.ini when case is ignored, but neither is spelled exactly so, and the pack
    // gives no answer. This needs a file system that keeps a.INI and A.ini apart.
    dir.writeFile("P/ini/twin/A.ini", "two");
    dir.writeFile("D/ini/twin/a.ini", "dependency");
    EXPECT_EQ(read("ini/twin/a.ini"), "dependency");
    // An exact lower-case name settles the ambiguity: INI/TWIN/A.INI is lowered to ini/twin/a.ini,
    // which now matches directly, so P comes before D again.
    dir.writeFile("P/ini/twin/a.ini", "exact");
    EXPECT_EQ(read("INI/TWIN/A.INI"), "exact");
}

TEST_F(WholeFileReadTest, PipesAreRefusedWithoutWaiting)
{
    std::filesystem::create_directories(dir / "P/ini");
    // A plain blocking open of a pipe for reading waits until a writer appears, and none ever does
    // here. The pipe has to count as a miss in P so that the search goes on to D.
    ASSERT_EQ(::mkfifo(at("P/ini/pipe.ini").c_str(), 0600), 0);
    dir.writeFile("D/ini/pipe.ini", "fallback");
    EXPECT_EQ(read("ini/pipe.ini"), "fallback");
}

TEST_F(WholeFileReadTest, PackLinksStayInsideThePackAndSaveLinksInsideTheSaveFolder)
{
    dir.writeFile("outside.ini", "secret");
    dir.writeFile("P/ini/real.ini", "real");
    std::filesystem::create_symlink(dir / "outside.ini", dir / "P/ini/escape.ini");
    std::filesystem::create_symlink(dir / "P/ini/real.ini", dir / "P/ini/alias.ini");
    std::filesystem::create_directories(dir / "U/save/slot");
    std::filesystem::create_symlink(dir / "outside.ini", dir / "U/save/slot/game.ini");

    // A link is followed while its target stays inside the pack. One that leads out is a miss, and
    // exists has to agree with the read.
    EXPECT_EQ(read("ini/alias.ini"), "real");
    EXPECT_EQ(read("ini/escape.ini"), "<miss>");
    EXPECT_EQ(read("save/game.ini"), "<miss>");
    EXPECT_FALSE(File::exists("ini/escape.ini"));
}

TEST_F(WholeFileReadTest, VariantsReadTheirOwnRoots)
{
    dir.writeFile("P/a.ini", "pack");
    dir.writeFile("D/b.ini", "dependency");
    dir.writeFile("C/engine/font/f.ttf", "font");
    dir.writeFile("ui1/x.ini", "ui one");
    dir.writeFile("ui2/y.ini", "ui two");
    dir.writeFile("prefs/update/source.ini", "sources");
    dir.writeFile("C/update/source.ini", "shipped");
    dir.writeFile("C/common/config/config.ini", "default settings");
    File::setUiRoot(at("ui1"));
    File::setUiFallbackRoots({at("ui2")});

    FileBuffer buffer;
    int32_t size = 0;
    EXPECT_TRUE(File::readActivePackFile("A.ini", buffer, size));
    // b.ini lies in D alone, and this variant does not go on to the dependency packs.
    EXPECT_FALSE(File::readActivePackFile("b.ini", buffer, size));
    EXPECT_TRUE(File::readCollectionFile("engine/font/F.ttf", buffer, size));
    EXPECT_TRUE(File::readUiFile("y.ini", buffer, size));
    EXPECT_EQ(std::string(buffer.get()), "ui two");
    // Both the preference folder and the collection hold this file; the preference copy wins.
    EXPECT_TRUE(File::readSharedApplicationFile("update/source.ini", buffer, size));
    EXPECT_EQ(std::string(buffer.get()), "sources");
    EXPECT_TRUE(File::readSharedApplicationFile("Common\\Config\\CONFIG.INI", buffer, size));
    EXPECT_EQ(std::string(buffer.get()), "default settings");
    dir.writeFile("U/save/config.ini", "saved settings");
    // The same path gave the shipped defaults from C a moment ago. Once U/save/config.ini exists
    // it takes their place, and it lies beside the slot folders, not in one.
    EXPECT_TRUE(File::readSharedApplicationFile("common/config/config.ini", buffer, size));
    EXPECT_EQ(std::string(buffer.get()), "saved settings");
    EXPECT_FALSE(File::readActivePackFileWithLimit("a.ini", buffer, size, 3));
}

TEST_F(WholeFileReadTest, CommonReadsSearchTheFurtherCommonRootsThenTheCommonRoot)
{
    dir.writeFile("P/version.ini", "pack");
    dir.writeFile("common/version.ini", "common");
    dir.writeFile("common/only.ini", "common only");
    dir.writeFile("further/version.ini", "further");
    dir.writeFile("further/big.ini", "0123456789");
    FileBuffer buffer;
    int32_t size = 0;
    // Without common roots nothing is read, and a miss logs nothing.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(File::readCommonFileWithLimit("version.ini", buffer, size, 4096));
    EXPECT_TRUE(testing::internal::GetCapturedStderr().empty());

    File::setCommonRoots({at("further")}, true, at("common"));
    // Three roots hold version.ini. The further root is asked before the common root, and the
    // pack's copy plays no part.
    EXPECT_TRUE(File::readCommonFileWithLimit("VERSION.ini", buffer, size, 4096));
    EXPECT_EQ(std::string(buffer.get()), "further");
    EXPECT_TRUE(File::readCommonFileWithLimit("only.ini", buffer, size, 4096));
    EXPECT_EQ(std::string(buffer.get()), "common only");
    EXPECT_FALSE(File::readCommonFileWithLimit("big.ini", buffer, size, 9)) << "past the limit";
    EXPECT_EQ(size, 0);
    // Joined to the further root, this path would reach the real P/version.ini, so the failure
    // comes from the path check and not from an absent file.
    EXPECT_FALSE(File::readCommonFileWithLimit("../P/version.ini", buffer, size, 4096)) << "an invalid path";
    // Clears the roots again, since the first read of this test relies on none being set.
    File::setCommonRoots({}, true, "");
}

TEST_F(WholeFileReadTest, ExistenceAndFileSystemPaths)
{
    dir.writeFile("P/ini/npc/a.ini", "a");
    dir.writeFile("D/mpc/B.MPC", "b");
    // exists accepts folders, whereas existsInActivePack below wants a file.
    EXPECT_TRUE(File::exists("ini/npc"));
    EXPECT_TRUE(File::exists("INI/NPC/A.ini"));
    EXPECT_TRUE(File::exists("mpc/b.mpc"));
    EXPECT_FALSE(File::exists("ini/none.ini"));
    EXPECT_FALSE(File::exists("a/../b"));
    EXPECT_FALSE(File::existsInActivePack("ini/npc"));
    EXPECT_TRUE(File::existsInActivePack("ini/npc/a.ini"));
    EXPECT_FALSE(File::existsInActivePack("mpc/b.mpc"));

    EXPECT_EQ(File::resolveFileSystemPath("mpc/b.mpc"), at("D/mpc/B.MPC"));
    // A file found on disk keeps its real spelling, as B.MPC does above. A missing one resolves to
    // its lower-case place in the active pack.
    EXPECT_EQ(File::resolveFileSystemPath("image/Missing.png"), at("P/image/missing.png"));
    EXPECT_EQ(File::resolveFileSystemPath("a/../b"), "");
}

TEST_F(WholeFileReadTest, FirstExistingSearchesRootMajor)
{
    dir.writeFile("P/a.mpc", "pack mpc");
    dir.writeFile("D/a.asf", "dependency asf");
    dir.writeFile("P/c.asf", "corrupt");
    dir.writeFile("D/c.asf", "good");

    std::vector<std::string> seen;
    // Returning false rejects the bytes and lets the search go on to the next candidate.
    const auto collect = [&seen](const std::string& path, FileBuffer& buffer, int32_t size) {
        seen.push_back(path + "=" + std::string(buffer.get(), static_cast<size_t>(size)));
        return std::string(buffer.get()) != "corrupt";
    };
    // Every name is tried in P before D is asked. A.asf comes first in the list but lies in D, so
    // a.mpc from P wins.
    EXPECT_TRUE(File::readFirstExisting({"A.asf", "a.mpc", "A.asf"}, collect));
    EXPECT_EQ(seen, (std::vector<std::string>{"a.mpc=pack mpc"}));

    seen.clear();
    // The copy in P is read first and rejected as corrupt, then the copy in D is accepted, so the
    // callback sees the same name twice.
    EXPECT_TRUE(File::readFirstExisting({"c.asf"}, collect));
    EXPECT_EQ(seen, (std::vector<std::string>{"c.asf=corrupt", "c.asf=good"}));

    EXPECT_FALSE(File::readFirstExistingWithLimit({"c.asf"}, -1, collect));
    EXPECT_FALSE(File::readFirstExisting({"none.asf", "../x"}, collect));
    EXPECT_EQ(File::firstExistingResource({"A.asf", "a.mpc"}), "a.mpc");
    EXPECT_EQ(File::firstExistingResource({"none", "A.ASF"}), "A.ASF");
    EXPECT_EQ(File::firstExistingResource({"none"}), "");
}

TEST_F(WholeFileReadTest, EditorRunRoutesReadByDescriptor)
{
    dir.writeFile("P/ini/a.ini", "pack");
    dir.writeFile("P/ini/b.ini", "pack b");
    ASSERT_TRUE(File::installEditorRunLayout(request));
    dir.writeFile("session/overlay/Ini/A.INI", "overlay");
    dir.writeFile("session/save/game/game.ini", "session save");
    dir.writeFile("U/save/slot/game/game.ini", "player save");

    EXPECT_EQ(read("ini/a.ini"), "overlay");
    EXPECT_EQ(read("ini/b.ini"), "pack b");
    // During an editor run, saves are read from the session folder without the slot name, which
    // hides the player's own file.
    EXPECT_EQ(read("save/game/game.ini"), "session save");
    EXPECT_TRUE(File::exists("save"));
    EXPECT_TRUE(File::exists("ini"));
    EXPECT_EQ(File::resolveFileSystemPath("ini/a.ini"), "");  // only by descriptor
    EXPECT_EQ(File::resolveFileSystemPath("ini/b.ini"), at("P/ini/b.ini"));

    // A link in the overlay is never followed.
    std::filesystem::create_symlink(dir / "P/ini/b.ini", dir / "session/overlay/Ini/c.ini");
    // The target is an ordinary pack file that reads well under its own name, so the miss is due
    // to the link alone.
    EXPECT_EQ(read("ini/c.ini"), "<miss>");
}

}  // namespace
