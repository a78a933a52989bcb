// The main page's sliders: music and sound volume and the game speed, each
// with its box (mute, or back to the default speed). A moved slider is
// applied and saved at once.
#include "menus/system/options/Option.h"

#include "platform/config/Config.h"
#include "ui/components/buttons/CheckBox.h"
#include "ui/components/buttons/DragButton.h"
#include "ui/components/scroll/Scrollbar.h"
#include "ui/element/ElementFlags.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace OptionSliderMath {

// A zero width or height fails as surely as a hidden or input-disabled element, so a bar laid out
// without any area counts as unusable.
bool shownAndInteractive(const Element& element)
{
    return element.visible && element.inputEnabled && element.w > 0 && element.h > 0;
}

// Takes 64 bits so that a sum such as min plus a step cannot wrap before it is limited. Raising
// the upper bound to at least low keeps std::clamp's precondition: with low 10 and high 5 the
// result is 10.
std::int32_t clampPosition(std::int64_t value, std::int32_t low, std::int32_t high)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, low, std::max(low, high)));
}

}  // namespace OptionSliderMath

// The gate of the apply, step and poll methods here: null means the bar must be neither read nor
// saved. A non-null result also promises max > min, which applyVolume relies on as a non-zero
// divisor.
std::shared_ptr<Element> Option::usableSlider(const std::shared_ptr<Scrollbar>& bar) const
{
    using OptionSliderMath::shownAndInteractive;
    if (!bar || bar->max <= bar->min || !bar->slider)
        return nullptr;
    if (!shownAndInteractive(*bar) || !shownAndInteractive(*bar->slider))
        return nullptr;
    return bar->slider;
}

// ---- Volumes ----

void Option::showVolume(const std::shared_ptr<Scrollbar>& bar, const std::shared_ptr<CheckBox>& box,
                        std::int32_t& lastValue, float volume)
{
    // Clearing inputEnabled makes later usableSlider calls fail for this bar as well, so neither
    // the poll nor a step writes its position into the settings.
    if (!usableSlider(bar)) {
        if (bar) {
            bar->inputEnabled = 0;
            lastValue = bar->position;
        }
        if (box)
            box->inputEnabled = 0;
        return;
    }
    std::int32_t shown = bar->min;
    bool muted = false;
    // The negated test sends NaN here along with zero and negative volumes: the bar goes to min
    // and the box is ticked.
    if (!(volume > 0.0f)) {
        muted = true;
    } else if (volume > 1.0f) {
        shown = bar->max;
    } else {
        // In single precision, as the volume is held: 0.7 of 100 shows 70.
        const float share = static_cast<float>(std::int64_t{bar->max} - bar->min) * volume;
        // The fraction is cut off, not rounded: on a bar from 0 to 100 a volume of 0.759 gives
        // 75.9 and shows 75.
        shown = OptionSliderMath::clampPosition(std::int64_t{bar->min} + static_cast<std::int64_t>(std::trunc(share)),
                                                bar->min, bar->max);
    }
    if (box)
        box->ticked = muted ? 1 : 0;
    bar->setPosition(shown);
    // Read back after setPosition, so that pollClassicControls does not take this display for a
    // move by the player and save it.
    lastValue = bar->position;
}

// The reverse of showVolume: turns the position into a share of the range and saves it. On a bar
// from 20 to 120, position 70 gives 50 / 100 = 0.5. The box follows the bar, ticked at min and
// cleared anywhere above.
void Option::applyVolume(const std::shared_ptr<Scrollbar>& bar, const std::shared_ptr<CheckBox>& box,
                         std::int32_t& lastValue, bool musicVolume)
{
    if (!usableSlider(bar))
        return;
    // Recorded here so that the next poll finds no difference and does not save the same move
    // again.
    lastValue = bar->position;
    if (box)
        box->ticked = bar->position <= bar->min ? 1 : 0;
    // The differences are taken in 64 bits because max - min of a very wide bar can exceed 32
    // bits.
    const float volume = static_cast<float>(static_cast<double>(std::int64_t{bar->position} - bar->min) /
                                            static_cast<double>(std::int64_t{bar->max} - bar->min));
    if (musicVolume)
        Config::setMusicVolume(volume);
    else
        Config::setSoundVolume(volume);
    Config::save();
}

void Option::applyMusicVolume()
{
    applyVolume(music, musicCB, lastMusicValue, true);
}

void Option::applySoundVolume()
{
    applyVolume(sound, soundCB, lastSoundValue, false);
}

// Reads the box's tick as already changed and moves the bar to match. Clearing the tick goes to
// max; the volume from before the mute is not kept.
void Option::applyMute(const std::shared_ptr<Scrollbar>& bar, const std::shared_ptr<CheckBox>& box,
                       std::int32_t& lastValue, bool musicVolume)
{
    if (!bar || !box)
        return;
    const std::int32_t target = box->ticked ? bar->min : bar->max;
    // A bar already at the wanted end needs no save.
    if (bar->position == target)
        return;
    bar->setPosition(target);
    // Goes through applyVolume, which also updates lastValue, so the poll does not apply the jump
    // a second time.
    applyVolume(bar, box, lastValue, musicVolume);
}

void Option::applyMusicMute()
{
    applyMute(music, musicCB, lastMusicValue, true);
}

void Option::applySoundMute()
{
    applyMute(sound, soundCB, lastSoundValue, false);
}

// Flips the tick itself because applyMusicMute only reads it; a click found by the poll goes to
// applyMusicMute directly.
void Option::toggleMusicMute()
{
    if (musicCB)
        musicCB->ticked = musicCB->ticked ? 0 : 1;
    applyMusicMute();
}

