// The script messages of the scripts (the message box is the live world's
// showMessage).
#include "script/api/ScriptAPI.h"

#include "menus/control/MenuController.h"
#include "menus/hud/notices/SystemNotice.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>

namespace {

constexpr std::int32_t kSelfTipMs = 3000;

}  // namespace

void ScriptAPI::showSystemMessage(const std::string& text, std::int32_t milliseconds)
{
    if (!game_)
        return;
    const std::shared_ptr<MenuController>& menus = game_->menuController();
    if (!menus || !menus->scriptMessages)
        return;
    const Global* state = game_->global();
    menus->scriptMessages->push(state ? state->expandNameTokens(text) : text,
                                static_cast<std::uint64_t>(std::max(milliseconds, 0)));
}

void ScriptAPI::talkSelfTip(const std::string& name, const std::string& text, const std::string& suffix)
{
    const std::string line = text + suffix;
    showSystemMessage(name.empty() ? line : name + ": " + line, kSelfTipMs);
}
