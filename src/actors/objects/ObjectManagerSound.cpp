// The sound of the sound objects: each sound file is heard once, from the
// nearest of its sources in view; a looping source beats an interval source.
#include "actors/ObjectManager.h"

#include "actors/objects/Object.h"
#include "actors/objects/ObjectSoundKey.h"
#include "engine/Engine.h"
#include "platform/routing/MediaFileCandidates.h"
#include "world/LiveWorld.h"
#include "world/camera/Camera.h"
#include "world/geometry/MapGeometry.h"

#include <map>

// Builds the key from the resolved resource path, so names that differ only in the case of ASCII
// letters give the same key.
std::string objectSoundKey(const std::string& wavFile)
{
    std::string key = soundResourcePath(wavFile);
    for (char& c : key) {
        // Other bytes, such as those of multibyte characters, pass through unchanged whatever the
        // locale.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

namespace {

// An interval source is heard again at the earliest this long after its
// previous start.
constexpr std::uint64_t kIntervalSoundGapMs = 6000;
// Far enough from the listener to be inaudible.
constexpr float kSilentPosition = 10000.0f;

// One sound file's state during a single update. `playing` is a source whose channel is still
// running, in view or not; `nearest` is the chosen source in view, and the position and squared
// distance belong to it. The raw pointers are borrowed from the object list and must not outlive
// the update.
struct SoundGroup {
    Object* playing = nullptr;
    Object* nearest = nullptr;
    float x = 0.0f;
    float y = 0.0f;
    float distance = 0.0f;
};

struct SoundView {
    TileCoord camera;
    PointF cameraOffset;
    std::int32_t columns = 0;  // half width in tiles
    std::int32_t rows = 0;

    // The right edge is exclusive and the bottom reaches 9 rows further than the top. With the
    // camera at 50, 100, 13 columns and 24 rows, x runs from 37 to 62 and y from 76 to 133.
    bool contains(TileCoord tile) const
    {
        return tile.x >= camera.x - columns && tile.x < camera.x + columns && tile.y >= camera.y - rows &&
               tile.y <= camera.y + rows + 9;
    }
};

bool isSoundKind(std::int32_t kind)
{
    return kind == ObjectKind::LoopingSound || kind == ObjectKind::IntervalSound;
}

void placeNearest(SoundGroup& group, Object& object, const SoundView& view)
{
    const PointF offset{view.cameraOffset.x - object.offsetX, view.cameraOffset.y - object.offsetY};
    const PointI pixel = tileToPixelOffsetRounded(object.tile(), view.camera, {0, 0}, offset);
    // Distances are measured in units of 128 by 64 pixels: a source 256 right and 64 down is at 2,
    // 1 with squared distance 5. Only comparisons need it, so no root is taken.
    const float x = static_cast<float>(pixel.x) / 128.0f;
    const float y = static_cast<float>(pixel.y) / 64.0f;
    const float distance = x * x + y * y;
    // A looping source displaces an interval source at any distance, never the reverse. Within one
    // kind the nearer wins, and a tie keeps the earlier one.
    const bool better = !group.nearest ||
                        (object.Kind == ObjectKind::LoopingSound && group.nearest->Kind == ObjectKind::IntervalSound) ||
                        (object.Kind == group.nearest->Kind && distance < group.distance);
    // The whole group is overwritten, so `playing` has to be carried over.
    if (better)
        group = {group.playing, &object, x, y, distance};
}

// The volume is set again with each placement, so a changed sound volume reaches channels that are
// already running.
void placeChannel(Engine& engine, SoundChannel channel, float x, float y)
{
    engine.setSoundChannelPosition(channel, x, y);
    engine.setSoundChannelVolume(channel, engine.getSoundVolume());
}

void playGroup(Engine& engine, SoundGroup& group)
{
    Object* playing = group.playing;
    Object* nearest = group.nearest;
    if (!nearest) {
        // The sound is moved out of hearing rather than stopped, so it goes on from where it is
        // when a source comes into view again.
        if (playing && !playing->soundChannel.isNone())
            placeChannel(engine, playing->soundChannel, kSilentPosition, kSilentPosition);
        return;
    }
    if (playing && playing->Kind == nearest->Kind) {
        // The sound keeps playing on its channel and follows the nearest source.
        if (!playing->soundChannel.isNone())
            placeChannel(engine, playing->soundChannel, group.x, group.y);
        return;
    }
    // The kinds differ, so the old sound stops even if the interval source replacing it is not due
    // yet.
    if (playing) {
        engine.stopSoundChannel(playing->soundChannel);
        playing->soundChannel = SoundChannel{};
    }
    const std::uint64_t now = nearest->time();
    // The first test keeps the unsigned subtraction from wrapping when the clock is behind the
    // last start. After a start at 10000 the source still waits at 16000 and may play at 16001.
    if (nearest->Kind == ObjectKind::IntervalSound &&
        (now < nearest->lastSoundStart || now - nearest->lastSoundStart <= kIntervalSoundGapMs))
        return;
    nearest->lastSoundStart = now;
    nearest->soundChannel = engine.playSoundAtPosition(nearest->sound, group.x, group.y);
    if (!nearest->soundChannel.isNone())
        placeChannel(engine, nearest->soundChannel, group.x, group.y);
}

}  // namespace

void ObjectManager::update()
{
    const LiveWorld* world = LiveWorld::current();
    if (!engine || !world || !world->camera() || !acceptsChild(nullptr))
        return;
    int width = 0;
    int height = 0;
    engine->getLogicalSize(width, height);
    const Camera& camera = *world->camera();
    // A logical size of 1280 by 720 gives 13 columns and 24 rows, the divisions being whole-number
    // ones.
    const SoundView view{camera.tile(), {camera.offsetX, camera.offsetY}, width / 128 + 3, 2 * (height / 64) + 2};

    std::map<std::string, SoundGroup> groups;
    for (const auto& entry : objects_) {
        Object& object = *entry;
        if (!isSoundKind(object.Kind) || !object.sound)
            continue;
        SoundGroup& group = groups[object.soundKey];
        // Sources out of view are checked as well, so that their running sound is found and can be
        // moved. A finished channel is forgotten here, which lets playGroup start a looping source
        // again.
        if (!object.soundChannel.isNone()) {
            if (engine->isSoundChannelPlaying(object.soundChannel))
                group.playing = &object;
            else
                object.soundChannel = SoundChannel{};
        }
        if (view.contains(object.tile()))
            placeNearest(group, object, view);
    }
    // Playing waits until the whole list has been seen, because the nearest source is not known
    // before.
    for (auto& [key, group] : groups)
        playGroup(*engine, group);
}
