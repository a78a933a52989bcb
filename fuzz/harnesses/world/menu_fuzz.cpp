// fuzz-links: veskara_ui_components
// Builds a window from menu files of a pack. The input holds up to six files,
// separated by "\n=====\n", written as "ini\ui\f\0.ini" to "ini\ui\f\5.ini"
// (a missing piece is an empty file, which counts as missing); the first is
// the menu that is built, and each may serve as a nested menu, the window's
// own file or a component's file of the others. Bit 0 of the first byte
// turns the interface theme on, and "ini\ui\varneo\f\N.ini" for odd N are
// then copies of the pieces; the byte itself is part of the first piece.
//
// Whatever the files say: every section read leaves its record, the name map
// holds only children of the panel, the kept bindings take their values,
// sub-menus nest no deeper and are no more than the limits allow, building
// again gives the same window, and nothing reads outside the pack.
#include "FuzzPack.h"
#include "FuzzSupport.h"

#include "platform/routing/RoutingState.h"
#include "ui/components/core/BaseComponent.h"
#include "ui/components/panels/ConfigDrivenPanel.h"
#include "ui/components/panels/MenuWorldAccess.h"
#include "platform/text/StringUtils.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFiles = 6;

// A private active pack with the menu folders, made once per process.
const fs::path& packRoot()
{
    static const fs::path root = [] {
        const fs::path pack = FuzzPack::root("menu-fuzz") / "assets/pack";
        fs::create_directories(pack / "ini/ui/f");
        fs::create_directories(pack / "ini/ui/varneo/f");
        return pack;
    }();
    return root;
}

struct Shape {
    std::size_t records = 0;
    std::size_t components = 0;
    std::size_t bindings = 0;
    std::size_t submenuRecords = 0;
    std::size_t submenus = 0;
    std::size_t children = 0;
    std::string name;
    bool operator==(const Shape&) const = default;
};

// Checks one panel and its nested menus; returns the number of sub-menus below it.
std::size_t checkPanel(const ConfigDrivenPanel& panel, std::size_t depth, Shape& shape)
{
    FUZZ_REQUIRE(depth <= ConfigDrivenPanel::kMaxMenuNesting);
    FUZZ_REQUIRE(panel.components.size() <= panel.componentRecords.size());
    FUZZ_REQUIRE(panel.bindings.size() <= panel.componentRecords.size());
    FUZZ_REQUIRE(panel.submenus.size() <= panel.submenuRecords.size());
    FUZZ_REQUIRE(panel.children.size() <= panel.componentRecords.size() + panel.submenus.size());
    for (const auto& record : panel.componentRecords)
        FUZZ_REQUIRE(!record.type.empty());
    for (const auto& record : panel.submenuRecords)
        FUZZ_REQUIRE(!record.file.empty());
    for (const auto& [name, component] : panel.components)
        FUZZ_REQUIRE(component && component->parent == &panel);
    for (const auto& binding : panel.bindings) {
        const std::vector<std::int32_t> zeros(binding.keys.size(), 0);
        std::string text;
        FUZZ_REQUIRE(!binding.keys.empty() && formatIntegers(binding.format, zeros, text));
    }
    std::size_t below = 0;
    for (const auto& submenu : panel.submenus) {
        FUZZ_REQUIRE(submenu && submenu->parent == &panel);
        below += 1 + checkPanel(*submenu, depth + 1, shape);
    }
    shape.records += panel.componentRecords.size();
    shape.components += panel.components.size();
    shape.bindings += panel.bindings.size();
    shape.submenuRecords += panel.submenuRecords.size();
    shape.submenus += panel.submenus.size();
    shape.children += panel.children.size();
    shape.name += panel.name + "\n";
    return below;
}

Shape checkWindow(const ConfigDrivenPanel& panel)
{
    Shape shape;
    FUZZ_REQUIRE(checkPanel(panel, 0, shape) <= ConfigDrivenPanel::kMaxSubmenusPerBuild);
    return shape;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fs::path& pack = packRoot();
    const std::vector<std::string_view> pieces = Fuzz::splitPieces(Fuzz::asText(data, size), "\n=====\n", kFiles);
    const bool theme = size > 0 && (data[0] & 1) != 0;
    for (std::size_t i = 0; i < kFiles; ++i) {
        const std::string_view bytes = i < pieces.size() ? pieces[i] : std::string_view{};
        FuzzPack::writeFile(pack / "ini/ui/f" / (std::to_string(i) + ".ini"), bytes);
        const fs::path themed = pack / "ini/ui/varneo/f" / (std::to_string(i) + ".ini");
        std::error_code ignored;
        if (theme && i % 2 == 1)
            FuzzPack::writeFile(themed, bytes);
        else
            fs::remove(themed, ignored);
    }

    MenuWorldAccess access;
    access.themeActive = [theme] { return theme; };
    access.bindingValue = [](const std::string& key) { return static_cast<std::int32_t>(key.size()); };
    MenuWorldAccess::install(std::move(access));
    {
        auto panel = std::make_shared<ConfigDrivenPanel>();
        panel->menuPath = "ini\\ui\\f\\0.ini";
        panel->init();
        const Shape first = checkWindow(*panel);
        panel->refreshBindings();
        panel->init();
        FUZZ_REQUIRE(checkWindow(*panel) == first);
    }
    MenuWorldAccess::remove();
    BaseComponent::purgeImageCache();
    return 0;
}
