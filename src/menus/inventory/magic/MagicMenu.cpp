// The magic window's life cycle and what its cells show: the build from the
// menu file, the list views and tabs, the page arithmetic, the refreshes,
// the cooldown shade, the view layout and the skill tree button.
#include "menus/inventory/magic/MagicMenu.h"

#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "magic/manager/MagicSlot.h"
#include "menus/control/MenuController.h"
#include "npc/core/NPC.h"
#include "player/partners/PartnerManager.h"
#include "ui/components/buttons/CheckBox.h"
#include "ui/components/buttons/FlatTextButton.h"
#include "ui/components/containers/ImageContainer.h"
#include "ui/components/items/Item.h"
#include "ui/components/labels/Label.h"
#include "ui/components/lists/MemoText.h"
#include "ui/components/scroll/Scrollbar.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <limits>
#include <string>

namespace {

constexpr const char* kPartnerHint = "已学武功由伙伴自动使用 · 点击查看";
constexpr const char* kTalentHint = "已习得天赋 · 点击查看";
constexpr const char* kMagicHint = "点击查看详情 · 拖动整理";
constexpr std::int32_t kSkillTreeFontSize = 16;
// Measured from the window's right edge to the button's left edge. With a button 88 wide, 12 units
// stay free on the right.
constexpr std::int32_t kSkillTreeInset = 100;
constexpr std::int32_t kSkillTreeTop = 8;
constexpr std::int32_t kSkillTreeWidth = 88;
constexpr std::int32_t kSkillTreeHeight = 44;

const Global* magicGlobal()
{
    const LiveWorld* game = LiveWorld::current();
    return game ? game->global() : nullptr;
}

// The player's magic manager; a fresh one (the fixed layout) without a game.
const MagicManager& magicSlotLayout()
{
    // The static gives the returned reference something lasting to point at when no game runs, so
    // callers read the store range without a null check.
    static const MagicManager fallback;
    const LiveWorld* game = LiveWorld::current();
    return game && game->magicManager() ? *game->magicManager() : fallback;
}

MagicManager* windowPlayerMagics()
{
    const LiveWorld* game = LiveWorld::current();
    return game ? game->magicManager() : nullptr;
}

// A negative result means there is no talent list: the talent tab is then hidden and listCount()
// answers 0 for it.
std::int32_t magicTalentBegin()
{
    const Global* global = magicGlobal();
    return global ? global->magicLayout.talentBegin : -1;
}

// Saturates instead of wrapping, so positions and counts worked out in 64 bits can be stored in
// the 32-bit widget fields.
std::int32_t magicClampToInt(std::int64_t value)
{
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// At least 1, because the row arithmetic divides by it and a menu file may leave lineSize at zero.
std::int64_t magicColumnsOf(const Scrollbar& bar)
{
    return std::max<std::int64_t>(bar.lineSize, 1);
}

// Searching backwards from position 0 can only match at the start, so the rest of the text is not
// scanned.
bool magicNameStartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// Sets both flags together, so that a hidden component does not go on taking input.
void showMagicComponent(BaseComponent& component, bool shown)
{
    component.visible = shown ? 1 : 0;
    component.inputEnabled = shown ? 1 : 0;
}

}  // namespace

std::shared_ptr<MagicMenu> MagicMenu::createDefault()
{
    return std::make_shared<MagicMenu>();
}

MagicMenu::MagicMenu()
{
    name = "MagicMenu";
    visible = 0;
    // Named with its class because a virtual call made during construction does not reach a
    // derived class anyway.
    MagicMenu::init();
}

MagicMenu::~MagicMenu()
{
    // The grid's hooks point into this window: they go before the cells.
    slotController.unbind();
    detailScope.clear();
    cells.clear();
}

// Rebuilds the window from nothing. Everything held from an earlier build goes first, then the
// components are looked up by name. A name that is missing or of another type leaves a null
// pointer, which is why the other methods test each of them before use.
void MagicMenu::init()
{
    MagicMenu::freeResource();
    loadMenu(kMenuPath);
    titleImage = std::dynamic_pointer_cast<ImageContainer>(getComponent("title"));
    windowImage = std::dynamic_pointer_cast<ImageContainer>(getComponent("image"));
    scrollbar = std::dynamic_pointer_cast<Scrollbar>(getComponent("scrollbar"));
    magicTab = std::dynamic_pointer_cast<CheckBox>(getComponent("magicTab"));
    talentTab = std::dynamic_pointer_cast<CheckBox>(getComponent("talentTab"));
    detailText = std::dynamic_pointer_cast<MemoText>(getComponent("detailText"));
    if (detailText)
        detailText->draggable = 0;
    // Has to come before selectTab() below, which reads this visibility to decide whether the
    // talent list may be shown.
    if (talentTab)
        showMagicComponent(*talentTab, magicTalentBegin() >= 0);
    cells.clear();
    // Cells are numbered without gaps: with item1, item2 and item4 in the menu file, only the
    // first two are used.
    for (std::int32_t n = 1;; ++n) {
        auto cell = std::dynamic_pointer_cast<Item>(getComponent("item" + std::to_string(n)));
        if (!cell)
            break;
        cell->dragSourceKind = kMagicDragKind;
        cell->centerImageByDefault();
        cell->pressGestures = true;
        cells.push_back(std::move(cell));
    }
    if (scrollbar) {
        scrollbar->pageSize = magicClampToInt(static_cast<std::int64_t>(cells.size()));
        scrollbar->position = 0;
        scrollbar->min = 0;
        // The end index is inclusive, hence the + 1; a reversed range counts as empty. selectTab()
        // sets the maximum again for the list it ends up showing.
        const std::int64_t list = std::max<std::int64_t>(magicSlotLayout().storeIndexEnd() - std::int64_t{magicSlotLayout().storeIndexBegin()} + 1, 0);
        const std::int64_t columns = magicColumnsOf(*scrollbar);
        const std::int64_t shown = std::max<std::int64_t>(static_cast<std::int64_t>(cells.size()), 1);
        scrollbar->max = magicClampToInt((columns + std::max<std::int64_t>(0, list - shown) - 1) / columns);
    }
    applyChildLayout(-1);
    configureDetailFocus();
    // The selected tab survives a rebuild because freeResource() leaves talentTabSelected alone,
    // while a viewed partner is dropped there. The layout comes afterwards because it depends on
    // the tab chosen here.
    selectTab(talentTabSelected);
    applyViewLayout();
}

// Lets go of everything that points at built components before the base class frees them. The slot
// controller is unbound before the cells are cleared, as its hooks refer to this window.
void MagicMenu::freeResource()
{
    combatMoveTitle.clear();
    combatMoveRowTexts.clear();
    viewedCharacter.reset();
    viewingPartner = false;
    // This button is created in code by ensureSkillTreeButton(), not by the menu file, so it is
    // taken out of the children by hand.
    if (skillTreeButton)
        removeChild(skillTreeButton);
    skillTreeButton.reset();
    skillTreeButtonFocused = false;
    detailFocused = false;
    tabFocused = false;
    detailOpen = false;
    detailScope.clear();
    detailText.reset();
    detailTextCache.clear();
    detailMagicFile.clear();
    detailLines.clear();
    detailIndex = -1;
    detailPage = 0;
    detailTextWidth = 0;
    magicTab.reset();
    talentTab.reset();
    slotController.unbind();
    titleImage.reset();
    windowImage.reset();
    scrollbar.reset();
    cells.clear();
    ConfigDrivenPanel::freeResource();
}

// ---- The list view ----

std::shared_ptr<NPC> MagicMenu::viewedPartner() const
{
    // The character is held weakly, so it can vanish or stop being a partner while viewingPartner
    // is still true. The result is then null and the list counts as empty until update() switches
    // back to the player.
    std::shared_ptr<NPC> character = viewedCharacter.lock();
    if (!character || !PartnerManager::isPartner(*character) || !character->isPartnerSystemPartner())
        return nullptr;
    return character;
}

// A partner without a partner record has attackOptions instead of a magic list. This case hides
// the cells and goes through the combat move scroll bar code.
std::shared_ptr<NPC> MagicMenu::combatMovePartner() const
{
    std::shared_ptr<NPC> partner = viewedPartner();
    return partner && !partner->hasPartnerRecord() ? partner : nullptr;
}

// Each list has its own index base: 0 for a partner, talentBegin for talents, the start of the
// store range for the player's magic. Cell indices are offsets from this base.
std::int32_t MagicMenu::firstListIndex() const
{
    if (viewingPartner)
        return 0;
    if (talentTabSelected) {
        const Global* global = magicGlobal();
        return global ? global->magicLayout.talentBegin : -1;
    }
    return magicSlotLayout().storeIndexBegin();
}

std::int32_t MagicMenu::listCount() const
{
    if (viewingPartner) {
        const std::shared_ptr<NPC> partner = viewedPartner();
        if (!partner)
            return 0;
        if (!partner->hasPartnerRecord())
            return magicClampToInt(static_cast<std::int64_t>(partner->attackOptions.size()));
        // Loaded before the size is read. slotAt() does not load anything itself, so go through
        // isListIndex() first, as refreshItem() does.
        partner->loadPartnerMagic();
        return magicClampToInt(static_cast<std::int64_t>(partner->partnerMagics.size()));
    }
    if (talentTabSelected) {
        const Global* global = magicGlobal();
        if (!global || global->magicLayout.talentBegin < 0)
            return 0;
        // Both ends are included: talentBegin 10 and talentEnd 19 give 10 entries, and an end
        // before the beginning gives 0.
        return magicClampToInt(std::max<std::int64_t>(
            std::int64_t{global->magicLayout.talentEnd} - global->magicLayout.talentBegin + 1, 0));
    }
    return IndexRange{magicSlotLayout().storeIndexBegin(), magicSlotLayout().storeIndexEnd()}.count();
}

// The base is widened to 64 bits so that adding the count cannot wrap. An empty list accepts no
// index, even when the base is -1.
bool MagicMenu::isListIndex(std::int32_t index) const
{
    const std::int64_t first = firstListIndex();
    return index >= first && index < first + listCount();
}

// The scroll position counts rows, so it is multiplied by the columns. With a base of 1, 3 columns
// and scroll position 2, cell 4 shows index 1 + 4 + 6 = 11. The answer is -1 when there is no such
// cell or scroll bar, or the index lies past the end of the list.
std::int32_t MagicMenu::slotIndexOfCell(std::int32_t position) const
{
    if (!scrollbar || position < 0 || static_cast<std::size_t>(position) >= cells.size() ||
        !cells[static_cast<std::size_t>(position)])
        return -1;
    const std::int64_t index =
        std::int64_t{firstListIndex()} + position + std::int64_t{scrollbar->position} * magicColumnsOf(*scrollbar);
    if (index < std::numeric_limits<std::int32_t>::min() || index > std::numeric_limits<std::int32_t>::max())
        return -1;
    return isListIndex(static_cast<std::int32_t>(index)) ? static_cast<std::int32_t>(index) : -1;
}

// Returns a borrowed pointer into the partner's or the manager's own slot storage, or null. Use it
// at once and do not keep it, since a change to that storage can leave it dangling.
const MagicSlot* MagicMenu::slotAt(std::int32_t index) const
{
    if (viewingPartner) {
        const std::shared_ptr<NPC> partner = viewedPartner();
        if (!partner || index < 0 || static_cast<std::size_t>(index) >= partner->partnerMagics.size())
            return nullptr;
        return &partner->partnerMagics[static_cast<std::size_t>(index)];
    }
    const MagicManager* magics = windowPlayerMagics();
    if (!magics || !magics->hasMagicAt(index))
        return nullptr;
    return &magics->activeSlots[static_cast<std::size_t>(index)];
}

// The maximum is the number of hidden entries rounded up to whole rows. With 50 entries, 9 cells
// and 3 columns, 41 are hidden, so (3 + 41 - 1) / 3 = 14; the last page then starts at offset 42
// and leaves its final cell empty. A list that fits gives 0.
void MagicMenu::setListScrollMax(std::int64_t count)
{
    if (!scrollbar)
        return;
    const std::int64_t columns = magicColumnsOf(*scrollbar);
    const std::int64_t shown = static_cast<std::int64_t>(cells.size());
    scrollbar->max = magicClampToInt((columns + std::max<std::int64_t>(0, count - shown) - 1) / columns);
}

// Switches between the magic and talent lists and resets all that depends on the choice. It also
// runs when the tab stays the same, after a build or a change of viewed character, because the
// range, cell flags and focus binding must be set then too.
void MagicMenu::selectTab(bool talent)
{
    if (detailOpen)
        closeDetail();
    // Read before the transfer is cancelled and the grid is bound again, since the focus is put
    // back from this value at the end.
    const bool hadFocus = hasControllerFocus();
    const bool wasTalent = talentTabSelected;
    cancelControllerTransfer();
    if (talent && !viewingPartner) {
        // A request for talents falls back to the magic list when the tab is absent or hidden, or
        // when a partner is viewed.
        talentTabSelected = talentTab ? talentTab->visible != 0 : false;
    } else {
        talentTabSelected = false;
    }
    if (magicTab)
        magicTab->ticked = talentTabSelected ? 0 : 1;
    if (talentTab)
        talentTab->ticked = talentTabSelected ? 1 : 0;
    if (scrollbar) {
        // The range of the new list is set before the position, so the bar does not move within
        // the limits of the old list.
        setListScrollMax(listCount());
        scrollbar->setPosition(0);
    }
    const bool own = ownMagicTabShown();
    for (const std::shared_ptr<Item>& cell : cells) {
        if (!cell)
            continue;
        // Cells can be dragged and take drops only while ownMagicTabShown() holds; in other views
        // both are switched off.
        cell->draggable = own ? 1 : 0;
        cell->dropTarget = own ? 1 : 0;
    }
    configureControllerFocus();
    refresh();
    if (auto hint = std::dynamic_pointer_cast<Label>(getComponent("hint")))
        hint->setText(viewingPartner ? kPartnerHint : talentTabSelected ? kTalentHint : kMagicHint);
    if (wasTalent != talentTabSelected && !cells.empty()) {
        // After a real change of tab the focus starts at the first cell. If the window had no
        // focus before, it is given up again at once, so a tab change by pointer does not take the
        // controller over.
        slotController.focusElement(cells.front());
        if (!hadFocus)
            slotController.deactivate();
    } else if (hadFocus) {
        restoreControllerFocus();
    }
}

// Null returns to the player's own list. viewingPartner follows the pointer alone, so a character
// that is no partner shows an empty list until the next update() of a visible window resets it.
// The magic tab is forced because a partner has no talent list.
void MagicMenu::setViewedCharacter(const std::shared_ptr<NPC>& character)
{
    if (detailOpen)
        closeDetail();
    viewedCharacter = character;
    viewingPartner = character != nullptr;
    selectTab(false);
    applyViewLayout();
}

// ---- Refreshes ----

void MagicMenu::refresh()
{
    // The cells are hidden in this view, so only its scroll bar needs work.
    if (combatMovePartner()) {
        updateCombatMoveScrollbar();
        return;
    }
    if (scrollbar) {
        setListScrollMax(listCount());
        // Keeps the page inside a list that has shrunk: position 14 with a new maximum of 5
        // becomes 5.
        scrollbar->setPosition(std::min(scrollbar->max, scrollbar->position));
        lastScrollPosition = scrollbar->position;
    }
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const auto position = static_cast<std::int32_t>(i);
        if (cells[i] && scrollbar) {
            const std::int32_t index = slotIndexOfCell(position);
            // Must be compared before dragSourceIndex is overwritten below, as that field is the
            // only record of what the cell showed until now.
            if (index != cells[i]->dragSourceIndex) {
                // A press, hover or long press on the old content does not carry over.
                cells[i]->cancelPointers();
                cells[i]->restartPressTimer();
            }
            cells[i]->dragSourceIndex = index;
        }
        refreshItem(position);
    }
    refreshTransferSelection();
}

