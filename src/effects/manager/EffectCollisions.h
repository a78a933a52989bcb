#pragma once

class Effect;
class EffectManager;

// The collision pass of one frame over the manager's listed effects: each
// effect in flight against the characters and walls along its movement of
// the frame, then effects against effects when a mover discards or takes
// over other magics, and last each effect's pending arrival and life end.
// The manager runs it after the queues, outside super mode. Effects it
// ends are only flagged; the manager removes them afterwards.
void resolveEffectCollisions(EffectManager& manager);

// An effect the pass acts on: moving this frame (in flight or on a path)
// and not falling as a meteor. Without one the pass changes nothing.
bool isCollisionMover(const Effect* effect);

// The end of one effect's pass: a pending meteor arrival only when the
// effect did not collide, then a pending life end and the carried sweep.
void settleAfterCollisions(Effect& effect, bool collided);
