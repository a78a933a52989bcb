// The markers over the map picture: the player's (faded near the edge) and
// one per character of the live list, coloured by its relation. Markers of
// one kind in a row share one geometry call.
#include "menus/hud/map/MapThumbnailMenu.h"

#include "actors/NPCManager.h"
#include "engine/Engine.h"
#include "engine/sprites/IMPImageFiles.h"
#include "engine/sprites/IMPImageTextures.h"
#include "menus/control/focus/GlobalInputMode.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "ui/components/containers/ImageContainer.h"
#include "world/LiveWorld.h"
#include "world/map/Map.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <vector>

namespace {

// The quads of one kind waiting for their geometry call.
class MarkerBatch {
public:
    explicit MarkerBatch(Engine& engine) : engine_(engine) {}
    // Draws what is still waiting, so the last run of markers needs no explicit flush. The engine
    // must therefore outlive the batch.
    ~MarkerBatch() { flush(); }
    MarkerBatch(const MarkerBatch&) = delete;
    MarkerBatch& operator=(const MarkerBatch&) = delete;

    void add(const Image& texture, int kind, int px, int py, int half, SDL_FColor colour)
    {
        // One geometry call takes one texture, so a change of kind or texture first draws the
        // waiting quads. This also keeps the drawing order equal to the order of the add calls.
        if (kind != kind_ || texture != texture_)
            flush();
        kind_ = kind;
        texture_ = texture;
        // Taken before the corners are pushed, so the indices point at this quad: the second quad
        // of a batch starts at 4.
        const int first = static_cast<int>(vertices_.size());
        const float left = static_cast<float>(px - half);
        const float top = static_cast<float>(py - half);
        const float right = static_cast<float>(px + half);
        const float bottom = static_cast<float>(py + half);
        vertices_.push_back({{left, top}, colour, {0.0f, 0.0f}});
        vertices_.push_back({{right, top}, colour, {1.0f, 0.0f}});
        vertices_.push_back({{right, bottom}, colour, {1.0f, 1.0f}});
        vertices_.push_back({{left, bottom}, colour, {0.0f, 1.0f}});
        // Two triangles share the corners 0 and 2. With first at 4 the indices are 4, 5, 6 and 4,
        // 6, 7.
        for (const int index : {0, 1, 2, 0, 2, 3})
            indices_.push_back(first + index);
    }

