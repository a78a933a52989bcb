#pragma once

#include "menus/control/focus/UIFocusDirection.h"
#include "menus/control/hints/ControllerHintBarLayout.h"
#include "menus/control/hints/ControllerHintEntry.h"
#include "menus/control/owners/ControllerMenuDescriptor.h"
#include "menus/control/owners/ControllerMenuOwner.h"
#include "menus/control/owners/ControllerTransferDomainDescriptor.h"
#include "menus/control/owners/NavigationCandidate.h"
#include "menus/control/slots/ControllerSlotTransfer.h"
#include "menus/control/slots/SlotInteractionBinding.h"
#include "menus/control/surfaces/UISurfaceRegistry.h"
#include "ui/components/text/CachedText.h"
#include "ui/element/Element.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class AttributePointMenu;
class BottomMenu;
class BuySellMenu;
class ChooseMenu;
class ColumnMenu;
class Dialog;
class EquipMenu;
class GambleMenu;
class LiveWorld;
class Goods;
class GoodsMenu;
class Magic;
class MagicMenu;
class MapThumbnailMenu;
class MemoMenu;
class MsgBox;
class NPC;
class NpcInfoPanel;
class PaperMenu;
class Panel;
class PartnerEquipMenu;
class PartnerHeadMenu;
class PracticeMenu;
class SkillTreeMenu;
class StateMenu;
class System;
class SystemNotice;
class TimerMenu;
class ToolTip;
class TopMenu;
enum class WorldChange : std::uint8_t;

// The window manager of a running game world. The game manager owns one as
// its front child and has it build the in-game windows when a game starts;
// the controller holds every window for the life of the world, decides
// which may be open together (the left group: state, equipment, practice;
// the right group: goods, magic list, memo), opens and closes them by menu
// descriptor id, and answers the world's questions about open windows.
//
// It also keeps the controller focus record (the window and descriptor the
// gamepad or keyboard drives) and the one slot transfer that all slot
// windows share. Every window pointer may be null (not built, freed, or a
// bar the layout leaves out); every operation tests the pointer it uses.
// Main thread only.
//
// MenuController.cpp            construction, the windows' life cycle, the input reset check
// menu/MenuControllerRegistry.cpp     the owner registry and the menu descriptors
// menu/MenuControllerQueries.cpp      what is open, the layout questions
// menu/MenuControllerToggles.cpp      opening, closing and toggling by descriptor, toolbar buttons
// menu/MenuControllerFocusRecord.cpp  the focus record and the focus resolution
// menu/MenuControllerRefresh.cpp      the refreshes the inventory, magics and player ask for
// menu/MenuControllerNavigation.cpp   moving the focus between windows: directions, pointer presses
// menu/MenuControllerCycling.cpp      cycling a group's windows, closing with Cancel
// menu/MenuControllerThumbnail.cpp    the map window and the focus it borrows
// menu/MenuControllerTransferDomains.cpp  the slot transfer's policies and areas, the slot bindings
// menu/MenuControllerCountdown.cpp    the countdown window's forwards
// menu/MenuControllerSystemMenu.cpp   the modal system menu
// menu/MenuControllerOpeners.cpp      the skill tree, attribute point and paper windows on request
// menu/MenuControllerNotices.cpp      notices, the message box, the tooltips
// menu/MenuControllerHudBars.cpp      the bars for scripts, the rebuild and refresh after a load
// menu/MenuControllerActionRouting.cpp  which window a UI action goes to
// menu/MenuControllerWheel.cpp        which window the mouse wheel goes to
// menu/MenuControllerRawInput.cpp     pointer captures, presses over the menus, the keys
// menu/MenuControllerHints.cpp        the hint bar's entries for the current state
class MenuController : public Element {
public:
    static constexpr std::uint8_t kPriority = 32;

