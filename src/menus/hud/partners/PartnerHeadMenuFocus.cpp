// The portraits' input: clicks on the heads, controller actions, the focus
// entries kept in step with the shown partners, and the participant
// operations the menu controller moves the focus with.
#include "menus/hud/partners/PartnerHeadMenu.h"

#include "menus/control/MenuController.h"
#include "menus/control/focus/Focusability.h"
#include "npc/core/NPC.h"
#include "ui/components/items/Item.h"
#include "ui/element/ElementFlags.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <charconv>
#include <string>

namespace {

bool partnerHeadsOn()
{
    const LiveWorld* game = LiveWorld::current();
    return game && game->global() && game->global()->partnerHeadMenu;
}

// The name carries the slot, not the partner, so "partner-head-1" can stand for someone else after
// the list changes.
std::string entryName(std::size_t index)
{
    return PartnerHeadMenu::kEntryPrefix + std::to_string(index);
}

}  // namespace

bool PartnerHeadMenu::hasUsablePartner()
{
    // The list may date from an earlier frame, so it is rebuilt before it is asked.
    refreshHeads();
    for (const std::shared_ptr<NPC>& partner : shownPartners)
        if (partner->isEquippablePartner())
            return true;
    return false;
}

bool PartnerHeadMenu::takeControllerFocus()
{
    refreshHeads();
    // Set beforehand so that anything reading the flag while ensureFocus runs sees it as true; the
    // result then decides.
    controllerFocused = true;
    controllerFocused = focusScope.ensureFocus();
    return controllerFocused;
}

bool PartnerHeadMenu::openFirstPartnerEquipment()
{
    refreshHeads();
    if (!partnerHeadsOn())
        return false;
    // A copy: opening the window may run frames that rebuild the column.
    const std::vector<std::shared_ptr<NPC>> partners = shownPartners;
    // Only the first partner that can be equipped is tried. If the window refuses that one, the
    // refusal is returned and no later partner is asked.
    for (const std::shared_ptr<NPC>& partner : partners)
        if (partner->isEquippablePartner())
            return openPartnerEquipment(partner);
    return false;
}

bool PartnerHeadMenu::openPartnerEquipment(const std::shared_ptr<NPC>& partner)
{
    if (!partner || !partner->isEquippablePartner())
        return false;
    const LiveWorld* game = LiveWorld::current();
    const std::shared_ptr<MenuController> menus = game ? game->menuController() : nullptr;
    if (!menus || !menus->equipMenu)
        return false;
    return menus->openEquipmentForPartner(partner);
}

void PartnerHeadMenu::synchronizeControllerFocus()
{
    // Partners are compared by address and order, so a mere level change rebuilds nothing. The raw
    // pointers own nothing and are only compared, never followed.
    std::vector<const NPC*> identities;
    identities.reserve(shownPartners.size());
    for (const std::shared_ptr<NPC>& partner : shownPartners)
        identities.push_back(partner.get());
    if (identities == registeredPartners)
        return;

    // The partner the focused entry stood for, by its index in the old list.
    const NPC* focusedPartner = nullptr;
    const std::string focused = focusScope.focusedName();
    // Finding the prefix at position 0 means the name starts with it. "partner-head-2" leaves "2",
    // which selects the third partner of the old list; anything but a whole number in range
    // selects none.
    if (focused.rfind(kEntryPrefix, 0) == 0) {
        const std::string digits = focused.substr(std::string(kEntryPrefix).size());
        std::size_t index = 0;
        const auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
        if (error == std::errc{} && stop == digits.data() + digits.size() && index < registeredPartners.size())
            focusedPartner = registeredPartners[index];
    }
    const bool hadFocus = controllerFocused;
    // The old entries and the old list may go only now, since the lookup above needed both.
    focusScope.clear();
    registeredPartners = identities;

    std::string followed;
    for (std::size_t i = 0; i < shownPartners.size() && i < heads.size(); ++i) {
        const std::string entry = entryName(i);
        // The scope is the window's own and goes with it.
        focusScope.addEntry(
            entry, heads[i], {kFocusGroup, static_cast<std::int32_t>(i), 0},
            [this, i] {
                // The index is checked when the entry is activated, as the list may have become
                // shorter since the entry was made.
                if (i < shownPartners.size()) {
                    // The copy keeps the partner alive: opening the window may run frames that
                    // rebuild shownPartners, and a reference into that vector would then dangle.
                    const std::shared_ptr<NPC> partner = shownPartners[i];
                    openPartnerEquipment(partner);
                }
            },
            {}, {});
        if (i > 0) {
            // Each head is linked with the one above it in both directions; the chain does not
            // wrap from the last head to the first.
            focusScope.setNeighbour(entryName(i - 1), UIFocusDirection::Down, entry);
            focusScope.setNeighbour(entry, UIFocusDirection::Up, entryName(i - 1));
        }
        // If A leaves the list A, B, C while C has the focus, C moves from slot 2 to slot 1 and
        // the focus follows it to "partner-head-1".
        if (focusedPartner && identities[i] == focusedPartner)
            followed = entry;
    }
    if (!shownPartners.empty())
        focusScope.setPreferredFocus(entryName(0));

    // Without earlier focus the entries are only registered; a change in the party must not draw
    // the focus here.
    if (!hadFocus)
        return;
    if (!followed.empty() && focusScope.focusByName(followed))
        return;
    // Reached when the focused partner has gone or its new head refuses the focus.
    controllerFocused = focusScope.ensureFocus();
}

void PartnerHeadMenu::onEventsDone()
{
    // Every head's click is read, so a second head clicked in the same
    // frame does not act a frame later; the first in display order wins.
    std::shared_ptr<NPC> clicked;
    // The flag test stands first in the condition because && would skip it once a partner was
    // found, leaving later clicks set.
    for (std::size_t i = 0; i < heads.size(); ++i)
        if (heads[i]->testAndClearFlags(ElementFlags::kClicked) && !clicked && i < shownPartners.size())
            clicked = shownPartners[i];
    if (!clicked || !visible || !partnerHeadsOn())
        return;
    leaveControllerFocus();
    openPartnerEquipment(clicked);
}

bool PartnerHeadMenu::onHandleUIAction(UIAction action)
{
    if (!visible || !partnerHeadsOn())
        return false;
    // An action that arrives without focus first takes the focus and is then handled in the same
    // call.
    if (!controllerFocused && !takeControllerFocus())
        return false;
    return focusScope.handleUIAction(action);
}

bool PartnerHeadMenu::enterControllerFocus(std::int32_t section)
{
    if (section != 0 && section != 7)
        return false;
    return takeControllerFocus();
}

bool PartnerHeadMenu::hasControllerFocus()
{
    // The flag alone is not enough: the focused head may have stopped being focusable since it was
    // set.
    return controllerFocused && isElementFocusable(focusScope.focusedElement());
}

void PartnerHeadMenu::leaveControllerFocus()
{
    controllerFocused = false;
    focusScope.deactivate();
}

std::shared_ptr<Element> PartnerHeadMenu::focusedElement()
{
    return hasControllerFocus() ? focusScope.focusedElement() : nullptr;
}

std::vector<std::shared_ptr<Element>> PartnerHeadMenu::focusableElements()
{
    return focusScope.focusableElements();
}

bool PartnerHeadMenu::focusElement(const std::shared_ptr<Element>& element)
{
    controllerFocused = true;
    // A refused element also clears the flag, even if another head held the focus before.
    controllerFocused = focusScope.focusElement(element);
    return controllerFocused;
}
