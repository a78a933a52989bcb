/*
 * Tests reading a save package: what a good one yields, which message each bad one gets, and when
 * the private copy of the chosen file disappears. Archives are built from entry specs whose names,
 * sizes, checksums, attributes and packed bytes can be set apart from the data, so one detail can
 * be wrong at a time. A progress observer watches the byte counts and stages, which shows that
 * limits and cancellations take effect during the work and not after it. Refused reads must leave
 * no cache folder behind and no save folder changed.
 */
#include "ImportFixture.h"

#include "platform/tasks/ExclusiveLoadingSharedState.h"
#include "save/package/SavePackageExport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using TestSupport::buildZip;
using TestSupport::ZipEntrySpec;

// Adds nothing to the fixture; the separate type gives these tests a suite of their own.
class SavePackageReadTest : public ImportFixture {};

// Keeps the package's order, so comparisons with this list also check the order of the entries.
std::vector<std::string> fileNames(const SavePackage::Package& package)
{
    std::vector<std::string> names;
    for (const SavePackage::FileEntry& file : package.files)
        names.push_back(file.name);
    return names;
}

TEST_F(SavePackageReadTest, ReadsAnExportedPackageAndKeepsItsCacheUntilDropped)
{
    // The section and its keys are in lower case on purpose: the stamps must still be found, as
    // the 1.2.7 and 2.0.0 below show.
    writeSave("rpg2/game.ini", "[save]\nengineversion=1.2.7\nresourceversion=2.0.0\n");
    writeSave("rpg2/memo.txt", "m");
    writeSave("shot/rpg2.png", "png");
    writeSave("rpg_auto/game.ini", "[Other]\nx=1\n");
    std::string error;
    ASSERT_TRUE(SavePackage::exportPackage(saveFolder(), gameA(), 0, (dir / "out.zip").string(), error)) << error;

    // Held by pointer so that the record can be destroyed while the one it was moved into lives
    // on.
    auto package = std::make_unique<SavePackage::Package>();
    ASSERT_TRUE(SavePackage::readPackage((dir / "out.zip").string(), *package, error)) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(package->target.gameId, "vesk.ga");
    EXPECT_EQ(package->target.gameName, "游戏甲");
    EXPECT_EQ(package->target.saveNamespace, "ga");
    EXPECT_EQ(package->target.minimumCompatibleResourceVersion, "1.0.0");
    EXPECT_EQ(fileNames(*package),
              (std::vector<std::string>{"rpg2/game.ini", "rpg2/memo.txt", "shot/rpg2.png", "rpg_auto/game.ini"}));
    // An assertion, because the lines below index both slots.
    ASSERT_EQ(package->slots.size(), 2u);
    EXPECT_EQ(package->slots[0].slot, 2);
    EXPECT_EQ(package->slots[0].engineVersion, "1.2.7");
    EXPECT_EQ(package->slots[0].resourceVersion, "2.0.0");
    EXPECT_EQ(package->slots[0].minimumReaderVersion, "1.2.7");
    // A game.ini without [Save] reads as the oldest stamps.
    EXPECT_EQ(package->slots[1].slot, 10);
    EXPECT_EQ(package->slots[1].engineVersion, "1.0.0");
    EXPECT_EQ(package->slots[1].resourceVersion, "1.0.0");
    EXPECT_EQ(package->slots[1].minimumReaderVersion, "1.0.0");

    // The chosen file may go away: the package reads from its private copy.
    fs::remove(dir / "out.zip");
    // One folder in the temporary directory belongs to this package, and it must outlast the
    // removal of the chosen file.
    const std::vector<std::string> held = caches();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].rfind("vesk-save-import-", 0), 0u);
    struct stat info {};
    ASSERT_EQ(::stat((dir / "tmp" / held[0]).c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries. Only the owner may enter the
    // folder or, further down, read the copy.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((dir / "tmp" / held[0] / "package.zip").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Moving leaves an empty record; the last holder removes the folder.
    SavePackage::Package moved = std::move(*package);
    // The move must hand over the source, not share it; otherwise the old record would be a second
    // holder of the cache.
    EXPECT_FALSE(package->source);
    package.reset();
    // Destroying the emptied record changes nothing. Assigning an empty package to the remaining
    // holder then drops the last reference, and the folder goes at once.
    EXPECT_EQ(caches().size(), 1u);
    moved = SavePackage::Package{};
    EXPECT_TRUE(caches().empty());
}

TEST_F(SavePackageReadTest, ReadsRezippedStoredAndZip64Packages)
{
    // A desktop tool's re-zip: one top folder, its folder entries, and the
    // leftovers that are checked and ignored.
    const std::string bytes = buildZip({
        {"MyGame/", "", 0, 0, {}, {}, {}, 040755u << 16},
        {"MyGame/save_package.ini", manifest()},
        {"MyGame/rpg1/", "", 0, 0, {}, {}, {}, 040755u << 16},
        {"MyGame/rpg1/game.ini", gameIni(), 0},
        {"MyGame/rpg1/big.ini", std::string(70000, 'b'), 8, 0, {}, {}, {}, 0100644u << 16, 0x031e, "", true},
        {"__MACOSX/MyGame/rpg1/._game.ini", "mac"},
        {"MyGame/rpg1/.DS_Store", "ds"},
        {"__MACOSX/", "", 0, 0, {}, {}, {}, 040755u << 16},
    }, {true, "a comment"});
    SavePackage::Package package;
    std::string error;
    ASSERT_TRUE(SavePackage::readPackage(writePackage(bytes).string(), package, error)) << error;
    // The top folder is stripped from the names, and the manifest, the folder entries and the
    // leftovers are not listed.
    EXPECT_EQ(fileNames(package), (std::vector<std::string>{"rpg1/game.ini", "rpg1/big.ini"}));
    // The index counts every entry of the archive, not the listed files. MyGame/ is 0, the
    // manifest 1, MyGame/rpg1/ 2, game.ini 3 and big.ini 4, although big.ini is the second listed
    // file.
    EXPECT_EQ(package.files[1].zipIndex, 4u);
}

TEST_F(SavePackageReadTest, RefusesEachBrokenPackageWithItsMessage)
{
    // The basic entries form a package that reads without error, so the added entry is the only
    // reason for a refusal.
    const auto withEntry = [](ZipEntrySpec extra) {
        std::vector<ZipEntrySpec> entries = basicEntries();
        entries.push_back(std::move(extra));
        return buildZip(entries);
    };
    // Entry 0 of the basic entries is the manifest; only its text is replaced.
    const auto withManifest = [](const std::string& text) {
        std::vector<ZipEntrySpec> entries = basicEntries();
        entries[0].data = text;
        return buildZip(entries);
    };
    // One bit changes in the middle of the packed bytes. The cases that use it still give the
    // unpacked text as data, so the stored bytes no longer match what the entry claims.
    std::string flipped = TestSupport::deflateRaw(std::string(5000, 'x') + "tail");
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x20);
    // A zip keeps its central directory at the end, so half a file has lost it and is not
    // recognised as an archive.
    std::string truncated = buildZip(basicEntries());
    truncated.resize(truncated.size() / 2);
    ZipEntrySpec bigDeclared{"save_package.ini", manifest()};
    bigDeclared.zip64 = true;
    // 2^63 is one more than a signed 64-bit integer can hold, and a 32-bit size field cannot
    // express it either, hence the Zip64 form.
    bigDeclared.declaredSize = 1ull << 63;
    std::vector<ZipEntrySpec> declaredEntries = basicEntries();
    declaredEntries[0] = bigDeclared;

    // Messages that several cases share get a name; the others stand in the table.
    const char* illegal = "存档包含非法路径或链接";
    const char* unsupported = "存档包含不支持的文件条目";
    const char* corrupt = "存档包内容损坏或未传输完整";
    const char* format = "不支持此存档包格式";
    const char* incomplete = "存档包缺少游戏信息或档位 game.ini";
    // Strings with a NUL are given a length, because construction from a plain literal would stop
    // at the NUL: "rpg1/a", NUL and "b" make 8 bytes. The manifest's 28 bytes are 26 of text, the
    // written NUL and the literal's own terminator. In the attributes, the upper 16 bits hold the
    // Unix mode: 0120777 is a link, 010644 a pipe. The overlong extra field announces 255 bytes
    // and carries none.
    const struct {
        const char* label;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"a parent path", withEntry({"../x", "x"}), illegal},
        {"an absolute path", withEntry({"/abs", "x"}), illegal},
        {"a parent inside", withEntry({"rpg1/../x", "x"}), illegal},
        {"a drive", withEntry({"C:x", "x"}), illegal},
        {"a backslash", withEntry({"rpg1\\x.ini", "x"}), illegal},
        // The zip library refuses the whole archive for a NUL in a name.
        {"a NUL in a name", withEntry({std::string("rpg1/a\0b", 8), "x"}), "所选文件不是有效的 ZIP 存档包"},
        {"a link", withEntry({"rpg1/link", "/etc/passwd", 0, 0, {}, {}, {}, 0120777u << 16}), illegal},
        {"a link among the leftovers", withEntry({"__MACOSX/link", "x", 0, 0, {}, {}, {}, 0120777u << 16}), illegal},
        {"a pipe", withEntry({"rpg1/fifo", "", 0, 0, {}, {}, {}, 010644u << 16}), illegal},
        {"the encryption bit", withEntry({"rpg1/x.ini", "x", 0, 1}), unsupported},
        {"method 12", withEntry({"rpg1/x.ini", "x", 12}), unsupported},
        {"method 14", withEntry({"rpg1/x.ini", "x", 14}), unsupported},
        {"a flipped data byte",
         withEntry({"rpg1/x.ini", std::string(5000, 'x') + "tail", 8, 0, {}, {}, flipped}), corrupt},
        {"a flipped byte in a leftover",
         withEntry({"__MACOSX/x", std::string(5000, 'x') + "tail", 8, 0, {}, {}, flipped}), corrupt},
        {"a wrong CRC", withEntry({"rpg1/x.ini", "x", 0, 0, 1234u}), corrupt},
        // The zip library checks extra fields itself and refuses the archive.
        {"an extra field that runs past its end", withEntry({"rpg1/x.ini", "x", 0, 0, {}, {}, {}, 0100644u << 16,
                                                             0x031e, std::string("\x75\x70\xff\x00", 4)}),
         "所选文件不是有效的 ZIP 存档包"},
        {"a truncated file", truncated, "所选文件不是有效的 ZIP 存档包"},
        {"no zip at all", "just text", "所选文件不是有效的 ZIP 存档包"},
        {"a case duplicate", withEntry({"RPG1/PLAYER.INI", "x"}), "存档包含重复文件"},
        {"a file and a folder", withEntry({"rpg1/player.ini/x", "x"}), "存档包文件与目录重名"},
        {"a name of no slot", withEntry({"rpg10/game.ini", "x"}), "文件不属于存档档位"},
        {"an upper-case slot folder", withEntry({"RPG2/game.ini", "x"}), "文件不属于存档档位"},
        {"a thumbnail without game.ini", withEntry({"shot/rpg3.png", "png"}), incomplete},
        {"manifest version 2", withManifest(manifest("游戏甲", "2")), format},
        {"a lower-case format", withManifest(manifest("游戏甲", "1", "vesk-save")), format},
        {"a manifest with a NUL", withManifest(std::string("[Package]\nFormat=VESK-SAVE\0", 28)), format},
        // A line feed ends the line: the rest is a line without a key.
        {"a line feed in the game name", withManifest(manifest("游戏\n甲")), format},
        {"a control byte in the game name", withManifest(manifest("游戏\x01甲")), incomplete},
        {"no game name", withManifest("[Package]\nFormat=VESK-SAVE\nVersion=1\nSaveNamespace=ga\n"), incomplete},
        {"a bad slot game.ini", withEntry({"rpg2/game.ini", std::string("a\0b", 3)}), "存档 game.ini 格式错误"},
        {"a declared size of 2^63", buildZip(declaredEntries), "存档信息超出系统可处理范围"},
        {"two top folders",
         buildZip({{"a/save_package.ini", manifest()}, {"b/save_package.ini", manifest()}}),
         "存档包包含多个游戏目录，请分别导入"},
        {"a manifest at the root and in a folder",
         withEntry({"MyGame/save_package.ini", manifest()}), "文件不属于存档档位"},
        {"an entry outside the top folder",
         buildZip({{"g/save_package.ini", manifest()}, {"g/rpg1/game.ini", gameIni()}, {"rpg1/x.ini", "x"}}),
         "文件不属于所选存档目录"},
    };
    // Saves of this game and of another namespace are planted first, so the comparison after the
    // loop would show a change to either.
    writeSave("rpg1/game.ini", gameIni());
    writeSave("shot/rpg1.png", "png");
    dir.writeFile("save/gb/rpg2/game.ini", "other");
    const Tree before = readTree(saves());
    for (const auto& c : cases)
        expectRefused(c.bytes, c.message, c.label);
    EXPECT_EQ(readTree(saves()), before) << "no save folder is touched by a read";
}

