#pragma once

#include "ui/components/containers/Panel.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A window built from a menu INI file: the file names the window, points to
// the INI file that configures the panel itself (picture, size, alignment)
// and lists the window's components by type, name and INI file, with data
// bindings that show player values in labels and the neighbours that
// controller navigation moves between. Window classes derive from it, call
// init (or loadMenu) and then look their components up by name.
//
// Menu file sections (keys in lower case):
//   [menu]         "name" the panel's element name, "window" its own INI file
//   [component1].. "type", "name", "file", "bind", "format", "controllerup",
//                  "controllerdown", "controllerleft", "controllerright",
//                  "optionlayout", "spacingy"; the list ends at the first
//                  section without a type
//   [submenu1]..   "file" a nested menu file, "name"; ends at the first
//                  section without a file
//
// ConfigDrivenPanel.cpp holds the panel's life cycle, components and
// bindings; ConfigDrivenPanelLoad.cpp reads the menu files.
class ConfigDrivenPanel : public Panel {
public:
    // Everything a component section says, as text exactly as the INI layer
    // returns it, kept for the window code also when the component could not
    // be made.
    struct ComponentRecord {
        std::string type;
        std::string name;
        std::string file;
        std::string bind;
        std::string format;
        std::string controllerUp;
        std::string controllerDown;
        std::string controllerLeft;
        std::string controllerRight;
        std::string optionLayout;
        std::string spacingY;
    };

    struct SubmenuRecord {
        std::string name;
        std::string file;
    };

    // A label that shows player values: the "bind" keys split at commas and
    // a format with one "%d" per key.
    struct DataBinding {
        std::string componentName;
        std::vector<std::string> keys;
        std::string format;
    };

    // Menus nested deeper than this below the menu being built are skipped:
    // pack menus nest a level or two, and a chain of distinct files must not
    // exhaust the stack.
    static constexpr std::size_t kMaxMenuNesting = 16;
    // At most this many sub-menus are built for one menu file with all its
    // nested menus, so that a few small files naming each other many times
    // cannot multiply into millions of panels.
    static constexpr std::size_t kMaxSubmenusPerBuild = 256;

    ConfigDrivenPanel();
    ~ConfigDrivenPanel() override;

    // Releases the panel's picture, every component, record, binding and
    // sub-menu and all children; the flags word and the other settings stay.
    void freeResource() override;
    // Shows the bound player values; called once per frame.
    void onEventsDone() override;
    // Rebuilds the window for the new logical size; a modal sub-window that
    // the window code attached stays attached and running.
    void relayout(int width, int height) override;
    // Rebuilds the window from menuPath: frees, loads and places the
    // components. Nothing happens while menuPath is empty.
    void init() override;

    // Builds the window from the menu file, adding to what is there (a
    // "window" file configures the panel afresh and so starts from nothing).
    // Missing file: logged, nothing changes.
    void loadMenu(const std::string& path);

    // Makes a component of the registered type, configures it from its INI
    // file and the common "Priority" key and adds it to the panel. Null, with
    // a log line, for an unknown type or a missing INI file.
    static std::shared_ptr<BaseComponent> createComponent(ConfigDrivenPanel& panel, const std::string& type,
                                                          const std::string& path);

    // The component of that menu name (exact), or null.
    std::shared_ptr<BaseComponent> getComponent(const std::string& componentName) const;
    std::shared_ptr<BaseComponent> findComponent(const std::string& componentName) const;

    // Gives every bound label its values from the live world; nothing
    // without one.
    void refreshBindings();

    std::vector<ComponentRecord> componentRecords;
    std::vector<SubmenuRecord> submenuRecords;
    std::map<std::string, std::shared_ptr<BaseComponent>> components;
    std::vector<DataBinding> bindings;
    std::vector<std::shared_ptr<ConfigDrivenPanel>> submenus;
    std::string menuPath;  // as last passed to loadMenu, before the theme redirect

private:
    void readComponents(const INIReader& menu);
    void readSubmenus(const INIReader& menu);
    // Keeps the binding of a component section when its format takes as many
    // integers as it has keys.
    void addBinding(const ComponentRecord& record);
    // The child (in child order) holding the element on top of the run
    // stack, unless it is one of the panel's own components or sub-menus.
    std::shared_ptr<Element> modalChildToKeep() const;
    bool isOwnPart(const Element* child) const;
};

// The file a menu path is read from: with the theme on, "/" becomes "\" and
// a path under "ini\ui\" is looked for under "ini\ui\varneo\" first.
std::string redirectMenuPath(const std::string& path, bool themeActive);
