#pragma once

#include "ui/element/Element.h"
#include "world/geometry/WorldCoords.h"

#include <cstdint>
#include <memory>
#include <vector>

class GameElement;
class NPC;
class Player;

// The element that owns the live characters of the map (never the player).
// It is a child of the game controller; the map's world draw draws the
// characters. What stands here is the part the game manager and the
// characters call.
class NPCManager : public Element {
public:
    static constexpr std::uint8_t kPriority = 82;

    NPCManager();

    // Called once by the game manager right after it created the player.
    virtual void setPlayer(std::shared_ptr<Player> player);

    // Whether the character is shown and is the player or one of the live
    // characters. No character counts as active until the live list's
    // upkeep joins this class.
    virtual bool isActiveNpc(const std::shared_ptr<NPC>& character) const;
    // Re-sorts the live characters into draw order; the camera asks once per
    // frame. Nothing to sort until the live list's upkeep joins.
    virtual void sortDrawOrder();

    // Draws one listed character for the map's world draw, when it is shown.
    virtual void drawNpc(const std::shared_ptr<NPC>& character, TileCoord viewTile, PointI viewPixel,
                         std::int32_t colourMode, PointF viewOffset);
    // Draws the highlight of the first shown character in list order that
    // carries the highlight mark; false when none carries it.
    virtual bool drawHighlight(TileCoord viewTile, PointI viewPixel, PointF viewOffset);

    // The live list, in insertion order; partners included, never the player.
    const std::vector<std::shared_ptr<NPC>>& npcs() const { return npcs_; }

protected:
    std::vector<std::shared_ptr<NPC>> npcs_;
};

// The element is a character of the live world: the player or a character
// the current NPC manager lists. False without a game manager.
bool isLiveWorldNpc(const std::shared_ptr<GameElement>& element);