    // The menu descriptor ids.
    static constexpr std::int32_t kStateMenuId = 1;
    static constexpr std::int32_t kEquipMenuId = 2;
    static constexpr std::int32_t kPracticeMenuId = 3;
    static constexpr std::int32_t kPartnerHeadsId = 4;
    static constexpr std::int32_t kPartnerEquipId = 5;
    static constexpr std::int32_t kGoodsMenuId = 6;
    static constexpr std::int32_t kMagicListId = 7;
    static constexpr std::int32_t kMemoMenuId = 8;

    // The owner registry ids.
    static constexpr std::int32_t kStateOwner = 1;
    static constexpr std::int32_t kEquipOwner = 2;
    static constexpr std::int32_t kPracticeOwner = 3;
    static constexpr std::int32_t kPartnerHeadOwner = 4;
    static constexpr std::int32_t kPartnerEquipOwner = 5;
    static constexpr std::int32_t kGoodsOwner = 6;
    static constexpr std::int32_t kMagicListOwner = 7;  // the equipment window while the magic button opens it
    static constexpr std::int32_t kMagicOwner = 8;
    static constexpr std::int32_t kMemoOwner = 9;
    static constexpr std::int32_t kBottomOwner = 10;
    static constexpr std::int32_t kTopOwner = 11;
    static constexpr std::int32_t kMapThumbnailOwner = 12;

    // How each window is made, one factory per window; a null result or an
    // empty factory leaves the window out. Tests hand in doubles here.
    struct WindowFactories {
        std::function<std::shared_ptr<MsgBox>()> messageBox;
        // Mode 0 the system notices, 1 the script messages.
        std::function<std::shared_ptr<SystemNotice>(std::int32_t mode)> systemNotice;
        std::function<std::shared_ptr<StateMenu>()> stateMenu;
        std::function<std::shared_ptr<ToolTip>()> toolTip;
        std::function<std::shared_ptr<MemoMenu>()> memoMenu;
        std::function<std::shared_ptr<EquipMenu>()> equipMenu;
        std::function<std::shared_ptr<PracticeMenu>()> practiceMenu;
        std::function<std::shared_ptr<GoodsMenu>()> goodsMenu;
        std::function<std::shared_ptr<MagicMenu>()> magicMenu;
        std::function<std::shared_ptr<BottomMenu>()> bottomMenu;
        std::function<std::shared_ptr<TopMenu>()> topMenu;
        std::function<std::shared_ptr<ColumnMenu>()> columnMenu;
        std::function<std::shared_ptr<Dialog>()> dialog;
        std::function<std::shared_ptr<ChooseMenu>()> chooseMenu;
        std::function<std::shared_ptr<TimerMenu>()> timerMenu;
        std::function<std::shared_ptr<BuySellMenu>()> buySellMenu;
        std::function<std::shared_ptr<MapThumbnailMenu>()> mapThumbnailMenu;
        std::function<std::shared_ptr<GambleMenu>()> gambleMenu;
        std::function<std::shared_ptr<PaperMenu>()> paperMenu;
        std::function<std::shared_ptr<SkillTreeMenu>()> skillTreeMenu;
        std::function<std::shared_ptr<AttributePointMenu>()> attributePointMenu;
        std::function<std::shared_ptr<PartnerEquipMenu>()> partnerEquipMenu;
        std::function<std::shared_ptr<PartnerHeadMenu>()> partnerHeadMenu;
        std::function<std::shared_ptr<NpcInfoPanel>()> npcInfoPanel;
        // The system menu, made per use; mode 1 starts on the options entry.
        std::function<std::shared_ptr<System>(std::int32_t mode)> systemMenu;

        // Each window's own default factory.
        static WindowFactories defaults();
    };

    MenuController();
    explicit MenuController(WindowFactories factories);
    ~MenuController() override;

    // ---- The windows' life cycle (MenuController.cpp) ----

    // Frees the windows there are, then makes and attaches every window
    // (the top bar and the status columns only with the top-buttons layout)
    // and sets the slot transfer up for them.
    virtual void createMenus();
    // Drops the transfer, the focus records and the captured pointers, then
    // detaches and releases every window, the UI root last.
    void freeResource() override;
    const WindowFactories& windowFactories() const { return factories_; }

