#pragma once

#include <cstdint>

class NPC;

// The closing steps of a character's frame (NPCScreenView.cpp), kept apart
// from the order of the frame itself (NPCUpdate.cpp).
namespace NPCUpdateSteps {

// The element rectangle on the character's current sprite frame, for
// pointer input; off screen for characters that cannot be clicked or are
// far from the camera.
void placeScreenRectangle(NPC& npc);

// The shown life fraction falls 0.6 of the bar a second and rises at once.
void easeLifeBar(NPC& npc, std::uint64_t elapsedMs);

}  // namespace NPCUpdateSteps
