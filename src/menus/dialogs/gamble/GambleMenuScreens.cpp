// The dice duel's and fishing's own screens, shown when their display
// profiles are loaded. Placing their buttons and drawing them is still to
// come: for now nothing is placed or drawn.
#include "menus/dialogs/gamble/GambleMenu.h"

void GambleMenu::layoutDiceDuel() {}

void GambleMenu::drawDiceDuel() {}

void GambleMenu::layoutFishing() {}

void GambleMenu::drawFishing() {}