    // ---- Input reset (MenuController.cpp) ----

    // Each runs the input reset check first.
    void onPointerEvent(const AEvent& event) override;
    bool onEvent(AEvent& event) override;
    bool onHandleUIAction(UIAction action) override;
    // Forgets the captured pointers.
    void onPointersReset() override;
    // When the engine's action states were reset since the last look (a
    // window opened or closed, a device went away), lets go of the pick-up
    // and the tooltip and forgets the captured pointers.
    void checkInputResetSerial();
    // Whether a press of that pointer began on a menu; the game controller
    // ignores such pointers.
    bool isPointerCaptured(std::int64_t pointerId) const;
    // Notes a pointer whose press began on a menu, until it is released or
    // the input is reset.
    void capturePointer(std::int64_t pointerId) { capturedPointers_.insert(pointerId); }
    void releasePointer(std::int64_t pointerId) { capturedPointers_.erase(pointerId); }

    // ---- Owner registry and descriptors (menu/MenuControllerRegistry.cpp) ----

    using MenuOwnerFunction = std::function<ControllerMenuOwner()>;
    struct MenuOwnerEntry {
        std::int32_t id = 0;
        MenuOwnerFunction owner;
    };

    // Fills the registry; every function reads the window pointer when it
    // runs, so the registry follows windows that are made anew.
    void configureControllerMenuOwnerRegistry();
    void addMenuOwner(std::int32_t id, MenuOwnerFunction owner);
    // The owner of the first entry with that id; absent for id 0, an
    // unknown id or an entry without function.
    ControllerMenuOwner resolveMenuOwner(std::int32_t id) const;
    // Every present owner once, in registry order; a window listed twice
    // keeps its first record, whose missing participants the later one fills.
    std::vector<ControllerMenuOwner> collectMenuOwners() const;
    // The collected owner of the element, else the element without participants.
    ControllerMenuOwner menuOwnerOf(const std::shared_ptr<Element>& element) const;

    void configureControllerMenuDescriptors();
    // The first descriptor with that id, or null.
    const ControllerMenuDescriptor* findMenuDescriptor(std::int32_t id) const;
    const std::vector<ControllerMenuDescriptor>& menuDescriptors() const { return menuDescriptors_; }

    ControllerSlotTransfer* slotTransfer() { return &slotTransfer_; }

    // ---- Slot transfer areas (menu/MenuControllerTransferDomains.cpp) ----

    // Fills the table of the eight areas: which window shows each and how
    // the focus gets there.
    void configureControllerTransferDomainDescriptors();
    // The first descriptor of the area, or null.
    const ControllerTransferDomainDescriptor* findTransferDomainDescriptor(ControllerSlotKind kind,
                                                                          ControllerSlotDomain domain) const;
    const std::vector<ControllerTransferDomainDescriptor>& transferDomainDescriptors() const
    {
        return transferDomainDescriptors_;
    }
    // Sets the transfer up afresh for the current windows: the three
    // policies with the live game manager, then one record per area.
    void configureControllerTransferDomains();
    // Registers the area's record; its functions look the descriptor and
    // the window up again on every call. Nothing for an area not in the table.
    void registerControllerTransferDomain(ControllerSlotKind kind, ControllerSlotDomain domain);
    // Brings the window of the area up with the controller focus on it (the
    // area's `enter`); false when the area is unavailable or the window
    // cannot take the focus there, the window then as it was.
    bool activateTransferDomain(ControllerSlotKind kind, ControllerSlotDomain domain);
    // A binding connected to the game's slot transfer for a slot window to
    // fill in; its messages go to the game's message box.
    static SlotInteractionBinding makeControllerSlotInteractionBinding(LiveWorld* game, ControllerSlotKind kind,
                                                                       ControllerSlotDomain domain);

