// Seeds of the save package harnesses: packages written by the export from
// a small save folder (every slot, and one slot with its thumbnails), the
// same for the central-directory reader.
#include "Seeds.h"

#include "save/package/SavePackageExport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace FuzzSeeds {

namespace {

void writeText(const fs::path& path, std::string_view text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

Bytes readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

void addSavePackageSeeds(Corpora& corpora)
{
    std::string pattern = (fs::temp_directory_path() / "veskara-seeds-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return;
    const fs::path root(pattern);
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
        if (!SavePackage::exportPackage(folder, target, item.slot, out.string(), error))
            continue;
        const Bytes bytes = readBytes(out);
        corpora.add("save_package_read", item.name, bytes);
        corpora.add("zip_central_directory", std::string("exported-") + item.name, bytes);
    }
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

}  // namespace FuzzSeeds