TEST_F(SavePackageReadTest, AUnicodePathFieldNamesTheEntryOnlyWithItsCrc)
{
    const std::string raw = "rpg1/raw.ini";
    // The field carries a CRC of the stored name it was made for. If that matches, its UTF-8 name
    // replaces the stored one; with the wrong value 7 the field is ignored and the read still
    // succeeds.
    for (const bool goodCrc : {true, false}) {
        std::vector<ZipEntrySpec> entries = basicEntries();
        ZipEntrySpec named{raw, "x"};
        named.centralExtra = TestSupport::unicodePathField(raw, "rpg1/存档.ini",
                                                           goodCrc ? std::nullopt : std::optional<uint32_t>(7));
        entries.push_back(named);
        SavePackage::Package package;
        std::string error;
        ASSERT_TRUE(SavePackage::readPackage(writePackage(buildZip(entries)).string(), package, error)) << error;
        EXPECT_EQ(fileNames(package).back(), goodCrc ? "rpg1/存档.ini" : raw);
    }
    // With the UTF-8 flag the stored name stands.
    std::vector<ZipEntrySpec> entries = basicEntries();
    // 0x0800 is the zip flag that marks the stored name as UTF-8. The field's CRC is valid this
    // time, so the flag alone decides.
    ZipEntrySpec flagged{raw, "x", 8, 0x0800};
    flagged.centralExtra = TestSupport::unicodePathField(raw, "rpg1/other.ini");
    entries.push_back(flagged);
    SavePackage::Package package;
    std::string error;
    ASSERT_TRUE(SavePackage::readPackage(writePackage(buildZip(entries)).string(), package, error)) << error;
    EXPECT_EQ(fileNames(package).back(), raw);
}

