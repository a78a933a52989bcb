/*
 * Exports the save folder of one game to a zip package and examines the result with unzip, zipinfo
 * and Python, so that the project's own zip reader cannot hide a mistake shared with the writer.
 * exportTo() is the common path: it calls exportPackage() and checks at once that the other game's
 * saves are unchanged. The tests cover the entries and their order, the choice of slots, the
 * refusals, a source file that changes during packing, and the completion of an interrupted slot
 * copy. Failures are judged by message and by the names left in the temporary root, where a stray
 * partial file would show.
 */
#include "PackageFixture.h"

#include "platform/editorrun/EditorRunLayout.h"
#include "save/package/SavePackageExport.h"
#include "platform/zip/ZipFileSource.h"

#include <ctime>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class SavePackageExportTest : public PackageFixture {
public:
    void SetUp() override
    {
        // The other game's saves are never touched.
        dir.writeFile("save/gb/rpg1/game.ini", "other game");
        fs::create_directories(saveFolder());
    }
    // A test that stops early on a failed ASSERT leaves its read hook set, and that hook refers to
    // locals which no longer exist.
    void TearDown() override { Zip::setExportedFileReadHookForTesting({}); }

    // Slot 0 exports all slots and 1 to 10 a single one. The result is returned and not asserted,
    // since many callers expect a refusal.
    bool exportTo(const fs::path& destination, uint32_t slot, std::string& error,
                  const SavePackageTarget& target = gameA()) const
    {
        const bool done = SavePackage::exportPackage(saveFolder(), target, slot, destination.string(), error);
        EXPECT_EQ(readTree(saves() / "gb"), (Tree{{"rpg1/game.ini", "other game"}}));
        return done;
    }

    // One line per entry as Python's zipfile sees it: name, method, the
    // deflate option bits (level 1 is "fast", 4), extra and comment
    // lengths, and the time; then what testzip() reports.
    static std::string describe(const fs::path& archive)
    {
        // The script is passed to the shell in double quotes, so it must contain no double quote,
        // dollar sign or backtick; its own strings use single quotes.
        const std::string script =
            "import sys, zipfile\n"
            "z = zipfile.ZipFile(sys.argv[1])\n"
            "for i in z.infolist():\n"
            "    print(i.filename, i.compress_type, i.flag_bits & 6, len(i.extra), len(i.comment), i.date_time)\n"
            "print('testzip', z.testzip())\n";
        return run("python3 -c \"" + script + "\" " + quoted(archive));
    }
};