// Only the player's own slots have a shade here; a partner view, an index outside the list or an
// empty slot clears it.
void MagicMenu::applyCooldown(Item& cell, std::int32_t index) const
{
    const MagicManager* magics = windowPlayerMagics();
    const MagicSlot* slot = !viewingPartner && isListIndex(index) && magics && magics->hasMagicAt(index)
                                ? &magics->activeSlots[static_cast<std::size_t>(index)]
                                : nullptr;
    if (!slot || slot->cooldownMs == 0) {
        // Cells are reused while scrolling, so shade and text must be cleared or they would stay
        // from the previous slot.
        cell.overlayFraction = 0.0f;
        cell.setText("");
        return;
    }
    const std::uint64_t ms = slot->cooldownMs;
    const std::uint64_t own = slot->magic ? static_cast<std::uint64_t>(std::max<std::int64_t>(slot->magic->ColdMilliSeconds, 0)) : 0;
    // Dividing by the larger value keeps the fraction at 1 or below and the divisor above zero.
    // With 2000 ms left of 8000 the shade is 0.25; with no cooldown of its own on the magic it is
    // full.
    cell.overlayFraction = static_cast<float>(static_cast<double>(ms) / static_cast<double>(std::max(own, ms)));
    char text[32];
    // Rounds up to whole seconds, so 2001 ms reads 3 and the last millisecond still reads 1.
    // Adding the remainder separately avoids the overflow that adding 999 first could cause.
    std::snprintf(text, sizeof text, "%" PRIu64, ms / 1000 + (ms % 1000 != 0 ? 1 : 0));
    cell.setText(text);
}

