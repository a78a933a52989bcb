#pragma once

#include <functional>
#include <utility>

// Runs its action once when it goes out of scope by any path (a return, a
// C++ exception, a Lua error unwinding the handler), unless dismissed.
// Command implementations restore flags and pauses they changed with it.
// An exception the action throws is dropped: this destructor is the one
// catch-all of the command layer.
class ScopeGuard {
public:
    ScopeGuard() = default;
    explicit ScopeGuard(std::function<void()> action) : action_(std::move(action)) {}
    ~ScopeGuard();
    ScopeGuard(ScopeGuard&& other) noexcept : action_(std::exchange(other.action_, nullptr)) {}
    ScopeGuard& operator=(ScopeGuard&&) = delete;
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;

    // The action will not run.
    void dismiss() { action_ = nullptr; }

private:
    std::function<void()> action_;
};