TEST_F(SavePackageExportTest, WritesTheManifestSlotsAndThumbnailsInOrder)
{
    writeSave("rpg2/game.ini", "[Save]\nEngineVersion=1.2.7\n");
    writeSave("rpg2/player.ini", std::string(40000, 'p'));
    writeSave("rpg2/sub/list.ini", "deeper list");
    writeSave("shot/rpg2.png", "png");
    writeSave("shot/rpg2.bmp", "bmp");
    writeSave("rpg_auto/game.ini", "auto");
    writeSave("shot/rpg_auto.png", "apng");
    // There is no rpg3 folder, so this picture must not turn up in the package.
    writeSave("shot/rpg3.png", "a thumbnail without its slot");
    writeSave("game/game.ini", "the current save is never exported");

    // Starts with text in it, to show that a successful export clears the message.
    std::string error = "stale";
    const fs::path archive = dir / "export.zip";
    const std::time_t before = std::time(nullptr);
    ASSERT_TRUE(exportTo(archive, 0, error)) << error;
    EXPECT_EQ(error, "");

    int status = -1;
    run("unzip -tq " + quoted(archive) + " >/dev/null 2>&1", &status);
    EXPECT_EQ(status, 0) << "unzip -t";
    const std::string listing = run("zipinfo -v " + quoted(archive), &status);
    EXPECT_EQ(status, 0);
    // Counts how often a text occurs in the zipinfo listing, so that a property can be required of
    // all entries at once.
    const auto count = [&listing](const std::string& text) {
        size_t found = 0;
        for (size_t at = listing.find(text); at != std::string::npos; at = listing.find(text, at + 1))
            ++found;
        return found;
    };
    // Eight entries are the manifest plus seven files. The empty date below is expected seven
    // times because only the manifest carries a time.
    EXPECT_EQ(count("compression sub-type (deflation):               fast\n"), 8u) << listing;
    EXPECT_EQ(count("file last modified on (DOS date/time):          1980 000 0 00:00:00\n"), 7u) << listing;
    EXPECT_EQ(count("length of extra field:                          0 bytes\n"), 8u) << listing;
    EXPECT_EQ(count("There is no file comment.\n"), 8u) << listing;
    EXPECT_EQ(count("There is no zipfile comment.\n"), 1u) << listing;

    const std::string manifest = run("unzip -p " + quoted(archive) + " save_package.ini");
    EXPECT_EQ(manifest, "[Package]\nFormat=VESK-SAVE\nVersion=1\nGameId=vesk.ga\nGameName=游戏甲\n"
                        "SaveNamespace=ga\n");

    const std::string lines = describe(archive);
    // The fields after the name are deflate (8), the fast option bit (4), no extra field, no
    // comment and a DOS date of zero, which Python shows as 1980 with month and day 0.
    const std::string zero = " 8 4 0 0 (1980, 0, 0, 0, 0, 0)\n";
    // A slot's files come first, then its thumbnails, png before bmp, and only then the next slot.
    // The automatic slot follows the numbered ones.
    const std::string expectedTail = "rpg2/game.ini" + zero + "rpg2/player.ini" + zero + "rpg2/sub/list.ini" + zero +
                                     "shot/rpg2.png" + zero + "shot/rpg2.bmp" + zero + "rpg_auto/game.ini" + zero +
                                     "shot/rpg_auto.png" + zero + "testzip None\n";
    // The manifest line holds the current time, so it is cut off and checked separately.
    const size_t firstLineEnd = lines.find('\n');
    ASSERT_NE(firstLineEnd, std::string::npos) << lines;
    EXPECT_EQ(lines.substr(firstLineEnd + 1), expectedTail);

    // The manifest carries the local time of the export.
    const std::string first = lines.substr(0, firstLineEnd);
    ASSERT_EQ(first.rfind("save_package.ini 8 4 0 0 (", 0), 0u) << first;
    std::tm stamp{};
    ASSERT_EQ(std::sscanf(first.c_str() + first.find('(') + 1, "%d, %d, %d, %d, %d, %d", &stamp.tm_year,
                          &stamp.tm_mon, &stamp.tm_mday, &stamp.tm_hour, &stamp.tm_min, &stamp.tm_sec),
              6);
    // std::tm counts years from 1900 and months from 0, and -1 lets mktime() work out daylight
    // saving for the local time.
    stamp.tm_year -= 1900;
    stamp.tm_mon -= 1;
    stamp.tm_isdst = -1;
    const std::time_t written = std::mktime(&stamp);
    // Zip times have steps of two seconds, so an export at 12:00:01 may be stamped 12:00:00 and
    // seem to precede the start. The next line grants the same slack the other way, for a stamp
    // that is rounded up.
    EXPECT_LE(std::difftime(before, written), 2.0);
    EXPECT_LE(std::difftime(written, std::time(nullptr)), 2.0);

    // The packed bytes are the files' bytes; the save folder is unchanged.
    EXPECT_EQ(run("unzip -p " + quoted(archive) + " rpg2/player.ini"), std::string(40000, 'p'));
    // The temporary root also shows that no partial file stays next to the finished package.
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"export.zip", "save"}));
}

TEST_F(SavePackageExportTest, AppliesTheSlotRules)
{
    // list.ini is left out in any letter case, but only directly in the slot folder and only under
    // that exact name: sub/list.ini and list.ini.bak are packed.
    writeSave("rpg1/game.ini", "g1");
    writeSave("rpg1/list.ini", "never packed");
    writeSave("rpg1/List.ini", "never packed either");
    writeSave("rpg1/sub/list.ini", "packed");
    writeSave("rpg1/list.ini.bak", "packed");
    writeSave("rpg3/player.ini", "a slot without game.ini");

    std::string error;
    const fs::path archive = dir / "all.zip";
    ASSERT_TRUE(exportTo(archive, 0, error)) << error;
    EXPECT_NE(describe(archive).find("save_package.ini"), std::string::npos);
    const std::string names = run("zipinfo -1 " + quoted(archive));
    // Slot 3 has no game.ini and is passed over without an error when all slots are exported.
    EXPECT_EQ(names, "save_package.ini\nrpg1/game.ini\nrpg1/list.ini.bak\nrpg1/sub/list.ini\n");

    // The same slot asked for by number is an error, because there is nothing else the export
    // could deliver.
    EXPECT_FALSE(exportTo(dir / "three.zip", 3, error));
    EXPECT_EQ(error, "存档目录不可读取或缺少 game.ini");
    EXPECT_FALSE(fs::exists(dir / "three.zip"));

    SavePackageTarget withLineFeed = gameA();
    // The manifest holds one key per line, so a line feed in the name would split its line.
    withLineFeed.gameName = "游戏\n甲";
    SavePackageTarget noName = gameA();
    noName.gameName.clear();
    SavePackageTarget twoSegments = gameA();
    twoSegments.saveNamespace = "ga/x";
    const struct {
        const char* label;
        SavePackageTarget target;
        uint32_t slot;
    } invalid[] = {
        {"slot 11", gameA(), 11},
        {"a line feed in the game name", withLineFeed, 1},
        {"no game name", noName, 1},
        {"a namespace of two segments", twoSegments, 1},
    };
    // These requests are refused although slot 1 exists and is good, so the message comes from the
    // arguments and not from the saves.
    for (const auto& c : invalid) {
        EXPECT_FALSE(exportTo(dir / "x.zip", c.slot, error, c.target)) << c.label;
        EXPECT_EQ(error, "游戏或存档选择无效") << c.label;
        EXPECT_FALSE(fs::exists(dir / "x.zip")) << c.label;
    }

    // Now only rpg3 is left, which does not count as a slot without its game.ini, so an export of
    // all slots finds nothing.
    fs::remove_all(saveFolder() / "rpg1");
    EXPECT_FALSE(exportTo(dir / "x.zip", 0, error));
    EXPECT_EQ(error, "没有可导出的存档");
}

