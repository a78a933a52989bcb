#pragma once

#include "npc/records/AttributeRecords.h"
#include "world/geometry/WorldCoords.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class Effect;
class GameElement;
class NPC;
struct NPCActionResource;

// The ten equipment totals a character's attribute queries report, in the
// order and meaning of the character's EquipmentBonus.
using EquipmentBonusTotals = EquipmentBonus;

// The character tests the state queries share.

// Shown by its visibility variable, not carried by a transport and not
// invisible by a magic.
bool isNpcVisibleNow(const NPC& character);
// The element as a character; empty once it is gone or when it is none.
std::shared_ptr<NPC> lockAsNpc(const std::weak_ptr<GameElement>& element);
// The characters `summoner` summoned that still exist and are neither in
// the Death nor in the Hide action.
std::int32_t liveSummonedCount(const NPC& summoner);
// The character that launched the summoning effect that made `character`;
// empty when the effect is gone or its user is no character.
std::shared_ptr<NPC> summonOwner(const NPC& character);
// The equipment totals of a character: for the world's player its worn
// goods and the bag goods that work unequipped, else its EquipmentBonus.
// Sums are formed in 64 bits and clamped to the 32-bit range.
EquipmentBonusTotals characterEquipmentTotals(const NPC& character);
// The tiles the running step holds (the tiles being stepped onto, or the
// tile kept by an interrupted move); none without an action controller.
std::vector<TileCoord> stepOccupiedTiles(const NPC& character);
// The smallest direction count of the records' loaded sprites; a sprite
// with no directions counts as 1, and no loaded sprite gives 0.
std::int32_t minDirectionCount(std::span<const NPCActionResource* const> records);
