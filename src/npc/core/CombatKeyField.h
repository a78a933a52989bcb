#pragma once

#include <atomic>
#include <cstdint>

// A character's Kind, Relation or Group: what the manager's combat target
// index files the characters under. Every change of value moves one counter
// shared by all characters, so an index filed before it files them again;
// no writer (scripts, magic states, partner joins, loading) need know of the
// index. Reads as a plain std::int32_t.
class CombatKeyField {
public:
    constexpr CombatKeyField() = default;
    constexpr explicit CombatKeyField(std::int32_t value) : value_(value) {}
    CombatKeyField(const CombatKeyField&) = default;

    CombatKeyField& operator=(std::int32_t value)
    {
        if (value != value_) {
            value_ = value;
            revision_.fetch_add(1, std::memory_order_relaxed);
        }
        return *this;
    }
    CombatKeyField& operator=(const CombatKeyField& other) { return *this = other.value_; }

    constexpr operator std::int32_t() const { return value_; }
    constexpr std::int32_t value() const { return value_; }

    // Moves whenever any character's field changes value.
    static std::uint64_t revision() { return revision_.load(std::memory_order_relaxed); }

private:
    std::int32_t value_ = 0;
    // Atomic: characters may be read from their files off the main thread.
    inline static std::atomic<std::uint64_t> revision_{0};
};
