#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class BaseComponent;

// Makes UI components by type name, for the menus that list their components
// in INI files. Each type name equals its class name and is matched exactly,
// case included.
//
// The process-wide registry fills itself on first use from one list of the
// component classes' registration functions (ComponentTypeList.cpp). A
// registrar object in each class's own source would be lost when the static
// library is linked, as the linker drops object files that nothing refers to.
class ComponentRegistry {
public:
    using Factory = std::function<std::shared_ptr<BaseComponent>()>;

    // The process-wide registry, holding every component type.
    static ComponentRegistry& instance();

    // An empty registry; the process-wide one is filled by instance().
    ComponentRegistry();

    // Stores the factory under the name, replacing an earlier one.
    void registerType(const std::string& typeName, Factory factory);
    // A new component of the type, or null for a name not registered.
    std::shared_ptr<BaseComponent> create(const std::string& typeName) const;
    bool contains(const std::string& typeName) const;
    // Every registered name in byte order.
    std::vector<std::string> names() const;

    // Registers a class whose type name is `typeName` with a factory that
    // makes it with its default constructor.
    template <class Component>
    void registerClass(const std::string& typeName)
    {
        registerType(typeName, [] { return std::make_shared<Component>(); });
    }

private:
    // Calls the registration function of every component class.
    static void registerComponentTypes(ComponentRegistry& registry);

    std::map<std::string, Factory> factories_;
};
