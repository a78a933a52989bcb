// The gamble menu's controller focus: in big-or-small the six controls (of
// the image layout or the built-in one) form one grid placed by their
// screen positions, so directions follow what the player sees; Confirm
// does what a click does. The duel and fishing take their actions directly
// and leave the scope empty.
#include "menus/dialogs/gamble/GambleMenu.h"

#include "ui/components/buttons/Button.h"
#include "ui/components/buttons/TextButton.h"

void GambleMenu::configureControllerFocus()
{
    focusScope.clear();
    if (mode != kBigSmallMode)
        return;
    const auto entry = [this](const char* entryName, std::shared_ptr<Element> element) {
        return UIFocusEntrySpec{entryName, element, [this, element] { handleButton(element); }, {}, {}, {}};
    };
    // The controls of the layout init built: the image layout's buttons and
    // bet areas, or the built-in text buttons.
    const GambleImageLayout& parts = imageLayout;
    const bool imageControls = littleGameLayoutLoaded;
    const auto pick = [imageControls](const std::shared_ptr<Button>& picture, const std::shared_ptr<TextButton>& text) {
        return imageControls ? std::shared_ptr<Element>(picture) : std::shared_ptr<Element>(text);
    };
    focusScope.addGrid("gamble-controls", {
                                              entry("gamble-decrease", pick(parts.arrowDown, lowerBetButton)),
                                              entry("gamble-increase", pick(parts.arrowUp, raiseBetButton)),
                                              entry("gamble-small", pick(parts.betSmall, betSmallButton)),
                                              entry("gamble-big", pick(parts.betBig, betBigButton)),
                                              entry("gamble-primary", pick(parts.chipin, mainButton)),
                                              entry("gamble-exit", pick(parts.quit, leaveButton)),
                                          });
    focusScope.setPreferredFocus("gamble-increase");
    focusScope.restoreFocus();
}
