// The two self states a character keeps by effect: its buffs (SpecialKind 3
// one at a time, 6 several) and its self shield (SpecialKind 11). Casting
// the same magic again switches the running one off or renews it.
#include "CharacterLaunchers.h"
#include "LaunchCommon.h"

#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "npc/core/NPC.h"

#include <algorithm>

namespace {

// A self effect lives until the manager lets it go or it has finished.
std::shared_ptr<Effect> liveEffect(const std::weak_ptr<Effect>& entry)
{
    std::shared_ptr<Effect> effect = entry.lock();
    return effect && !effect->isFinished() ? effect : nullptr;
}

// The same magic: the file names compare byte for byte.
bool sameMagicFile(const Effect& a, const Effect& b)
{
    return a.magic.fileName == b.magic.fileName;
}

// Ends a running self effect where it stands; `vanishing` picks the
// vanish image's time for its end.
void endSelfEffect(Effect& effect, bool vanishing)
{
    effect.Vanishing = vanishing;
    effect.beginVanish(effect.tile(), true, effect.offset());
}

// The new effect is not wanted after all: out of the manager and the result.
void takeBack(EffectList& result, const std::shared_ptr<Effect>& effect)
{
    if (EffectManager* manager = currentEffectManager())
        manager->removeEffect(effect);
    std::erase(result, effect);
}

}  // namespace

void applyBuffKind(EffectList& result, NPC& user, const std::shared_ptr<Effect>& effect, bool exclusive)
{
    std::erase_if(user.buffEffects, [](const std::weak_ptr<Effect>& entry) { return !liveEffect(entry); });
    // A copy: ending a buff may reach back into the character's list.
    const std::vector<std::weak_ptr<Effect>> buffs = user.buffEffects;
    for (const std::weak_ptr<Effect>& entry : buffs) {
        const std::shared_ptr<Effect> buff = liveEffect(entry);
        if (buff && buff != effect && sameMagicFile(*buff, *effect)) {
            endSelfEffect(*buff, false);
            takeBack(result, effect);
            return;
        }
    }
    if (exclusive) {
        for (const std::weak_ptr<Effect>& entry : buffs)
            if (const std::shared_ptr<Effect> buff = liveEffect(entry))
                endSelfEffect(*buff, true);
        user.buffEffects.clear();
    }
    user.buffEffects.push_back(effect);
}

void applyShieldKind(EffectList& result, NPC& user, const std::shared_ptr<Effect>& effect, std::int32_t value)
{
    const std::uint64_t duration = effect->vanishDuration();
    const std::shared_ptr<Effect> old = liveEffect(user.shieldEffect);
    if (old && old != effect && sameMagicFile(*old, *effect)) {
        user.shieldCount = value;
        user.shieldDuration = duration;
        user.shieldStartTime = user.time();
        endSelfEffect(*old, false);
        takeBack(result, effect);
        return;
    }
    if (old && old != effect)
        endSelfEffect(*old, true);
    user.shieldDuration = effect->WaitTime + duration;
    user.shieldStartTime = user.time();
    user.shieldCount = value;
    user.shieldEffect = effect;
}
