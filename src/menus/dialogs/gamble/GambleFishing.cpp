// Fishing on the menu: the cast, pulling the line, pulling in a struggle,
// lifting the rod, the fishing clock and what its events show and sound.
// Fishing moves no money.
#include "menus/dialogs/gamble/GambleMenu.h"

#include "engine/Engine.h"

#include <algorithm>
#include <limits>

namespace {

constexpr const char* kCaughtMessage = "钓上一条大鱼";
constexpr const char* kEscapedMessage = "鱼跑了";
constexpr std::uint64_t kFishMessageMs = 1500;

// These are positions in fishSounds, so the sounds must be loaded in this order.
constexpr std::int32_t kCastSound = 0;
constexpr std::int32_t kLandedSound = 1;
constexpr std::int32_t kBiteSound = 2;
constexpr std::int32_t kPullSound = 3;
constexpr std::int32_t kLiftSound = 4;
constexpr std::int32_t kStrugglePullSound = 5;

std::int32_t fishingRandom(std::int32_t low, std::int32_t high)
{
    return Engine::getRandomInt(low, high);
}

}  // namespace

// Like the other actions here, this checks the state, plays its sound and then hands the returned
// event bits to applyFishingEvents. Dropping those bits would lose the follow-up sounds and
// messages.
void GambleMenu::castFishingLine()
{
    if (mode != kFishingMode || finished || !fishing.isIdle())
        return;
    playFishingSound(kCastSound);
    applyFishingEvents(fishing.cast());
}

void GambleMenu::pullFishLine()
{
    if (mode != kFishingMode || fishing.state() != FishingState::Hooked)
        return;
    playFishingSound(kPullSound);
    applyFishingEvents(fishing.pull(fishingRandom));
}

void GambleMenu::pullDuringStruggle()
{
    if (mode != kFishingMode || !fishing.isStruggling())
        return;
    playFishingSound(kStrugglePullSound);
    applyFishingEvents(fishing.pullWhileStruggling());
}

void GambleMenu::liftRod()
{
    if (mode != kFishingMode || !fishing.canLift())
        return;
    playFishingSound(kLiftSound);
    applyFishingEvents(fishing.lift());
}

void GambleMenu::playFishingSound(std::int32_t index)
{
    if (index < 0 || index >= static_cast<std::int32_t>(fishSounds.size()))
        return;
    if (Sound* sound = fishSounds[static_cast<std::size_t>(index)])
        engine->playSound(sound);
}

// Events are separate bits and one call may carry several, so each is tested on its own. The
// captions are refreshed even for 0, which updateFishState relies on to keep them current as time
// passes.
void GambleMenu::applyFishingEvents(std::uint32_t events)
{
    const std::uint64_t now = time();
    if (events & FishingEvents::kCastLanded) {
        floatLandedAtMs = now;
        playFishingSound(kLandedSound);
    }
    if (events & FishingEvents::kBite)
        playFishingSound(kBiteSound);
    // An escape leaves result alone, so a fish caught earlier still counts. The message shows
    // while time is below the limit: set at 10000, it is seen up to 11499.
    if (events & FishingEvents::kCaught) {
        result = true;
        fishMessage = kCaughtMessage;
        fishMessageUntilMs = now + kFishMessageMs;
    }
    if (events & FishingEvents::kEscaped) {
        fishMessage = kEscapedMessage;
        fishMessageUntilMs = now + kFishMessageMs;
    }
    refreshCaptions();
}

void GambleMenu::updateFishState()
{
    if (mode != kFishingMode)
        return;
    const std::uint64_t now = time();
    const std::uint64_t previous = fishLastUpdateMs;
    // A clock that went backwards counts as no time passed, and the upper limit keeps the cast to
    // 32 bits below from overflowing. The time is stored before the check for 0, so the first
    // update only sets the starting point.
    const std::uint64_t elapsed =
        now < previous ? 0 : std::min<std::uint64_t>(now - previous, std::numeric_limits<std::int32_t>::max());
    fishLastUpdateMs = now;
    // Fishing runs in every layout, not only on the fishing screen: a cast
    // that nothing moved on would never come back.
    if (previous == 0)
        return;
    applyFishingEvents(fishing.advance(static_cast<std::int32_t>(elapsed), fishingRandom));
}

// Returns true for both handled actions even when the state allows nothing, so the caller sees
// them as used up.
bool GambleMenu::handleFishingUIAction(UIAction action)
{
    switch (action) {
    case UIAction::Confirm:
        if (fishing.isIdle())
            doMainAction();
        else if (fishing.state() == FishingState::Hooked)
            pullFishLine();
        return true;
    case UIAction::PageDown:
        liftRod();
        return true;
    default:
        return false;
    }
}

// A recent catch or escape message takes precedence over the text for the current state.
std::string GambleMenu::fishingStatusLine()
{
    if (!fishMessage.empty() && time() < fishMessageUntilMs)
        return fishMessage;
    return std::string(fishingStatusText(fishing));
}
