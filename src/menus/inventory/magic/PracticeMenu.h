#pragma once

#include "menus/control/owners/ControllerFocusParticipant.h"
#include "menus/control/slots/SlotInteractionController.h"
#include "ui/components/panels/ConfigDrivenPanel.h"

#include <cstdint>
#include <memory>
#include <vector>

class ImageContainer;
class Item;
class Label;
struct MagicSlot;

// The practice window: one slot showing the magic the player practises
// (the magic manager's practice slot) with its picture, cooldown, name,
// description, level and experience. The window holds no rules: the
// experience is the magic manager's, which pushes the label refreshes
// here; the window shows the slot, takes magics dropped on it from the
// magic list or the quick bar, offers the slot to the controller's slot
// transfer (domain "practice") and opens the tooltip and the magic
// window's detail page for it.
//
// Every component may be missing from the layout (or be of another type):
// what uses it is then skipped.
//
// PracticeMenu.cpp         construction, the build, what the slot shows
// PracticeMenuInput.cpp    the pointer pass, drops, the controller binding
// Main thread only.
class PracticeMenu : public ConfigDrivenPanel, public ControllerTransferParticipant {
public:
    static constexpr const char* kMenuPath = "ini\\ui\\xiulian\\xiulian.menu.ini";
    static constexpr const char* kFocusPrefix = "practice-magic-";
    // The slot's drag identity: a player magic slot.
    static constexpr std::int32_t kMagicDragKind = 2;

    static std::shared_ptr<PracticeMenu> createDefault();

    // Hidden, built from the pack's menu file.
    PracticeMenu();
    ~PracticeMenu() override;

    // Shows the practice slot's current content.
    virtual void refresh();
    // "level": the slot's level, or empty without a usable magic.
    virtual void refreshLevelLabel();
    // "exp": experience and the level's LevelupExp, or empty.
    virtual void refreshProgressLabel();
    // The tooltip of the practice slot beside the window, or hidden when
    // `index` is not the practice slot or holds no usable magic.
    void showSlotToolTip(std::int32_t index);

    // ---- Element and panel ----
    void freeResource() override;
    void onEventsDone() override;
    bool onHandleUIAction(UIAction action) override;
    void update() override;
    void init() override;

    // ---- Controller focus: sections 0 and 6 enter the slot ----
    bool enterControllerFocus(std::int32_t section) override;
    bool hasControllerFocus() override;
    void leaveControllerFocus() override;
    std::shared_ptr<Element> focusedElement() override;
    std::vector<std::shared_ptr<Element>> focusableElements() override;
    bool focusElement(const std::shared_ptr<Element>& element) override;
    void refreshTransferSelection() override;

    std::shared_ptr<ImageContainer> image;  // "image"
    std::shared_ptr<ImageContainer> title;  // "title"
    std::shared_ptr<Label> nameLabel;       // "name"
    std::shared_ptr<Label> introLabel;      // "intro"
    std::shared_ptr<Label> levelLabel;      // "level"
    std::shared_ptr<Label> expLabel;        // "exp"
    std::shared_ptr<Item> magicItem;        // "magic", the practice slot
    SlotInteractionController slotController;

private:
    // The practice slot's record while it holds a usable magic, else null.
    static const MagicSlot* practicedSlot();
    // The cooldown shade and its seconds on the slot.
    void applyCooldown();
    // Binds the slot to slotController.
    void configureControllerFocus();
    // Opens the magic window's detail page of the slot; false when it did not open.
    static bool openMagicDetail(std::int32_t index);
    void handleDrop();
};
