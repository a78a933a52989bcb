// Which character the equipment window shows: the player or one partner,
// chosen by the selector button, by the portrait buttons or by the other
// windows; and the names, captions and portrait frames that follow it.
#include "menus/inventory/equip/EquipMenu.h"

#include "menus/control/MenuController.h"
#include "menus/inventory/character/StateMenu.h"
#include "menus/inventory/goods/GoodsMenu.h"
#include "menus/inventory/magic/MagicMenu.h"
#include "npc/core/NPC.h"
#include "platform/ini/INIReader.h"
#include "platform/ini/IniResourceFile.h"
#include "player/core/Player.h"
#include "player/partners/PartnerManager.h"
#include "ui/components/buttons/Button.h"
#include "ui/components/buttons/TextButton.h"
#include "ui/components/containers/ImageContainer.h"
#include "ui/components/items/Item.h"
#include "ui/components/labels/Label.h"
#include "ui/components/scroll/Scrollbar.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

// The name tables are small INI files of the pack.
constexpr std::int32_t kCharacterNameFileLimit = 1 << 20;

// Decides who may be shown, switches the window over and derives the captions and portrait states.
// The selector and the portraits both end in selectCharacter, which refuses unsuitable characters
// before it changes anything, then ends pending interaction, stores the choice and refreshes the
// windows that depend on it. selectedPartner checks that stored choice again at each call, so
// readers go through it and not through the weak pointer. Portraits are matched by name against a
// four-entry table, which loadCharacterNames must have filled.
bool partnerSystemOn(const LiveWorld& game)
{
    return game.global() && game.global()->restorePartnerAttributes;
}

// The partner qualifies for a portrait on the tab shown.
bool qualifiesOnTab(NPC& partner, std::uint8_t tab)
{
    // The attributes tab asks only for a partner of the partner system; the equipment tab asks for
    // one who can be equipped.
    return tab == EquipMenu::kAttributesTab ? partner.isPartnerSystemPartner() : partner.isEquippablePartner();
}

// One key of a name table, read through the file layer with its cap;
// empty when the file, section or key is missing.
std::string readCharacterName(const char* path, const char* section, const std::string& key)
{
    INIReader table;
    // A failed read gives the same empty string as a missing key, and loadCharacterNames takes an
    // empty string as its cue to try the second table.
    if (readIniResourceFile(path, table, kCharacterNameFileLimit, INIReader::lowerCaseKeys) !=
        IniResourceStatus::Loaded)
        return {};
    return table.getString(section, key, "");
}

}  // namespace

std::shared_ptr<NPC> EquipMenu::selectedPartner()
{
    LiveWorld* game = LiveWorld::current();
    std::shared_ptr<NPC> partner = game ? selectedPartnerRef.lock() : nullptr;
    // The weak pointer may still lock after the partner has left the party, so membership is
    // tested separately. The choice is not cleared here; checkShownPartner does that when this
    // returns null.
    if (!partner || !PartnerManager::isPartner(*partner) || !partner->isPartnerSystemPartner())
        return nullptr;
    // Being equippable matters only while the equipment tab is on screen. A hidden window, or one
    // on the attributes tab, keeps a partner who fails this test.
    if (visible && currentTab == kEquipmentTab && !partner->isEquippablePartner())
        return nullptr;
    return partner;
}

bool EquipMenu::isSelectableCharacter(const std::shared_ptr<NPC>& character, bool equipMode)
{
    if (!character)
        return false;
    if (equipMode)
        return character->isEquippablePartner();
    LiveWorld* game = LiveWorld::current();
    const std::shared_ptr<MenuController> menus = game ? game->menuController() : nullptr;
    if (!menus)
        return false;
    return character->isPartnerSystemPartner() &&
           (menus->isEquipLayoutWithStatus() ||
            (menus->stateMenu && menus->stateMenu->canShowCharacter(character)));
}

