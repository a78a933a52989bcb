// The equipment window's life cycle and what its slots show: the build from
// the menu file, the worn goods of the player or the shown partner, and the
// character panel picture.
#include "menus/inventory/equip/EquipMenu.h"

#include "menus/control/MenuController.h"
#include "menus/inventory/character/StateMenu.h"
#include "npc/core/NPC.h"
#include "platform/log/Log.h"
#include "player/core/Player.h"
#include "player/goods/Goods.h"
#include "player/inventory/GoodsManager.h"
#include "ui/components/buttons/Button.h"
#include "ui/components/buttons/CheckBox.h"
#include "ui/components/buttons/FlatTextButton.h"
#include "ui/components/buttons/TextButton.h"
#include "ui/components/containers/ImageContainer.h"
#include "ui/components/core/BaseComponent.h"
#include "ui/components/items/Item.h"
#include "ui/components/scroll/Scrollbar.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <cstdio>
#include <string>

namespace {

// Builds the equipment window, fills its slots and keeps them in step with the shown character.
// init stores the components that the refreshes work on; it frees the previous build first and can
// therefore run again. refresh replaces a partner who no longer qualifies with the player, then
// redoes the panel picture, names and slots. Each slot asks selectedPartner which source applies:
// a partner's slot gets a file name and loads the definition from it, a player's slot reads a
// stack of the inventory. The drag kind and index on the item record that choice.
const Global* equipGlobal()
{
    LiveWorld* game = LiveWorld::current();
    return game ? game->global() : nullptr;
}

void refreshEquipStateWindow(LiveWorld& game)
{
    const std::shared_ptr<MenuController>& menus = game.menuController();
    if (menus && menus->stateMenu)
        menus->stateMenu->refresh();
}

}  // namespace

std::shared_ptr<EquipMenu> EquipMenu::createDefault()
{
    return std::make_shared<EquipMenu>();
}

EquipMenu::EquipMenu()
{
    name = "EquipMenu";
    visible = 0;
    // A virtual call in a constructor stops at this class, so an init overridden in a derived
    // class is not reached from here.
    EquipMenu::init();
}

EquipMenu::~EquipMenu()
{
    EquipMenu::freeResource();
}

void EquipMenu::init()
{
    EquipMenu::freeResource();
    loadMenu(kMenuPath);

    imageComponent = std::dynamic_pointer_cast<ImageContainer>(getComponent("image"));
    // Taken before refreshPanelImage touches the holder: this is the picture from the menu file,
    // to which the window returns when a character has no panel picture.
    baseImage = pictureHolder().image;
    refreshPanelImage();

    equipmentTab = std::dynamic_pointer_cast<CheckBox>(getComponent("equipmentTab"));
    attributesTab = std::dynamic_pointer_cast<CheckBox>(getComponent("attributesTab"));
    // currentTab survives freeResource, so a rebuild into a layout without the attributes tab
    // could otherwise stay on a tab that no longer exists, and partners would be judged by that
    // tab's rule.
    if (!attributesTab)
        currentTab = kEquipmentTab;
    magicScrollbar = std::dynamic_pointer_cast<Scrollbar>(getComponent("magicScrollbar"));

    nameImages.assign(kNameImageCount, nullptr);
    for (std::size_t i = 0; i < kNameImageCount; ++i) {
        char componentName[16];
        std::snprintf(componentName, sizeof componentName, "showname%02zu", i);
        nameImages[i] = std::dynamic_pointer_cast<ImageContainer>(getComponent(componentName));
    }
    loadCharacterNames();
    characterSelector = std::dynamic_pointer_cast<TextButton>(getComponent("characterSelector"));

    // Sized like nameImages even when no buttons are made, so that index i means the same portrait
    // in both lists. Entries stay null where the portrait is missing or the feature is off.
    nameButtons.assign(nameImages.size(), nullptr);
    const Global* global = equipGlobal();
    if (global && global->equipPlayerNameImages) {
        for (std::size_t i = 0; i < nameImages.size(); ++i) {
            const std::shared_ptr<ImageContainer>& portrait = nameImages[i];
            if (!portrait)
                continue;
            // The portrait's click area: no picture of its own.
            auto button = std::make_shared<Button>();
            button->name = "partnerName" + std::to_string(i);
            button->x = portrait->x;
            button->y = portrait->y;
            button->w = portrait->w;
            button->h = portrait->h;
            addChild(button);
            nameButtons[i] = std::move(button);
        }
    }

    LiveWorld* game = LiveWorld::current();
    // Stands in when there is no world or inventory, so that the loop can ask for slot indices
    // without a null check. The reference binds to one of the two objects; nothing is copied.
    const GoodsManager fallback;
    const GoodsManager& inventory = game && game->goodsManager() ? *game->goodsManager() : fallback;
    for (std::int32_t part = 0; part < kPartCount; ++part) {
        auto item = std::dynamic_pointer_cast<Item>(getComponent("item" + std::to_string(part + 1)));
        if (item) {
            item->dragSourceKind = kPlayerGoodsKind;
            item->centerImageByDefault();
            // The slots start out as player slots, since freeResource has just forgotten the
            // partner. refreshPartnerSlot later overwrites kind and index if a partner is shown.
            item->dragSourceIndex = inventory.equipIndexOfPart(part);
            item->pressGestures = true;
        }
        equipItems[static_cast<std::size_t>(part)] = std::move(item);
    }

    // The list is built before refreshMagicList fills it, and the labels rely on the names and
    // portraits gathered above. selectTab comes last and applies the tab remembered from before
    // the rebuild.
    buildMagicList();
    applyChildLayout(-1);
    configureControllerFocus();
    refreshNameLabels();
    refreshMagicList();
    selectTab(currentTab);
}