TEST_F(SavePackageReadTest, StopsEveryBombAtItsCap)
{
    uint64_t maxInflated = 0;
    uint64_t maxCached = 0;
    // Keeps the highest values reported, so the checks see how far the work went before the
    // refusal. Each part resets the maximum it is about to check.
    SavePackage::setPackageProgressObserverForTesting([&](const SavePackage::PackageProgress& progress) {
        maxInflated = std::max(maxInflated, progress.inflatedBytes);
        maxCached = std::max(maxCached, progress.cachedBytes);
    });
    const std::string cap = SavePackage::kOverLimitMessage;

    // One entry of 1 GiB of zeros.
    uint32_t crc = 0;
    // The call also sets crc. Together with the true size it makes an honest entry, so only the
    // cap can be what refuses it.
    const std::string zeros = TestSupport::deflateZeros(1ull << 30, crc);
    std::vector<ZipEntrySpec> entries = basicEntries();
    entries.push_back({"rpg1/zeros.ini", "", 8, 0, crc, 1ull << 30, zeros});
    expectRefused(buildZip(entries), cap, "1 GiB of zeros");
    // The manifest and game.ini come first: a few hundred bytes.
    EXPECT_LE(maxInflated, SavePackage::kMaxEntryBytes + SavePackage::kBlockBytes + 1024);

    // Many records over one entry of 15 MiB.
    maxInflated = 0;
    const std::string fifteen = TestSupport::deflateZeros(15ull << 20, crc);
    entries = basicEntries();
    entries.push_back({"rpg1/f0", "", 8, 0, crc, 15ull << 20, fifteen});
    // Index of rpg1/f0, the entry whose data the later records point to. With three basic entries
    // it is 3.
    const int shared = static_cast<int>(entries.size()) - 1;
    // Copies 1 to 39 and f0 make 40 records of 15 MiB, 600 MiB when inflated, while the packed
    // data is stored once. A small archive can therefore ask for a lot of work, and the total has
    // to be capped as well as the single entry.
    for (int copy = 1; copy < 40; ++copy) {
        ZipEntrySpec again{"rpg1/f" + std::to_string(copy), "", 8, 0, crc, 15ull << 20, fifteen};
        again.sharesDataOf = shared;
        entries.push_back(again);
    }
    expectRefused(buildZip(entries), cap, "overlapping entries");
    EXPECT_LE(maxInflated, SavePackage::kMaxInflatedBytes + SavePackage::kBlockBytes);

    // 100,000 entries.
    entries = basicEntries();
    // The entries are empty, so their number alone must trigger the cap. With the basic ones there
    // are 100,003, more than the 65,535 that a plain zip's 16-bit count can express.
    for (int index = 0; index < 100000; ++index)
        entries.push_back({"rpg1/" + std::to_string(index), "", 0});
    expectRefused(buildZip(entries, {true, ""}), cap, "100,000 entries");
    // 3 basic entries and 2,047 empty ones make 2,050; without the manifest that leaves 2,049 slot
    // files.
    entries.resize(3 + 2047);
    expectRefused(buildZip(entries), cap, "2,049 slot files");

    // A chosen file of 200 MiB is not copied at all.
    maxCached = 0;
    const fs::path huge = dir / "huge.zip";
    {
        const int file = ::open(huge.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(file, 0);
        // Extends the file without writing data, so the test need not produce 200 MiB.
        ASSERT_EQ(::ftruncate(file, 200ll << 20), 0);
        ::close(file);
    }
    SavePackage::Package package;
    std::string error;
    EXPECT_FALSE(SavePackage::readPackage(huge.string(), package, error));
    EXPECT_EQ(error, cap);
    // Zero cached bytes means the size was judged before the first block was copied.
    EXPECT_EQ(maxCached, 0u);
    EXPECT_TRUE(caches().empty());
}

TEST_F(SavePackageReadTest, RefusesWhatIsNoRegularFile)
{
    // Opening a pipe for reading normally waits for a writer, and none ever comes here: a reader
    // that opened it that way would hang instead of failing. /dev/zero, in turn, never reaches an
    // end.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    for (const fs::path& path : {dir / "pipe", fs::path("/dev/zero"), dir.path()}) {
        SavePackage::Package package;
        std::string error;
        EXPECT_FALSE(SavePackage::readPackage(path.string(), package, error)) << path;
        EXPECT_EQ(error, "所选文件不是有效的 ZIP 存档包") << path;
    }
    SavePackage::Package package;
    std::string error;
    EXPECT_FALSE(SavePackage::readPackage((dir / "absent.zip").string(), package, error));
    // A file that cannot be opened gets its own message, with the system's reason appended.
    EXPECT_EQ(error, "无法打开文件：No such file or directory");
    EXPECT_TRUE(caches().empty());
}

