// Map preparation with its tile sets, as the loading worker runs it: the MAP
// file's folder (or the fallback) and record names make the paths of the
// tile-set files, so a file may name anything. Promises: the preparation
// accepts exactly what the parse accepts; a refusal leaves the out record
// empty; an accepted map has its tile sets ready, an empty slot for every
// empty name, a loaded slot only where the composed path passes the path
// rules, one shared image per path, never the picture that lies beside the
// pack, and the cancel callback asked once per row and once per record.
//
// Input: the bytes of a MAP file. The harness makes a small pack of its own
// (pictures under "mpc\map\f\", at the pack root and one beside the pack).
// fuzz-links: veskara_game
#include "FuzzSupport.h"
#include "platform/routing/ResourcePath.h"
#include "platform/routing/RoutingState.h"
#include "world/map/MapPreparation.h"
#include "world/map/MapTileSets.h"
#include "world/map/MapValidation.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr const char* kFallback = "mpc\\map\\f\\";

// The smallest valid QOI picture of `width` x 1 pixels of one colour.
std::string qoiPicture(std::uint8_t width, std::uint8_t colour)
{
    std::string out = "qoif";
    out += std::string("\0\0\0", 3) + static_cast<char>(width) + std::string("\0\0\0\1", 4);
    out += std::string("\4\0", 2);
    for (std::uint8_t i = 0; i < width; ++i)
        out += std::string{'\xFF', static_cast<char>(colour), '\0', '\0', '\xFF'};
    out += std::string("\0\0\0\0\0\0\0\1", 8);
    return out;
}

// A temporary pack, active for the whole run, removed at exit.
class HarnessPack {
public:
    HarnessPack() : dir_(fs::temp_directory_path() / ("veskara-fuzz-tilesets-" + std::to_string(getpid())))
    {
        write("pack/mpc/map/f/a.qoi", qoiPicture(1, 10));
        write("pack/mpc/map/f/b.qoi", qoiPicture(2, 20));
        write("pack/a.qoi", qoiPicture(1, 30));
        write("pack/mpc/a.qoi", qoiPicture(1, 40));
        write("outside.qoi", outside_);
        write("pack/mpc/map/f/broken.qoi", "qoif");
        File::setCollectionRoot((dir_ / "pack").string() + "/");
        File::setActivePackRoot((dir_ / "pack").string() + "/");
    }
    ~HarnessPack()
    {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // The picture beside the pack, which no tile set may ever hold.
    const std::string& outside() const { return outside_; }

private:
    void write(const std::string& relative, const std::string& bytes) const
    {
        const fs::path file = dir_ / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }

    fs::path dir_;
    std::string outside_ = qoiPicture(3, 99);
};

const HarnessPack& harnessPack()
{
    static const HarnessPack pack;
    return pack;
}

bool holdsOutsidePicture(const IMPImagePtr& image, const std::string& outside)
{
    for (const IMPFrame& frame : image->frames)
        if (std::string(frame.encodedBytes.begin(), frame.encodedBytes.end()) == outside)
            return true;
    return false;
}

void checkTileSets(const PreparedMap& out, const std::string& outside)
{
    FUZZ_REQUIRE(out.tileSetsReady && out.tileSets != nullptr);
    const MapData& map = *out.mapData;
    const std::string folder = map.mpcFolder.empty() ? kFallback : map.mpcFolder;
    std::map<std::string, IMPImagePtr> byPath;
    for (std::size_t i = 0; i < map.mpcRecords.size(); ++i) {
        const std::string& name = map.mpcRecords[i].name;
        const IMPImagePtr& slot = (*out.tileSets)[i];
        if (name.empty()) {
            FUZZ_REQUIRE(slot == nullptr);
            continue;
        }
        std::string path = mapTileSetPath(folder, name);
        if (!sanitizeRelativePath(path)) {
            FUZZ_REQUIRE(slot == nullptr);
            continue;
        }
        const auto [known, isNew] = byPath.try_emplace(path, slot);
        FUZZ_REQUIRE(known->second == slot);
        FUZZ_REQUIRE(slot == nullptr || !holdsOutsidePicture(slot, outside));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The file layer never hands over more than the cap.
    if (size > static_cast<std::size_t>(MapFile::kMaxFileSize))
        return -1;
    const HarnessPack& pack = harnessPack();
    const auto length = static_cast<std::int32_t>(size);

    PreparedMap out;
    out.mapData = std::make_shared<MapData>();
    out.tileSets = std::make_shared<MapMpc>();
    out.tileSetsReady = true;
    out.occupancy.resize(2, 2);
    int asked = 0;
    const bool accepted = prepareMapFromBytes(data, length, out, [&asked] { return ++asked > 0; }, kFallback);
    FUZZ_REQUIRE(validateMapBytes(data, length) == accepted);
    if (!accepted) {
        FUZZ_REQUIRE(!out.mapData && !out.tileSets && !out.tileSetsReady && out.occupancy.width() == 0);
        return 0;
    }
    FUZZ_REQUIRE(out.mapData != nullptr);
    FUZZ_REQUIRE(asked == out.mapData->rows() + MapFile::kRecordCount);
    checkTileSets(out, pack.outside());
    return 0;
}
