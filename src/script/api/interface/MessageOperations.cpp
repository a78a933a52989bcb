// The script messages of the scripts (the message box is the live world's
// showMessage).
#include "script/api/interface/InterfaceOperations.h"

#include "menus/control/MenuController.h"
#include "menus/hud/notices/SystemNotice.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>

namespace {

constexpr std::int32_t kSelfTipMs = 3000;

}  // namespace

void InterfaceOperations::showSystemMessage(LiveWorld& world, const std::string& text, std::int32_t milliseconds)
{
    const std::shared_ptr<MenuController>& menus = world.menuController();
    if (!menus || !menus->scriptMessages)
        return;
    const Global* state = world.global();
    // The clamp to 0 must come before the cast: -1 turned straight into an unsigned 64-bit value
    // would be 18446744073709551615 ms. Without a world state the text is pushed with its tokens
    // unreplaced.
    menus->scriptMessages->push(state ? state->expandNameTokens(text) : text,
                                static_cast<std::uint64_t>(std::max(milliseconds, 0)));
}

void InterfaceOperations::talkSelfTip(LiveWorld& world, const std::string& name, const std::string& text,
                                      const std::string& suffix)
{
    const std::string line = text + suffix;
    // The whole line goes through showSystemMessage, so a "#name" token inside the name or the
    // suffix is handled like one in the text.
    showSystemMessage(world, name.empty() ? line : name + ": " + line, kSelfTipMs);
}
