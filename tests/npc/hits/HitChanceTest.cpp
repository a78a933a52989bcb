// The hit and side-effect chances of a blow from the two evades.
#include "npc/hits/HitChance.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(HitChanceTest, ChancesByTheTwoEvades)
{
    struct Row {
        std::int32_t attacker;
        std::int32_t defender;
        std::int32_t hit;
    };
    const Row rows[] = {
        {0, 0, 60},       {150, 20, 95},    {30, 60, 35},
        {-1, 0, 60},      {-1, -5, 60},     {-1, 1, 30},     {INT_MIN, INT_MAX, 30},
        {0, -5, 60},      {50, -5, 80},     {200, -5, 95},   {100, -1, 95},
        {60, 30, 72},     {100, 0, 95},     {101, 0, 95},    {INT_MAX, 0, 95},
        {10, 100, 30},    {50, 50, 60},     {0, 100, 30},    {INT_MAX, INT_MAX, 60},
        {13, 20, 42},
        // Single precision: double arithmetic would give 44 and 57 here.
        {7, 10, 45},      {24, 25, 58},
    };
    for (const Row& row : rows) {
        const HitChance chance = hitChance(row.attacker, row.defender);
        EXPECT_EQ(chance.hit, row.hit) << row.attacker << " against " << row.defender;
        EXPECT_EQ(chance.sideEffect, row.hit - 10) << row.attacker << " against " << row.defender;
    }
}

}  // namespace