    // Does no drawing when nothing waits, as on the first add. Resetting the texture drops the
    // batch's hold on the image.
    void flush()
    {
        if (!vertices_.empty())
            engine_.renderGeometry(texture_, vertices_, indices_);
        vertices_.clear();
        indices_.clear();
        kind_ = -1;
        texture_.reset();
    }

private:
    Engine& engine_;
    int kind_ = -1;
    Image texture_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

// A relation outside 0 to 2 is shown as Other instead of being rejected.
MapMarkerKind kindOfRelation(std::int32_t relation)
{
    switch (relation) {
    case 0:
        return MapMarkerKind::Friendly;
    case 1:
        return MapMarkerKind::Hostile;
    case 2:
        return MapMarkerKind::Neutral;
    default:
        return MapMarkerKind::Other;
    }
}

}  // namespace

// The order must follow the values of MapMarkerKind: loadMarkers stores each sprite by its
// position here, and drawMarkers looks it up by the kind's value.
const std::array<const char*, MapThumbnailMenu::kMarkerKinds>& MapThumbnailMenu::markerFiles()
{
    static const std::array<const char*, kMarkerKinds> files{
        "asf/ui/littlemap/marker-player.asf", "asf/ui/littlemap/marker-friendly.asf",
        "asf/ui/littlemap/marker-hostile.asf", "asf/ui/littlemap/marker-neutral.asf",
        "asf/ui/littlemap/marker-other.asf"};
    return files;
}

// Used for the flat square drawn when a kind has no sprite frame. Other shares the grey after the
// switch with any value the cases do not name.
std::array<float, 3> MapThumbnailMenu::markerColour(MapMarkerKind kind)
{
    switch (kind) {
    case MapMarkerKind::Player:
        return {0.0f, 1.0f, 0.0f};
    case MapMarkerKind::Friendly:
        return {0.0f, 0.8f, 1.0f};
    case MapMarkerKind::Hostile:
        return {1.0f, 0.0f, 0.0f};
    case MapMarkerKind::Neutral:
        return {1.0f, 1.0f, 0.0f};
    case MapMarkerKind::Other:
        break;
    }
    return {0.7f, 0.7f, 0.7f};
}

void MapThumbnailMenu::loadMarkers()
{
    // Set first: a missing file is not tried again until freeResource.
    markersLoaded = true;
    for (std::size_t kind = 0; kind < kMarkerKinds; ++kind) {
        // Read through the file layer's 128 MiB cap; a larger, missing or
        // broken file leaves the flat square.
        auto sprite = std::make_shared<IMPImage>();
        markerImages[kind] = IMP::loadIMPImageIfExists(sprite, markerFiles()[kind], false) ? sprite : nullptr;
    }
}

// The alpha of the player's marker, from 0 at the picture's edge to 1 further in. Without a
// container it is 0, which makes drawMarkers skip the marker.
float MapThumbnailMenu::markerEdgeFade(int px, int py) const
{
    Rect container;
    if (!containerRect(container))
        return 0.0f;
    const bool inside = px >= container.x && px < container.x + container.w && py >= container.y &&
                        py < container.y + container.h;
    const LiveWorld* game = LiveWorld::current();
    const std::shared_ptr<Map> map = game ? game->map() : nullptr;
    // Without a picture there is no gradual fade: the marker is fully there inside the container
    // and gone outside.
    if (!map || !map->thumbnailImage())
        return inside ? 1.0f : 0.0f;
    // The fade band is 16 pixels on a 320 x 240 container and scales with it, but never falls
    // below 1, so the division holds for tiny containers.
    const float borderX = std::max(1.0f, static_cast<float>(container.w) * 16.0f / 320.0f);
    const float borderY = std::max(1.0f, static_cast<float>(container.h) * 16.0f / 240.0f);
    // The distance to the nearer side over the band's width: 8 pixels from the left with a band of
    // 16 gives 0.5. Outside the container the distance is negative and clamps to 0.
    const float fadeX =
        std::clamp(static_cast<float>(std::min(px - container.x, container.x + container.w - 1 - px)) / borderX, 0.0f,
                   1.0f);
    const float fadeY =
        std::clamp(static_cast<float>(std::min(py - container.y, container.y + container.h - 1 - py)) / borderY, 0.0f,
                   1.0f);
    // The nearer edge decides; in a corner the two fades are not multiplied.
    return std::min(fadeX, fadeY);
}

// Adds the player first and then the characters in list order, so later markers cover earlier ones
// where they overlap.
void MapThumbnailMenu::drawMarkers()
{
    const LiveWorld* game = LiveWorld::current();
    Rect world;
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    if (!game || !effectiveThumbnailRect(world, columns, rows))
        return;
    // Sprites are read on the first draw that has a usable map, not when the window is created.
    if (!markersLoaded)
        loadMarkers();
    // Must stay local to this call: its destructor issues the last geometry call when the method
    // returns.
    MarkerBatch batch(*engine);
    const auto draw = [&](PointI point, int half, MapMarkerKind kind, float alpha) {
        if (alpha <= 0.0f || half <= 0)
            return;
        const auto index = static_cast<std::size_t>(kind);
        // An empty frame is a valid outcome: the quad is then drawn without a texture, in the flat
        // colour chosen below.
        const Image frame = markerImages[index]
                                ? IMP::getFrameAtTime(markerImages[index], elementTime, nullptr, nullptr, false, false)
                                : Image{};
        // An opaque sprite's texture is copied unblended, which would ignore
        // the vertices' alpha: a faded marker blends.
        if (frame && alpha < 1.0f)
            engine->setImageAlpha(frame, 255);
        const std::array<float, 3> flat = markerColour(kind);
        // Vertex colours multiply the texture, so white keeps the sprite's own colours and only
        // alpha has an effect.
        const SDL_FColor colour = frame ? SDL_FColor{1.0f, 1.0f, 1.0f, alpha}
                                        : SDL_FColor{flat[0], flat[1], flat[2], alpha};
        batch.add(frame, static_cast<int>(kind), point.x, point.y, half, colour);
    };
    const std::shared_ptr<Player>& player = game->player();
    if (player) {
        const PointI point = worldToThumbnailPoint(player->tile(), player->offset());
        draw(point, kPlayerMarkerHalf, MapMarkerKind::Player, markerEdgeFade(point.x, point.y));
    }
    if (const std::shared_ptr<NPCManager>& npcs = game->npcManager())
        for (const std::shared_ptr<NPC>& character : npcs->npcs()) {
            // The list may hold empty entries, and it may hold the player, whose marker has
            // already been added above.
            if (!character || character.get() == player.get())
                continue;
            draw(worldToThumbnailPoint(character->tile(), character->offset()), kMarkerHalf,
                 kindOfRelation(character->Relation), 1.0f);
        }
}

// Markers go first so that the crosshair and then the hint bar lie on top of them.
void MapThumbnailMenu::drawOverlay()
{
    const LiveWorld* game = LiveWorld::current();
    if (!visible || !thumbnailContainer || !game || !game->map())
        return;
    drawMarkers();
    // The markers show for every player; the crosshair and hints need both the window's focus and
    // active gamepad navigation.
    if (!controllerFocused || !isGamepadNavigationActive(engine))
        return;
    drawCrosshair();
    drawHints();
}