    // ---- Window queries (menu/MenuControllerQueries.cpp) ----

    // Any character, item or interaction window is visible; the world takes
    // play input only while none is.
    virtual bool isAnyWindowOpen();
    // A window that takes over interaction is visible: dialog, choice,
    // buy-sell, gamble, paper, skill tree, attribute points or partner
    // equipment.
    virtual bool isAnyMenuOpen();
    // One of those is visible and takes input: it gets every key.
    bool isModalMenuActive() const;
    // A character or item window is visible, or the partner heads hold the focus.
    bool isAnyPanelOpen() const;
    // The menus drive the gamepad now: a modal menu, the focused map window,
    // a pick-up or any focus target. False while the controller is hidden.
    bool ownsControllerInput();
    // The equipment window carries the status labels and takes the state
    // window's place.
    bool isEquipLayoutWithStatus() const;
    // The magic button opens the equipment window's magic list.
    bool magicOpensIntegratedEquip() const;

    // ---- Opening and closing by descriptor (menu/MenuControllerToggles.cpp) ----

    bool toggleMenu(std::int32_t descriptorId);
    bool toggleStateMenu();
    virtual bool toggleEquipMenu();
    virtual bool toggleGoodsMenu();
    bool toggleMagicMenu();
    virtual bool toggleMemoMenu();
    bool togglePracticeMenu();
    bool openMenu(std::int32_t descriptorId);
    bool hideMenu(std::int32_t descriptorId);
    // Closes every character and item window and the map window.
    virtual void closeAllMenus();
    // `byUser` when the player closes it. False when the window is absent or hidden.
    virtual bool closePartnerEquipment(bool byUser);
    // Opens the equipment window (and the goods window) on the partner with
    // the focus in it; false when the partner cannot be equipped there.
    bool openEquipmentForPartner(const std::shared_ptr<NPC>& partner);
    // Gives the focus to the partner portraits, closing the left windows.
    bool focusPartnerHeads();
    // Hides every open managed window of the group, and clears its buttons.
    void hideDescriptorGroup(std::int32_t group, bool skipHooks, const std::shared_ptr<Element>& keep);
    void hideDescriptorWindow(const ControllerMenuDescriptor& descriptor, bool skipHooks,
                              const std::shared_ptr<Element>& keep);

    // The pressed look of the toolbar buttons of the top and bottom bars.
    void setToolbarButtonStates(bool state, bool equip, bool practice);
    void setRightToolbarButtonStates(bool goods, bool magic, bool memo);
    void setToolbarGroupState(std::int32_t group, std::int32_t id);
    void markDescriptorOpen(std::int32_t id, bool open);

    void hideToolTip();
    virtual void cancelTransferAndHideToolTip();
    // Before a window takes the controls: the world drops its gamepad
    // targeting and the pointers on its characters and objects.
    static void releaseWorldInput();

    // ---- The focus record (menu/MenuControllerFocusRecord.cpp) ----

    // Makes the owner the focused window under descriptor `id`; every other
    // window gives the focus up.
    void setControllerFocusOwner(const ControllerMenuOwner& owner, std::int32_t id);
    bool enterMenuOwnerFocus(const ControllerMenuOwner& owner, std::int32_t id);
    bool enterElementOwnerFocus(const std::shared_ptr<Element>& element, std::int32_t id);
    bool ownerHasControllerFocus(const std::shared_ptr<Element>& element) const;
    std::int32_t descriptorIdForTarget(const ControllerMenuOwner& owner, const std::shared_ptr<Element>& element) const;
    std::int32_t descriptorIdForOwner(const ControllerMenuOwner& owner) const;
    // The window that has the controller focus, after making sure one has
    // it when any can: null while a modal window is up or nothing takes it.
    std::shared_ptr<Element> resolveControllerFocus();
    void clearControllerFocus();
    std::shared_ptr<Element> controllerFocusElement() const { return focusElement_.lock(); }
    std::int32_t controllerFocusDescriptorId() const { return focusDescriptorId_; }

