// Reading of menu files: the theme redirect, the [menu] section with the
// panel's own INI file, the component sections with their bindings and the
// nested menus, guarded against menus that name themselves or each other.
#include "ui/components/panels/ConfigDrivenPanel.h"

#include "platform/ini/INIReader.h"
#include "platform/log/Log.h"
#include "platform/routing/ResourceExistence.h"
#include "platform/text/StringUtils.h"
#include "ui/components/core/ComponentIni.h"
#include "ui/components/panels/MenuWorldAccess.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

namespace {

constexpr std::string_view kMenuSection = "menu";
constexpr std::string_view kUiFolder = "ini\\ui\\";
constexpr std::string_view kThemeFolder = "ini\\ui\\varneo\\";

// The menus being read right now, outermost first, and the sub-menus built
// since the outermost one began. Menus are built on the main thread only.
struct LoadChain {
    std::vector<std::string> paths;
    std::size_t submenusBuilt = 0;
};

LoadChain& loadChain()
{
    static LoadChain chain;
    return chain;
}

// One spelling for one file: the file layer ignores the case of names, takes
// either separator and drops one leading separator.
std::string chainKey(std::string_view path)
{
    std::string key = toLowerCopy(path);
    std::replace(key.begin(), key.end(), '/', '\\');
    if (key.size() > 1 && key.front() == '\\')
        key.erase(0, 1);
    return key;
}

// Keeps a menu on the load chain while it is read.
class ChainEntry {
public:
    explicit ChainEntry(std::string key)
    {
        LoadChain& chain = loadChain();
        if (chain.paths.empty())
            chain.submenusBuilt = 0;
        chain.paths.push_back(std::move(key));
    }
    ~ChainEntry() { loadChain().paths.pop_back(); }
    ChainEntry(const ChainEntry&) = delete;
    ChainEntry& operator=(const ChainEntry&) = delete;
};

bool themeActive()
{
    const std::optional<MenuWorldAccess> world = MenuWorldAccess::current();
    return world && world->themeActive && world->themeActive();
}

std::string sectionName(std::string_view prefix, int number)
{
    return std::string(prefix) + std::to_string(number);
}

}  // namespace

std::string redirectMenuPath(const std::string& path, bool theme)
{
    if (!theme)
        return path;
    std::string converted = path;
    std::replace(converted.begin(), converted.end(), '/', '\\');
    std::string_view view = converted;
    if (!view.starts_with(kUiFolder) || view.starts_with(kThemeFolder))
        return converted;
    std::string themed = std::string(kThemeFolder) + converted.substr(kUiFolder.size());
    return File::exists(themed) ? themed : converted;
}

void ConfigDrivenPanel::loadMenu(const std::string& path)
{
    menuPath = path;
    const std::string readPath = redirectMenuPath(path, themeActive());
    std::optional<INIReader> menu = ComponentIni::readIniFile(readPath);
    if (!menu) {
        logMessage("no menu definition file: %s\n", path.c_str());
        return;
    }
    const ChainEntry onChain(chainKey(readPath));
    name = menu->getString(kMenuSection, "name", name);
    // The panel's own INI file; configuring the panel starts from nothing.
    const std::string window = menu->getString(kMenuSection, "window", "");
    if (!window.empty())
        loadIni(window);
    readComponents(*menu);
    readSubmenus(*menu);
}

void ConfigDrivenPanel::readComponents(const INIReader& menu)
{
    for (int number = 1;; ++number) {
        const std::string section = sectionName("component", number);
        ComponentRecord record;
        record.type = menu.getString(section, "type", "");
        if (record.type.empty())
            break;
        record.name = menu.getString(section, "name", "");
        record.file = menu.getString(section, "file", "");
        record.bind = menu.getString(section, "bind", "");
        record.format = menu.getString(section, "format", "%d");
        record.controllerUp = menu.getString(section, "controllerup", "");
        record.controllerDown = menu.getString(section, "controllerdown", "");
        record.controllerLeft = menu.getString(section, "controllerleft", "");
        record.controllerRight = menu.getString(section, "controllerright", "");
        record.optionLayout = menu.getString(section, "optionlayout", "");
        record.spacingY = menu.getString(section, "spacingy", "");
        componentRecords.push_back(record);

        if (std::shared_ptr<BaseComponent> component = createComponent(*this, record.type, record.file))
            components[record.name] = std::move(component);
        // A binding stays even without its component; it then shows nothing.
        if (!record.bind.empty())
            addBinding(record);
    }
}

void ConfigDrivenPanel::readSubmenus(const INIReader& menu)
{
    const bool theme = themeActive();
    for (int number = 1;; ++number) {
        const std::string section = sectionName("submenu", number);
        SubmenuRecord record;
        record.file = menu.getString(section, "file", "");
        if (record.file.empty())
            break;
        record.name = menu.getString(section, "name", "");
        submenuRecords.push_back(record);

        LoadChain& chain = loadChain();
        const std::string key = chainKey(redirectMenuPath(record.file, theme));
        if (std::find(chain.paths.begin(), chain.paths.end(), key) != chain.paths.end()) {
            logMessage("menu already being built, sub-menu skipped: %s\n", record.file.c_str());
            continue;
        }
        // The chain holds this menu and its ancestors: its length is the
        // sub-menu's nesting level.
        if (chain.paths.size() > kMaxMenuNesting) {
            logMessage("menus nested too deeply, sub-menu skipped: %s\n", record.file.c_str());
            continue;
        }
        if (chain.submenusBuilt >= kMaxSubmenusPerBuild) {
            logMessage("too many sub-menus in one menu, skipped from: %s\n", record.file.c_str());
            return;
        }
        ++chain.submenusBuilt;
        auto submenu = std::make_shared<ConfigDrivenPanel>();
        submenu->loadMenu(record.file);
        addChild(submenu);
        submenus.push_back(std::move(submenu));
    }
}
