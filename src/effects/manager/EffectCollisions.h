#pragma once

class EffectManager;

// The collision pass of one frame over the manager's listed effects: each
// effect in flight against the characters it passed. The manager runs it
// after the queues, outside super mode.
void resolveEffectCollisions(EffectManager& manager);
