/*
 * Makes objects and effects glow while a script has darkened the world. collectLights walks the
 * tiles around the camera and lets a LightCollector turn what stands there into WeatherLight
 * records, sorted strongest first. drawLights asks for that list anew on each call, converts the
 * tile positions to pixels and draws one shared halo image per light, recoloured each time. An
 * empty list stands for full light, a missing world or nothing that glows.
 */
#include "world/weather/Weather.h"

#include "actors/objects/Object.h"
#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "engine/Engine.h"
#include "world/LiveWorld.h"
#include "world/camera/Camera.h"
#include "world/geometry/MapGeometry.h"
#include "world/geometry/SaturatingConversions.h"
#include "world/global/Global.h"
#include "world/map/Map.h"

#include <SDL3/SDL_blendmode.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using SaturatingConversions::truncToInt32;

namespace {

// The script levels of a darkened world; any other level means full light,
// where nothing glows.
constexpr std::int32_t kDarkestLevel = 0;
constexpr std::int32_t kBrightestLevel = 30;

struct LightColour {
    std::uint8_t red, green, blue;
};
// An object's light colour by its light value when the pack does not use
// the value as brightness: red, green, blue, grey, then white.
constexpr LightColour kObjectColours[] = {{255, 96, 64}, {64, 255, 96}, {64, 96, 255}, {204, 204, 204}};
constexpr LightColour kEffectColour{255, 240, 208};
// The halo's anchor within its 200 x 100 image.
constexpr PointI kHaloAnchor{100, 66};

// The position stays as tile plus pixel offset; drawLights turns it into screen pixels with the
// camera's tile and offset.
WeatherLight makeLight(TileCoord tile, PointF offset, LightColour colour, float intensity)
{
    WeatherLight light;
    light.tile = tile;
    light.offset = offset;
    light.red = colour.red;
    light.green = colour.green;
    light.blue = colour.blue;
    light.intensity = intensity;
    return light;
}

// The light of an object with light value `lum` at level `level`, if any.
bool objectLight(std::int32_t lum, std::int32_t level, bool lumAsBrightness, LightColour& colour, float& intensity)
{
    if (lum <= 0)
        return false;
    // Here the object's value competes with the world's level: it must be higher to glow at all.
    // Value 20 at level 10 gives (20 - 10 + 10) / 31, about 0.65, and the added 10 makes the
    // weakest glow 11 / 31, about 0.35.
    if (lumAsBrightness) {
        if (level >= lum)
            return false;
        colour = {255, 255, 255};
        intensity = static_cast<float>(std::clamp((static_cast<double>(lum) - level + 10.0) / 31.0, 0.0, 1.0));
        return true;
    }
    // In this mode the value picks a colour and the level alone sets the strength: 20 / 31 at
    // level 0, down to 1 / 31 at level 19.
    if (level > 19)
        return false;
    // The lum <= 4 test keeps the index within the four table entries; zero and negative values
    // have already returned above.
    colour = lum <= 4 ? kObjectColours[lum - 1] : LightColour{255, 255, 255};
    intensity = std::min((20.0f - static_cast<float>(level)) / 31.0f, 1.0f);
    return true;
}

class LightCollector {
public:
    // The world is kept by reference and must outlive the collector. Its global data is read at
    // once and its map later, so the caller has to check both beforehand, as collectLights does.
    LightCollector(const LiveWorld& world, std::int32_t level) : world_(world), level_(level)
    {
        lumAsBrightness_ = world.global()->lumAsBrightness;
    }

    void collectTile(TileCoord tile, const EffectTileIndex* effects)
    {
        // The cell holds weak references, so an object that is already gone fails to lock and is
        // skipped.
        if (const MapOccupancyIndex::Cell* cell = world_.map()->occupancy().findCell(tile))
            for (const auto& reference : cell->objects)
                if (const std::shared_ptr<Object> object = reference.lock())
                    addObject(*object, tile);
        if (!effects)
            return;
        const auto& list = world_.effectManager()->effects();
        // The index stores positions in the effect list, which may lie past its end or name an
        // empty slot; both are passed over.
        for (const std::size_t index : effects->at(tile))
            if (index < list.size() && list[index])
                addEffect(*list[index], tile);
    }

    std::vector<WeatherLight>& lights() { return lights_; }

private:
    void addObject(const Object& object, TileCoord tile)
    {
        LightColour colour{};
        float intensity = 0.0f;
        if (objectLight(object.Lum, level_, lumAsBrightness_, colour, intensity))
            lights_.push_back(makeLight(tile, object.offset(), colour, intensity));
    }