void Option::toggleSoundMute()
{
    if (soundCB)
        soundCB->ticked = soundCB->ticked ? 0 : 1;
    applySoundMute();
}

// ---- Speed ----

std::int32_t Option::defaultSpeedPosition() const
{
    // An empty range answers min and a missing bar 0, so callers get a position without a check of
    // their own.
    if (!speed || speed->max <= speed->min)
        return speed ? speed->min : 0;
    const double span = static_cast<double>(std::int64_t{speed->max} - speed->min);
    // std::round: halves away from zero.
    return OptionSliderMath::clampPosition(
        std::int64_t{speed->min} + static_cast<std::int64_t>(std::round(span * kDefaultSpeedShare)), speed->min,
        speed->max);
}

// Maps the range linearly onto 0.0025 to 0.006: position 50 of 0 to 100 gives 0.0025 + 0.0035 *
// 0.5 = 0.00425. The two ends are tested before the default position, so they win if it falls on
// one of them.
float Option::speedFactorForPosition(std::int32_t position) const
{
    if (!speed || speed->max <= speed->min)
        return kDefaultSpeedFactor;
    if (position <= speed->min)
        return kSlowestSpeedFactor;
    if (position >= speed->max)
        return kFastestSpeedFactor;
    // The default position was rounded to a whole step, so the formula could miss the default
    // factor slightly; the constant is returned instead.
    if (position == defaultSpeedPosition())
        return kDefaultSpeedFactor;
    const double share = static_cast<double>(std::int64_t{position} - speed->min) /
                         static_cast<double>(std::int64_t{speed->max} - speed->min);
    return static_cast<float>(0.0025 + 0.0035 * share);
}

// The inverse of speedFactorForPosition, rounded to the nearest step: 0.00425 on a bar from 0 to
// 100 gives 0.5 * 100 = 50. Factors beyond either end stop at that end.
std::int32_t Option::speedSliderPosition(float factor) const
{
    if (!speed)
        return 0;
    if (speed->max <= speed->min)
        return speed->min;
    // NaN would pass both comparisons below and reach an integer cast, which is undefined for it.
    if (!std::isfinite(factor))
        return defaultSpeedPosition();
    const double exact = factor;
    if (exact <= 0.0025)
        return speed->min;
    if (exact >= 0.006)
        return speed->max;
    const double span = static_cast<double>(std::int64_t{speed->max} - speed->min);
    const double offset = std::round((exact - 0.0025) / 0.0035 * span);
    return OptionSliderMath::clampPosition(std::int64_t{speed->min} + static_cast<std::int64_t>(offset), speed->min,
                                           speed->max);
}

void Option::applySpeed()
{
    if (!usableSlider(speed))
        return;
    lastSpeedValue = speed->position;
    if (speedCB)
        speedCB->ticked = speed->position <= speed->min ? 1 : 0;
    Config::setSpeedFactor(speedFactorForPosition(speed->position));
    Config::save();
}

// Stores the default factor itself, not one worked out from the rounded position.
void Option::resetSpeed()
{
    if (!usableSlider(speed))
        return;
    speed->setPosition(defaultSpeedPosition());
    if (speedCB)
        speedCB->ticked = speed->position <= speed->min ? 1 : 0;
    // Without this the next poll would see the bar moved and run applySpeed on top of the reset.
    lastSpeedValue = speed->position;
    Config::setSpeedFactor(kDefaultSpeedFactor);
    Config::save();
}

// ---- Stepping and the per-frame poll ----

bool Option::stepSlider(const std::shared_ptr<Scrollbar>& bar, std::int32_t direction)
{
    if (direction == 0 || !usableSlider(bar))
        return false;
    // A lineSize below 1 counts as 1, so a step still moves the bar. From 98 with lineSize 5 and
    // max 100, one step up stops at 100.
    const std::int64_t step = std::int64_t{direction} * std::max(bar->lineSize, 1);
    const std::int32_t before = bar->position;
    bar->setPosition(OptionSliderMath::clampPosition(std::int64_t{before} + step, bar->min, bar->max));
    // At an end the position does not change and nothing is saved, yet the result is still true;
    // false means no direction or an unusable bar.
    if (bar->position != before) {
        if (bar == music)
            applyMusicVolume();
        else if (bar == sound)
            applySoundVolume();
        else if (bar == speed)
            applySpeed();
    }
    return true;
}

// Finds slider moves by comparing positions with the last values, and clicks by their flag, which
// is cleared as it is read so that one click acts once.
void Option::pollClassicControls()
{
    if (usableSlider(music) && music->position != lastMusicValue)
        applyMusicVolume();
    if (usableSlider(sound) && sound->position != lastSoundValue)
        applySoundVolume();
    if (usableSlider(speed) && speed->position != lastSpeedValue)
        applySpeed();
    if (musicCB && musicCB->testAndClearFlags(ElementFlags::kClicked))
        applyMusicMute();
    if (soundCB && soundCB->testAndClearFlags(ElementFlags::kClicked))
        applySoundMute();
    if (speedCB && speedCB->testAndClearFlags(ElementFlags::kClicked))
        resetSpeed();
    if (playerAlpha && playerAlpha->testAndClearFlags(ElementFlags::kClicked))
        storeInverse(playerAlpha, Config::settings().playerAlpha);
    if (dyLoad && dyLoad->testAndClearFlags(ElementFlags::kClicked))
        storeInverse(dyLoad, Config::settings().loadAsync);
}
