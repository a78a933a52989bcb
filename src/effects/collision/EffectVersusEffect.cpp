/*
 * Finds the meetings between effects within one frame and settles them. Contacts are first
 * collected for each eligible mover by a swept circle test, then sorted and handled earliest
 * first, with both effects moved to the contact point. The `done` flags, indexed like the
 * snapshot, are shared with the caller: a settled pair is marked there, and its remaining contacts
 * are skipped.
 */
#include "effects/collision/EffectVersusEffect.h"

#include "effects/Effect.h"
#include "effects/collision/CollisionGeometry.h"
#include "effects/manager/EffectPassSnapshot.h"

#include <algorithm>

namespace {

constexpr double kTileUnitPixelsExact = 22.62741699801904;

bool isMoving(const Effect& effect)
{
    return effect.Doing == 0 || effect.Doing == 4;
}

void placeAt(Effect& effect, const WorldPoint& point)
{
    effect.tileX = point.tile.x;
    effect.tileY = point.tile.y;
    effect.offsetX = point.offset.x;
    effect.offsetY = point.offset.y;
}

// The contacts of mover `a` with every effect it can meet this frame.
void collectContactsOf(const std::vector<Effect*>& snapshot, std::size_t a,
                       const std::vector<bool>& done, std::uint64_t frameSerial, std::vector<HitCandidate>& out)
{
    const Effect& mover = *snapshot[a];
    const PointF moverMotion = effectFrameMotion(mover);
    // The whole snapshot is scanned, not just later indices, because canEffectsCollide asks only
    // what the mover's magic does to the other. Two effects that can each act on the other give
    // two contacts.
    for (std::size_t j = 0; j < snapshot.size(); ++j) {
        if (done[j] || !canEffectsCollide(&mover, snapshot[j], frameSerial))
            continue;
        const Effect& other = *snapshot[j];
        // Sizes are diameters, so 1.0 and 0.5 give a reach of 0.75 tile units, about 17 pixels.
        const double reach = static_cast<double>((mover.collisionSize + other.collisionSize) * 0.5f);
        if (reach < 0.0)
            continue;
        const PointF between = isoDisplacement(other.frameStartTile, mover.frameStartTile, other.frameStartOffset,
                                               mover.frameStartOffset);
        const PointF otherMotion = effectFrameMotion(other);
        // Subtracting the other's motion holds it still at the centre, so a single moving point
        // against a circle of the summed radii is enough.
        const PointF relative{moverMotion.x - otherMotion.x, moverMotion.y - otherMotion.y};
        float time = 1.0f;
        if (sweptCircleHitTime(time, between, relative, reach * kTileUnitPixelsExact))
            out.push_back({time, a, j});
    }
}

}  // namespace

// The indices break ties in time, so the sorted order is fully determined; of two mirrored
// contacts, the one whose mover has the lower index comes first.
bool hitCandidateLess(const HitCandidate& a, const HitCandidate& b)
{
    if (a.time != b.time)
        return a.time < b.time;
    if (a.first != b.first)
        return a.first < b.first;
    return a.second < b.second;
}

bool hasFrameMotion(const Effect* effect, std::uint64_t frameSerial)
{
    return effect && effect->frameStartValid && effect->spawnFrameSerial != frameSerial;
}

bool takesPartInEffectCollisions(const Effect& effect, std::uint64_t frameSerial)
{
    return isMoving(effect) && hasFrameMotion(&effect, frameSerial) &&
           (effect.magic.DiscardOppositeMagic > 0 || effect.magic.ExchangeUser > 0);
}

bool canEffectsCollide(const Effect* a, const Effect* b, std::uint64_t frameSerial)
{
    if (!a || !b || a == b || !isMoving(*a) || !isMoving(*b))
        return false;
    if (!hasFrameMotion(a, frameSerial) || !hasFrameMotion(b, frameSerial))
        return false;
    if (a->magic.DiscardOppositeMagic > 0 && b->isDiscardable())
        return a->isOpposedTo(*b);
    if (a->magic.ExchangeUser > 0 && b->isExchangeable())
        return a->isOpposedTo(*b);
    return false;
}

// Both flag vectors must be at least as long as the snapshot. `candidate` limits which effects act
// as movers, not which ones they can meet.
void resolveEffectContacts(const std::vector<Effect*>& snapshot, const std::vector<bool>& candidate,
                           std::vector<bool>& done, std::uint64_t frameSerial)
{
    std::vector<HitCandidate> contacts;
    for (std::size_t a = 0; a < snapshot.size(); ++a)
        if (candidate[a] && !done[a] && snapshot[a] && takesPartInEffectCollisions(*snapshot[a], frameSerial))
            collectContactsOf(snapshot, a, done, frameSerial, contacts);
    std::sort(contacts.begin(), contacts.end(), hitCandidateLess);
    for (const HitCandidate& contact : contacts) {
        if (done[contact.first] || done[contact.second])
            continue;
        Effect* a = snapshot[contact.first];
        // An earlier contact may have changed either effect.
        if (!canEffectsCollide(a, snapshot[contact.second], frameSerial))
            continue;
        const std::shared_ptr<Effect> b = sharedEffect(*snapshot[contact.second]);
        // The pair is placed before it is settled because exchangeUser restarts the taken effect's
        // flight from where it then stands.
        const WorldPoint atA = positionAtTime(*a, contact.time);
        const WorldPoint atB = positionAtTime(*b, contact.time);
        placeAt(*a, atA);
        placeAt(*b, atB);
        // Forcing skips the same-tile test, as the circles can touch while the centres lie on
        // different tiles. Exchange is tried only when discarding declined.
        if (a->discardOpposite(b, true) || a->exchangeUser(b, true)) {
            done[contact.first] = true;
            done[contact.second] = true;
        }
    }
}
