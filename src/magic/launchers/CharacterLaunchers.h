#pragma once

#include "magic/dispatch/MagicLaunchTable.h"

#include <cstdint>
#include <memory>

class Effect;
class NPC;

// The launchers that put a magic on a character (MoveKind 13, 15, 20, 21,
// 22 and 23), put into the table with the effect's summon.
void registerCharacterLaunchers(MagicLaunchTable& table);

// The user's buffs of one at a time (SpecialKind 3, `exclusive`) or
// several (6) after a new self effect: a live buff of the same magic file
// is switched off instead and the new effect taken back out of the
// manager and the result.
void applyBuffKind(EffectList& result, NPC& user, const std::shared_ptr<Effect>& effect, bool exclusive);

// The user's self shield (SpecialKind 11) after a new self effect of
// `value`: the same magic's shield is renewed (the new effect taken back),
// another one replaced.
void applyShieldKind(EffectList& result, NPC& user, const std::shared_ptr<Effect>& effect, std::int32_t value);