bool EquipMenu::selectCharacter(const std::shared_ptr<NPC>& character, bool equipMode)
{
    LiveWorld* game = LiveWorld::current();
    const std::shared_ptr<MenuController> menus = game ? game->menuController() : nullptr;
    if (!menus)
        return false;
    // Comes before the first change, so a refusal leaves the window as it was. Null means the
    // player and skips both tests.
    if (character && (!PartnerManager::isPartner(*character) || !isSelectableCharacter(character, equipMode)))
        return false;
    // Holds a reference to the window until the end, so that nothing called below can destroy it
    // in the middle of the switch.
    const std::shared_ptr<Element> keep = sharedFromThis();
    // Drags, tooltip and focus are ended while the old character is still set, because their slot
    // indices would mean other goods or magics once the character changes.
    menus->cancelTransferAndHideToolTip();
    cancelPointers();
    if (menus->goodsMenu)
        menus->goodsMenu->cancelPointers();
    leaveControllerFocus();

    // Set before configureControllerFocus, which binds the slots and the magic list for the shown
    // character, and before refresh, which reads the choice through selectedPartner.
    selectedPartnerRef = character;
    partnerSelected = character != nullptr;
    configureControllerFocus();
    if (menus->magicMenu)
        menus->magicMenu->setViewedCharacter(character);
    if (magicScrollbar)
        magicScrollbar->setPosition(0);
    // Names and pictures are forgotten together, so that refreshMagicList draws the list afresh
    // even where both characters have the same magic at the same place.
    for (std::string& remembered : magicItemNames)
        remembered.clear();
    for (const std::shared_ptr<Item>& item : magicItems)
        if (item)
            item->image.reset();

    refresh();
    refreshMagicList();
    refreshDetailLabels();
    if (menus->stateMenu)
        menus->stateMenu->refresh();
    return true;
}

bool EquipMenu::cycleCharacter(bool equipMode)
{
    LiveWorld* game = LiveWorld::current();
    if (!game || !partnerSystemOn(*game))
        return false;
    const std::shared_ptr<NPC> shown = selectedPartner();
    // True from the start when the player is shown, so the first selectable partner is taken. With
    // partners A, B and C, where B is not selectable, the order is player, A, C, player.
    bool pastShown = shown == nullptr;
    if (PartnerManager* partners = game->partnerManager()) {
        for (const std::shared_ptr<NPC>& partner : partners->partners()) {
            if (!isSelectableCharacter(partner, equipMode))
                continue;
            if (pastShown)
                return selectCharacter(partner, equipMode);
            if (partner == shown)
                pastShown = true;
        }
    }
    // Reached after the last partner, and also when the shown partner fails the equipMode test and
    // so never sets pastShown. The mode has no effect for a null character.
    return selectCharacter(nullptr, true);
}

bool EquipMenu::selectCharacterByPortrait(std::int32_t index)
{
    LiveWorld* game = LiveWorld::current();
    if (!game || !game->menuController() || !partnerSystemOn(*game))
        return false;
    const bool equipMode = currentTab == kEquipmentTab;
    bool selected = false;
    if (game->global() && index == game->global()->playerCharacterIndex) {
        selected = selectCharacter(nullptr, equipMode);
    } else {
        std::shared_ptr<NPC> found;
        // The first partner in party order with that name wins. Without a match the function
        // returns false and the shown character stays.
        if (PartnerManager* partners = game->partnerManager())
            for (const std::shared_ptr<NPC>& partner : partners->partners())
                if (partner && qualifiesOnTab(*partner, currentTab) && characterNameIndex(partner->Name) == index) {
                    found = partner;
                    break;
                }
        if (!found)
            return false;
        selected = selectCharacter(found, equipMode);
    }
    // selectCharacter has dropped the controller focus, so it is set again here. The result is
    // false as well when no target takes the focus.
    return selected && resetControllerFocus();
}

void EquipMenu::loadCharacterNames()
{
    characterNames.assign(kNameImageCount, std::string());
    for (std::size_t i = 0; i < kNameImageCount; ++i)
        characterNames[i] = readCharacterName("partneridx.ini", "Init", std::to_string(i));
    // Fills only the gaps, entry by entry, so the names can come from both files. If key "2" is
    // empty in the first table, entry 2 is taken from "Name3" in the second.
    for (std::size_t i = 0; i < kNameImageCount; ++i)
        if (characterNames[i].empty())
            characterNames[i] = readCharacterName("ini\\playername.ini", "Name", "Name" + std::to_string(i + 1));
}