    // ---- Moving the focus between windows (menu/MenuControllerNavigation.cpp) ----

    // Every focusable element of the shown participant windows, once, in
    // registry order; while the map window shows, other windows' elements
    // under its map area are left out.
    std::vector<NavigationCandidate> collectNavigationCandidates();
    // Focuses the candidate's element and records its window; false when
    // the window or element cannot take it.
    bool focusNavigationCandidate(const NavigationCandidate& candidate);
    // The first direction pressed while nothing has the focus: the element
    // nearest the screen side pushed away from (Down: the topmost).
    bool enterNavigationFromEdge(UIFocusDirection direction);
    // A direction the focused window did not use: the nearest element of
    // any window from the focused one. Not during a pick-up or a modal menu.
    bool moveFocusAcrossWindows(const std::shared_ptr<Element>& target, UIFocusDirection direction);
    // A left, right or finger press moves the focus to the pressed element.
    void followPointerFocus(const AEvent& event);
    // A window asks for the focus on one of its elements.
    bool focusMenuElement(const std::shared_ptr<Element>& window, const std::shared_ptr<Element>& element);

    // ---- Cycling and closing (menu/MenuControllerCycling.cpp) ----

    // The previous (-1) or next (+1) available window of the focused one's
    // group; true without change when the group has one.
    bool cycleMenuInGroup(std::int32_t step);
    // Cancel on the focused window: closes it by its descriptor.
    bool closeFocusedMenu(const std::shared_ptr<Element>& target);
    // Cancel while no descriptor holds the focus: an unfocused memo, else
    // the state window.
    bool closeUnfocusedPanel(const std::shared_ptr<Element>& target);

    // ---- The map window (menu/MenuControllerThumbnail.cpp) ----

    // Shown, it borrows the focus; hidden, it gives it back to the window
    // that had it before.
    void showMapThumbnail(bool show);
    virtual void toggleMapThumbnail();

    // ---- Refreshes the world asks for (menu/MenuControllerRefresh.cpp) ----
    // Each forwards to its window when that exists.

    // The refresh of the window that shows the change.
    void applyWorldChange(WorldChange change);
    virtual void refreshGoodsMenu();
    virtual void refreshBottomGoodsSlots();
    virtual void refreshEquipMenu();
    // The shown shop's buy and recycle percentages while the buy-sell window
    // is visible; 100 otherwise.
    virtual std::int32_t buyPercent();
    virtual std::int32_t recyclePercent();
    virtual void refreshMagicMenu();
    virtual void refreshBottomMagicSlots();
    virtual void refreshPracticeMenu();
    virtual void refreshPracticeLevelLabel();
    virtual void refreshPracticeProgressLabel();
    virtual void refreshEquipMagicList();
    virtual void refreshStatusWindow();
    virtual void refreshGoodsMoney();

    // ---- The system menu (menu/MenuControllerSystemMenu.cpp) ----

    // Runs the system menu modally while the world stands still; refused
    // with a message while a script runs or waits. Mode 1 starts on the
    // options entry.
    virtual void openSystemMenu(std::int32_t mode);
    void openSystemMenuAtOptions() { openSystemMenu(1); }

    // ---- Windows opened on request (menu/MenuControllerOpeners.cpp) ----
    // Each refuses while a script runs, input is off or a window that takes
    // over interaction is up, and lets go of everything held first, so that
    // a button still held does not act again in the new window.

    bool openSkillTreeMenu();
    // `opener` asked for the window; `returnFocus` gets the focus back
    // when it closes.
    bool openAttributePointMenu(const std::shared_ptr<Element>& opener, const std::shared_ptr<Element>& returnFocus);
    // Kind 1 to 3 with at least one page; nothing while the reader is open.
    void openPaper(std::int32_t kind, const std::vector<std::string>& pages);