TEST_F(SavePackageExportTest, RefusesBeforeAnyFileExists)
{
    // The links below point to real files in here, so they are refused for being links and not for
    // being broken.
    const fs::path outside = dir / "outside";
    fs::create_directories(outside);
    dir.writeFile("outside/file.ini", "f");
    // Each plant function spoils a good slot 1 in one way; the rows without one are wrong by their
    // destination alone. No folder save/other or save/game needs to exist, as the path itself
    // decides.
    const struct {
        const char* label;
        std::function<void(const fs::path& folder)> plant;
        std::string destination;
        const char* message;
    } cases[] = {
        {"a destination among the saves", {}, "save/other.zip", "请将导出文件保存到游戏存档目录之外"},
        {"a destination in the current save", {}, "save/game/x.zip", "请将导出文件保存到游戏存档目录之外"},
        {"a file link below the slot",
         [&](const fs::path& folder) { fs::create_symlink(outside / "file.ini", folder / "rpg1/link.ini"); },
         "x.zip", "存档目录不可读取或缺少 game.ini"},
        {"a folder link deep below the slot",
         [&](const fs::path& folder) {
             // The link sits two folders down, so a check of the slot's top level would miss it.
             fs::create_directories(folder / "rpg1/a/b");
             fs::create_directory_symlink(outside, folder / "rpg1/a/b/away");
         },
         "x.zip", "存档目录不可读取或缺少 game.ini"},
        {"a linked thumbnail",
         [&](const fs::path& folder) { fs::create_symlink(outside / "file.ini", folder / "shot/rpg1.png"); },
         "x.zip", "存档截图不能是链接"},
        {"a linked shot folder",
         [&](const fs::path& folder) {
             // The real folder has to go first, since a link cannot be created under a name in
             // use.
             fs::remove_all(folder / "shot");
             fs::create_directory_symlink(outside, folder / "shot");
         },
         "x.zip", "存档截图不能是链接"},
        {"names that differ in case only",
         [&](const fs::path& folder) {
             // writeFile() takes a path relative to the temporary root, hence the conversion. Both
             // files exist side by side only on a file system that tells upper and lower case
             // apart.
             dir.writeFile((folder / "rpg1/A.ini").lexically_relative(dir.path()).string(), "A");
             dir.writeFile((folder / "rpg1/a.ini").lexically_relative(dir.path()).string(), "a");
         },
         "x.zip", "存档含不兼容或重复的文件名"},
    };
    for (const auto& c : cases) {
        // Rebuilds the folder for every case, so that a link or file planted earlier cannot cause
        // the next refusal.
        fs::remove_all(saveFolder());
        writeSave("rpg1/game.ini", "g");
        fs::create_directories(saveFolder() / "shot");
        if (c.plant)
            c.plant(saveFolder());
        std::string error;
        EXPECT_FALSE(exportTo(dir / c.destination, 1, error)) << c.label;
        EXPECT_EQ(error, c.message) << c.label;
        EXPECT_FALSE(fs::exists(dir / c.destination)) << c.label;
        // Nothing new beside the two known folders means that no temporary file was left either.
        EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"outside", "save"})) << c.label;
    }

    // The user-data root itself is outside every game's saves.
    fs::remove_all(saveFolder());
    writeSave("rpg1/game.ini", "g");
    std::string error;
    EXPECT_TRUE(exportTo(dir / "export.zip", 1, error)) << error;

    // A save folder that is a link is refused as such.
    fs::rename(saveFolder(), dir / "real");
    fs::create_directory_symlink(dir / "real", saveFolder());
    // The same slot was exported without trouble just above, so the link is the only difference.
    EXPECT_FALSE(exportTo(dir / "linked.zip", 1, error));
    EXPECT_EQ(error, "存档目录不能是链接");
    EXPECT_FALSE(fs::exists(dir / "linked.zip"));
}