void MagicMenu::refreshItem(std::int32_t position)
{
    if (!scrollbar || position < 0 || static_cast<std::size_t>(position) >= cells.size())
        return;
    Item* cell = cells[static_cast<std::size_t>(position)].get();
    if (!cell)
        return;
    // Cleared first, so that each early return below leaves an empty cell and not the old picture.
    cell->image.reset();
    const std::int64_t wide =
        std::int64_t{firstListIndex()} + position + std::int64_t{scrollbar->position} * magicColumnsOf(*scrollbar);
    // Values that do not fit become -1. Whether the index belongs to the list is checked
    // separately, by applyCooldown() and before slotAt().
    const std::int32_t index = wide < 0 || wide > std::numeric_limits<std::int32_t>::max() ? -1 : static_cast<std::int32_t>(wide);
    applyCooldown(*cell, index);
    const MagicSlot* slot = isListIndex(index) ? slotAt(index) : nullptr;
    if (!slot || !slot->magic)
        return;
    const Global* global = magicGlobal();
    // The large image is tried only when the game settings ask for it; if it cannot be had, the
    // icon is used.
    IMPImagePtr picture = global && global->largeMenuImages ? slot->magic->loadImage() : nullptr;
    cell->image = picture ? picture : slot->magic->loadIcon();
}

