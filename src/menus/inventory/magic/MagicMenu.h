#pragma once

#include "menus/control/focus/UIFocusScope.h"
#include "menus/control/owners/ControllerFocusParticipant.h"
#include "menus/control/slots/SlotInteractionController.h"
#include "ui/components/panels/ConfigDrivenPanel.h"
#include "ui/components/text/CachedText.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CheckBox;
class FlatTextButton;
class ImageContainer;
class Item;
class MemoText;
class NPC;
class Scrollbar;
struct MagicSlot;

// The magic window: a paged grid of magic cells over one of four lists,
// the player's magic list (magic tab), the player's talents (talent tab,
// when the layout of the slots has a talent range), the magics of the
// partner the equipment window shows, or, for a partner without a
// character record, the text rows of its combat moves. The player arranges
// the magic list by dragging, moves magics into the quick bar or the
// practice slot, and opens the skill tree; the controller drives the same
// cells through a slot interaction grid.
//
// The window keeps no copy of the magic slots: every cell is filled from
// the magic manager (or the partner's list) on refresh, and a cell's
// dragSourceIndex names the slot it showed then. It changes slots only
// through MagicManager::swapSlots.
//
// MagicMenu.cpp            construction, the build, the list views, tabs, refreshes
// MagicMenuPointer.cpp     the per-frame pointer pass, drops, cell activation
// MagicMenuCombatMoves.cpp the combat-move rows of a partner without record
// MagicMenuController.cpp  the controller grid, tabs, button, participant
// MagicMenuDetail.cpp      the detail pane: opening, closing, its buttons and focus
// MagicMenuDetailText.cpp  the detail pane's text, wrapping and pages
// Main thread only.
class MagicMenu : public ConfigDrivenPanel, public ControllerTransferParticipant {
public:
    static constexpr const char* kMenuPath = "ini\\ui\\magic\\magic.menu.ini";
    static constexpr const char* kFocusPrefix = "magic-item-";
    static constexpr std::int32_t kMagicDragKind = 2;
    static constexpr const char* kQuickBarFull = "快捷武功栏已满";
    static constexpr const char* kSkillTreeCaption = "技能树";
    static constexpr const char* kNoCombatMoves = "暂无战斗招式";
    static constexpr const char* kCombatMovesTitle = "战斗招式";
    static constexpr const char* kSetPractice = "设为修炼";
    static constexpr const char* kCancelPractice = "取消修炼";
    static constexpr const char* kPutInQuickBar = "放入快捷栏";
    static constexpr const char* kTakeFromQuickBar = "收回武功栏";
    static constexpr const char* kPracticeSet = "已设为修炼武功";
    static constexpr const char* kPutInQuickBarDone = "已放入快捷武功栏";
    static constexpr const char* kTakenBack = "已收回武功栏";
    static constexpr const char* kListFull = "武功栏已满";

    static std::shared_ptr<MagicMenu> createDefault();

    // Hidden, on the player's magic tab, built from the pack's menu file.
    MagicMenu();
    ~MagicMenu() override;

    // Fills every cell from the shown list for the current page.
    virtual void refresh();
    // Shows that partner's magics, or the player's own for null.
    virtual void setViewedCharacter(const std::shared_ptr<NPC>& character);
    // Lets go of a magic pick-up of the controller, hides the tooltip.
    virtual void cancelControllerTransfer();
    // Wheel steps (positive: down): rows of the grid or the combat moves.
    virtual bool scrollBy(std::int32_t steps);
    // Opens the detail pane of a magic in place of the list; fromOutside:
    // `index` is a player slot given by another window (quick bar, practice
    // window). False, changing nothing, for an empty slot, an index outside
    // every range or a layout without a "detailText".
    virtual bool showMagicDetail(std::int32_t index, bool fromOutside);
    // Back to the list; the grid's focus goes to the magic's old index.
    void closeDetail();
    // Rebuilds the pane from the slot every frame while it is open, and
    // closes it when the slot no longer holds the magic it was opened for.
    void refreshDetail();
    void turnDetailPage(std::int32_t delta);
    // The practice (true) or quick bar button; true when a magic moved.
    bool applyDetailAction(bool practice);
    // detailIndex while its slot still holds detailMagicFile, else -1.
    std::int32_t detailSlotIndex() const;
    // Takes the controller focus back (the button, the detail or the grid).
    bool restoreControllerFocus();