TEST_F(SavePackageReadTest, ACancellationStopsTheReadAtItsNextBlock)
{
    std::vector<ZipEntrySpec> entries = basicEntries();
    // Stored without compression, so the archive is over 1 MiB as well. Deflated, the repeated
    // byte would shrink to about a kilobyte and leave the copy stage almost nothing to do.
    entries.push_back({"rpg1/big.ini", std::string(1 << 20, 'q'), 0});
    const fs::path path = writePackage(buildZip(entries));
    for (const SavePackage::PackageStage stage : {SavePackage::PackageStage::Copy, SavePackage::PackageStage::Verify}) {
        // A new state for each stage, because the request stays set once made and would stop the
        // second read before its stage.
        auto state = std::make_shared<GameLoading::ExclusiveLoadingSharedState>();
        int afterCancel = 0;
        // Asks for the stop at the first report of the stage under test; any report after that is
        // counted as work done too late.
        SavePackage::setPackageProgressObserverForTesting([&](const SavePackage::PackageProgress& progress) {
            if (state->cancelRequested)
                ++afterCancel;
            else if (progress.stage == stage)
                state->cancelRequested = true;
        });
        SavePackage::Package package;
        std::string error;
        EXPECT_FALSE(SavePackage::readPackage(path.string(), package, error, {state}));
        EXPECT_EQ(error, SavePackage::kCancelledMessage);
        EXPECT_EQ(afterCancel, 0) << "no block after the one that saw the request";
        // A stopped read must remove its private copy too, whether the copy was partial or already
        // being verified.
        EXPECT_TRUE(caches().empty());
    }
}

}  // namespace
