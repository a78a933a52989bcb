// The player's periodic recovery: thew in small steps while it stands or
// walks, the percentage regeneration its magics grant, and the mana its
// equipment grants. Each timer advances by exactly one period per call, so
// a long frame or a stall pays out one step, not a burst.
#include "player/core/Player.h"

#include "world/geometry/SaturatingConversions.h"

namespace {

constexpr std::uint64_t kThewStepMs = 40;
constexpr std::uint64_t kRecoveryPeriodMs = 1000;
constexpr double kThewPerStep = 0.004;    // of the effective ThewMax
constexpr float kEquipmentManaShare = 0.02f;  // of the effective ManaMax a second

// Whether more than `period` has passed since `tick`; a tick ahead of the
// clock (a clock set back by a stopping state) has not come yet.
bool periodPassed(std::uint64_t now, std::uint64_t tick, std::uint64_t period)
{
    return now > tick && now - tick > period;
}

// rate thousandths of `maximum`, truncated.
std::int32_t regenerationAmount(std::int32_t rate, std::int32_t maximum)
{
    return SaturatingConversions::truncToInt32(static_cast<float>(rate) / 1000.0f * static_cast<float>(maximum));
}

}  // namespace

void Player::updateRecovery()
{
    const std::uint64_t now = time();
    if (periodPassed(now, thewTickTime, kThewStepMs)) {
        thewTickTime += kThewStepMs;
        thewFraction = static_cast<float>(static_cast<double>(thewFraction) + effective.ThewMax * kThewPerStep);
        if (thewFraction >= 1.0f) {
            const std::int32_t whole = SaturatingConversions::truncToInt32(thewFraction);
            addThew(whole);
            thewFraction -= static_cast<float>(whole);
        }
    }
    if (lifeRestoreRate == 0 && thewRestoreRate == 0 && manaRestoreRate == 0) {
        // Without a rate the timer follows the clock, so a rate gained later
        // pays out a whole period after it was gained.
        regenTickTime = now;
    } else if (periodPassed(now, regenTickTime, kRecoveryPeriodMs)) {
        regenTickTime += kRecoveryPeriodMs;
        if (const std::int32_t life = regenerationAmount(lifeRestoreRate, effective.LifeMax); life > 0)
            changeLife(life);
        if (const std::int32_t thew = regenerationAmount(thewRestoreRate, effective.ThewMax); thew > 0)
            addThew(thew);
        if (const std::int32_t mana = regenerationAmount(manaRestoreRate, effective.ManaMax); mana > 0)
            addMana(mana);
    }
    if (!manaRecoveryEquipment) {
        manaTickTime = now;
    } else if (periodPassed(now, manaTickTime, kRecoveryPeriodMs)) {
        manaTickTime += kRecoveryPeriodMs;
        const std::int32_t mana =
            SaturatingConversions::truncToInt32(static_cast<float>(effective.ManaMax) * kEquipmentManaShare);
        if (mana > 0)
            addMana(mana);
    }
}

void Player::resetRecoveryTimers(std::uint64_t now)
{
    const std::uint64_t at = now != 0 ? now : time();
    thewTickTime = at;
    manaTickTime = at;
    regenTickTime = at;
}
