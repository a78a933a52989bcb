// The cheat panel of the settings: a page of the panel that switches the
// game manager's cheat state for the current run. Not offered yet: it
// builds nothing, so the cheat settings button opens nothing and the panel
// never enters the cheat page.
#include "menus/system/options/Option.h"

void Option::buildCheatPanel() {}

void Option::openCheatPanel(const std::string&, const std::string&) {}

void Option::closeCheatPanel() {}

void Option::refreshCheatPanel() {}

void Option::runCheatAction(std::int32_t) {}

void Option::toggleCheatMode() {}

void Option::toggleInvincibility() {}

void Option::toggleRunWithoutThewCost() {}

void Option::drawCheatPanelBackdrop() {}
