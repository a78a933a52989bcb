// fuzz-links: veskara_game
// The map-name table as a map load reads it: the input is the file
// "ini/map/mapname.ini" of a temporary pack. Whatever it holds, the tile
// folder of a map is the table's value for the map's file name when the
// table parses, else the file name itself, and the folder path or other
// maps never leak into it.
#include "FuzzPack.h"
#include "FuzzSupport.h"

#include "loading/map/MapLoadPreparation.h"
#include "platform/ini/INIReader.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path& tableFile()
{
    static const fs::path path = [] {
        const fs::path folder = FuzzPack::root("map-name-table-fuzz") / "assets/pack/ini/map";
        fs::create_directories(folder);
        return folder / "mapname.ini";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > static_cast<std::size_t>(LoadingSteps::kMaxMapNameTableBytes) + 1)
        return -1;  // above the limit the table counts as missing; one case is enough
    const std::string_view text = Fuzz::asText(data, size);
    FuzzPack::writeFile(tableFile(), text);

    const std::string folder = LoadingSteps::resolveMapTileFolder("sub\\dir/M01.map");
    const std::string copy(text);
    const INIReader document = INIReader::fromText(copy.c_str());
    const bool used = size > 0 && size <= static_cast<std::size_t>(LoadingSteps::kMaxMapNameTableBytes) &&
                      document.parseError() == 0;
    FUZZ_REQUIRE(folder == (used ? document.getString("Init", "M01.map", "M01.map") : std::string("M01.map")));
    return 0;
}
