#pragma once

#include "engine/core/TickSource.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace EngineTest {

// Replaces the engine's sleep (Engine::delay) for the lifetime of the
// object: every asked sleep is recorded instead of slept, and the optional
// action runs with its length (to move a fake clock, or to bring the
// application back after some sleeps). Main thread only; one at a time.
class FakeSleep {
public:
    using Action = std::function<void(std::uint32_t milliseconds)>;

    explicit FakeSleep(Action action = {}) : previous_(setSleepFunction(&sleep))
    {
        current() = this;
        action_ = std::move(action);
    }
    ~FakeSleep()
    {
        setSleepFunction(previous_);
        current() = nullptr;
    }
    FakeSleep(const FakeSleep&) = delete;
    FakeSleep& operator=(const FakeSleep&) = delete;

    void setAction(Action action) { action_ = std::move(action); }
    // The asked sleeps in order, in milliseconds.
    const std::vector<std::uint32_t>& asked() const { return asked_; }
    // Takes the recorded sleeps and starts a new record.
    std::vector<std::uint32_t> take()
    {
        std::vector<std::uint32_t> taken;
        taken.swap(asked_);
        return taken;
    }

private:
    static FakeSleep*& current()
    {
        static FakeSleep* installed = nullptr;
        return installed;
    }
    static void sleep(std::uint32_t milliseconds)
    {
        FakeSleep* self = current();
        if (!self)
            return;
        self->asked_.push_back(milliseconds);
        if (self->action_)
            self->action_(milliseconds);
    }

    SleepFunction previous_;
    Action action_;
    std::vector<std::uint32_t> asked_;
};

}  // namespace EngineTest
