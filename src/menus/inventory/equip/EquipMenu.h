#pragma once

#include "engine/sprites/IMPImage.h"
#include "menus/control/owners/ControllerFocusParticipant.h"
#include "menus/control/slots/ControllerPaneRouter.h"
#include "menus/control/slots/SlotInteractionController.h"
#include "ui/components/panels/ConfigDrivenPanel.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Button;
class CheckBox;
class FlatTextButton;
class Goods;
class ImageContainer;
class Item;
class NPC;
struct MagicSlot;
class Scrollbar;
class TextButton;

// The equipment window: the seven worn parts of one character, the player
// or one of the player's partners, with the character's attributes on a
// second tab. Goods are put on and taken off by dragging them between its
// slots and the other windows, and by right click in the varneo theme.
// Depending on the game's features it also shows a character selector,
// portrait name buttons, a panel picture per character, an attribute
// allocation button and the shown character's magic list.
//
// The shown partner is held weakly and checked at every use: a partner that
// left the party, died or can no longer be equipped is never shown, the
// window falls back to the player. The window keeps no copy of the
// inventory; the worn player goods are read from the inventory's equipment
// slots, a partner's from the partner.
//
// EquipMenu.cpp            construction, the build, the slots, the panel picture
// EquipMenuCharacters.cpp  the shown character, the selector and the portraits
// EquipMenuDetails.cpp     attribute lines, bindings, tabs, the allocation button
// EquipMenuPointer.cpp     the per-frame pointer handling and the drops
// EquipMenuMagic.cpp       the integrated magic list
// EquipMenuController.cpp  the controller participant
// Main thread only.
class EquipMenu : public ConfigDrivenPanel, public ControllerTransferParticipant {
public:
    static constexpr const char* kMenuPath = "ini\\ui\\equip\\equip.menu.ini";
    static constexpr std::int32_t kPartCount = 7;
    static constexpr std::size_t kNameImageCount = 4;
    static constexpr std::int32_t kDetailLineCount = 14;
    // The drag kinds the slots carry and take.
    static constexpr std::int32_t kPlayerGoodsKind = 1;
    static constexpr std::int32_t kMagicKind = 2;
    static constexpr std::int32_t kPartnerPartKind = 5;
    // The character panel pictures: "panel7.asf" for character 0, then
    // "panel7b.asf" to "panel7z.asf".
    static constexpr std::int32_t kLastPanelPicture = 25;

    static constexpr std::uint8_t kEquipmentTab = 0;
    static constexpr std::uint8_t kAttributesTab = 1;

    static std::shared_ptr<EquipMenu> createDefault();

    // Hidden, built from the pack's menu file.
    EquipMenu();
    ~EquipMenu() override;

    // ---- Element and panel ----
    void init() override;
    void freeResource() override;
    void onEventsDone() override;
    void positionChanged() override;
    void update() override;
    void relayout(int width, int height) override;

    // ---- Refreshes ----
    // Shows the shown character's equipment, names and panel picture afresh.
    virtual void refresh();
    // One part's slot (0 head .. 6 foot) afresh.
    void refreshEquipSlot(std::int32_t part);
    // The panel picture of the shown character (with CharacterPanelImages).
    void refreshPanelImage();
    // ---- The magic list (EquipMenuMagic.cpp) ----
    // Shows the shown character's magics afresh: the scroll range, the
    // pictures of the slots whose magic changed, the transfer mark.
    virtual void refreshMagicList();
    // Scrolls the magic list by rows (positive: down); false on the
    // attributes tab, without a visible list item or when it did not move.
    virtual bool scrollMagicList(std::int32_t rows);
    // The list index the first item shows: 0 for a partner, the start of the
    // magic store for the player, plus the rows scrolled.
    std::int64_t firstMagicListIndex();
    // The slot of the shown character's list at that index; null for none.
    const MagicSlot* magicSlotAt(std::int64_t index);
    // The list index of the item at `position`; -1 when it shows no slot.
    std::int32_t magicListIndexAt(std::int32_t position);
    void refreshMagicItem(std::int32_t position);
    void showMagicToolTip(std::int32_t index, std::int32_t position);
    // Confirm on a magic: the player's goes to the practice or a quick slot,
    // a partner's shows its tooltip.
    void activateMagic(std::int32_t index, std::int32_t position);
    // Moves the player's magic at `index` into the practice slot while that
    // window shows, else into the first free quick slot of the bottom bar.
    void assignMagicToQuickSlot(std::int32_t index);

    // ---- The shown character (EquipMenuCharacters.cpp) ----
    // The partner the window shows; null while it shows the player.
    virtual std::shared_ptr<NPC> selectedPartner();
    // Shows the character (a partner, or null for the player); false when
    // the window refuses it. `equipMode`: the partner must be equippable.
    virtual bool selectCharacter(const std::shared_ptr<NPC>& character, bool equipMode);
    // The next selectable partner after the shown one, else the player.
    bool cycleCharacter(bool equipMode);
    // Shows the character whose portrait index is `index`.
    bool selectCharacterByPortrait(std::int32_t index);
    bool isSelectableCharacter(const std::shared_ptr<NPC>& character, bool equipMode);
    // Caption, visibility and interactivity of a selector button (the state
    // window's own selector too).
    void refreshCharacterSelector(TextButton& selector, bool equipMode);
    // The selector caption, "playerName" and the portrait frames.
    void refreshNameLabels();
    void loadCharacterNames();
    // The portrait index of a character name; -1 for none.
    std::int32_t characterNameIndex(const std::string& characterName) const;

