#pragma once

#include "engine/core/RandomSource.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace EngineTest {

// Replaces the engine's random integers for the lifetime of the object:
// each draw takes the next scripted value, clamped into the asked range,
// and repeats the last one when the script runs out (the low end for an
// empty script). Counts the draws.
class ScriptedRandom {
public:
    explicit ScriptedRandom(std::vector<int> values = {}) : previous_(setRandomIntSource(&draw))
    {
        values_ = std::move(values);
        next_ = 0;
        draws_ = 0;
    }
    ~ScriptedRandom() { setRandomIntSource(previous_); }
    ScriptedRandom(const ScriptedRandom&) = delete;
    ScriptedRandom& operator=(const ScriptedRandom&) = delete;

    // Replaces the script; the next draw takes its first value.
    void script(std::vector<int> values)
    {
        values_ = std::move(values);
        next_ = 0;
    }
    std::size_t draws() const { return draws_; }

private:
    static int draw(int low, int high)
    {
        ++draws_;
        if (values_.empty())
            return low;
        const int value = next_ < values_.size() ? values_[next_++] : values_.back();
        return value < low ? low : (value > high ? high : value);
    }

    static inline std::vector<int> values_;
    static inline std::size_t next_ = 0;
    static inline std::size_t draws_ = 0;
    RandomIntFunction previous_;
};

}  // namespace EngineTest
