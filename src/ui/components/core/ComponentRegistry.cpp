/*
 * Keeps a map from type names to factories and makes components by looking the name up. The shared
 * registry is filled before its first caller receives it.
 */
#include "ui/components/core/ComponentRegistry.h"

#include "ui/components/core/BaseComponent.h"

ComponentRegistry& ComponentRegistry::instance()
{
    // The lambda runs once, while the static is being initialised. A registration function must
    // therefore use the registry it is given, as calling instance() from there would re-enter that
    // initialisation.
    static ComponentRegistry registry = [] {
        ComponentRegistry filled;
        registerComponentTypes(filled);
        return filled;
    }();
    return registry;
}

ComponentRegistry::ComponentRegistry() = default;

void ComponentRegistry::registerType(const std::string& typeName, Factory factory)
{
    factories_[typeName] = std::move(factory);
}

std::shared_ptr<BaseComponent> ComponentRegistry::create(const std::string& typeName) const
{
    const auto found = factories_.find(typeName);
    // Calling an empty std::function would throw, so a name stored with one gives null too.
    if (found == factories_.end() || !found->second)
        return nullptr;
    return found->second();
}

bool ComponentRegistry::contains(const std::string& typeName) const
{
    return factories_.count(typeName) != 0;
}

std::vector<std::string> ComponentRegistry::names() const
{
    std::vector<std::string> names;
    names.reserve(factories_.size());
    for (const auto& entry : factories_)
        names.push_back(entry.first);
    return names;
}
