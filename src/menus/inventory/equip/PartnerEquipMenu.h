#pragma once

#include "engine/core/Rect.h"
#include "menus/control/owners/ControllerFocusParticipant.h"
#include "menus/control/slots/ControllerActionTarget.h"
#include "menus/control/slots/ControllerPaneRouter.h"
#include "menus/control/slots/SlotInteractionController.h"
#include "ui/components/panels/ConfigDrivenPanel.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Goods;
class Item;
class Label;
class MenuController;
class NPC;
class TextButton;

// The partner equipment window: the seven parts of one partner (head,
// neck, body, back, hand, wrist, foot), its name and attributes. Goods are
// put on by dropping a bag cell of the goods window on a part, taken off
// into the bag by a right click, and described by a long press. The
// controller drives two panes: the goods window's bag (pane 0), which this
// window navigates without owning it, and the seven parts (pane 1), with
// pick-up and drop between them through the menu controller's slot
// transfer.
//
// With the varneo theme and the pack's "ini\ui\varneo\partner\partner.menu.ini"
// the window is built from that file; otherwise in code, 300 x 360 at the
// right of the screen. The window is opened for a partner with setPartner
// and closed through the menu controller, which owns it; it closes itself
// when the partner leaves the party.
//
// The window keeps no copy of the partner's equipment: every part is read
// from the partner on refresh, and every change goes through the partner
// manager.
//
// PartnerEquipMenu.cpp            construction, the two layouts, drawing, the partner, refreshes
// PartnerEquipMenuPointer.cpp     the per-frame pointer handling, equipping, the tooltips, closing
// PartnerEquipMenuController.cpp  the two controller panes, UI actions, keys, the wheel, the relayout
// Main thread only.
class PartnerEquipMenu : public ConfigDrivenPanel, public ControllerTransferParticipant {
public:
    static constexpr const char* kThemeMenuPath = "ini\\ui\\varneo\\partner\\partner.menu.ini";
    static constexpr const char* kThemePanelImage = "asf\\ui\\varneo\\panel.png";
    static constexpr const char* kBagFocusPrefix = "partner-player-bag-item-";
    static constexpr const char* kEquipmentFocusPrefix = "partner-equipment-item-";
    static constexpr const char* kDefaultTitle = "伙伴装备";
    static constexpr std::int32_t kPartCount = 7;
    static constexpr std::int32_t kBagPane = 0;
    static constexpr std::int32_t kEquipmentPane = 1;
    // The drag kind of the goods window's bag cells, the only drops a part takes.
    static constexpr std::int32_t kPlayerGoodsKind = 1;

    // The code-built layout, relative to the window.
    static constexpr std::int32_t kWindowWidth = 300;
    static constexpr std::int32_t kWindowHeight = 360;
    static constexpr std::int32_t kWindowAlignX = -180;
    static constexpr std::int32_t kSlotSize = 42;

    static std::shared_ptr<PartnerEquipMenu> createDefault();

    // Hidden, in front of the other windows, built.
    PartnerEquipMenu();
    ~PartnerEquipMenu() override;

    // ---- Element and panel (PartnerEquipMenu.cpp) ----
    void init() override;
    void freeResource() override;
    void draw() override;
    // Closes the window once its partner is no longer in the party.
    void update() override;

    // ---- The partner and what the window shows (PartnerEquipMenu.cpp) ----
    // Opens the window for the partner: shown only for a partner of the
    // partner system whose equipment may change, hidden otherwise.
    void setPartner(const std::shared_ptr<NPC>& shownPartner);
    // The partner shown; null when none.
    virtual std::shared_ptr<NPC> partner();
    // Every part, then the texts.
    virtual void refresh();
    // One part (0 to 6; others are ignored): its icon and "1" when worn.
    void refreshSlot(std::int32_t part);
    // The title and the attribute texts.
    void refreshStats();
    // Cancels a controller pick-up, hides an unpinned tooltip, clears the marks.
    void resetTransferState();

    // ---- Pointer, equipping, tooltips (PartnerEquipMenuPointer.cpp) ----
    void onEventsDone() override;
    // Puts the goods of the inventory slot on the part; false when refused
    // (the refusal is shown).
    bool equipFromBag(std::int32_t inventoryIndex, std::int32_t part);
    // Takes the part's goods off into the bag; false when refused.
    bool unequipPart(std::int32_t part);
    void showGoodsToolTip(const std::shared_ptr<Goods>& goods, const std::shared_ptr<Element>& slot);
    void showEquipmentToolTip(std::int32_t part, std::int32_t slotPosition);
    void showBagToolTip(std::int32_t inventoryIndex, std::int32_t slotPosition);
    // Through the menu controller, which gives the focus back; without one
    // the window only hides (leaving its focus first when asked).
    void closeWindow(bool leaveFocusFirst);

