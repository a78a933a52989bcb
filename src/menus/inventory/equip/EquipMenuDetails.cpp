// The equipment window's attribute side: the detail lines of the
// attributes tab, the bound labels (a partner's values evaluated here), the
// two tabs and the attribute allocation button.
#include "menus/inventory/equip/EquipMenu.h"

#include "menus/control/MenuController.h"
#include "menus/inventory/points/AttributePointButton.h"
#include "npc/core/NPC.h"
#include "platform/text/StringUtils.h"
#include "player/core/Player.h"
#include "ui/components/buttons/CheckBox.h"
#include "ui/components/buttons/FlatTextButton.h"
#include "ui/components/labels/Label.h"
#include "ui/components/panels/MenuWorldAccess.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// substr cuts off at the end of the text, so a text shorter than the prefix simply compares
// unequal.
bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// A partner's value of a player binding key; nothing for a key the
// partner does not answer.
std::optional<std::int32_t> partnerBindingValue(NPC& partner, std::string_view key)
{
    if (key == "player.level")
        return partner.Level;
    if (key == "player.exp")
        return partner.Exp;
    if (key == "player.levelUpExp")
        return partner.LevelUpExp;
    // The info key and the effective key share one computed value, here and for defend and evade.
    if (key == "player.info.attack" || key == "player.effectiveAttack")
        return partner.attack();
    if (key == "player.info.defend" || key == "player.effectiveDefend")
        return partner.defend();
    if (key == "player.info.evade" || key == "player.effectiveEvade")
        return partner.evade();
    if (key == "player.life")
        return partner.Life;
    if (key == "player.info.lifeMax")
        return partner.lifeMax();
    if (key == "player.thew")
        return partner.Thew;
    if (key == "player.info.thewMax")
        return partner.thewMax();
    if (key == "player.mana")
        return partner.Mana;
    if (key == "player.info.manaMax")
        return partner.manaMax();
    // An empty result rather than 0 lets refreshCharacterBindings tell a key without an answer
    // from a value that is really zero.
    return std::nullopt;
}

}  // namespace

// Does nothing unless the attributes tab is current, so currentTab has to be set before the call.
void EquipMenu::refreshDetailLabels()
{
    LiveWorld* game = LiveWorld::current();
    Player* player = game ? game->player().get() : nullptr;
    if (currentTab != kAttributesTab || !player)
        return;
    const std::shared_ptr<NPC> partner = selectedPartner();
    // Player is used through its NPC base, so one set of lines serves both. Money is the
    // exception: it is read from the player even while a partner is shown.
    NPC& shown = partner ? *partner : static_cast<NPC&>(*player);
    std::vector<std::string> lines{
        formatString("攻击  %d", shown.attack()),
        formatString("防御  %d", shown.defend()),
        formatString("附加攻击一  %d", shown.attack2()),
        formatString("附加防御一  %d", shown.defend2()),
        formatString("附加攻击二  %d", shown.attack3()),
        formatString("附加防御二  %d", shown.defend3()),
        formatString("身法  %d", shown.evade()),
        formatString("医术  %d", shown.Leechcraft),
        formatString("跳跃距离  %d", shown.JumpRadius),
        formatString("移速倍率  %.2f", static_cast<double>(shown.moveSpeedFactor())),
        formatString("银两  %d", player->Money),
    };
    const Global* global = game->global();
    // The rage lines are added for the player alone, which makes 14 lines instead of 11.
    if (!partner && global && global->rageSystem) {
        lines.push_back(formatString("怒气  %d / %d", player->Rage, player->RageMax));
        lines.push_back(formatString("暴击概率  %.1f%%", static_cast<double>(player->criticalChancePercent())));
        lines.push_back(formatString("暴击增伤  %d%%", player->criticalDamagePercent()));
    }
    // Labels beyond the last line are emptied. Otherwise the three rage lines would stay on screen
    // after a change from the player to a partner.
    for (std::int32_t k = 0; k < kDetailLineCount; ++k) {
        const auto label = std::dynamic_pointer_cast<Label>(getComponent("detail" + std::to_string(k)));
        if (label)
            label->setText(static_cast<std::size_t>(k) < lines.size() ? lines[static_cast<std::size_t>(k)]
                                                                     : std::string());
    }
}

