/*
 * Gives UI components a default priority, empty hooks and shared picture loading. loadIni reads a
 * document and hands it to the virtual one-argument initFromIni, so the derived class does the
 * configuring; the picture calls go straight to the process-wide cache.
 */
#include "ui/components/core/BaseComponent.h"

#include "platform/ini/INIReader.h"
#include "platform/log/Log.h"
#include "ui/components/core/ComponentImageCache.h"
#include "ui/components/core/ComponentIni.h"

#include <optional>

BaseComponent::BaseComponent()
{
    flags = 0;
    setPriority(kDefaultComponentPriority);
}

BaseComponent::~BaseComponent() = default;

void BaseComponent::freeResource() {}

void BaseComponent::initFromIni(const INIReader&) {}

void BaseComponent::initFromIni(const INIReader& ini, const std::string&)
{
    // The call is virtual, so a class that overrides just the one-argument form is still
    // configured through this one.
    initFromIni(ini);
}

void BaseComponent::loadIni(std::string_view resourcePath)
{
    const std::optional<INIReader> ini = ComponentIni::readIniFile(resourcePath);
    if (!ini) {
        const std::string path(resourcePath);
        logMessage("no ini file: %s\n", path.c_str());
        return;
    }
    // The parse result is not inspected: the lines that parsed configure the component.
    initFromIni(*ini);
}

IMPImagePtr BaseComponent::loadImage(const std::string& resourcePath)
{
    return ComponentImageCache::instance().load(resourcePath);
}

void BaseComponent::purgeImageCache()
{
    ComponentImageCache::instance().purge();
}
