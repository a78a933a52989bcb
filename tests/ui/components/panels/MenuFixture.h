#pragma once

// Menu windows for the tests: a helper writing menu files and component INI
// files into the temporary pack, and a double of the game world's menu access
// (a theme flag and a table of binding values).
#include "components/TextFixture.h"

#include "ui/components/panels/ConfigDrivenPanel.h"
#include "ui/components/panels/MenuWorldAccess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace MenuTest {

using Keys = std::vector<std::pair<std::string, std::string>>;

struct Section {
    std::string name;
    Keys keys;
};

// The text of an INI document with these sections, in order.
inline std::string iniText(const std::vector<Section>& sections)
{
    std::string text;
    for (const Section& section : sections) {
        text += "[" + section.name + "]\n";
        for (const auto& [key, value] : section.keys)
            text += key + "=" + value + "\n";
    }
    return text;
}

// A component section of a menu file.
inline Section component(int number, const std::string& type, const std::string& name, const std::string& file,
                         Keys more = {})
{
    Keys keys{{"type", type}, {"name", name}, {"file", file}};
    keys.insert(keys.end(), more.begin(), more.end());
    return {"component" + std::to_string(number), keys};
}

inline Section submenu(int number, const std::string& file, const std::string& name = "")
{
    return {"submenu" + std::to_string(number), {{"file", file}, {"name", name}}};
}

// The world as the menus see it. Installed while it lives; the values table
// answers the binding keys it holds and 0 for any other key.
class WorldDouble {
public:
    explicit WorldDouble(bool withBindings = true) { install(withBindings); }
    ~WorldDouble() { MenuWorldAccess::remove(); }
    WorldDouble(const WorldDouble&) = delete;
    WorldDouble& operator=(const WorldDouble&) = delete;

    void install(bool withBindings)
    {
        MenuWorldAccess access;
        access.themeActive = [state = state_] { return state->theme; };
        if (withBindings)
            access.bindingValue = [state = state_](const std::string& key) {
                ++state->lookups;
                const auto found = state->values.find(key);
                return found == state->values.end() ? 0 : found->second;
            };
        MenuWorldAccess::install(std::move(access));
    }

    void setTheme(bool on) { state_->theme = on; }
    void setValue(const std::string& key, std::int32_t value) { state_->values[key] = value; }
    int lookups() const { return state_->lookups; }

private:
    struct State {
        bool theme = false;
        std::map<std::string, std::int32_t> values;
        int lookups = 0;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

class MenuPanelTest : public ComponentTest::TextComponentTest {
protected:
    void TearDown() override
    {
        MenuWorldAccess::remove();
        TextComponentTest::TearDown();
    }

    // Resource paths use "\" as the packs write them; the files go where the
    // file layer finds them.
    void writeMenu(const std::string& path, const std::vector<Section>& sections)
    {
        writePackFile(onDisk(path), iniText(sections));
    }
    // A component INI file with these keys in its [Init] section.
    void writeComponentIni(const std::string& path, const Keys& keys) { writeMenu(path, {{"Init", keys}}); }

    // An image component file at the rectangle.
    void writeImageIni(const std::string& path, int left, int top, int width, int height, Keys more = {})
    {
        Keys keys{{"Left", std::to_string(left)},
                  {"Top", std::to_string(top)},
                  {"Width", std::to_string(width)},
                  {"Height", std::to_string(height)}};
        keys.insert(keys.end(), more.begin(), more.end());
        writeComponentIni(path, keys);
    }

    // A one-line label file with the text.
    void writeLabelIni(const std::string& path, const std::string& text)
    {
        writeComponentIni(path, {{"Left", "0"}, {"Top", "0"}, {"Width", "200"}, {"Height", "30"}, {"Font", "16"},
                                 {"Text", text}});
    }

    static std::string onDisk(std::string path)
    {
        std::replace(path.begin(), path.end(), '\\', '/');
        return path;
    }

    static std::shared_ptr<ConfigDrivenPanel> panelOf(const std::string& menuPath)
    {
        auto panel = std::make_shared<ConfigDrivenPanel>();
        panel->menuPath = menuPath;
        panel->init();
        return panel;
    }

    // What the action logged.
    static std::string logOf(const std::function<void()>& action)
    {
        testing::internal::CaptureStderr();
        action();
        return testing::internal::GetCapturedStderr();
    }
};

}  // namespace MenuTest
