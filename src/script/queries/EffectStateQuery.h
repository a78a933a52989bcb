#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class Effect;
class NPC;

// Counts over a list of effects for GetEffectState; empty entries are
// skipped.

// Effects whose Solid keeps characters off their tile now.
std::int32_t countSolidObstacleEffects(const std::vector<std::shared_ptr<Effect>>& effects);
// Effects whose RangeSpeedUp speeds characters up now.
std::int32_t countRangeSpeedUpEffects(const std::vector<std::shared_ptr<Effect>>& effects);
// Effects with a live parasitic target (hasActiveParasiticTarget).
std::int32_t countActiveParasiticEffects(const std::vector<std::shared_ptr<Effect>>& effects);
// References that still lock to a character.
std::int32_t countLiveReferences(const std::vector<std::weak_ptr<NPC>>& references);

// The effect's parasite still sits on an existing character and its life
// is not exhausted; false for no effect.
bool hasActiveParasiticTarget(const std::shared_ptr<Effect>& effect);

// Every key GetEffectState answers, aliases included, in table order.
std::vector<std::string_view> effectStateKeys();
