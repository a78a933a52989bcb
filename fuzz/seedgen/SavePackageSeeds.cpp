// Seeds of the save package harnesses: packages written by the export from
// a small save folder (every slot, and one slot with its thumbnails), the
// same for the central-directory reader; and packages whose entries lie
// about their sizes or names, as the tests' zip writer makes them.
#include "Seeds.h"

#include "save/package/SavePackageExport.h"

#include "ZipWriter.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace FuzzSeeds {

namespace {

void writeText(const fs::path& path, std::string_view text)
{
    // An ofstream creates the file but not its folder, so the parent folders have to exist before
    // the stream opens.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

Bytes readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every package built here holds the same two ordinary entries followed by one lying entry, so the
// seeds differ from each other only in that last entry and in their name.
void addLyingPackageSeeds(Corpora& corpora)
{
    using TestSupport::ZipEntrySpec;
    const auto add = [&corpora](const std::string& name, const ZipEntrySpec& lying) {
        const std::string bytes = TestSupport::buildZip(
            {{"save_package.ini",
              "[Package]\nFormat=VESK-SAVE\nVersion=1\nGameId=seed\nGameName=Seed\nSaveNamespace=game\n"},
             {"rpg1/game.ini", "[Save]\nEngineVersion=1.2.7\n"},
             lying});
        // The writer returns a string while the corpora hold unsigned bytes, hence the copy. The
        // same bytes are then filed under both harnesses that read zip packages.
        const Bytes raw(bytes.begin(), bytes.end());
        corpora.add("save_package_read", name, raw);
        corpora.add("zip_central_directory", name, raw);
    };
    ZipEntrySpec inflatesMore{"rpg1/big.ini", std::string(4096, 'z')};
    // The entry holds 4096 bytes but declares 10, so a reader that sizes its buffer by the
    // declaration gets more data than it planned for.
    inflatesMore.declaredSize = 10;
    add("declares-less.zip", inflatesMore);
    ZipEntrySpec compressedHuge{"rpg1/x.ini", "fourteen bytes"};
    compressedHuge.zip64 = true;
    // 2ull << 30 is 2147483648 and 4ull << 30 is 4294967296. The second is one more than a 32-bit
    // size field can hold, which is why the entry is marked zip64. The real content is 14 bytes.
    compressedHuge.declaredCompressedSize = 2ull << 30;
    compressedHuge.declaredSize = 4ull << 30;
    add("declares-gigabytes.zip", compressedHuge);
    ZipEntrySpec escaping{"rpg1/esc.ini", "escaped"};
    // Only the local header's name climbs out of the folder; the entry's own name stays
    // rpg1/esc.ini, so the two names disagree.
    escaping.localName = "../../esc.ini";
    add("local-name.zip", escaping);
    ZipEntrySpec otherMethod{"rpg1/x.ini", "stored here", 0};
    otherMethod.localMethod = 8;
    add("local-method.zip", otherMethod);
    add("descriptor.zip", {"rpg1/streamed.ini", std::string(3000, 's'), 8, 8});
    // The name comes to 305 characters, 5 for the folder and 300 for the file, beyond the 255
    // bytes that common file systems allow for one path component.
    add("long-name.zip", {"rpg1/" + std::string(300, 'n'), "x"});
}

}  // namespace

// The lying packages come first because they need no disk: when no temporary folder can be made,
// they are still in the corpora and only the exported packages are left out.
void addSavePackageSeeds(Corpora& corpora)
{
    addLyingPackageSeeds(corpora);
    // mkdtemp replaces the six X characters in place, so the template is a modifiable string, and
    // root is taken from it only after the call.
    std::string pattern = (fs::temp_directory_path() / "veskara-seeds-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return;
    const fs::path root(pattern);
    // The save folder lies below root while the packages are written directly into root, so the
    // export's output never lands in the folder it reads.
    const fs::path folder = root / "save/game";
    writeText(folder / "rpg1/game.ini", "[Save]\nEngineVersion=1.2.7\nMinimumReaderVersion=1.2.0\n");
    writeText(folder / "rpg1/player.ini", "[Init]\nName=Hero\nLevel=3\n");
    writeText(folder / "rpg1/存档.ini", "x");
    writeText(folder / "shot/rpg1.png", "png");
    writeText(folder / "rpg_auto/game.ini", "[State]\nMap=map_001.map\n");

    SavePackageTarget target;
    target.gameId = "seed";
    target.gameName = "种子";
    target.saveNamespace = "game";
    const struct {
        uint32_t slot;
        const char* name;
    } exports[] = {{0, "all.zip"}, {1, "rpg1.zip"}};
    for (const auto& item : exports) {
        std::string error;
        const fs::path out = root / item.name;
        // A failed export costs only its own seed; the loop goes on with the next one and the
        // error text is dropped.
        if (!SavePackage::exportPackage(folder, target, item.slot, out.string(), error))
            continue;
        const Bytes bytes = readBytes(out);
        corpora.add("save_package_read", item.name, bytes);
        corpora.add("zip_central_directory", std::string("exported-") + item.name, bytes);
    }
    // With an error code the removal reports failure instead of throwing, so a leftover temporary
    // folder does not end the run.
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

}  // namespace FuzzSeeds
