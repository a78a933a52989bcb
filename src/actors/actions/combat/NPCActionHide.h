#pragma once

#include "actors/actions/NPCActionBase.h"

#include <cstdint>

// The final, invisible state (kind 255): a dead character rests in it
// until the NPC manager removes it, and a character saved dead or hidden
// comes back in it. It refuses every request; only a forced switch ends it.
class NPCActionHide : public NPCActionBase {
public:
    using NPCActionBase::NPCActionBase;

    void enter() override;
    void update(std::uint64_t deltaMs) override;
    void exit(std::int32_t nextKind, bool nextScripted) override;
    std::int32_t kind() const override;
    bool canSwitchTo(std::int32_t requested) const override;
};