    // ---- The list view ----
    std::int32_t firstListIndex() const;
    std::int32_t listCount() const;
    bool isListIndex(std::int32_t index) const;
    // The list index cell `position` shows; -1 when it shows none.
    std::int32_t slotIndexOfCell(std::int32_t position) const;
    // The slot record of list index `index`, or null.
    const MagicSlot* slotAt(std::int32_t index) const;
    std::shared_ptr<NPC> viewedPartner() const;
    // Non-null: the combat-move list of this partner is shown.
    std::shared_ptr<NPC> combatMovePartner() const;
    void selectTab(bool talent);

    // ---- Cells ----
    void activateCell(std::int32_t position);
    void showCellInfo(std::int32_t position);
    void hideToolTip();

    // ---- Combat moves (MagicMenuCombatMoves.cpp) ----
    Rect cellsBounds() const;
    std::int32_t combatMoveRows() const;
    void updateCombatMoveScrollbar();

    // ---- Element and panel ----
    void freeResource() override;
    void onEventsDone() override;
    bool onHandleUIAction(UIAction action) override;
    void positionChanged() override;
    void drawOverlay() override;
    void update() override;
    void init() override;

    // ---- Controller focus ----
    // Sections 0 and 4 enter; any other is refused.
    bool enterControllerFocus(std::int32_t section) override;
    bool hasControllerFocus() override;
    void leaveControllerFocus() override;
    std::shared_ptr<Element> focusedElement() override;
    std::vector<std::shared_ptr<Element>> focusableElements() override;
    bool focusElement(const std::shared_ptr<Element>& element) override;
    void refreshTransferSelection() override;

    std::shared_ptr<ImageContainer> titleImage;  // "title"
    std::shared_ptr<ImageContainer> windowImage;  // "image"
    // Pages the grid by rows; scrolls the combat moves. Null: nothing shows.
    std::shared_ptr<Scrollbar> scrollbar;
    std::vector<std::shared_ptr<Item>> cells;  // "item1", "item2", ... up to the first gap
    std::weak_ptr<NPC> viewedCharacter;
    bool viewingPartner = false;
    CachedText combatMoveTitle;
    std::vector<CachedText> combatMoveRowTexts;
    std::shared_ptr<FlatTextButton> skillTreeButton;  // made by the window
    bool skillTreeButtonFocused = false;
    // The detail pane of one magic (shown in place of the list in layouts
    // with a "detailText").
    bool detailOpen = false;
    bool detailFocused = false;
    std::string detailMagicFile;
    std::int32_t detailIndex = -1;
    std::int32_t detailPage = 0;
    std::string detailTextCache;
    std::int32_t detailTextWidth = 0;
    std::vector<std::string> detailLines;
    UIFocusScope detailScope;
    std::shared_ptr<MemoText> detailText;
    // The talent tab is shown instead of the magic tab.
    bool talentTabSelected = false;
    bool tabFocused = false;
    std::shared_ptr<CheckBox> magicTab;
    std::shared_ptr<CheckBox> talentTab;
    std::int32_t lastScrollPosition = -1;  // the scroll position the cells were filled for
    SlotInteractionController slotController;

private:
    bool isDetailLayout() const { return detailText != nullptr; }
    bool ownMagicTabShown() const { return !talentTabSelected && !viewingPartner; }
    void refreshItem(std::int32_t position);
    // The cooldown shade of the cell for list index `index` (-1: none).
    void applyCooldown(Item& cell, std::int32_t index) const;
    void applyViewLayout();
    void ensureSkillTreeButton();
    void setTabHighlight();
    // Binds the cells to slotController (at every tab selection).
    void configureControllerFocus();
    bool tabsUsable() const;
    // The first quick bar index without a magic; -1 when all are taken.
    std::int32_t firstFreeQuickIndex() const;
    bool practiceWindowShown() const;
    void handleDrop(std::int32_t position, const std::shared_ptr<Item>& cell);
    void handleRightClick(std::int32_t position, const std::shared_ptr<Item>& cell);
    void setListScrollMax(std::int64_t count);

    // ---- The detail pane (MagicMenuDetail.cpp, MagicMenuDetailText.cpp) ----
    void configureDetailFocus();
    // The clicked pane button of this frame, handled; false for none.
    bool handleDetailClicks();
};