// Renews the cooldown shades each frame but not the pictures or slot indices, so a change in the
// list itself still needs refresh().
void MagicMenu::update()
{
    if (!visible || !LiveWorld::current())
        return;
    if (viewingPartner && !viewedPartner())
        setViewedCharacter(nullptr);  // the partner left the party
    ensureSkillTreeButton();
    if (combatMovePartner()) {
        updateCombatMoveScrollbar();
        return;
    }
    refreshDetail();
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (cells[i])
            applyCooldown(*cells[i], viewingPartner ? -1 : slotIndexOfCell(static_cast<std::int32_t>(i)));
}

// ---- The view layout ----

void MagicMenu::applyViewLayout()
{
    // The steps up to the isDetailLayout() test apply to every menu file; the rest serves only
    // layouts with a detail page.
    const bool combat = combatMovePartner() != nullptr;
    for (const std::shared_ptr<Item>& cell : cells)
        if (cell)
            showMagicComponent(*cell, !combat && !detailOpen);
    if (scrollbar)
        showMagicComponent(*scrollbar, !detailOpen);
    if (combat)
        updateCombatMoveScrollbar();
    if (!isDetailLayout())
        return;
    const bool talentsAvailable = !viewingPartner && magicTalentBegin() >= 0;
    // Sorts components by name: those starting with "detail" show while the detail is open, the
    // others while it is closed. The lines after the loop refine this for tabs, caption, hint and
    // buttons, so they must stay behind it.
    for (const auto& [componentName, component] : components) {
        if (!component || magicNameStartsWith(componentName, "heading"))
            continue;
        // Already set above for the combat view; the general rule would make the hidden cells
        // visible again.
        if (combat && (magicNameStartsWith(componentName, "item") || component == scrollbar))
            continue;
        showMagicComponent(*component, magicNameStartsWith(componentName, "detail") ? detailOpen : !detailOpen);
    }
    if (magicTab)
        showMagicComponent(*magicTab, !detailOpen && talentsAvailable);
    if (talentTab)
        showMagicComponent(*talentTab, !detailOpen && talentsAvailable);
    // Stands in for the tabs when there are no talents to switch to, except in the combat view.
    if (auto caption = getComponent("listCaption"))
        showMagicComponent(*caption, !detailOpen && !talentsAvailable && !combat);
    if (auto hint = getComponent("hint"); hint && combat)
        hint->visible = 0;
    if (auto heading = std::dynamic_pointer_cast<Label>(getComponent("heading"))) {
        // The partner's name takes precedence over the detail heading, so it stays while a
        // partner's detail is open.
        if (const std::shared_ptr<NPC> partner = viewedPartner())
            heading->setText(partner->displayName() + " · 武功");
        else if (detailOpen)
            heading->setText(talentTabSelected ? "天赋详情" : "武功详情");
        else
            heading->setText(talentsAvailable ? "武学" : "武功");
    }
    const Global* global = magicGlobal();
    const bool ownDetail = detailOpen && ownMagicTabShown();
    if (auto quick = std::dynamic_pointer_cast<FlatTextButton>(getComponent("detailQuick")))
        showMagicComponent(*quick, ownDetail);
    if (auto practice = std::dynamic_pointer_cast<FlatTextButton>(getComponent("detailPractice")))
        showMagicComponent(*practice, ownDetail && !(global && global->practiceMenuDisabled));
}

