#pragma once

#include "actors/actions/NPCActionBase.h"

#include <cstdint>

// An action state with no behaviour, for tests that need the controller
// without a real state's effects. It reports the kind its state reports
// from the start: 0 for the Stand kinds (0, 1, 14 to 20 and unknown
// values), the plain kind for the combat-stance walk, run and jump (2, 3,
// 4), 5 for every attack until an attack chooses
// its animation, 10 for the Sit state's sit-down. On enter it writes the
// requested kind into the mirror (0 for the Stand kinds) and the action
// start time; it does nothing on update and accepts requests by the row of
// its state in the acceptance table, so that the controller and everything
// built on it behave as with the real states.
class KindOnlyAction : public NPCActionBase {
public:
    KindOnlyAction(NPC* owner, std::int32_t requestedKind);

    void enter() override;
    void update(std::uint64_t deltaMs) override;
    void exit(std::int32_t nextKind, bool nextScripted) override;
    std::int32_t kind() const override { return kind_; }
    bool canSwitchTo(std::int32_t requested) const override;

    // The kind the state made for `requestedKind` reports before its enter.
    static std::int32_t reportedKind(std::int32_t requestedKind);
    // The kind mirror the stand-in writes on enter.
    static std::int32_t mirroredKind(std::int32_t requestedKind);

private:
    std::int32_t kind_;
    std::int32_t mirror_;
};
