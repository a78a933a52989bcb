#pragma once

#include <cstdint>

// The meteor path points one effect save file may restore in all. A path
// holds at most 4096 points, and its count restores default points where
// the file lacks them: a damaged file of thousands of effects whose counts
// stand alone would otherwise make up millions of points (and saving them
// again, tens of millions of keys). While a budget is alive on this thread,
// the paths read take their points from it in file order and a path is cut
// where it runs out; without one a path is held to its own cap alone.
class MeteorPathBudget {
public:
    // Sixty-four paths of the longest kind.
    static constexpr std::int64_t kPointsPerFile = 4096 * 64;

    explicit MeteorPathBudget(std::int64_t points = kPointsPerFile);
    ~MeteorPathBudget();
    MeteorPathBudget(const MeteorPathBudget&) = delete;
    MeteorPathBudget& operator=(const MeteorPathBudget&) = delete;

    // How many of `wanted` points the innermost live budget grants, spent
    // from it (all of them without a budget). The first cut says so in the log.
    static std::int64_t take(std::int64_t wanted);

private:
    MeteorPathBudget* outer_ = nullptr;
    std::int64_t remaining_ = 0;
    bool cut_ = false;
};
