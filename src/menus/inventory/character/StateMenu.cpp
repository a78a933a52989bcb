// The state page's life cycle and what it shows: the build from the menu
// file with the label fitting of the universal layout, the values of the
// shown character and the attribute point button.
#include "menus/inventory/character/StateMenu.h"

#include "menus/control/MenuController.h"
#include "menus/inventory/equip/EquipMenu.h"
#include "menus/inventory/points/AttributePointButton.h"
#include "npc/core/NPC.h"
#include "platform/ini/INIReader.h"
#include "platform/text/StringUtils.h"
#include "player/core/Player.h"
#include "ui/components/buttons/FlatTextButton.h"
#include "ui/components/buttons/TextButton.h"
#include "ui/components/containers/ImageContainer.h"
#include "ui/components/core/ComponentIni.h"
#include "ui/components/labels/Label.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>
#include <array>

namespace {

// The value labels in the order the page fills them.
constexpr std::array<const char*, 10> kStateLabelNames{
    "labLevel", "labExp", "labExpUp", "labAttack", "labDefend", "labEvade", "labLife", "labThew", "labMana", "labRage",
};

// The universal layout's labels: fonts above this shrink to it, and a
// label's minimum font is at most the smaller one.
constexpr std::int32_t kStateLabelFontCap = 16;
constexpr std::int32_t kStateLabelMinimumFontCap = 12;
// A label ends at least this far inside the window's right edge.
constexpr std::int64_t kStateLabelRightInset = 4;

}  // namespace

std::shared_ptr<StateMenu> StateMenu::createDefault()
{
    return std::make_shared<StateMenu>();
}

StateMenu::StateMenu()
{
    name = "StateMenu";
    visible = 0;
    enabled = 1;
    StateMenu::init();
}

StateMenu::~StateMenu()
{
    StateMenu::freeResource();
}

void StateMenu::init()
{
    StateMenu::freeResource();
    loadMenu(kMenuPath);
    image = std::dynamic_pointer_cast<ImageContainer>(getComponent("image"));
    containerImage = image ? image->image : nullptr;
    characterSelector = std::dynamic_pointer_cast<TextButton>(getComponent("characterSelector"));
    fitLabels();
    refreshPanelImage();
    applyChildLayout(-1);
}

void StateMenu::fitLabels()
{
    const LiveWorld* game = LiveWorld::current();
    const Global* global = game ? game->global() : nullptr;
    if (!global || global->varneoThemeActive || global->menuStyle != 0)
        return;
    // The labels still hold their rectangles relative to the window; in 64
    // bits, as a pack may place them anywhere in the integer range.
    const std::int64_t available = std::max<std::int64_t>(0, std::int64_t{w} - kStateLabelRightInset);
    for (const char* labelName : kStateLabelNames) {
        const auto label = std::dynamic_pointer_cast<Label>(getComponent(labelName));
        if (!label)
            continue;
        const std::int32_t font = label->fontSize;
        if (font > kStateLabelFontCap)
            label->fontSize = kStateLabelFontCap;
        label->minimumFont = std::min(font, kStateLabelMinimumFontCap);
        label->autoShrink = true;
        const std::int64_t room = std::max<std::int64_t>(0, available - label->x);
        label->w = ComponentIni::clampToInt32(std::min<std::int64_t>(label->w, room));
        label->h = std::max(label->h, std::min(font, kStateLabelFontCap));
        label->invalidateLayout();
    }
}

void StateMenu::freeResource()
{
    attributeButtonFocused = false;
    selectorFocused = false;
    attributeButton.reset();
    characterSelector.reset();
    image.reset();
    portraitImage.reset();
    paperImage.reset();
    containerImage.reset();
    portraitLayout.reset();
    shownCharacterIndex = kNoCharacter;
    shownCharacterName.clear();
    drawPortrait = false;
    panelImages.clear();
    ConfigDrivenPanel::freeResource();
}

void StateMenu::update()
{
    ConfigDrivenPanel::update();
    refresh();
}

void StateMenu::positionChanged()
{
    ConfigDrivenPanel::positionChanged();
    refreshAttributeButton();
}

void StateMenu::refresh()
{
    LiveWorld* game = LiveWorld::current();
    if (!game || !game->player())
        return;
    const std::shared_ptr<MenuController>& menus = game->menuController();
    const std::shared_ptr<EquipMenu> equip = menus ? menus->equipMenu : nullptr;
    const std::shared_ptr<NPC> partner = equip ? equip->selectedPartner() : nullptr;
    // A partner the page cannot show gives the player back; the selection
    // refreshes this page again.
    if (visible && partner && !canShowCharacter(partner)) {
        equip->selectCharacter(nullptr, false);
        return;
    }
    refreshAttributeButton();
    refreshPanelImage();
    if (characterSelector && equip)
        equip->refreshCharacterSelector(*characterSelector, false);
    const std::shared_ptr<Player> player = game->player();
    refreshLabels(partner ? *partner : static_cast<NPC&>(*player), partner != nullptr);
}

void StateMenu::refreshLabels(NPC& character, bool partnerShown)
{
    const auto set = [this](const char* labelName, const std::string& text) {
        if (const auto label = std::dynamic_pointer_cast<Label>(getComponent(labelName)))
            label->setText(text);
    };
    set("labLevel", formatString("%d", character.Level));
    set("labExp", formatString("%d", character.Exp));
    set("labExpUp", formatString("%d", character.LevelUpExp));
    set("labAttack", formatString("%d", character.attack()));
    set("labDefend", formatString("%d", character.defend()));
    set("labEvade", formatString("%d", character.evade()));
    set("labLife", formatString("%d/%d", character.Life, character.lifeMax()));
    set("labThew", formatString("%d/%d", character.Thew, character.thewMax()));
    set("labMana", formatString("%d/%d", character.Mana, character.manaMax()));

    const auto rage = std::dynamic_pointer_cast<Label>(getComponent("labRage"));
    LiveWorld* game = LiveWorld::current();
    if (!rage || !game || !game->player())
        return;
    const Global* global = game->global();
    // Rage is the player's alone: shown only while the player is.
    rage->visible = global && global->rageSystem && !partnerShown ? 1 : 0;
    const Player& player = *game->player();
    rage->setText(formatString("%d/%d", player.Rage, player.RageMax));
}

void StateMenu::refreshAttributeButton()
{
    LiveWorld* game = LiveWorld::current();
    const Global* global = game ? game->global() : nullptr;
    const std::shared_ptr<MenuController> menus = game ? game->menuController() : nullptr;
    bool shown = false;
    if (menus && global && global->attributePointRules.enabled) {
        // Points go to the player only: no button for a partner, and none
        // made while one shows.
        const bool partnerShown = menus->equipMenu && menus->equipMenu->selectedPartner();
        if (!attributeButton && partnerShown)
            return;
        shown = !partnerShown;
        if (!attributeButton) {
            attributeButton = makeAttributePointButton();
            addChild(attributeButton);
        }
    }
    if (!attributeButton)
        return;
    placeAttributePointButton(*attributeButton, *this, shown);
    if (!shown)
        attributeButtonFocused = false;
}