// Without a partner the normal binding refresh does the work. With one, the labels are filled
// here, taking the partner's value for a key where there is one and the world's value for the
// rest.
void EquipMenu::refreshCharacterBindings()
{
    const std::shared_ptr<NPC> partner = selectedPartner();
    if (!partner) {
        refreshBindings();
        return;
    }
    const std::optional<MenuWorldAccess> world = MenuWorldAccess::current();
    std::vector<std::int32_t> values;
    std::string text;
    for (const DataBinding& binding : bindings) {
        const auto label = std::dynamic_pointer_cast<Label>(getComponent(binding.componentName));
        if (!label)
            continue;
        values.clear();
        bool answered = true;
        // The values are collected in key order because the format takes them by position: the
        // keys player.life and player.info.lifeMax give Life first and lifeMax() second.
        for (const std::string& key : binding.keys) {
            if (const std::optional<std::int32_t> own = partnerBindingValue(*partner, key)) {
                values.push_back(*own);
            } else if (world && world->bindingValue) {
                values.push_back(world->bindingValue(key));
            } else {
                answered = false;  // no player values without a world: the label keeps its text
                break;
            }
        }
        // A format that cannot be filled leaves the label's text as it was.
        if (answered && formatIntegers(binding.format, values, text))
            label->setText(text);
    }
}

// Creates the button the first time it is to be shown and keeps it from then on. Later calls place
// it again with the current shown state, so this can be called repeatedly.
void EquipMenu::placeAttributeButton()
{
    LiveWorld* game = LiveWorld::current();
    const Global* global = game ? game->global() : nullptr;
    // The rules must be enabled, the integrated layout in use and the attributes tab open, and the
    // player must be shown rather than a partner.
    const bool shown = game && game->menuController() && global && global->attributePointRules.enabled &&
                       global->stateEquipIntegratedLayout && currentTab == kAttributesTab && !selectedPartner();
    if (shown && !attributeButton) {
        attributeButton = makeAttributePointButton();
        addChild(attributeButton);
    }
    if (!attributeButton)
        return;
    placeAttributePointButton(*attributeButton, *this, shown);
    // A hidden button must not keep the flag, or focusedElement would go on reporting it.
    if (!shown)
        attributeButtonFocused = false;
}

// Switches the content and drops the controller focus along the way, so a caller that wants the
// tab focused has to mark it afterwards, as focusElement does.
void EquipMenu::selectTab(std::uint8_t tab)
{
    if (!equipmentTab || !attributesTab)
        return;
    leaveControllerFocus();
    LiveWorld* game = LiveWorld::current();
    if (game && game->menuController())
        game->menuController()->cancelTransferAndHideToolTip();
    // Set before the refreshes at the end, since refreshDetailLabels reads it.
    currentTab = tab;
    equipmentTab->ticked = tab == kEquipmentTab ? 1 : 0;
    attributesTab->ticked = tab == kAttributesTab ? 1 : 0;
    // The name prefix decides which tab a component belongs to: "detail3" appears with the
    // attributes, "item1" with the equipment. Names without one of these prefixes keep their
    // state.
    for (const auto& [componentName, component] : components) {
        if (!component)
            continue;
        if (startsWith(componentName, "detail")) {
            component->visible = tab == kAttributesTab ? 1 : 0;
            component->inputEnabled = tab == kAttributesTab ? 1 : 0;
        } else if (startsWith(componentName, "item") || startsWith(componentName, "part") ||
                   startsWith(componentName, "lab")) {
            component->visible = tab == kEquipmentTab ? 1 : 0;
            component->inputEnabled = tab == kEquipmentTab ? 1 : 0;
        }
    }
    checkShownPartner();
    refreshNameLabels();
    refreshDetailLabels();
}
