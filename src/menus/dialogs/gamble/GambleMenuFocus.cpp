// The gamble menu's controller focus: in big-or-small the six controls form
// one grid placed by their screen positions, so directions follow what the
// player sees; Confirm does what a click does. The duel and fishing take
// their actions directly and leave the scope empty.
#include "menus/dialogs/gamble/GambleMenu.h"

#include "ui/components/buttons/TextButton.h"

void GambleMenu::configureControllerFocus()
{
    focusScope.clear();
    if (mode != kBigSmallMode)
        return;
    const auto entry = [this](const char* entryName, const std::shared_ptr<TextButton>& button) {
        std::shared_ptr<Element> element = button;
        return UIFocusEntrySpec{entryName, element, [this, element] { handleButton(element); }, {}, {}, {}};
    };
    focusScope.addGrid("gamble-controls", {
                                              entry("gamble-decrease", lowerBetButton),
                                              entry("gamble-increase", raiseBetButton),
                                              entry("gamble-small", betSmallButton),
                                              entry("gamble-big", betBigButton),
                                              entry("gamble-primary", mainButton),
                                              entry("gamble-exit", leaveButton),
                                          });
    focusScope.setPreferredFocus("gamble-increase");
    focusScope.restoreFocus();
}
