/*
 * Builds the parts of the big-or-small table from their component files and hangs them on a parent
 * element. The loaders share one pattern: a missing file gives null and adds nothing, otherwise
 * the component is configured, named and added. The caller keeps the returned pointers in the
 * layout, then asks hasEveryButton whether the table is usable.
 */
#include "menus/dialogs/gamble/profiles/GambleImageLayout.h"

#include "platform/routing/ResourceExistence.h"
#include "ui/components/buttons/Button.h"
#include "ui/components/containers/ImageContainer.h"
#include "ui/components/core/ComponentIni.h"
#include "ui/components/labels/Label.h"

namespace {

// The part's name: its file without ".ini".
std::string littleGamePartName(std::string_view file)
{
    constexpr std::string_view kExtension = ".ini";
    // "chipin.ini" becomes "chipin"; a name without the extension, or one that is nothing but
    // ".ini", stays as it is. The match is case-sensitive.
    if (file.size() > kExtension.size() && file.substr(file.size() - kExtension.size()) == kExtension)
        file.remove_suffix(kExtension.size());
    return std::string(file);
}

template <typename Component>
std::shared_ptr<Component> loadLittleGamePart(Element& parent, std::string_view file)
{
    const std::string path = littleGamePath(file);
    if (!File::exists(path))
        return nullptr;
    auto component = std::make_shared<Component>();
    component->loadIni(path);
    // Set after loadIni, so the part ends up with its file's name whatever the loading did to it.
    component->name = littleGamePartName(file);
    parent.addChild(component);
    return component;
}

}  // namespace

bool GambleImageLayout::hasEveryButton() const
{
    return chipin && quit && arrowUp && arrowDown && betBig && betSmall;
}

// Skips the null slots, so callers need no check of their own; the order is pictures, buttons,
// then labels.
std::vector<std::shared_ptr<Element>> GambleImageLayout::parts() const
{
    const std::shared_ptr<Element> all[] = {
        openbg, gambling, opening, dice[0], dice[1], dice[2], gold, message, playerFace, bossFace, luFace,
        chipin, quit, arrowUp, arrowDown, betBig, betSmall, playerMoney, bankerMoney, betMoney, messageLine,
    };
    std::vector<std::shared_ptr<Element>> present;
    for (const auto& part : all)
        if (part)
            present.push_back(part);
    return present;
}

std::string littleGamePath(std::string_view name)
{
    return std::string(GambleImageLayout::kFolder) + std::string(name);
}

std::shared_ptr<Label> loadLittleGameLabel(Element& parent, std::string_view file)
{
    return loadLittleGamePart<Label>(parent, file);
}

std::shared_ptr<ImageContainer> loadLittleGameImage(Element& parent, std::string_view file, std::uint8_t priority)
{
    auto image = loadLittleGamePart<ImageContainer>(parent, file);
    if (image)
        image->setPriority(priority);
    return image;
}

std::shared_ptr<Button> loadLittleGameButton(Element& parent, std::string_view file)
{
    auto button = loadLittleGamePart<Button>(parent, file);
    if (button)
        button->clickReport = false;  // the menu polls it
    return button;
}

// Reads the few keys itself instead of calling the button's loadIni. A file that exists but gives
// no INI still yields an area, with the button's own initial rectangle and sound, and it counts
// for hasEveryButton.
std::shared_ptr<Button> loadLittleGameBetArea(Element& parent, std::string_view file)
{
    const std::string path = littleGamePath(file);
    if (!File::exists(path))
        return nullptr;
    const std::optional<INIReader> ini = ComponentIni::readIniFile(path);
    auto area = std::make_shared<Button>();
    area->name = littleGamePartName(file);
    if (ini) {
        area->x = ComponentIni::getInitInt32(*ini, "Left", 0);
        area->y = ComponentIni::getInitInt32(*ini, "Top", 0);
        area->w = ComponentIni::getInitInt32(*ini, "Width", 0);
        area->h = ComponentIni::getInitInt32(*ini, "Height", 0);
        area->setSound(ini->getString(ComponentIni::kInitSection, "Sound", ""), Button::kPressSound);
    }
    // The opposite of loadLittleGameButton, whose clicks wait to be polled.
    area->clickReport = true;
    area->hoverSound = 0;
    parent.addChild(area);
    return area;
}
