#pragma once

#include "engine/core/RandomSource.h"

#include <cstdint>
#include <random>

// The engine's random integers from a fixed seed while it lives: a scene
// that rolls dice (wanderers' goals, fighters' choices) then plays the same
// frames in every run and repetition, so a figure changes with the code and
// the host, not with the luck of the draws. One at a time.
class BenchSeededRandom {
public:
    explicit BenchSeededRandom(std::uint32_t seed = 5489u) : previous_(setRandomIntSource(&draw))
    {
        generator().seed(seed);
    }
    ~BenchSeededRandom() { setRandomIntSource(previous_); }
    BenchSeededRandom(const BenchSeededRandom&) = delete;
    BenchSeededRandom& operator=(const BenchSeededRandom&) = delete;

private:
    static std::mt19937& generator()
    {
        static std::mt19937 instance;
        return instance;
    }
    static int draw(int low, int high) { return std::uniform_int_distribution<int>(low, high)(generator()); }

    RandomIntFunction previous_;
};
