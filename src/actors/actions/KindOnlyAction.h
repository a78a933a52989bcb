#pragma once

#include "actors/actions/NPCActionBase.h"

#include <cstdint>

// The stand-in for an action state that has not been written yet. It
// reports its kind (the Stand kinds 0, 1, 14 to 20 and unknown values report
// 0, as the Stand state does), writes the kind mirror and the action start
// time on enter, does nothing on update, and accepts requests by the row of
// its state in the acceptance table, so that the controller and everything
// built on it behave as they will once the state exists.
class KindOnlyAction : public NPCActionBase {
public:
    KindOnlyAction(NPC* owner, std::int32_t requestedKind);

    void enter() override;
    void update(std::uint64_t deltaMs) override;
    void exit(std::int32_t nextKind, bool nextScripted) override;
    std::int32_t kind() const override { return kind_; }
    bool canSwitchTo(std::int32_t requested) const override;

    // The kind a state reports for a requested kind.
    static std::int32_t reportedKind(std::int32_t requestedKind);

private:
    std::int32_t kind_;
};
