#pragma once

// A character for the effect and magic tests: its attack values are set
// directly (no equipment or magic states in between), and the hit and life
// slots that effects call are recorded instead of acted on. Header-only,
// since the support library links no game code.

#include "npc/core/NPC.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace TestSupport {

class RecordingNpc : public NPC {
public:
    // One call of a hit slot: the effect and the roll (-1 for hitByEffect).
    struct Hit {
        std::weak_ptr<Effect> effect;
        std::int32_t roll = 0;
    };

    std::int32_t attack() override { return attackValue; }
    std::int32_t attack2() override { return attack2Value; }
    std::int32_t attack3() override { return attack3Value; }

    void onEffectHitFollowUp(const std::shared_ptr<Effect>& effect, std::int32_t roll) override
    {
        followUpHits.push_back({effect, roll});
    }
    void hitByEffect(const std::shared_ptr<Effect>& effect) override { parasiticHits.push_back({effect, -1}); }
    void changeLife(std::int32_t delta) override { lifeChanges.push_back(delta); }

    std::int32_t attackValue = 0;
    std::int32_t attack2Value = 0;
    std::int32_t attack3Value = 0;
    std::vector<Hit> followUpHits;
    std::vector<Hit> parasiticHits;
    std::vector<std::int32_t> lifeChanges;
};

// A recording character of `kind` with the three attack values.
inline std::shared_ptr<RecordingNpc> recordingNpc(std::int32_t kind, std::int32_t attack, std::int32_t attack2 = 0,
                                                  std::int32_t attack3 = 0)
{
    auto npc = std::make_shared<RecordingNpc>();
    npc->Kind = kind;
    npc->attackValue = attack;
    npc->attack2Value = attack2;
    npc->attack3Value = attack3;
    return npc;
}

}  // namespace TestSupport