    // ---- Controller (PartnerEquipMenuController.cpp) ----
    // Binds the bag pane and the equipment pane afresh.
    void configureControllerFocus();
    // Pages the goods window's bag by rows; false when nothing moved.
    bool scrollBag(std::int32_t rows);
    // Rebuilds or moves the window and focuses the same pane and slots again.
    void relayout(int width, int height) override;
    bool onHandleUIAction(UIAction action) override;
    bool onEvent(AEvent& event) override;
    bool onHandleMouseWheel(AEvent& event) override;
    // Section 8 is the bag, 0 and 9 the parts.
    bool enterControllerFocus(std::int32_t section) override;
    bool hasControllerFocus() override;
    void leaveControllerFocus() override;
    std::shared_ptr<Element> focusedElement() override;
    std::vector<std::shared_ptr<Element>> focusableElements() override;
    bool focusElement(const std::shared_ptr<Element>& element) override;
    void refreshTransferSelection() override;

    // ---- Fields ----
    std::shared_ptr<Label> titleLabel;      // may be null
    std::shared_ptr<Label> attributeLabel;  // may be null
    std::shared_ptr<TextButton> closeButton;  // may be null
    std::array<std::shared_ptr<Item>, kPartCount> slotItems;     // in part order; entries may be null
    std::array<std::shared_ptr<Label>, kPartCount> slotCaptions;  // the code-built layout only
    std::array<std::shared_ptr<Goods>, kPartCount> slotGoods;     // null for an empty part
    SlotInteractionController bagController;        // pane 0: the goods window's bag
    SlotInteractionController equipmentController;  // pane 1: the parts

    // A pane's target as the router sees it: the controller, and after it
    // gave the focus up, the window's leave hook.
    class LeavingPane : public ControllerActionTarget {
    public:
        LeavingPane(ControllerActionTarget& target, std::function<void()> leave)
            : target_(target), leave_(std::move(leave))
        {
        }
        bool activate() override { return target_.activate(); }
        void deactivate() override;
        bool hasFocus() const override { return target_.hasFocus(); }
        bool handleUIAction(UIAction action) override { return target_.handleUIAction(action); }
        std::shared_ptr<Element> focusedElement() const override { return target_.focusedElement(); }
        std::vector<std::shared_ptr<Element>> focusableElements() const override
        {
            return target_.focusableElements();
        }
        bool focusElement(const std::shared_ptr<Element>& element) override { return target_.focusElement(element); }

    private:
        ControllerActionTarget& target_;
        std::function<void()> leave_;
    };
    LeavingPane bagPane{bagController, [this] { leaveBagPane(); }};
    LeavingPane equipmentPane{equipmentController, [this] { leaveEquipmentPane(); }};
    ControllerPaneRouter paneRouter{ControllerPaneRouter::TabMode::CyclePanes};

private:
    // The menu controller of the live world; null without one, and always
    // null while the window is being destroyed (the world may be going).
    std::shared_ptr<MenuController> menus() const;
    bool themeActive() const;
    // The two layouts (PartnerEquipMenu.cpp).
    bool buildFromThemeMenu();
    void buildInCode(bool theme);
    std::shared_ptr<Label> addLabel(const Rect& rect, std::int32_t fontSize, std::uint32_t colour,
                                    const std::string& text);
    std::shared_ptr<Item> addSlotItem(std::int32_t part, bool theme);
    std::shared_ptr<TextButton> addCloseButton(bool theme);
    static void configureSlotItem(Item& item);
    // Drops the references the window keeps to its parts.
    void releaseParts();

    // The flags of one part slot (PartnerEquipMenuPointer.cpp).
    void handleSlotFlags(std::int32_t part, const std::shared_ptr<Item>& item, const std::shared_ptr<Goods>& worn,
                         std::uint32_t slotFlags);
    // Makes the tooltip invisible, pinned or not.
    void dropToolTip();
    void hideToolTip();

    // The panes (PartnerEquipMenuController.cpp).
    bool isBagPaneAvailable();
    bool isEquipmentPaneAvailable();
    void leaveBagPane();
    void leaveEquipmentPane();
    // Confirm on a bag cell: its goods go on the part they name.
    void confirmBagSlot(std::int32_t inventoryIndex);

    std::shared_ptr<NPC> shownPartner_;
    bool tearingDown_ = false;
};
