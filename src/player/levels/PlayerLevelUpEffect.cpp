// The level-up's show: the pack's effect magic played on the player and
// its message. A pack may list several effects for each sex; one is picked
// at random each time.
#include "player/core/Player.h"

#include "engine/Engine.h"
#include "magic/definition/Magic.h"
#include "platform/log/Log.h"
#include "resources/profile/GameProfile.h"
#include "world/LiveWorld.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::int32_t kOnUserMoveKind = 13;
// The launch side of the player's own magics.
constexpr std::int32_t kPlayerLauncher = 2;

std::string pickLevelUpEffect(const std::vector<std::string>& effects)
{
    if (effects.empty())
        return {};
    if (effects.size() == 1)
        return effects.front();
    const int last = static_cast<int>(effects.size()) - 1;
    const int picked = std::clamp(Engine::getRandomInt(0, last), 0, last);
    return effects[static_cast<std::size_t>(picked)];
}

// "{name}" and "{level}" replaced in one pass from left to right, so a name
// that itself reads "{level}" stays as it is.
std::string expandLevelUpMessage(const std::string& pattern, const std::string& name, std::int32_t level)
{
    static constexpr std::string_view kNameToken = "{name}";
    static constexpr std::string_view kLevelToken = "{level}";
    std::string result;
    std::size_t at = 0;
    while (at < pattern.size()) {
        const std::string_view rest = std::string_view(pattern).substr(at);
        if (rest.starts_with(kNameToken)) {
            result += name;
            at += kNameToken.size();
        } else if (rest.starts_with(kLevelToken)) {
            result += std::to_string(level);
            at += kLevelToken.size();
        } else {
            result += pattern[at++];
        }
    }
    return result;
}

}  // namespace

void Player::levelUpEffect()
{
    const GameProfile& profile = gameProfile();
    const std::string chosen = pickLevelUpEffect(profile.levelUpEffects(Sex));
    LiveWorld* world = LiveWorld::current();
    if (!chosen.empty()) {
        auto magic = std::make_shared<Magic>();
        magic->loadFromFile(chosen);
        if (!magic->loaded) {
            logMessage("Player: level-up effect magic not found: %s\n", chosen.c_str());
        } else if (std::as_const(magic->levels)[1].MoveKind != kOnUserMoveKind) {
            logMessage("Player: level-up effect magic must use MoveKind=13: %s\n", chosen.c_str());
        } else if (world) {
            magic->loadSprites();
            const auto self = std::static_pointer_cast<GameElement>(weak_from_this().lock());
            std::shared_ptr<MagicDispatchContext> context;
            if (self)
                Magic::use(magic, self, tile(), tile(), 1, 0, evade(), kPlayerLauncher, nullptr, context);
        }
    }
    const std::string message = expandLevelUpMessage(profile.levelUpMessage, Name, Level);
    if (!message.empty() && world)
        world->showMessage(message);
}
