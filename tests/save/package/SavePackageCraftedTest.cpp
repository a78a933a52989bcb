/*
 * Builds zip packages with one odd entry, runs them through readPackage() and checks the message
 * and everything left on disk. withEntry() adds that entry to a package which is otherwise good,
 * so a refusal can only be due to it. The one package that passes the read goes on to install(),
 * where a write hook plays the full disk. All cases share the same planted saves, so each has to
 * leave them as it found them.
 */
#include "ImportFixture.h"

#include <zlib.h>

namespace {

namespace fs = std::filesystem;
using TestSupport::buildZip;
using TestSupport::ZipEntrySpec;

// Hand-made hostile packages against the real read and install: entries
// whose headers lie about their sizes or names. Each is refused with its
// message, the slot already installed stays byte for byte, and no import
// cache or half-made slot folder is left.
class SavePackageCraftedTest : public ImportFixture {
public:
    void TearDown() override
    {
        // Cleared here as well as in the test, so that a hook still set when a test ends cannot
        // make a later install fail.
        SavePackage::setInstallWriteHookForTesting({});
        ImportFixture::TearDown();
    }

    static std::string withEntry(const ZipEntrySpec& entry)
    {
        std::vector<ZipEntrySpec> entries = basicEntries();
        entries.push_back(entry);
        return buildZip(entries);
    }
};

TEST_F(SavePackageCraftedTest, EachLyingEntryIsRefusedAndTheOldSlotStays)
{
    // The messages also tell where a package was stopped: headers that contradict the file or each
    // other, data that does not match its headers, a name that is not allowed, or a failed write
    // during the install.
    const char* corrupt = "存档包内容损坏或未传输完整";
    const char* notZip = "所选文件不是有效的 ZIP 存档包";
    const char* illegal = "存档包含非法路径或链接";
    const char* full = "存档导入未完成，请检查可用空间后重试";

    ZipEntrySpec inflatesMore{"rpg1/big.ini", std::string(8 << 20, 'z')};
    // The data really inflates to 8 << 20 = 8388608 bytes, which is found out only while
    // unpacking.
    inflatesMore.declaredSize = 10;
    ZipEntrySpec compressedHuge{"rpg1/x.ini", "fourteen bytes"};
    compressedHuge.declaredCompressedSize = 2ull << 30;
    compressedHuge.declaredSize = 4ull << 30;
    // 4ull << 30 is 4294967296, one more than a 32-bit size field can hold, so the sizes need the
    // zip64 form.
    compressedHuge.zip64 = true;
    ZipEntrySpec uncompressedHuge{"rpg1/x.ini", "fourteen bytes"};
    uncompressedHuge.zip64 = true;
    uncompressedHuge.declaredSize = 4ull << 30;
    ZipEntrySpec escaping{"rpg1/esc.ini", "escaped"};
    // Only the local header climbs out; the entry's other name is harmless, so looking at that one
    // alone would let it pass.
    escaping.localName = "../../esc.ini";
    ZipEntrySpec otherMethod{"rpg1/x.ini", "stored here", 0};
    // The data is stored (method 0) while the local header claims deflate (method 8).
    otherMethod.localMethod = 8;
    ZipEntrySpec otherSize{"rpg1/x.ini", "sized"};
    otherSize.localDeclaredSize = 6;
    // The first half of a deflate stream, with the size and CRC-32 of what it
    // inflates to: only the stream's unfinished end gives it away.
    const std::string whole = TestSupport::deflateRaw(std::string(100000, 'c') + std::string(100000, 'd'));
    const std::string cut = whole.substr(0, whole.size() / 2);
    // The limit of 200000 is the length of the whole original text, so it cannot shorten the
    // prefix.
    const std::string prefix = TestSupport::inflateRaw(cut, 200000);
    const uint32_t prefixCrc = static_cast<uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(prefix.data()),
                                                             prefix.size()));
    const ZipEntrySpec shortStream{"rpg1/cut.ini", prefix, 8, 0, prefixCrc, prefix.size(), cut};
    // 60005 bytes still fit the 16-bit name length of a zip header, so it is the path rule that
    // refuses the name and not the format.
    const ZipEntrySpec longName{"rpg1/" + std::string(60000, 'a'), "x"};

    const struct {
        const char* label;
        std::string bytes;
        const char* message;
        bool readPasses = false;
    } cases[] = {
        {"10 bytes declared, 8 MiB inside", withEntry(inflatesMore), corrupt},
        {"2 GiB compressed and 4 GiB declared for 14 bytes", withEntry(compressedHuge), notZip},
        {"4 GiB declared for 14 bytes", withEntry(uncompressedHuge), corrupt},
        {"a local header naming ../../esc.ini", withEntry(escaping), notZip},
        {"a local header of another method", withEntry(otherMethod), notZip},
        {"a local header of another size", withEntry(otherSize), notZip},
        {"a stream that runs past its compressed size", withEntry(shortStream), corrupt},
        {"a name of 60,000 bytes", withEntry(longName), illegal},
        {"a disk that is full", withEntry({"rpg1/x.ini", "x"}), full, true},
    };
    // The installed slot has a file that the packages lack and a thumbnail, so a merge or a
    // half-done replacement would change the tree.
    writeSave("rpg1/game.ini", "old one");
    writeSave("rpg1/only-old.ini", "old");
    writeSave("shot/rpg1.png", "old png");
    const Tree before = readTree(saves());
    for (const auto& c : cases) {
        SavePackage::Package package;
        std::string error;
        const bool read = SavePackage::readPackage(writePackage(c.bytes).string(), package, error);
        EXPECT_EQ(read, c.readPasses) << c.label;
        if (read) {
            // Set only after the read has passed, because the failure is meant for the install.
            // The package is dropped afterwards, so that its import cache is gone before the
            // folder is checked.
            SavePackage::setInstallWriteHookForTesting([](std::string_view) { return false; });
            EXPECT_FALSE(package.install(gameA(), saveFolder(), 0, error)) << c.label;
            SavePackage::setInstallWriteHookForTesting({});
            package = SavePackage::Package{};
        }
        EXPECT_EQ(error, c.message) << c.label;
        EXPECT_EQ(readTree(saves()), before) << c.label;
        EXPECT_TRUE(caches().empty()) << c.label;
        // readTree() lists files only; this also catches an empty staging folder left beside the
        // slots.
        EXPECT_EQ(namesIn(saveFolder()), (std::vector<std::string>{"rpg1", "shot"})) << c.label;
        // Two levels up from save/ga, and equally from a cache folder inside tmp, is the root of
        // the temporary directory, where the escaping entry would land.
        EXPECT_FALSE(fs::exists(dir / "esc.ini")) << c.label;
    }
}

}  // namespace
