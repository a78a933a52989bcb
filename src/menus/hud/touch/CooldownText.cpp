/*
 * Turns a cooldown's remaining milliseconds into printed seconds and a fraction, without any
 * state.
 */
#include "menus/hud/touch/CooldownText.h"

#include <algorithm>
#include <charconv>

std::string cooldownSecondsText(std::uint64_t remainingMs)
{
    // Without overflow for the largest remaining time.
    const std::uint64_t seconds = remainingMs / 1000 + (remainingMs % 1000 != 0 ? 1 : 0);
    // The longest 64-bit number has 20 digits, so the conversion cannot run out of room.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, seconds);
    return std::string(digits, result.ptr);
}

float cooldownFraction(std::uint64_t remainingMs, std::uint64_t totalMs)
{
    if (remainingMs == 0)
        return 0.0f;
    // At least 1 here, so a total of 0 divides safely and gives 1.
    const std::uint64_t whole = std::max(remainingMs, totalMs);
    return static_cast<float>(static_cast<double>(remainingMs) / static_cast<double>(whole));
}
