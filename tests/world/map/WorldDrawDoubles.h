#pragma once

// Recording doubles for the world draw: a map, effects, objects, characters
// and the player that write one shared call log, and the managers that list
// them. The managers place what they list in the live map's occupancy
// index (objects) or their own effect grid, the way the real ones do.
#include "WorldFixture.h"

#include "actors/NPCManager.h"
#include "actors/objects/Object.h"
#include "actors/ObjectManager.h"
#include "actors/actions/NPCActionKind.h"
#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "game/GameManager.h"
#include "player/core/Player.h"
#include "world/map/Map.h"
#include "world/sprites/WorldSpriteDraw.h"
#include "world/weather/Weather.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace WorldDrawTest {

using CallLog = std::vector<std::string>;

// Where every double writes, so one log shows the order across them.
inline CallLog& callLog()
{
    static CallLog log;
    return log;
}

inline std::string tileText(TileCoord tile)
{
    std::ostringstream text;
    text << tile.x << "," << tile.y;
    return text.str();
}

// Records every tile layer it is asked to draw, then draws it.
class RecordingMap : public Map {
public:
    void drawTileAt(std::int32_t layer, TileCoord tile, PointI anchor, std::uint32_t colour) override
    {
        if (recordTiles)
            callLog().push_back("L" + std::to_string(layer) + " " + tileText(tile));
        tiles.push_back({layer, tile});
        if (onDraw)
            onDraw(layer);
        Map::drawTileAt(layer, tile, anchor, colour);
    }

    struct Visit {
        std::int32_t layer;
        TileCoord tile;
    };
    std::vector<Visit> tiles;
    bool recordTiles = true;
    std::function<void(std::int32_t layer)> onDraw;
};

class RecordingEffect : public Effect {
public:
    explicit RecordingEffect(std::string label, std::int32_t kind = 0) : kind_(kind) { name = std::move(label); }

    std::int32_t moveKind() const override { return kind_; }
    void draw(TileCoord, PointI, std::int32_t colour, PointF) override
    {
        callLog().push_back("effect " + name);
        lastColour = colour;
        drawWorldSprite(engine, picture, at.x, at.y, static_cast<std::uint32_t>(colour), 255);
    }

    std::int32_t lastColour = -1;
    // Drawn at `at` on the screen when set.
    Image picture;
    PointI at;

private:
    std::int32_t kind_;
};

// Lists effects and indexes them by their own tile, in list order.
class RecordingEffectManager : public EffectManager {
public:
    void add(std::shared_ptr<Effect> effect) { effects_.push_back(std::move(effect)); }

    const EffectTileIndex& indexEffectsByTile(std::int32_t firstColumn, std::int32_t firstRow,
                                              std::int32_t columnCount, std::int32_t rowCount) override
    {
        windows.push_back({firstColumn, firstRow, columnCount, rowCount});
        EffectManager::indexEffectsByTile(firstColumn, firstRow, columnCount, rowCount);
        for (auto& cell : tileIndex_.tiles)  // placed here, empty entries included
            cell.clear();
        for (std::size_t i = 0; i < effects_.size(); ++i) {
            const Effect* effect = effects_[i].get();
            const std::int64_t column = std::int64_t{placedTile(i, effect).x} - firstColumn;
            const std::int64_t row = std::int64_t{placedTile(i, effect).y} - firstRow;
            if (column < 0 || row < 0 || column >= columnCount || row >= rowCount)
                continue;
            tileIndex_.tiles[static_cast<std::size_t>(row * columnCount + column)].push_back(i);
        }
        return tileIndex_;
    }

    // An empty entry of the list can still stand in the grid at a tile.
    void addEmptyAt(TileCoord tile)
    {
        emptyTiles.push_back({effects_.size(), tile});
        effects_.push_back(nullptr);
    }

    struct Window {
        std::int32_t firstColumn, firstRow, columnCount, rowCount;
    };
    std::vector<Window> windows;

private:
    TileCoord placedTile(std::size_t i, const Effect* effect) const
    {
        if (effect)
            return effect->tile();
        for (const auto& [position, tile] : emptyTiles)
            if (position == i)
                return tile;
        return {-1000000, -1000000};
    }

    std::vector<std::pair<std::size_t, TileCoord>> emptyTiles;
};

class RecordingObjectManager : public ObjectManager {
public:
    // Lists the object and puts it on its tile of the live map's index.
    std::shared_ptr<Object> add(const std::string& label, TileCoord tile, bool indexed = true)
    {
        auto object = std::make_shared<Object>();
        object->name = label;
        object->tileX = tile.x;
        object->tileY = tile.y;
        objects_.push_back(object);
        if (const GameManager* world = GameManager::getInstance(); indexed && world && world->map()) {
            world->map()->occupancy().registerObject(object);
            world->map()->occupancy().moveObject(object.get(), tile);
        }
        return object;
    }
    void drop(const std::shared_ptr<Object>& object) { std::erase(objects_, object); }

