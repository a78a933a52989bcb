#pragma once

// Effects meeting effects: a magic that discards opposite magics, or one
// that takes another over for its own caster. Only such movers start the
// phase, so a frame without them pays nothing for it.

#include <cstdint>
#include <memory>
#include <vector>

class Effect;

// One possible contact of two effects of the pass's snapshot.
struct HitCandidate {
    float time = 0.0f;  // 0..1 of the frame movement
    std::uint64_t first = 0;
    std::uint64_t second = 0;
};

// Earlier contacts first, then by the first index, then by the second.
bool hitCandidateLess(const HitCandidate& a, const HitCandidate& b);

// The effect moved this frame and was already there when the frame began.
bool hasFrameMotion(const Effect* effect, std::uint64_t frameSerial);
// A flying mover that discards or takes over other effects.
bool takesPartInEffectCollisions(const Effect& effect, std::uint64_t frameSerial);
bool canEffectsCollide(const Effect* a, const Effect* b, std::uint64_t frameSerial);

// Finds and resolves the contacts of the candidate movers against the
// snapshot (whose effects live until the pass ends), earliest first. `done`
// marks effects that already collided this frame; both effects of a
// contact that acted are marked.
void resolveEffectContacts(const std::vector<Effect*>& snapshot, const std::vector<bool>& candidate,
                           std::vector<bool>& done, std::uint64_t frameSerial);
