// The sound of an action kind, placed where the character stands relative to
// the camera. Standing sounds keep one channel so a repeat only moves it;
// every other kind starts afresh.
#include "npc/core/NPC.h"

#include "engine/Engine.h"
#include "world/LiveWorld.h"
#include "world/camera/Camera.h"
#include "world/geometry/MapGeometry.h"

namespace {

bool isStandingSoundKind(std::int32_t kind)
{
    return kind == 0 || kind == 1 || kind == 20;
}

// The record whose sound a kind plays; None for the silent kinds. Unlike the
// sprite lookup, kind 13 and the special attack have no sound of their own.
std::size_t soundRecordOfKind(std::int32_t kind)
{
    if (kind >= 0 && kind <= 9)
        return static_cast<std::size_t>(kind);
    if (kind == 10)
        return ActionResourceIndex::Sit;
    if (kind == 11)
        return ActionResourceIndex::Death;
    if (kind == 12)
        return ActionResourceIndex::Special;
    if (kind >= 20 && kind <= 23)
        return ActionResourceIndex::FightStand + static_cast<std::size_t>(kind - 20);
    return ActionResourceIndex::None;
}

PointF soundPosition(const NPC& npc)
{
    const LiveWorld* world = LiveWorld::current();
    const Camera* camera = world ? world->camera().get() : nullptr;
    if (!camera)
        return {0.0f, 0.0f};
    const PointI delta = tileToPixelOffsetRounded(npc.tile(), camera->tile(), {0, 0}, camera->offset());
    return {static_cast<float>(delta.x * 0.5 * 0.015625), static_cast<float>(delta.y * 0.5 * 0.03125)};
}

}  // namespace

void NPC::playActionSound(std::int32_t kind)
{
    if (!engine)
        return;
    // The position only where a sound plays: most kinds of most characters
    // have none.
    const bool standing = isStandingSoundKind(kind);
    if (standing && actionSoundChannel.slot != -1 && actionSoundChannel.generation != 0
        && engine->isSoundChannelPlaying(actionSoundChannel)) {
        const PointF position = soundPosition(*this);
        engine->setSoundChannelPosition(actionSoundChannel, position.x, position.y);
        engine->setSoundChannelVolume(actionSoundChannel, engine->getSoundVolume());
        return;
    }
    const std::size_t record = soundRecordOfKind(kind);
    if (record == ActionResourceIndex::None || actionResources[record].soundFile.empty())
        return;
    const PointF position = soundPosition(*this);
    const SoundChannel channel = engine->playSoundAt(actionResources[record].soundFile, position.x, position.y, -1.0f);
    if (standing)
        actionSoundChannel = channel;
}