    void drawObject(const std::shared_ptr<Object>& object, TileCoord, PointI, std::int32_t colour, PointF) override
    {
        callLog().push_back("object " + object->name);
        lastColour = colour;
        drawWorldSprite(engine, picture, at.x, at.y, static_cast<std::uint32_t>(colour), 255);
    }
    bool drawHoverHighlight(TileCoord, PointI, PointF) override
    {
        callLog().push_back("object highlight");
        return highlighted;
    }

    bool highlighted = false;
    std::int32_t lastColour = -1;
    // Drawn at `at` on the screen for every object when set.
    Image picture;
    PointI at;
};

class RecordingNPCManager : public TestSupport::ListingNPCManager {
public:
    void drawNpc(const std::shared_ptr<NPC>& character, TileCoord, PointI, std::int32_t colour, PointF) override
    {
        callLog().push_back("npc " + character->name);
        lastColour = colour;
    }
    bool drawHoverHighlight(TileCoord, PointI, PointF) override
    {
        callLog().push_back("npc highlight");
        return true;
    }

    std::int32_t lastColour = -1;
};

class RecordingPlayer : public Player {
public:
    RecordingPlayer() { name = "player"; }

    void draw(TileCoord, PointI, std::int32_t colour, PointF) override
    {
        callLog().push_back("player");
        lastColour = colour;
    }
    void drawSeeThrough(TileCoord, PointI, std::int32_t, PointF) override { callLog().push_back("see-through"); }

    // In the air of a jump (stage 1), or jumping at another stage.
    void jump(std::int32_t stage)
    {
        actionKind = NPCActionKind::Jump;
        jumpPhase = stage;
    }

    std::int32_t lastColour = -1;
};

class RecordingWeather : public Weather {
public:
    void drawLights() override { callLog().push_back("lights"); }
};

// The world with every double in place, a map of `columns` x `rows` open
// ground, the player off it, and the log emptied.
class DrawWorld : public TestSupport::GameWorld {
public:
    DrawWorld(std::int32_t columns, std::int32_t rows, const AdjustFactories& more = {})
        : GameWorld(columns, rows, [more](GameManager::ChildFactories& factories) {
              factories.map = [] { return std::make_shared<RecordingMap>(); };
              factories.npcManager = [] { return std::make_shared<RecordingNPCManager>(); };
              factories.objectManager = [] { return std::make_shared<RecordingObjectManager>(); };
              factories.effectManager = [] { return std::make_shared<RecordingEffectManager>(); };
              factories.player = [] { return std::make_shared<RecordingPlayer>(); };
              factories.weather = [] { return std::make_shared<RecordingWeather>(); };
              if (more)
                  more(factories);
          })
    {
        recordingMap = std::dynamic_pointer_cast<RecordingMap>(map);
        effects = std::dynamic_pointer_cast<RecordingEffectManager>(manager->effectManager());
        objects = std::dynamic_pointer_cast<RecordingObjectManager>(manager->objectManager());
        characters = std::dynamic_pointer_cast<RecordingNPCManager>(manager->npcManager());
        recordingPlayer = std::dynamic_pointer_cast<RecordingPlayer>(player);
        // Off the map, so that only the tests that place it see it in a row.
        if (player)
            placePlayer({-1, -1});
        callLog().clear();
    }
    ~DrawWorld() { callLog().clear(); }

    std::shared_ptr<RecordingEffect> addEffect(const std::string& label, TileCoord tile, float offsetY = 0.0f,
                                               std::int32_t directionY = 0, std::int32_t kind = 0)
    {
        auto effect = std::make_shared<RecordingEffect>(label, kind);
        effect->tileX = tile.x;
        effect->tileY = tile.y;
        effect->offsetY = offsetY;
        effect->directionVectorY = directionY;
        if (effects)
            effects->add(effect);
        return effect;
    }

    std::shared_ptr<NPC> addNamedNpc(const std::string& label, TileCoord tile)
    {
        std::shared_ptr<NPC> npc = addNpc(tile);
        npc->name = label;
        return npc;
    }

    // Puts the player on the tile and in the index there.
    void placePlayer(TileCoord tile)
    {
        player->tileX = tile.x;
        player->tileY = tile.y;
        player->refreshOccupancy();
    }

    // The log without the tile lines, when only the rest matters.
    static CallLog withoutTiles()
    {
        CallLog rest;
        for (const std::string& line : callLog())
            if (line.rfind("L", 0) != 0)
                rest.push_back(line);
        return rest;
    }

    std::shared_ptr<RecordingMap> recordingMap;
    std::shared_ptr<RecordingEffectManager> effects;
    std::shared_ptr<RecordingObjectManager> objects;
    std::shared_ptr<RecordingNPCManager> characters;
    std::shared_ptr<RecordingPlayer> recordingPlayer;
};

}  // namespace WorldDrawTest