    // ---- Notices, the message box and tooltips (menu/MenuControllerNotices.cpp) ----

    // Shows "系统：" and the text as a system notice for `durationMs` milliseconds.
    virtual void showSystemNotice(const std::string& text, std::int32_t durationMs);
    // Whether the system notice overlay exists (the windows were built); a
    // notice kept for later waits until it does.
    virtual bool hasNoticeOverlay() const;
    // Takes every system notice off the screen.
    virtual void clearSystemNotices();
    // Shows the text in the message box; 0 takes the time from the text.
    virtual void showMessageBox(const std::string& text, std::int32_t durationMs);
    // The magic tooltip beside the anchor; false (an unpinned tooltip
    // hidden) when the owner, the magic or the anchor is missing.
    bool showToolTipAt(const std::shared_ptr<Element>& owner, const std::shared_ptr<Magic>& magic, std::int32_t level,
                       const std::shared_ptr<Element>& anchor);
    // The goods tooltip, drawn above the shop or the partner equipment
    // window when one shows; with `detail`, the answer of its detail pages.
    bool showSlotToolTip(const std::shared_ptr<Element>& owner, const std::shared_ptr<Goods>& goods,
                         const std::shared_ptr<Element>& anchor, bool detail);

    // ---- The bars for scripts, rebuild and refresh (menu/MenuControllerHudBars.cpp) ----

    // Hides the bars and the status columns; the focus is kept for
    // showInterface from the first call on.
    void hideInterface();
    // Shows them again and puts the focus back where it was.
    void showInterface();
    // After a saved game: makes the bars again when the top-buttons layout
    // changed and sets the transfer up for them.
    void rebuildHudBars();
    // After a saved game: the visible windows refreshed, lists scrolled to the top.
    void refreshOpenMenus();
    // Every window refreshed, visible or not, and the toolbar buttons set.
    void refreshAllMenus();
    void relayout(int width, int height) override;

    // ---- The countdown window (menu/MenuControllerCountdown.cpp) ----
    // The countdown itself is the game manager's; these only make a change
    // of it visible at once: shown with the seconds left, hidden while the
    // countdown goes on, or closed.

    virtual void openTimerWindow(std::int32_t seconds);
    virtual void hideTimerWindow();
    virtual void closeTimerWindow();

    // ---- Input routing (menu/MenuControllerActionRouting.cpp, MenuControllerWheel.cpp,
    //      MenuControllerRawInput.cpp, MenuControllerHints.cpp) ----

    // Always true: the controller consumes every wheel event that reaches it.
    bool onHandleMouseWheel(AEvent& event) override;
    // The hint bar, while gamepad navigation is active.
    void drawOverlay() override;

    // A shown window with the surface it is, as the wheel routing sees it.
    struct WheelSurface {
        std::shared_ptr<Element> window;
        UISurfaceId surface = 0;
    };
    // The shown windows that are surfaces: each child's children before the
    // child, only visible and drawable elements walked.
    std::vector<WheelSurface> collectWheelSurfaces();
    // The surface a window is, or -1 for an element that is none.
    UISurfaceId surfaceIdOf(const Element* window) const;
    // The hint bar's entries for the current state; empty draws no bar.
    std::vector<ControllerHintEntry> controllerHintEntries();
    // Where the hint bar goes: the standard band, or the themed one at the
    // very bottom.
    ControllerHintBarLayout controllerHintLayout() const;