TEST_F(SavePackageExportTest, AFileThatChangesWhilePackedFailsAndKeepsTheOldDestination)
{
    writeSave("rpg1/game.ini", "g");
    const std::string big(300000, 'b');
    writeSave("rpg1/big.ini", big);
    const fs::path destination = dir / "kept.zip";
    dir.writeFile("kept.zip", "the user's own file");

    // One round lets the file grow and the other lets it shrink, since either makes the packed
    // data disagree with the size known at the start.
    for (const bool grow : {true, false}) {
        // The round before changed the file's length, so it is written afresh.
        writeSave("rpg1/big.ini", big);
        bool changed = false;
        // The hook runs while the export reads its files. It waits for big.ini and acts once; the
        // flag also proves afterwards that the change took place during the export.
        Zip::setExportedFileReadHookForTesting([&](std::string_view path, uint64_t) {
            if (changed || !path.ends_with("rpg1/big.ini"))
                return;
            changed = true;
            // The 300000 bytes become 300010 or 150000.
            fs::resize_file(path, grow ? big.size() + 10 : big.size() / 2);
        });
        std::string error;
        EXPECT_FALSE(exportTo(destination, 1, error)) << grow;
        EXPECT_TRUE(changed);
        EXPECT_EQ(error, "存档读取、压缩或导出写入失败，请检查可用空间") << grow;
        // An existing file at the destination must outlive a failed export, so the new package may
        // not be written over it directly.
        EXPECT_EQ(readFile(destination), "the user's own file") << grow;
        EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"kept.zip", "save"})) << grow;
    }

    // With the hook gone and the file whole again, the same call succeeds and does replace the old
    // file.
    Zip::setExportedFileReadHookForTesting({});
    writeSave("rpg1/big.ini", big);
    std::string error;
    ASSERT_TRUE(exportTo(destination, 1, error)) << error;
    EXPECT_EQ(run("unzip -p " + quoted(destination) + " rpg1/big.ini"), big);
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"kept.zip", "save"}));
}

TEST_F(SavePackageExportTest, ADestinationThatCannotBeOpenedNamesTheSystemError)
{
    writeSave("rpg1/game.ini", "g");
    std::string error;
    // The parent folder is missing and the export does not create it. The reason given by the
    // system is added to the message.
    EXPECT_FALSE(exportTo(dir / "missing/x.zip", 1, error));
    EXPECT_EQ(error, "无法打开导出位置：No such file or directory");
    // The destination is an existing folder. Only the start of the message is compared, because
    // the system's reason is not the point here.
    EXPECT_FALSE(exportTo(dir.path(), 1, error));
    EXPECT_EQ(error.rfind("无法打开导出位置：", 0), 0u) << error;
}

TEST_F(SavePackageExportTest, AnInterruptedSlotCopyIsFinishedBeforeTheExport)
{
    // An editor-run layout installed or reset earlier in the process moves
    // the layout generation; the save folder's own transactions still count
    // as current.
    File::resetEditorRunLayout();
    // A crash after the staging copy was complete (its ready marker
    // written) and before it took the slot's name.
    writeSave("rpg1/game.ini", "g1");
    // The copy has its content and its ready marker but not yet its final name, so it can be
    // completed without the source it came from.
    writeSave(".vesk-rpg3-staging/game.ini", "finished rpg3");
    writeSave(".vesk-rpg3-staging-ready", "ready");

    std::string error;
    const fs::path archive = dir / "all.zip";
    ASSERT_TRUE(exportTo(archive, 0, error)) << error;
    // rpg3 is packed like an ordinary slot, so the recovery must run before the export looks for
    // slots.
    EXPECT_EQ(run("zipinfo -1 " + quoted(archive)), "save_package.ini\nrpg1/game.ini\nrpg3/game.ini\n");
    EXPECT_EQ(run("unzip -p " + quoted(archive) + " rpg3/game.ini"), "finished rpg3");
    // The staging folder has become rpg3 and its marker has been removed.
    EXPECT_EQ(namesIn(saveFolder()), (std::vector<std::string>{"rpg1", "rpg3"}));
}

}  // namespace
