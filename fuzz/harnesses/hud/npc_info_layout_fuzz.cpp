// fuzz-links: veskara_game
// The NPC information bar's layout file "ini/ui/npcinfo/window.ini" of a
// temporary pack, read by the bar as it is made. Input: the file's bytes
// (none: no file).
//
// Whatever the file says: the bar takes the four values the document holds
// (its defaults where a key is missing, each saturated to 32 bits) when the
// document parses and its width and height are both above 0, and keeps all
// four defaults otherwise.
#include "FuzzPack.h"
#include "FuzzSupport.h"

#include "menus/hud/npcinfo/NpcInfoPanel.h"
#include "platform/ini/INIReader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

const fs::path& layoutFile()
{
    static const fs::path path = [] {
        const fs::path folder = FuzzPack::root("npc-info-fuzz") / "assets/pack/ini/ui/npcinfo";
        fs::create_directories(folder);
        return folder / "window.ini";
    }();
    return path;
}

std::int32_t saturated(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(Fuzz::asText(data, size));
    std::error_code ignored;
    fs::remove(layoutFile(), ignored);
    if (!text.empty())
        FuzzPack::writeFile(layoutFile(), text);

    const auto panel = std::make_shared<NpcInfoPanel>();
    const INIReader document = INIReader::fromText(text.c_str());
    const std::int32_t width = saturated(document.getInteger("Init", "Width", NpcInfoPanel::kDefaultWidth));
    const std::int32_t height = saturated(document.getInteger("Init", "Height", NpcInfoPanel::kDefaultHeight));
    // A NUL byte ends the text as the file layer hands it over.
    const bool taken = !text.empty() && text.find('\0') == std::string::npos && document.parseError() == 0 &&
                       width > 0 && height > 0;
    if (taken) {
        FUZZ_REQUIRE(panel->barWidth == width && panel->barHeight == height);
        FUZZ_REQUIRE(panel->alignX == saturated(document.getInteger("Init", "AlignX", NpcInfoPanel::kDefaultAlignX)));
        FUZZ_REQUIRE(panel->alignY == saturated(document.getInteger("Init", "AlignY", NpcInfoPanel::kDefaultAlignY)));
    } else if (text.find('\0') == std::string::npos) {
        FUZZ_REQUIRE(panel->barWidth == NpcInfoPanel::kDefaultWidth && panel->barHeight == NpcInfoPanel::kDefaultHeight);
        FUZZ_REQUIRE(panel->alignX == NpcInfoPanel::kDefaultAlignX && panel->alignY == NpcInfoPanel::kDefaultAlignY);
    }
    FUZZ_REQUIRE(panel->barWidth > 0 && panel->barHeight > 0);
    FUZZ_REQUIRE(!panel->hitTestable && !panel->enabled);
    return 0;
}
