// The path searches' walk and pass tests against the map's own: every
// tile of seeded maps with each kind of ground byte, objects of every
// kind (one destroyed but still listed), characters standing and stepping
// (some of them not blocking), solid effects in a live world, and an
// occupancy index smaller than the map.
#include "PassabilityFixture.h"

#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "game/GameManager.h"
#include "world/passability/WalkTester.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using PassTest::Layout;
using PassTest::TestMap;

class PlainEffect : public Effect {
public:
    std::int32_t moveKind() const override { return 0; }
};

// A solid effect on each listed tile.
class SolidTiles : public EffectManager {
public:
    std::shared_ptr<Effect> blockingEffectAt(TileCoord tile) override
    {
        for (const TileCoord t : tiles)
            if (t == tile)
                return effect;
        return nullptr;
    }

    std::vector<TileCoord> tiles;
    std::shared_ptr<Effect> effect = std::make_shared<PlainEffect>();
};

void expectSameAnswers(const MapPassability& view, const char* what)
{
    const WalkTester tester(view);
    for (std::int32_t y = -2; y < view.height() + 2; ++y)
        for (std::int32_t x = -2; x < view.width() + 2; ++x) {
            const TileCoord tile{x, y};
            ASSERT_EQ(tester.isWalkable(tile), view.isWalkable(tile)) << what << " walk " << x << ", " << y;
            ASSERT_EQ(tester.isPassable(tile), view.isPassable(tile)) << what << " pass " << x << ", " << y;
        }
}

TEST(WalkTesterTest, AnswersAsTheMapDoes)
{
    std::mt19937 random(5150);
    static constexpr std::uint8_t kGround[] = {0x00, 0x01, 0x20, 0x40, 0x60, 0x80, 0xC0, 0x21};
    for (int trial = 0; trial < 6; ++trial) {
        const std::int32_t columns = 9 + trial;
        const std::int32_t rows = 20 + 3 * trial;
        std::uniform_int_distribution<std::int32_t> column(0, columns - 1);
        std::uniform_int_distribution<std::int32_t> row(0, rows - 1);
        Layout layout(columns, rows);
        for (std::uint8_t& b : layout.barrier)
            b = kGround[random() % std::size(kGround)];
        TestMap map(layout);
        for (std::int32_t kind = 0; kind < 7; ++kind)
            for (int i = 0; i < 3; ++i)
                map.addObject({column(random), row(random)}, kind);
        map.objects.pop_back();  // destroyed, still listed
        for (int i = 0; i < 12; ++i) {
            auto npc = map.addNpc({column(random), row(random)}, i % 3 != 0, {column(random), row(random)}, i % 2 == 0);
            if (i % 4 == 1)
                npc->isWithdrawn = true;
        }
        if (trial % 3 == 2)
            map.index.resize(columns / 2, rows / 2);
        expectSameAnswers(map.view(), "no live world");

        auto effects = std::make_shared<SolidTiles>();
        for (int i = 0; i < 8; ++i)
            effects->tiles.push_back({column(random), row(random)});
        GameManager::ChildFactories factories = GameManager::ChildFactories::defaults();
        factories.effectManager = [effects] { return effects; };
        const auto world =
            std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr, std::move(factories));
        expectSameAnswers(map.view(), "solid effects");
    }
    expectSameAnswers(MapPassability(), "no map");
}

}  // namespace
