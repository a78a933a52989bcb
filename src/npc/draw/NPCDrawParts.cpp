// The pieces drawn around a character's body: the sprites orbiting it for
// counted magic hits and the rising critical-hit text.
#include "npc/core/NPC.h"
#include "npc/draw/NPCDrawing.h"

#include "engine/Engine.h"
#include "engine/sprites/IMPFrameLookup.h"
#include "engine/sprites/IMPImageTextures.h"
#include "npc/core/NPCKinds.h"
#include "world/geometry/MapGeometry.h"

#include <cmath>
#include <string>

namespace {

// Turns elapsed time into positions and frames for short-lived sprites around a character.
// NPC::draw calls drawHitCountOrbits after the body and drawFloatingText last, with the same
// screen anchor. Live orbits take their angle from the clock and store each entry's facing, which
// the vanishing pass reads again while it plays the closing animation and erases finished orbits.
// showCriticalText only prepares an image and a start time; drawFloatingText fades the image and
// releases it.
constexpr double kDegreesToRadians = 3.1415927 / 180.0;
constexpr std::uint64_t kFloatingTextLifeMs = 600;

// A start later than now counts as zero; the unsigned subtraction would otherwise wrap to a huge
// age and end an animation at once.
std::uint64_t elapsedSince(std::uint64_t now, std::uint64_t start)
{
    return now > start ? now - start : 0;
}

// Spaces the entries around the circle and turns them by angleSpeed degrees per second. The step
// is a whole number of degrees: 3 entries give 120, while 7 give 51 and leave 54 between the last
// and the first. The entries must not be empty, or this divides by zero; both calling loops check
// that first.
double orbitAngle(const HitCountOrbit& orbit, std::uint64_t orbitTime, std::size_t index)
{
    const std::int64_t step = 360 / static_cast<std::int64_t>(orbit.entries.size());
    const double degrees = static_cast<double>(orbit.angleSpeed) * static_cast<double>(orbitTime) / 1000.0
                           + static_cast<double>(static_cast<std::int64_t>(index) * step);
    return degrees * kDegreesToRadians;
}

void drawOrbitFrame(Engine* engine, const Image& frame, PointI anchor, std::int32_t radius, double angle,
                    std::int32_t fx, std::int32_t fy)
{
    if (!frame)
        return;
    const int x = anchor.x + static_cast<int>(std::lround(radius * std::cos(angle))) - fx;
    const int y = anchor.y + static_cast<int>(std::lround(radius * std::sin(angle))) - fy;
    engine->renderCopy(frame, x, y);
}

}  // namespace

std::int32_t directionOfAngle(double angle)
{
    // Sine and cosine fold any number of turns into -pi..pi before the lookup, so 450 degrees
    // faces the same way as 90.
    const double normal = std::atan2(std::sin(angle), std::cos(angle));
    return directionIndexFromAngle(static_cast<float>(normal)) % 8;
}

void NPC::drawHitCountOrbits(PointI anchor, PointF)
{
    // Most characters have no orbit at all: no clock to read for them.
    if (!engine || (hitCountOrbits.empty() && vanishingHitCountOrbits.empty()))
        return;
    const std::uint64_t now = time();
    for (auto& entryPair : hitCountOrbits) {
        HitCountOrbit& orbit = entryPair.second;
        if (!orbit.flyingImage || orbit.entries.empty())
            continue;
        const std::uint64_t elapsed = elapsedSince(now, orbit.startTime);
        for (std::size_t i = 0; i < orbit.entries.size(); ++i) {
            const double angle = orbitAngle(orbit, elapsed, i);
            orbit.entries[i].direction = directionOfAngle(angle);
            std::int32_t fx = 0;
            std::int32_t fy = 0;
            const Image frame = IMP::getDirectionFrameAtTime(orbit.flyingImage, orbit.entries[i].direction, elapsed,
                                                             &fx, &fy, false, false);
            drawOrbitFrame(engine, frame, anchor, orbit.radius, angle, fx, fy);
        }
    }
    for (auto it = vanishingHitCountOrbits.begin(); it != vanishingHitCountOrbits.end();) {
        HitCountOrbit& orbit = it->second;
        bool finished = !orbit.vanishImage || orbit.entries.empty();
        if (!finished) {
            const std::uint64_t length = IMP::getAnimationLength(orbit.vanishImage);
            finished = length == 0;
            for (std::size_t i = 0; i < orbit.entries.size(); ++i) {
                const HitCountOrbitEntry& entry = orbit.entries[i];
                const std::uint64_t played = elapsedSince(now, entry.vanishStartTime);
                // One entry that has played to its end finishes the whole orbit, though the loop
                // still draws the rest this time.
                if (played >= length)
                    finished = true;
                std::int32_t fx = 0;
                std::int32_t fy = 0;
                const Image frame =
                    IMP::getDirectionFrameAtTime(orbit.vanishImage, entry.direction, played, &fx, &fy, true, false);
                // The angle comes from the entry's stored elapsed value, not the clock, so this
                // pass does not turn the sprite any further.
                drawOrbitFrame(engine, frame, anchor, orbit.radius, orbitAngle(orbit, entry.elapsed, i), fx, fy);
            }
        }
        // Erasing invalidates the current iterator, so the loop advances only here.
        it = finished ? vanishingHitCountOrbits.erase(it) : std::next(it);
    }
}

void NPC::showCriticalText(std::int32_t damage)
{
    if (damage <= 0 || Kind != NPCKind::Fighter || Relation != NPCRelation::Enemy || !engine)
        return;
    const std::string text = "暴击 " + std::to_string(damage);
    // A new hit replaces a text still showing and restarts its rise.
    floatingTextImage = engine->createTextImage(text, 20, 0xFFFF8C00u);
    floatingTextStart = time();
}

void NPC::drawFloatingText(PointI anchor, std::int32_t bodyOffsetY)
{
    if (!floatingTextImage || !engine)
        return;
    const std::uint64_t age = elapsedSince(time(), floatingTextStart);
    if (age >= kFloatingTextLifeMs) {
        floatingTextImage = Image();
        return;
    }
    const double progress = static_cast<double>(age) / static_cast<double>(kFloatingTextLifeMs);
    // Halfway, at 300 ms, the text has risen 10 pixels and its alpha is 128. The age check above
    // keeps progress below 1, so alpha fits in a byte.
    const int rise = static_cast<int>(std::lround(progress * 20.0));
    const int alpha = static_cast<int>(std::lround((1.0 - progress) * 255.0));
    int width = 0;
    int height = 0;
    engine->getImageSize(floatingTextImage, width, height);
    const int left = anchor.x - width / 2;
    const int top = anchor.y - bodyOffsetY - height - rise - 12;
    engine->setImageAlpha(floatingTextImage, static_cast<std::uint8_t>(alpha));
    engine->renderCopy(floatingTextImage, left, top);
    engine->setImageAlpha(floatingTextImage, 255);
}
