#pragma once

#include <atomic>
#include <cstdint>

// Whether the pointer is over a character. Reads as a plain bool; the flags
// that are set are counted across all characters, so the world draw learns
// that nobody is hovered without looking at every character.
class HoverFlag {
public:
    constexpr HoverFlag() = default;
    HoverFlag(const HoverFlag& other) : set_(false) { *this = other.set_; }
    ~HoverFlag()
    {
        if (set_)
            setCount_.fetch_sub(1, std::memory_order_relaxed);
    }

    HoverFlag& operator=(bool set)
    {
        if (set != set_) {
            set_ = set;
            if (set)
                setCount_.fetch_add(1, std::memory_order_relaxed);
            else
                setCount_.fetch_sub(1, std::memory_order_relaxed);
        }
        return *this;
    }
    HoverFlag& operator=(const HoverFlag& other) { return *this = other.set_; }

    constexpr operator bool() const { return set_; }

    // True while no character at all is hovered.
    static bool noneSet() { return setCount_.load(std::memory_order_relaxed) == 0; }

private:
    bool set_ = false;
    // Atomic: characters may be made and dropped off the main thread.
    inline static std::atomic<std::int64_t> setCount_{0};
};
