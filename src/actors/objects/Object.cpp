// Construction, the kind and what it switches on, the sound of the sound
// kinds, the box animations, the state clock and the script queries.
#include "actors/objects/Object.h"
#include "actors/objects/ObjectSoundKey.h"

#include "engine/Engine.h"
#include "engine/sprites/IMPFrameLookup.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/routing/MediaFileCandidates.h"
#include "world/LiveWorld.h"
#include "world/map/Map.h"
#include "world/occupancy/MapOccupancyIndex.h"

#include <limits>

namespace {

// A sound file is a few seconds of audio; past this it is no sound effect.
constexpr std::int32_t kObjectSoundReadLimit = 134217728;

// One trap cycle plays every frame of the image once, whatever its
// direction count says: the shared image itself is left as it is.
std::uint64_t allFramesLength(const IMPImagePtr& image)
{
    if (!image)
        return 0;
    const IMP::FrameGrouping grouping = IMP::frameGrouping(*image);
    // The cast makes the product 64 bits wide. 24 frames at an interval of 50 give a cycle of
    // 1200.
    return static_cast<std::uint64_t>(grouping.frameCount) * grouping.interval;
}

}  // namespace

Object::Object()
{
    setPriority(kPriority);
    w = 64;
    h = 96;
}

Object::~Object()
{
    releaseResources();
}

void Object::freeResource()
{
    releaseResources();
    GameElement::freeResource();
}

// Runs from freeResource and again from the destructor. The second pass does no harm because the
// first leaves empty names, null images and no sound.
void Object::releaseResources()
{
    clearImages();
    releaseSound();
}

void Object::clearImages()
{
    imageName.clear();
    shadeName.clear();
    soundName.clear();
    animationName.clear();
    animationShadeName.clear();
    image.reset();
    shade.reset();
    animation.reset();
    animationShade.reset();
}

void Object::setKind(std::int32_t kind)
{
    // Kind must be set before loadSound, which picks the loop or one-shot loader by it.
    Kind = kind;
    if (kind == ObjectKind::LoopingSound || kind == ObjectKind::IntervalSound) {
        loadSound(WavFile);
        lastSoundStart = time();
    } else {
        releaseSound();
    }
    // Cycles count from 0, so -1 means that none has dealt damage yet.
    lastTrapCycle = -1;
    if (kind == ObjectKind::Trap) {
        trapCycleStart = time();
        // The length is taken from the image held at this moment, so the image has to be resolved
        // before the kind is set; without one the length is 0.
        trapCycleLength = allFramesLength(image);
    } else {
        trapCycleStart = 0;
        trapCycleLength = 0;
    }
}

void Object::setTilePosition(std::int32_t newTileX, std::int32_t newTileY)
{
    // The index is told while tileX and tileY still hold the old tile. Writing those fields
    // directly would leave the object's entry behind; without a map only the fields change.
    if (const LiveWorld* world = LiveWorld::current(); world && world->map())
        world->map()->occupancy().moveObject(this, {newTileX, newTileY});
    tileX = newTileX;
    tileY = newTileY;
}

void Object::setPixelOffset(float newX, float newY)
{
    offsetX = newX;
    offsetY = newY;
}

void Object::openBox()
{
    if (Kind != ObjectKind::Box)
        return;
    State = ObjectState::Opening;
    // Timing starts again from zero even if the box was still closing. Opening and closing use the
    // same image and length, and State alone tells them apart.
    restartStateClock();
    stateLength() = IMP::getAnimationLength(image);
}

void Object::closeBox()
{
    if (Kind != ObjectKind::Box)
        return;
    State = ObjectState::Closing;
    restartStateClock();
    stateLength() = IMP::getAnimationLength(image);
}

void Object::loadSound(const std::string& soundFile)
{
    // The old sound goes first, so an empty name or a failed load ends in silence and not in the
    // previous sound.
    releaseSound();
    if (soundFile.empty() || !engine)
        return;
    const std::string path = findWavSoundFile(soundFile);
    FileBuffer buffer;
    std::int32_t size = 0;
    // A missing or unreadable sound leaves the object silent; the file
    // layer has logged the miss.
    if (path.empty() || !File::readFileWithLimit(path, buffer, size, kObjectSoundReadLimit) || size < 1)
        return;
    // For any other kind neither branch runs, and the object stays without a sound.
    if (Kind == ObjectKind::LoopingSound) {
        sound = engine->loadLoopSoundFromMemory(buffer.get(), size);
    } else if (Kind == ObjectKind::IntervalSound) {
        sound = engine->loadOneShotSoundFromMemory(buffer.get(), size);
        lastSoundStart = time();
    }
    if (sound)
        soundKey = objectSoundKey(WavFile);
}

void Object::releaseSound()
{
    // The channel is stopped before the sound it plays is released. Both handles are dropped even
    // without an engine, so a repeated call finds nothing to do.
    if (!soundChannel.isNone()) {
        if (engine)
            engine->stopSoundChannel(soundChannel);
        soundChannel = SoundChannel{};
    }
    if (sound) {
        if (engine)
            engine->releaseSound(sound);
        sound = nullptr;
    }
    soundKey.clear();
}

std::uint64_t Object::stateElapsed()
{
    const std::uint64_t now = time();
    // A start later than the clock would make the unsigned subtraction wrap to a huge value, so
    // only the time already stored counts.
    if (stateStart() > now)
        return ActionTime;
    const std::uint64_t sinceStart = now - stateStart();
    // Checked by subtraction because the sum itself could overflow. Normally ActionTime 200, start
    // 1000 and now 1300 give 500.
    if (ActionTime > std::numeric_limits<std::uint64_t>::max() - sinceStart)
        return std::numeric_limits<std::uint64_t>::max();
    return ActionTime + sinceStart;
}

void Object::restartStateClock()
{
    ActionTime = 0;
    stateStart() = time();
}

bool Object::hasScript() const
{
    return !ScriptFile.empty() || !ScriptFileRight.empty();
}

bool Object::hasOnlyRightScript() const
{
    return ScriptFile.empty() && !ScriptFileRight.empty();
}

bool Object::isInteractive() const
{
    return hasScript() && ScriptFileJustTouch <= 0;
}

const std::string& Object::interactionScript(bool right) const
{
    // The right script falls back to the left one, but a request for the left never yields the
    // right. The reference points into the object and must not outlive it.
    return right && !ScriptFileRight.empty() ? ScriptFileRight : ScriptFile;
}

bool Object::hasInteractionScript(bool right) const
{
    // Because of that fallback, true for the right side does not prove a right script of its own:
    // an object with just ScriptFile also answers true.
    return !interactionScript(right).empty();
}

std::uint64_t Object::trapCycleElapsed()
{
    const std::uint64_t now = time();
    // A start ahead of the clock counts as 0 instead of wrapping. setKind zeroes the start for
    // other kinds, so the result means something only for a trap.
    return trapCycleStart > now ? 0 : now - trapCycleStart;
}
