/*
 * Rebuilds a menu-driven panel, creates its components by type name and feeds player values to its
 * labels. init is the rebuild path: it frees everything, calls loadMenu and lays out the children,
 * and relayout wraps it to carry an attached sub-window across. createComponent and addBinding
 * serve the menu reading, and refreshBindings later walks the bindings they leave behind. menuPath
 * outlives freeResource, which is what makes a rebuild possible.
 */
#include "ui/components/panels/ConfigDrivenPanel.h"

#include "platform/ini/INIReader.h"
#include "platform/log/Log.h"
#include "platform/text/StringUtils.h"
#include "ui/components/core/ComponentIni.h"
#include "ui/components/core/ComponentRegistry.h"
#include "ui/components/labels/Label.h"
#include "ui/components/panels/MenuWorldAccess.h"

#include <algorithm>
#include <optional>

namespace {

// Whether the element or one of its descendants is the innermost running element.
bool holdsTopOfRunStack(const Element& element)
{
    if (Element::isTopOfRunStack(&element))
        return true;
    return std::any_of(element.children.begin(), element.children.end(),
                       [](const std::shared_ptr<Element>& child) { return child && holdsTopOfRunStack(*child); });
}

}  // namespace

ConfigDrivenPanel::ConfigDrivenPanel()
{
    name = "ConfigDrivenPanel";
}

ConfigDrivenPanel::~ConfigDrivenPanel() = default;

// components and submenus share ownership with the child list, so both they and the children must
// be cleared before the panel has let go of its parts.
void ConfigDrivenPanel::freeResource()
{
    image.reset();
    components.clear();
    componentRecords.clear();
    submenuRecords.clear();
    bindings.clear();
    submenus.clear();
    removeAllChildren();
}

void ConfigDrivenPanel::onEventsDone()
{
    refreshBindings();
}

void ConfigDrivenPanel::init()
{
    if (menuPath.empty())
        return;
    // Without this the rebuilt parts would join the old ones. If the menu file cannot be read
    // afterwards, the panel stays empty.
    freeResource();
    // loadMenu stores its argument in menuPath.
    const std::string path = menuPath;
    loadMenu(path);
    applyChildLayout(-1);
}

void ConfigDrivenPanel::relayout(int, int)
{
    if (children.empty()) {
        init();
        return;
    }
    // Must be asked before init, because isOwnPart compares against the lists that init clears.
    // The shared pointer also keeps the sub-window alive while init removes the children.
    const std::shared_ptr<Element> kept = modalChildToKeep();
    init();
    // With an empty menuPath init removes nothing, so the child may still be attached and must not
    // be added twice.
    if (kept && std::find(children.begin(), children.end(), kept) == children.end())
        addChild(kept);
}

std::shared_ptr<Element> ConfigDrivenPanel::modalChildToKeep() const
{
    for (const std::shared_ptr<Element>& child : children) {
        if (!child || !holdsTopOfRunStack(*child))
            continue;
        // The first child holding the running element decides: the panel's
        // own parts are rebuilt, anything else was attached by the window.
        return isOwnPart(child.get()) ? nullptr : child;
    }
    return nullptr;
}

bool ConfigDrivenPanel::isOwnPart(const Element* child) const
{
    const bool component = std::any_of(components.begin(), components.end(),
                                       [child](const auto& entry) { return entry.second.get() == child; });
    const bool submenu = std::any_of(submenus.begin(), submenus.end(),
                                     [child](const auto& panel) { return panel.get() == child; });
    return component || submenu;
}

// The type and the file are checked before the panel is touched, so a failure leaves it unchanged.
// The result only becomes a child here; entering it in components under its menu name is left to
// the caller.
std::shared_ptr<BaseComponent> ConfigDrivenPanel::createComponent(ConfigDrivenPanel& panel, const std::string& type,
                                                                  const std::string& path)
{
    std::shared_ptr<BaseComponent> component = ComponentRegistry::instance().create(type);
    if (!component) {
        logMessage("unknown component type: %s\n", type.c_str());
        return nullptr;
    }
    const std::optional<INIReader> ini = ComponentIni::readIniFile(path);
    if (!ini) {
        logMessage("no ini file: %s\n", path.c_str());
        return nullptr;
    }
    // The form with the path, for components that find further files beside their own.
    component->initFromIni(*ini, path);
    // Read after initFromIni, so the priority the component has by then is the default. The clamp
    // comes before the narrowing cast: 300 becomes 255, where the cast alone would give 44.
    const std::int32_t priority = ComponentIni::getInitInt32(*ini, "Priority", component->priority);
    component->setPriority(static_cast<std::uint8_t>(std::clamp(priority, 0, 255)));
    panel.addChild(component);
    return component;
}

std::shared_ptr<BaseComponent> ConfigDrivenPanel::getComponent(const std::string& componentName) const
{
    const auto found = components.find(componentName);
    return found == components.end() ? nullptr : found->second;
}

std::shared_ptr<BaseComponent> ConfigDrivenPanel::findComponent(const std::string& componentName) const
{
    return getComponent(componentName);
}

void ConfigDrivenPanel::refreshBindings()
{
    if (bindings.empty())
        return;
    const std::optional<MenuWorldAccess> world = MenuWorldAccess::current();
    if (!world || !world->bindingValue)
        return;
    std::vector<std::int32_t> values;
    std::string text;
    for (const DataBinding& binding : bindings) {
        // A missing component and one that is not a Label both give null here and are skipped.
        const auto label = std::dynamic_pointer_cast<Label>(getComponent(binding.componentName));
        if (!label)
            continue;
        values.clear();
        for (const std::string& key : binding.keys)
            values.push_back(world->bindingValue(key));
        // Label::setText lays the text out again only when it changed.
        if (formatIntegers(binding.format, values, text))
            label->setText(text);
    }
}

void ConfigDrivenPanel::addBinding(const ComponentRecord& record)
{
    DataBinding binding{record.name, splitString(record.bind, ","), record.format};
    // Tries the format once with a zero for each key, so a bind of "a,b" is probed with two
    // integers. A misfit is logged and dropped at load and does not come up again every frame.
    const std::vector<std::int32_t> zeros(binding.keys.size(), 0);
    std::string probe;
    if (!formatIntegers(binding.format, zeros, probe)) {
        logMessage("invalid integer data binding format for component: %s\n", record.name.c_str());
        return;
    }
    bindings.push_back(std::move(binding));
}
