// The effect's own sounds (its vanish and super-mode sounds), placed where
// the effect is on the screen relative to the camera and moved with it
// while they play.
#include "effects/Effect.h"

#include "engine/Engine.h"
#include "world/LiveWorld.h"
#include "world/camera/Camera.h"
#include "world/geometry/MapGeometry.h"

#include <optional>

namespace {

// The sound position of the effect: its screen pixel vector from the
// camera centre, scaled so that 128 pixels across or 64 down is 1.
std::optional<PointF> effectSoundPosition(const Effect& effect)
{
    const LiveWorld* world = LiveWorld::current();
    if (!world || !world->camera())
        return std::nullopt;
    const Camera& camera = *world->camera();
    const PointF relative{camera.offsetX - effect.offsetX, camera.offsetY - effect.offsetY};
    const PointI pixel = tileToPixelOffsetRounded(effect.tile(), camera.tile(), PointI{}, relative);
    return PointF{static_cast<float>(pixel.x * 0.5 / 64), static_cast<float>(pixel.y * 0.5 / 32)};
}

}  // namespace

void Effect::playSound(std::int32_t kind)
{
    const SharedText* soundName = nullptr;
    if (kind == 1)
        soundName = &magic.VanishSound;
    else if (kind == 3)
        soundName = &magic.SuperModeSound;
    if (!soundName || !engine)
        return;
    const std::optional<PointF> at = effectSoundPosition(*this);
    if (!at)
        return;
    soundChannel = engine->playSoundLimited(*soundName, at->x, at->y);
}

void Effect::updateSoundPosition()
{
    if (soundChannel.isNone() || !engine)
        return;
    if (!engine->isSoundChannelPlaying(soundChannel)) {
        soundChannel = SoundChannel{};
        return;
    }
    if (const std::optional<PointF> at = effectSoundPosition(*this))
        engine->setSoundChannelPosition(soundChannel, at->x, at->y);
}