void EquipMenu::freeResource()
{
    imageComponent.reset();
    equipItems.fill(nullptr);
    magicItems.clear();
    magicScrollbar.reset();
    nameImages.clear();
    nameButtons.clear();
    characterSelector.reset();
    selectedPartnerRef.reset();
    partnerSelected = false;
    selectorFocused = false;
    attributeButtonFocused = false;
    attributeButton.reset();
    tabFocused = false;
    focusedNameButton = -1;
    equipmentTab.reset();
    attributesTab.reset();
    magicItemNames.clear();
    characterNames.clear();
    paneRouter.clear();
    equipmentSlots.unbind();
    magicSlots.unbind();
    baseImage.reset();
    // Must be reset together with baseImage. If index 0 were kept across a rebuild,
    // refreshPanelImage would find it unchanged and return, leaving the player with the plain
    // picture of the menu file.
    panelImageIndex = -2;
    ConfigDrivenPanel::freeResource();
}

void EquipMenu::positionChanged()
{
    ConfigDrivenPanel::positionChanged();
    placeAttributeButton();
}

void EquipMenu::update()
{
    ConfigDrivenPanel::update();
    if (!visible)
        return;
    placeAttributeButton();
    // Runs before the bindings and labels so that they already describe the player in the frame in
    // which the partner drops out.
    checkShownPartner();
    refreshCharacterBindings();
    refreshNameLabels();
    refreshDetailLabels();
}

void EquipMenu::relayout(int width, int height)
{
    // The strong pointer also keeps the partner alive during the rebuild. Since init fills the
    // slots' sources for the player, the refreshes after the restore are needed to bring the
    // partner's goods and magics back.
    const std::shared_ptr<NPC> kept = selectedPartner();
    ConfigDrivenPanel::relayout(width, height);  // rebuilds through init, which forgets the partner
    selectedPartnerRef = kept;
    partnerSelected = kept != nullptr;
    refresh();
    refreshMagicList();
    refreshDetailLabels();
    if (LiveWorld* game = LiveWorld::current())
        refreshEquipStateWindow(*game);
}

bool EquipMenu::checkShownPartner()
{
    // The flag tells a lost partner from a shown player; selectedPartner returns null for both.
    if (!partnerSelected || selectedPartner())
        return false;
    // Ends in a nested refresh, which calls checkShownPartner again. That does not recurse
    // further, because selectCharacter clears partnerSelected before it refreshes.
    selectCharacter(nullptr, true);
    return true;
}

void EquipMenu::refresh()
{
    if (checkShownPartner())
        return;
    refreshPanelImage();
    refreshNameLabels();
    for (std::int32_t part = 0; part < kPartCount; ++part)
        refreshEquipSlot(part);
    refreshTransferSelection();
}

void EquipMenu::refreshEquipSlot(std::int32_t part)
{
    if (part < 0 || part >= kPartCount)
        return;
    const std::shared_ptr<Item> item = equipItems[static_cast<std::size_t>(part)];
    if (!item)
        return;
    if (const std::shared_ptr<NPC> partner = selectedPartner())
        refreshPartnerSlot(*item, partner, part);
    else
        refreshPlayerSlot(*item, part);
}

