// Drawing 500 characters in view on the offscreen software renderer: the
// character's own draw (shadow, body with its colour rule, life bar for the
// fighters) beside a loop that copies the same shadow and body frames to the
// same places with plain renderCopy, in the same run. Two crowds: plain
// characters (nothing but shadow and body, the draw's own overhead) and a
// mixed one (half fighters with life bars, one in eight frozen and tinted).
#include "BenchEngine.h"
#include "BenchMaps.h"
#include "BenchRatios.h"

#include "engine/Engine.h"
#include "engine/sprites/IMPImage.h"
#include "engine/sprites/IMPImageTextures.h"
#include "game/GameManager.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "world/camera/Camera.h"
#include "world/geometry/MapGeometry.h"
#include "world/map/Map.h"
#include "world/map/PreparedMap.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

enum class ScriptLibraryProfile;

namespace {

constexpr std::int32_t kMapSide = 128;
constexpr std::int32_t kCharacters = 500;
constexpr TileCoord kCameraTile{64, 64};
constexpr PointI kViewCentre{640, 360};

// A character-sized frame: opaque in the middle, see-through at the edges.
IMPImagePtr spriteOf(std::int32_t width, std::int32_t height, std::uint32_t colour)
{
    auto image = std::make_shared<IMPImage>();
    image->interval = 100;
    IMPFrame& frame = image->frames.emplace_back();
    frame.width = width;
    frame.height = height;
    frame.offsetX = width / 2;
    frame.offsetY = height - 4;
    frame.pixels.assign(static_cast<std::size_t>(width * height), 0u);
    for (std::int32_t y = 2; y < height - 2; ++y)
        for (std::int32_t x = 4; x < width - 4; ++x)
            frame.pixels[static_cast<std::size_t>(y * width + x)] = colour;
    return image;
}

struct DrawScene {
    IMPImagePtr body = spriteOf(48, 80, 0xFFC08040u);
    IMPImagePtr shadow = spriteOf(48, 24, 0x80000000u);
    std::shared_ptr<GameManager> world;
    std::vector<std::shared_ptr<NPC>> plain;
    std::vector<std::shared_ptr<NPC>> mixed;

    DrawScene()
    {
        GameManager::ChildFactories factories = GameManager::ChildFactories::defaults();
        factories.map = [] { return std::make_shared<Map>(); };
        world = std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr, std::move(factories));
        std::shared_ptr<MapData> ground = BenchMaps::openGround(kMapSide, kMapSide);
        BenchMaps::commitGround(*world->map(), std::move(ground), kMapSide, kMapSide);
        world->camera()->tileX = kCameraTile.x;
        world->camera()->tileY = kCameraTile.y;
        for (std::int32_t i = 0; i < kCharacters; ++i) {
            plain.push_back(makeCharacter(i, false));
            mixed.push_back(makeCharacter(i, true));
        }
    }
    // Textures go before the renderer does.
    void release()
    {
        plain.clear();
        mixed.clear();
        world.reset();
        for (const IMPImagePtr& image : {body, shadow})
            for (IMPFrame& frame : image->frames)
                frame.image.reset();
    }

    // A 20 x 25 block round the camera, all inside a 1280 x 720 view; the
    // sprites come through the overlay action, which needs no action state.
    std::shared_ptr<NPC> makeCharacter(std::int32_t index, bool varied)
    {
        auto npc = std::make_shared<NPC>();
        npc->tileX = kCameraTile.x - 10 + index % 20;
        npc->tileY = kCameraTile.y - 12 + index / 20;
        npc->offsetX = static_cast<float>(index % 7) * 0.5f;
        npc->Kind = varied && index % 2 == 0 ? NPCKind::Fighter : NPCKind::Plain;
        npc->Relation = index % 3 == 0 ? NPCRelation::Enemy : NPCRelation::Friend;
        npc->LifeMax = 100;
        npc->Life = 30 + index % 70;
        npc->lifeRatio = 0.9f;
        npc->frozen = varied && index % 8 == 3;
        npc->IsFronzenVisualEffect = true;
        npc->overlaySpecialResource.image = body;
        npc->overlaySpecialResource.shadow = shadow;
        npc->overlayActive = true;
        return npc;
    }
};

DrawScene& scene()
{
    static DrawScene made;
    return made;
}

// Argument 0: the plain crowd; 1: the mixed one.
void BM_NpcDraw(benchmark::State& state)
{
    DrawScene& s = scene();
    const std::vector<std::shared_ptr<NPC>>& crowd = state.range(0) == 0 ? s.plain : s.mixed;
    for (auto _ : state) {
        for (const std::shared_ptr<NPC>& npc : crowd)
            npc->draw(kCameraTile, kViewCentre, 0xFFFFFF, {0.0f, 0.0f});
        benchmark::ClobberMemory();
    }
    state.counters["characters"] = kCharacters;
}

// The same two frames per character at the same anchors, copied plainly.
void BM_PlainFrameCopyBaseline(benchmark::State& state)
{
    DrawScene& s = scene();
    Engine& engine = Engine::getInstance();
    const Image body = IMP::getFrame(s.body, 0);
    const Image shadow = IMP::getFrame(s.shadow, 0);
    std::vector<PointI> anchors;
    for (const std::shared_ptr<NPC>& npc : s.plain) {
        const PointI screen = tileToPixelOffsetRounded(npc->tile(), kCameraTile, kViewCentre, {0.0f, 0.0f});
        anchors.push_back({screen.x + static_cast<std::int32_t>(std::lround(npc->offsetX)),
                           screen.y + static_cast<std::int32_t>(std::lround(npc->offsetY))});
    }
    const IMPFrame& b = s.body->frames[0];
    const IMPFrame& sh = s.shadow->frames[0];
    for (auto _ : state) {
        for (const PointI& anchor : anchors) {
            engine.renderCopy(shadow, anchor.x - sh.offsetX, anchor.y - sh.offsetY);
            engine.renderCopy(body, anchor.x - b.offsetX, anchor.y - b.offsetY);
        }
        benchmark::ClobberMemory();
    }
    state.counters["characters"] = kCharacters;
}

BENCHMARK(BM_NpcDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFrameCopyBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("NPC draw benchmark", 1280, 720))
        return 1;
    Engine& engine = Engine::getInstance();
    const std::vector<BenchRatios::Comparison> comparisons = {
        {"500 plain characters drawn / their frames copied plainly", "BM_NpcDraw/0", "BM_PlainFrameCopyBaseline"},
        {"500 mixed characters drawn / their frames copied plainly", "BM_NpcDraw/1", "BM_PlainFrameCopyBaseline"},
    };
    BenchRatios::RecordingReporter reporter;
    const int result = BenchRatios::runAndCompare(argc, argv, comparisons, reporter);
    scene().release();
    engine.shutdown();
    return result;
}
