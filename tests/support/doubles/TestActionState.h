#pragma once

// A test double of an action state: it reports a chosen kind, writes the
// kind mirror on enter like every state, may name a destination, accepts
// what its acceptance function says, and records its calls. Installed on a
// character with NPCActionController::installAction, or made by the
// factory through ScopedActionFactory. Header-only (game code).

#include "actors/actions/NPCActionBase.h"
#include "actors/actions/NPCActionFactory.h"
#include "npc/core/NPC.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

class TestActionState : public NPCActionBase {
public:
    struct Exit {
        std::int32_t nextKind;
        bool nextScripted;
        std::int32_t mirrorSeen;  // the character's kind mirror at the exit

        bool operator==(const Exit&) const = default;
    };

    TestActionState(NPC* owner, std::int32_t kindValue, std::vector<std::string>* log = nullptr)
        : NPCActionBase(owner), kind_(kindValue), log_(log)
    {
    }
    ~TestActionState() override { note("destroy"); }

    void enter() override
    {
        ++enters;
        npc->actionKind = kind_;
        note("enter");
    }
    void update(std::uint64_t deltaMs) override
    {
        ++updates;
        note("update");
        if (onUpdate)
            onUpdate(deltaMs);
    }
    void exit(std::int32_t nextKind, bool nextScripted) override
    {
        exits.push_back({nextKind, nextScripted, npc->actionKind});
        note("exit");
    }
    std::int32_t kind() const override { return kind_; }
    bool canSwitchTo(std::int32_t requested) const override { return accepts ? accepts(requested) : true; }
    std::optional<TileCoord> destination() const override { return target; }

    std::optional<TileCoord> target;
    std::function<bool(std::int32_t)> accepts;
    std::function<void(std::uint64_t)> onUpdate;
    int enters = 0;
    int updates = 0;
    std::vector<Exit> exits;

private:
    void note(const std::string& what)
    {
        if (log_)
            log_->push_back(what + " " + std::to_string(kind_));
    }

    std::int32_t kind_;
    std::vector<std::string>* log_;
};

// While alive, the action factory makes states through `maker` (a null
// result falls back to the factory's own table).
class ScopedActionFactory {
public:
    explicit ScopedActionFactory(NPCActionFactory::Override maker)
        : previous_(NPCActionFactory::setOverrideForTesting(std::move(maker)))
    {
    }
    ~ScopedActionFactory() { NPCActionFactory::setOverrideForTesting(std::move(previous_)); }
    ScopedActionFactory(const ScopedActionFactory&) = delete;
    ScopedActionFactory& operator=(const ScopedActionFactory&) = delete;

private:
    NPCActionFactory::Override previous_;
};

}  // namespace TestSupport