std::int32_t EquipMenu::characterNameIndex(const std::string& characterName) const
{
    // The table may hold empty entries; without this test a nameless character would match the
    // first of them and light up a portrait.
    if (characterName.empty())
        return -1;
    for (std::size_t i = 0; i < characterNames.size() && i < kNameImageCount; ++i)
        if (characterNames[i] == characterName)
            return static_cast<std::int32_t>(i);
    return -1;
}

void EquipMenu::refreshCharacterSelector(TextButton& selector, bool equipMode)
{
    LiveWorld* game = LiveWorld::current();
    if (!game || !game->player())
        return;
    bool interactive = false;
    if (PartnerManager* partners = game->partnerManager())
        for (const std::shared_ptr<NPC>& partner : partners->partners())
            if (isSelectableCharacter(partner, equipMode)) {
                interactive = true;
                break;
            }
    const Global* global = game->global();
    selector.inputEnabled = interactive ? 1 : 0;
    // Needs the partner system in any case. With nobody to switch to, the button shows only in the
    // varneo theme, as a plain name that takes no input and lacks the ">" mark.
    selector.visible = partnerSystemOn(*game) && (interactive || (global && global->varneoThemeActive)) ? 1 : 0;
    const std::shared_ptr<NPC> partner = selectedPartner();
    const std::string& shownName = partner ? partner->Name : game->player()->Name;
    selector.setText(interactive ? shownName + "  >" : shownName);
}

void EquipMenu::refreshNameLabels()
{
    LiveWorld* game = LiveWorld::current();
    if (!game || !game->player())
        return;
    if (characterSelector)
        refreshCharacterSelector(*characterSelector, currentTab == kEquipmentTab);
    const std::shared_ptr<NPC> partner = selectedPartner();
    if (const auto label = std::dynamic_pointer_cast<Label>(getComponent("playerName")))
        label->setText(partner ? partner->Name : game->player()->Name);

    const Global* global = game->global();
    if (!global || !global->equipPlayerNameImages || nameImages.empty())
        return;
    std::array<bool, kNameImageCount> present{};
    const std::int32_t playerIndex = global->playerCharacterIndex;
    const std::int32_t shownIndex = partner ? characterNameIndex(partner->Name) : playerIndex;
    // A negative index counts as 0 and one above 3 marks nothing, which keeps the access inside
    // the four entries: -1 marks portrait 0, 2 marks portrait 2, 5 none.
    if (playerIndex <= 3)
        present[static_cast<std::size_t>(std::max(playerIndex, 0))] = true;
    if (PartnerManager* partners = game->partnerManager())
        for (const std::shared_ptr<NPC>& other : partners->partners()) {
            if (!other || !qualifiesOnTab(*other, currentTab) || other->Name.empty())
                continue;
            const std::int32_t k = characterNameIndex(other->Name);
            if (k >= 0 && k <= 3)
                present[static_cast<std::size_t>(k)] = true;
        }
    const bool partnerSystem = partnerSystemOn(*game);
    for (std::size_t i = 0; i < nameImages.size() && i < kNameImageCount; ++i) {
        // Frame 2 is the shown character, 1 one who is present, 0 one who is absent. With the
        // player at 0 and a shown partner at 2, the frames are 1, 0, 2, 0.
        if (nameImages[i])
            nameImages[i]->frameIndex = static_cast<std::int32_t>(i) == shownIndex ? 2 : (present[i] ? 1 : 0);
        if (i < nameButtons.size() && nameButtons[i]) {
            nameButtons[i]->visible = partnerSystem ? 1 : 0;
            nameButtons[i]->inputEnabled = partnerSystem && present[i] ? 1 : 0;
        }
    }
    // Has to follow the loop, which has just updated inputEnabled: if the focused portrait can no
    // longer be pressed, the focus moves to the tab's default target.
    if (focusedNameButton >= 0) {
        const auto index = static_cast<std::size_t>(focusedNameButton);
        if (index >= nameButtons.size() || !nameButtons[index] || !nameButtons[index]->inputEnabled)
            resetControllerFocus();
    }
}
