#pragma once

#include "engine/sprites/IMPImage.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// One action's media: the sprite, shadow and sound file names from the
// character's npcres file and the two loaded images, shared with the NPC
// manager's image cache. Copying shares the images.
struct NPCActionResource {
    std::string imageFile;  // npcres "Image"
    std::string shadeFile;  // npcres "Shade"
    std::string soundFile;  // npcres "Sound"
    IMPImagePtr image;      // empty when not loaded or not found
    IMPImagePtr shadow;
};

// Every character holds eighteen records in this fixed order. Note the
// crossing at 10 and 11: the death record serves kind 11, the sit record
// kinds 10 and 13.
namespace ActionResourceIndex {
inline constexpr std::size_t Stand = 0;
inline constexpr std::size_t Stand1 = 1;
inline constexpr std::size_t Walk = 2;
inline constexpr std::size_t Run = 3;
inline constexpr std::size_t Jump = 4;
inline constexpr std::size_t Attack = 5;
inline constexpr std::size_t Attack1 = 6;
inline constexpr std::size_t Attack2 = 7;
inline constexpr std::size_t Magic = 8;
inline constexpr std::size_t Hurt = 9;
inline constexpr std::size_t Death = 10;
inline constexpr std::size_t Sit = 11;
inline constexpr std::size_t Special = 12;
inline constexpr std::size_t SpecialAttack = 13;  // set only by a script, never by the npcres file
inline constexpr std::size_t FightStand = 14;
inline constexpr std::size_t FightWalk = 15;
inline constexpr std::size_t FightRun = 16;
inline constexpr std::size_t FightJump = 17;
inline constexpr std::size_t Count = 18;
inline constexpr std::size_t None = Count;
}  // namespace ActionResourceIndex

using NPCActionResourceSet = std::array<NPCActionResource, ActionResourceIndex::Count>;

// The record whose sprite a kind needs to be performed (kinds 10 and 13 the
// sit record, 24 the special attack record); None for kinds without one
// (14 to 19, 25, 26, 255 and every unknown value).
std::size_t actionResourceIndexOfKind(std::int32_t kind);
// The record whose animation length a kind lasts: as above, except that
// Bounce and forced move last a Stand and kind 13 lasts nothing (None).
std::size_t actionDurationResourceIndexOfKind(std::int32_t kind);