    // ---- Attributes and tabs (EquipMenuDetails.cpp) ----
    void refreshDetailLabels();
    void refreshCharacterBindings();
    void placeAttributeButton();
    void selectTab(std::uint8_t tab);

    // ---- Equipping (EquipMenuPointer.cpp) ----
    // Dresses the shown partner at `part` with the goods of the bag slot;
    // false when refused (the refusal is shown).
    virtual bool equipSelectedPartnerFromBag(std::int32_t slot, std::int32_t part);
    bool unequipSelectedPartnerPart(std::int32_t part);
    // Takes the worn goods of the part off into the bag.
    void unequipSlot(std::int32_t slot, std::int32_t part);
    void showEquipToolTip(std::int32_t slot, std::int32_t part);
    void hideToolTip();

    // ---- Controller focus (EquipMenuController.cpp) ----
    // Binds the equipment slots (pane 0) and the magic list (pane 1) for
    // the shown character; nothing takes the focus yet.
    virtual void configureControllerFocus();
    // Puts the controller focus on the tab's default target: the slots, or
    // the allocation button or tab box on the attributes tab.
    virtual bool resetControllerFocus();
    // The explicit neighbours of the equipment slots in a layout without tabs.
    void linkEquipSlots();
    bool onHandleUIAction(UIAction action) override;
    // Sections 0 and 3 are the equipment side, 4 the magic list.
    bool enterControllerFocus(std::int32_t section) override;
    bool hasControllerFocus() override;
    void leaveControllerFocus() override;
    std::shared_ptr<Element> focusedElement() override;
    std::vector<std::shared_ptr<Element>> focusableElements() override;
    bool focusElement(const std::shared_ptr<Element>& element) override;
    bool ownsFocusTarget(const std::shared_ptr<Element>& element, std::int32_t section) override;
    void refreshTransferSelection() override;

    // ---- Fields ----
    // "image": the window picture that panel pictures replace; may be null
    // (the window's own picture is used then).
    std::shared_ptr<ImageContainer> imageComponent;
    std::array<std::shared_ptr<Item>, kPartCount> equipItems;  // "item1" .. "item7"; entries may be null
    std::vector<std::shared_ptr<Item>> magicItems;
    std::shared_ptr<Scrollbar> magicScrollbar;
    std::vector<std::shared_ptr<ImageContainer>> nameImages;  // "showname00" .. "showname03"; may be null
    std::vector<std::shared_ptr<Button>> nameButtons;         // the portraits' click areas; may be null
    std::shared_ptr<TextButton> characterSelector;
    std::weak_ptr<NPC> selectedPartnerRef;
    bool partnerSelected = false;
    bool selectorFocused = false;
    bool attributeButtonFocused = false;
    std::shared_ptr<FlatTextButton> attributeButton;  // made by the window, not the layout
    // The shown partner's worn definitions per part; survive freeResource.
    std::array<std::shared_ptr<Goods>, kPartCount> partnerEquipment;
    std::uint8_t currentTab = kEquipmentTab;
    bool tabFocused = false;
    std::int32_t focusedNameButton = -1;
    std::shared_ptr<CheckBox> equipmentTab;
    std::shared_ptr<CheckBox> attributesTab;
    std::vector<std::string> magicItemNames;
    std::vector<std::string> characterNames;  // exactly four after a build
    IMPImagePtr baseImage;
    std::int32_t panelImageIndex = -2;  // the character whose panel picture shows; -2 none yet
    SlotInteractionController equipmentSlots;
    SlotInteractionController magicSlots;
    ControllerPaneRouter paneRouter{ControllerPaneRouter::TabMode::LeaveTabs};

private:
    // Shows the player when the shown partner is no longer valid; true
    // when it did so (selectCharacter has refreshed everything then).
    bool checkShownPartner();
    // The element whose picture panel pictures replace.
    ImageContainer& pictureHolder();
    // Picture of a definition by the LargeMenuImages rule.
    static IMPImagePtr menuPicture(const Goods& goods);
    void refreshPartnerSlot(Item& item, const std::shared_ptr<NPC>& partner, std::int32_t part);
    void refreshPlayerSlot(Item& item, std::int32_t part);
    // Notes once per part and file worn goods that cannot be shown.
    void noteUnshownEquipment(std::int32_t part, const std::string& file);

    // Pointer handling (EquipMenuPointer.cpp).
    void handlePartnerSlotFlags(std::int32_t part, Item& item, std::uint32_t itemFlags);
    void handlePlayerSlotFlags(std::int32_t part, Item& item, std::uint32_t itemFlags);
    void dropOnPlayerSlot(std::int32_t part, Item& item);
    // Makes the shown tooltip invisible, pinned or not.
    void dropToolTip();

    // The magic list (EquipMenuMagic.cpp).
    void buildMagicList();
    void handleMagicItemFlags(Item& item, std::int32_t position, std::uint32_t itemFlags);
    void dropOnMagicItem(Item& item);
    // Refreshes the windows that show the magic slot at `index`.
    void afterMagicMove(std::int32_t index);

    // Controller focus (EquipMenuController.cpp).
    bool handleSelectorAction(UIAction action);
    bool handlePortraitAction(UIAction action);
    bool handlePaneAction(UIAction action);
    // Left or Right from the focused tab box to the nearest target that way.
    bool moveFromTab(UIAction action);
    // The tab box of the shown tab; null without one.
    std::shared_ptr<CheckBox> currentTabBox() const;

    std::array<std::string, kPartCount> unshownLogged_;
};