void MagicMenu::positionChanged()
{
    ConfigDrivenPanel::positionChanged();
    // The button's coordinates are computed from the window's own x and y, so it has to be placed
    // again after a move.
    ensureSkillTreeButton();
}

// Creates the button the first time it is wanted and afterwards only shows, hides and places it.
// When the skill tree stops being available the button is hidden but kept, and freeResource()
// removes it.
void MagicMenu::ensureSkillTreeButton()
{
    LiveWorld* game = LiveWorld::current();
    const Global* global = game ? game->global() : nullptr;
    MagicManager* magics = game ? game->magicManager() : nullptr;
    const bool wanted = !viewingPartner && global && magics && global->skillTreeEnabled &&
                        !magics->skillTree().nodes.empty();
    if (!wanted && !skillTreeButton)
        return;
    if (wanted && !skillTreeButton) {
        skillTreeButton = std::make_shared<FlatTextButton>();
        skillTreeButton->name = "skillTreeButton";
        skillTreeButton->setText(kSkillTreeCaption);
        skillTreeButton->setFontSize(kSkillTreeFontSize);
        addChild(skillTreeButton);
    }
    showMagicComponent(*skillTreeButton, wanted && !detailOpen);
    // In 64 bits: a window rectangle near the integer limits must not wrap.
    skillTreeButton->x = magicClampToInt(std::int64_t{x} + std::max<std::int64_t>(0, std::int64_t{w} - kSkillTreeInset));
    skillTreeButton->y = magicClampToInt(std::int64_t{y} + kSkillTreeTop);
    skillTreeButton->w = kSkillTreeWidth;
    skillTreeButton->h = kSkillTreeHeight;
    // A hidden button must not keep the focus or its highlight, or it would come back looking
    // focused.
    if (!wanted || detailOpen) {
        skillTreeButtonFocused = false;
        skillTreeButton->focusHighlight = 0;
    }
}
