#pragma once

// A temporary pack for menu tests: menu files and component INI files are
// written into it and read back through the file layer by
// ConfigDrivenPanel, as a window reads its pack's menus. The routing roots
// it replaces come back when it goes away.
#include "SavedRouting.h"
#include "TempDir.h"

#include "platform/routing/RoutingState.h"
#include "ui/components/panels/ConfigDrivenPanel.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace MenuTest {

using IniKeys = std::vector<std::pair<std::string, std::string>>;

struct IniSection {
    std::string name;
    IniKeys keys;
};

class MenuPack {
public:
    MenuPack()
    {
        std::filesystem::create_directories(folder / "pack");
        File::setCollectionRoot(folder.path().string() + "/");
        File::setActivePackRoot((folder / "pack").string() + "/");
    }
    ~MenuPack()
    {
        saved_.restore();
    }
    MenuPack(const MenuPack&) = delete;
    MenuPack& operator=(const MenuPack&) = delete;

    // An INI file at a resource path ("ini\ui\t\slot.ini").
    void writeIni(std::string path, const std::vector<IniSection>& sections) const
    {
        std::string text;
        for (const IniSection& section : sections) {
            text += "[" + section.name + "]\n";
            for (const auto& [key, value] : section.keys)
                text += key + "=" + value + "\n";
        }
        std::replace(path.begin(), path.end(), '\\', '/');
        folder.writeFile("pack/" + path, text);
    }

    // A component INI file with these [Init] keys.
    void writeInit(const std::string& path, const IniKeys& keys) const { writeIni(path, {{"Init", keys}}); }

    // A component file for the rectangle, with further [Init] keys.
    void writeBounds(const std::string& path, int left, int top, int width, int height, IniKeys more = {}) const
    {
        IniKeys keys{{"Left", std::to_string(left)},
                     {"Top", std::to_string(top)},
                     {"Width", std::to_string(width)},
                     {"Height", std::to_string(height)}};
        keys.insert(keys.end(), more.begin(), more.end());
        writeInit(path, keys);
    }

    // A window built from the menu file, as a window's init builds it.
    static std::shared_ptr<ConfigDrivenPanel> loadPanel(const std::string& menuPath)
    {
        auto panel = std::make_shared<ConfigDrivenPanel>();
        panel->menuPath = menuPath;
        panel->init();
        return panel;
    }

    TestSupport::TempDir folder;

private:
    SavedRouting saved_;
};

// A component section of a menu file.
inline IniSection menuComponent(int number, const std::string& type, const std::string& name,
                                const std::string& file, IniKeys more = {})
{
    IniKeys keys{{"type", type}, {"name", name}, {"file", file}};
    keys.insert(keys.end(), more.begin(), more.end());
    return {"component" + std::to_string(number), keys};
}

}  // namespace MenuTest