    // ---- The windows ----
    std::shared_ptr<Panel> uiRoot;  // parent of most windows
    std::shared_ptr<MsgBox> messageBox;
    std::shared_ptr<SystemNotice> systemNotice;
    std::shared_ptr<SystemNotice> scriptMessages;
    std::shared_ptr<StateMenu> stateMenu;
    std::shared_ptr<ToolTip> toolTip;
    std::shared_ptr<MemoMenu> memoMenu;
    std::shared_ptr<EquipMenu> equipMenu;
    std::shared_ptr<PracticeMenu> practiceMenu;
    std::shared_ptr<GoodsMenu> goodsMenu;
    std::shared_ptr<MagicMenu> magicMenu;
    std::shared_ptr<BottomMenu> bottomMenu;
    std::shared_ptr<TopMenu> topMenu;        // only with the top-buttons layout
    std::shared_ptr<ColumnMenu> columnMenu;  // only with the top-buttons layout
    std::shared_ptr<Dialog> dialog;
    std::shared_ptr<ChooseMenu> chooseMenu;
    std::shared_ptr<TimerMenu> timerMenu;
    std::shared_ptr<BuySellMenu> buySellMenu;
    std::shared_ptr<MapThumbnailMenu> mapThumbnailMenu;
    std::shared_ptr<GambleMenu> gambleMenu;
    std::shared_ptr<PaperMenu> paperMenu;
    std::shared_ptr<SkillTreeMenu> skillTreeMenu;
    std::shared_ptr<AttributePointMenu> attributePointMenu;
    std::shared_ptr<PartnerEquipMenu> partnerEquipMenu;
    std::shared_ptr<PartnerHeadMenu> partnerHeadMenu;
    std::shared_ptr<NpcInfoPanel> npcInfoPanel;

    // The texts of the controller hint bar, kept from frame to frame.
    std::vector<CachedText> hintTexts;
    // Set while the system menu's loop runs.
    bool systemMenuOpen = false;

private:
    // A visible window, and one that also takes input.
    static bool isShown(const Element* window);
    static bool isShownAndInteractive(const Element* window);
    template <typename Window>
    std::shared_ptr<Window> makeWindow(const std::function<std::shared_ptr<Window>()>& factory);
    // Opening a window that is hidden (openMenu's second half).
    bool openHiddenMenu(const ControllerMenuDescriptor& descriptor);
    // Records the owner as focused, or lets the focus resolve elsewhere,
    // and marks the descriptor open.
    void settleOpenedFocus(const ControllerMenuOwner& owner, const ControllerMenuDescriptor& descriptor);
    void clearReturnRecords();
    // Before a window opened on request takes the controls.
    void prepareModalControls();
    // Where a window made on request goes: the UI root, else the controller.
    Element& requestedWindowHolder();
    // The routing steps once the focus target is known.
    bool routeActionWithoutTarget(UIAction action);
    bool routeActionDuringPickUp(const std::shared_ptr<Element>& target, UIAction action);
    bool routeActionToTarget(const std::shared_ptr<Element>& target, UIAction action);
    // Escape: closes what is open, else opens the system menu.
    bool handleEscapeKey();
    // The wheel into a window: its scroll operation, else the raw dispatch.
    void deliverWheel(const std::shared_ptr<Element>& window, AEvent& event);
    // Every element from the window up to the controller takes input.
    bool isInputChainOpen(const Element* window) const;

    WindowFactories factories_;
    std::vector<MenuOwnerEntry> menuOwners_;
    std::vector<ControllerMenuDescriptor> menuDescriptors_;
    std::vector<ControllerTransferDomainDescriptor> transferDomainDescriptors_;
    ControllerSlotTransfer slotTransfer_;

    // The controller focus record: the focused window and the descriptor it
    // was entered under (0 none).
    std::weak_ptr<Element> focusElement_;
    std::int32_t focusDescriptorId_ = 0;
    // The focus saved while the map window is shown.
    std::weak_ptr<Element> thumbnailReturnElement_;
    std::int32_t thumbnailReturnId_ = 0;
    // The focus saved while scripts hide the bars.
    std::weak_ptr<Element> interfaceReturnElement_;
    std::int32_t interfaceReturnId_ = 0;
    bool interfaceHidden_ = false;
    // Pointers (mouse 0xFFFFFFFF, finger ids) whose press began on a menu.
    std::set<std::int64_t> capturedPointers_;
    // The engine's input reset serial seen last.
    std::uint64_t inputResetSerial_ = 0;
};