    void addEffect(const Effect& effect, TileCoord tile)
    {
        const std::int32_t lum = effect.lightLum();
        if (lum <= level_)
            return;
        // An effect glows by its lead over the world's level: light 20 at level 5 gives 15 / 31,
        // about 0.48, and a lead of 31 or more gives full strength.
        const float intensity = std::min(static_cast<float>(lum - level_) / 31.0f, 1.0f);
        if (intensity > 0.01f)
            lights_.push_back(makeLight(tile, effect.offset(), kEffectColour, intensity));
    }

    const LiveWorld& world_;
    std::int32_t level_;
    bool lumAsBrightness_ = true;
    std::vector<WeatherLight> lights_;
};

}  // namespace

std::vector<WeatherLight> Weather::collectLights()
{
    // Lights show only in the game's world, with the ambient overlay in use
    // and a script having darkened the world to a level of 0 to 30.
    const LiveWorld* world = LiveWorld::current();
    if (!world || !world->global() || !world->global()->ambientLumOverlay || !world->camera() || !world->map())
        return {};
    const std::int32_t level = world->global()->mainLum;
    if (level < kDarkestLevel || level > kBrightestLevel)
        return {};
    int width = 0;
    int height = 0;
    engine->getLogicalSize(width, height);
    const TileCoord centre = world->camera()->tile();
    const std::int32_t halfColumns = width / 128 + 2;
    // At a logical size of 1280 x 720 this gives 12 half columns and 24 half rows, so 24 columns
    // by 58 rows are searched. The 10 additional rows all lie at the bottom: the search runs from
    // 24 rows above the camera's tile to 33 below.
    const std::int32_t halfRows = (height / 64) * 2 + 2;
    const TileCoord first{centre.x - halfColumns, centre.y - halfRows};
    const std::int32_t columns = 2 * halfColumns;
    const std::int32_t rows = 2 * halfRows + 10;
    const EffectTileIndex* effects = world->effectManager()
                                         ? &world->effectManager()->indexEffectsByTile(first.x, first.y, columns, rows)
                                         : nullptr;
    LightCollector collector(*world, level);
    for (std::int32_t row = first.y; row < first.y + rows; ++row)
        for (std::int32_t column = first.x; column < first.x + columns; ++column)
            if (world->map()->isInside({column, row}))
                collector.collectTile({column, row}, effects);
    std::vector<WeatherLight>& lights = collector.lights();
    // The stable sort keeps lights of equal strength in the order of the tile walk.
    std::stable_sort(lights.begin(), lights.end(),
                     [](const WeatherLight& a, const WeatherLight& b) { return a.intensity > b.intensity; });
    // lights is a reference into the collector, so without the move the return would copy the
    // vector.
    return std::move(lights);
}

void Weather::drawLights()
{
    const std::vector<WeatherLight> lights = collectLights();
    if (lights.empty() || !lightHalo)
        return;
    // A list with lights in it means collectLights found a world with a camera, so neither is
    // tested again.
    const LiveWorld* world = LiveWorld::current();
    int width = 0;
    int height = 0;
    engine->getLogicalSize(width, height);
    const TileCoord cameraTile = world->camera()->tile();
    const PointF cameraOffset = world->camera()->offset();
    for (const WeatherLight& light : lights) {
        // The power of 1.5 dims weak lights more than strong ones: intensity 20 / 31 becomes 132
        // of 255, while 1 / 31 becomes 1.
        const double strength = std::floor(std::pow(static_cast<double>(light.intensity), 1.5) * 255.0);
        if (strength <= 0.0)
            continue;
        const auto alpha = static_cast<std::uint8_t>(std::min(strength, 255.0));
        const PointI tile = tileToPixelOffsetRounded(light.tile, cameraTile, {width / 2, height / 2}, cameraOffset);
        const int left = tile.x + truncToInt32(light.offset.x) - kHaloAnchor.x;
        const int top = tile.y + truncToInt32(light.offset.y) - kHaloAnchor.y;
        engine->setImageColorMod(lightHalo, light.red, light.green, light.blue);
        // Additive, so overlapping halos brighten each other; the halo's
        // own blend mode and alpha come back after each copy.
        engine->renderCopyWithBlend(lightHalo, left, top, alpha, SDL_BLENDMODE_ADD);
    }
    // All lights share this one image, so its colour goes back to neutral for the next user.
    engine->setImageColorMod(lightHalo, 255, 255, 255);
}