void EquipMenu::refreshPartnerSlot(Item& item, const std::shared_ptr<NPC>& partner, std::int32_t part)
{
    const auto index = static_cast<std::size_t>(part);
    // A partner whose equipment may not be changed still has it shown; the slot merely refuses
    // drags and drops.
    const std::uint8_t changeable = partner->canEquipAsPartner() ? 1 : 0;
    item.dropTarget = changeable;
    item.draggable = changeable;
    item.dragSourceKind = kPartnerPartKind;
    // For a partner the index is the part itself, 0 to 6, while refreshPlayerSlot stores an
    // inventory slot. Kind and index must change together, or the number would be read against the
    // wrong source.
    item.dragSourceIndex = part;
    const std::string worn = partner->equipmentInSlot(part);
    // Cleared before the lookup, so that a bare part or a definition that fails to load shows an
    // empty slot and not the goods of the character shown before.
    partnerEquipment[index] = nullptr;
    item.image.reset();
    item.setText("");
    if (!worn.empty()) {
        auto goods = std::make_shared<Goods>();
        goods->loadFromIni(worn);
        if (goods->valid) {
            partnerEquipment[index] = goods;
            item.image = menuPicture(*goods);
            item.setText("1");
        } else {
            noteUnshownEquipment(part, worn);
        }
    }
    refreshCharacterBindings();
}

void EquipMenu::refreshPlayerSlot(Item& item, std::int32_t part)
{
    LiveWorld* game = LiveWorld::current();
    GoodsManager* inventory = game ? game->goodsManager() : nullptr;
    const std::int32_t slot = inventory ? inventory->equipIndexOfPart(part) : -1;
    item.draggable = 1;
    item.dropTarget = 1;
    item.dragSourceKind = kPlayerGoodsKind;
    item.dragSourceIndex = slot;
    partnerEquipment[static_cast<std::size_t>(part)] = nullptr;
    if (!inventory || slot < 0 || slot >= inventory->slotCount())
        return;
    item.image.reset();
    const GoodsSlot& worn = inventory->slots()[static_cast<std::size_t>(slot)];
    if (worn.holdsGoods()) {
        item.image = menuPicture(*worn.goods);
        item.setText(std::to_string(worn.count));
    } else {
        item.setText("");
        // Goods whose definition did not load (a pack renamed the file) or
        // a stack without pieces: shown empty but kept worn, so that the
        // slot is kept, and saved, as it is.
        if (!worn.isEmpty())
            noteUnshownEquipment(part, worn.iniFile);
    }
    // Past the early return game cannot be null, because inventory was obtained through it. This
    // runs for each slot, so refreshing one part is enough to bring the attributes and the state
    // window up to date.
    if (const std::shared_ptr<Player>& player = game->player())
        player->updateEffectiveAttributes();
    refreshEquipStateWindow(*game);
    refreshCharacterBindings();
}

void EquipMenu::noteUnshownEquipment(std::int32_t part, const std::string& file)
{
    std::string& logged = unshownLogged_[static_cast<std::size_t>(part)];
    // Keeps repeated refreshes from filling the log. Just the last file per part is remembered: A,
    // A, B, A gives three messages.
    if (logged == file)
        return;
    logged = file;
    logMessage("EquipMenu: the goods \"%s\" worn at part %d cannot be shown; they stay worn\n", file.c_str(), part);
}

IMPImagePtr EquipMenu::menuPicture(const Goods& goods)
{
    const Global* global = equipGlobal();
    IMPImagePtr picture = global && global->largeMenuImages ? goods.loadImage() : nullptr;
    return picture ? picture : goods.loadIcon();
}

ImageContainer& EquipMenu::pictureHolder()
{
    if (imageComponent)
        return *imageComponent;
    return *this;
}

void EquipMenu::refreshPanelImage()
{
    LiveWorld* game = LiveWorld::current();
    const Global* global = game ? game->global() : nullptr;
    if (!global || !global->characterPanelImages)
        return;
    std::int32_t index = -1;
    if (const std::shared_ptr<NPC> partner = selectedPartner())
        index = partner->partnerCharacterIndex();
    else
        index = global->playerCharacterIndex < 0 ? 0 : global->playerCharacterIndex;
    if (index == panelImageIndex)
        return;
    // Stored before the picture is loaded, so a missing file is not tried again at each refresh
    // while the same character is shown.
    panelImageIndex = index;
    ImageContainer& holder = pictureHolder();
    // Restored first, so that both an index out of range and a file that fails to load end with
    // the menu file's picture, not the previous character's.
    holder.image = baseImage;
    // Unsigned, so that a negative index (a partner without one) fails too.
    if (static_cast<std::uint32_t>(index) > static_cast<std::uint32_t>(kLastPanelPicture))
        return;
    char file[32];
    if (index == 0)
        std::snprintf(file, sizeof file, "panel7.asf");
    else
        std::snprintf(file, sizeof file, "panel7%c.asf", static_cast<char>('a' + index));
    if (IMPImagePtr picture = BaseComponent::loadImage(std::string("asf/ui/common/") + file))
        holder.image = std::move(picture);
}
