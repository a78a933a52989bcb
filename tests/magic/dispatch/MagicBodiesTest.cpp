// The bodies options of a launch: casting from every body around the aim,
// and raising characters from them.
#include "DispatchFixture.h"
#include "SaveFolderFixture.h"

#include "actors/objects/Object.h"
#include "actors/ObjectManager.h"
#include "platform/ini/INIReader.h"
#include "player/core/Player.h"
#include "world/geometry/MapGeometry.h"

namespace DispatchTest {
namespace {

// Lists bodies and hands over those within reach, as the object manager
// does for a magic.
class BodyObjectManager : public ObjectManager {
public:
    // Splits the list in one pass and keeps the order of the bodies, so they are cast from in the
    // order they were added. The radius itself is still within reach: radius 2 takes a body two
    // steps away and leaves one at three. Objects of another kind stay, whatever their distance.
    std::vector<std::shared_ptr<Object>> takeBodiesWithin(TileCoord tile, std::int32_t radius) override
    {
        std::vector<std::shared_ptr<Object>> taken;
        std::vector<std::shared_ptr<Object>> kept;
        for (const auto& object : objects_) {
            const bool near = object->Kind == ObjectKind::Body && tileStepDistance(tile, object->tile()) <= radius;
            (near ? taken : kept).push_back(object);
        }
        objects_ = std::move(kept);
        return taken;
    }

    // Puts a body straight into the list. revive names the character file a revival reads, and dir
    // is the direction the risen character takes over.
    std::shared_ptr<Object> addBody(TileCoord tile, std::string revive = {}, std::int32_t dir = 0)
    {
        auto body = std::make_shared<Object>();
        body->Kind = ObjectKind::Body;
        body->tileX = tile.x;
        body->tileY = tile.y;
        body->direction = dir;
        body->ReviveNpcIni = std::move(revive);
        objects_.push_back(body);
        return body;
    }
};

// A character that reads the few keys the tests need (the full attribute
// read belongs to the character).
class IniReadingNpc : public NPC {
public:
    // Succeeds whatever the file holds. Without a Name key the name is empty, which the tests use
    // as the sign that nothing was read.
    bool loadFromIni(INIReader& ini, const std::string& section) override
    {
        Name = ini.getString(section, "Name", "");
        return true;
    }
};

// Makes reading characters; a full list refuses every character.
class RevivalNPCManager : public TestSupport::ListingNPCManager {
public:
    explicit RevivalNPCManager(bool full) : full_(full) {}

    std::shared_ptr<NPC> createNpc() override { return std::make_shared<IniReadingNpc>(); }
    void addNpc(const std::shared_ptr<NPC>& npc, bool keepAction) override
    {
        // A refused character is counted but never reaches the list, so npcs() shows accepted ones
        // only.
        if (full_)
            ++refused;
        else
            ListingNPCManager::addNpc(npc, keepAction);
    }
    std::int32_t refused = 0;

private:
    bool full_;
};

// Joins the pack folder, which holds the character files, with a world that uses the two managers
// above. The world is optional because each test chooses, when it starts it, whether the character
// list is full.
class BodiesTest : public TestSupport::SaveFolderFixture {
protected:
    void TearDown() override
    {
        // The world is gone before the folder is taken down, while bodies still holds the object
        // manager until the fixture itself is destroyed.
        world.reset();
        SaveFolderFixture::TearDown();
    }

    void startWorld(bool fullList = false)
    {
        // Both lambdas capture fullList by value, because the inner one is stored as a factory and
        // may run after the outer one has returned.
        world.emplace(40, 80, [fullList](GameManager::ChildFactories& factories) {
            factories.objectManager = [] { return std::make_shared<BodyObjectManager>(); };
            factories.npcManager = [fullList] { return std::make_shared<RevivalNPCManager>(fullList); };
        });
        bodies = std::static_pointer_cast<BodyObjectManager>(world->manager->objectManager());
    }

    // Records each launch as a row such as "move 2", where the number is the MoveKind of the
    // launched magic.
    TestSupport::RecordingLaunchers launchers;
    EngineTest::ScriptedRandom random;
    std::optional<TestSupport::GameWorld> world;
    std::shared_ptr<BodyObjectManager> bodies;
};

// Of four bodies, three lie within BodyRadius 2. Each gives a cast and a tail, and the closing
// tail makes 3 * 2 + 1 = 7 launches.
TEST_F(BodiesTest, EachBodyCastsTheMagicOnceAndTheTailRunsOnceMore)
{
    startWorld();
    const TileCoord aim{10, 20};
    // One, zero and two steps from the aim. The order matters, because the launches below are
    // matched to it by index.
    const TileCoord at[] = {neighborTile(aim, 0), aim, neighborTile(neighborTile(aim, 4), 4)};
    for (const TileCoord tile : at)
        bodies->addBody(tile);
    bodies->addBody(neighborTile(neighborTile(neighborTile(aim, 2), 2), 2));  // three steps away
    auto rand = magicOf(3, "rand.ini");
    auto magic = magicOf(2, "bodies.ini", [&](MagicLevelData&, MagicLevelLinks& links) {
        links.randMagic = rand;
        // With 100 the RandMagic runs in every tail, so the tails show up as "move 3" rows.
        links.RandMagicProbability = 100;
    });
    magic->BodyRadius = 2;
    // With one effect per launch, the size of the result tells how many launches were handed back:
    // 3 out of 7.
    launchers.effectsPerLaunch = 1;
    auto target = std::make_shared<NPC>();

    // The target is required, since without one the bodies are left alone. The origin {4, 4} must
    // not appear in the body casts, which start from the bodies' own tiles.
    const EffectList effects = cast(magic, nullptr, {4, 4}, aim, 40, target);
    EXPECT_EQ(effects.size(), 3u) << "one effect per body, the RandMagic's not among them";
    EXPECT_EQ(bodies->objects().size(), 1u) << "the bodies within reach are consumed";
    ASSERT_EQ(launchers.rows(), (std::vector<std::string>{"move 2", "move 3", "move 2", "move 3", "move 2",
                                                          "move 3", "move 3"}))
        << "three casts each with their tail, then the whole cast's tail";
    for (std::size_t body = 0; body < 3; ++body) {
        // Casts and tails alternate, so launches 0, 2 and 4 are the casts from the bodies.
        const MagicLaunchArguments& launch = launchers.launches[2 * body].arguments;
        EXPECT_EQ(launch.origin, at[body]);
        EXPECT_EQ(launch.destination, aim);
        ASSERT_NE(launch.magic, magic) << "a copy";
        // A cast that still had radius 2 would look for bodies again, so each body's launch
        // carries a copy with the radius cleared.
        EXPECT_EQ(launch.magic->BodyRadius, 0);
    }
}

TEST_F(BodiesTest, NoBodyLaunchesNothingAndTheTailRunsOnce)
{
    startWorld();
    auto rand = magicOf(3, "rand.ini");
    auto magic = magicOf(2, "bodies.ini", [&](MagicLevelData&, MagicLevelLinks& links) {
        links.randMagic = rand;
        links.RandMagicProbability = 100;
    });
    magic->BodyRadius = 2;
    cast(magic, nullptr, {4, 4}, {10, 20}, 40, std::make_shared<NPC>());
    EXPECT_EQ(launchers.rows(), std::vector<std::string>{"move 3"});

    launchers.launches.clear();
    bodies->addBody({10, 20});
    // The body lies on the aim itself, so only the missing target can explain why it stays and the
    // magic launches in the plain way.
    cast(magic, nullptr, {4, 4}, {10, 20}, 40, nullptr);
    EXPECT_EQ(launchers.rows(), (std::vector<std::string>{"move 2", "move 3"})) << "without a target: no bodies";
    EXPECT_EQ(bodies->objects().size(), 1u);
}

TEST_F(BodiesTest, RevivalRaisesUpToItsLimit)
{
    writePack("ini/npc/ghost.ini", "[Init]\r\nName=Ghost\r\nRelation=2\r\n");
    startWorld();
    const TileCoord first{10, 20};
    const TileCoord second = neighborTile(first, 4);
    bodies->addBody(first, "ghost.ini", 5);
    bodies->addBody(second, "ghost.ini", 3);
    auto magic = magicOf(2, "revive.ini");
    magic->ReviveBodyRadius = 3;
    // Two bodies are within reach, but only the first in the list rises. That is why the checks
    // below expect its tile and direction 5, not 3.
    magic->ReviveBodyMaxCount = 1;
    magic->ReviveBodyLifeMilliSeconds = 9000;

    struct Case {
        std::shared_ptr<GameElement> user;
        std::int32_t relation;
    };
    auto enemy = listedCaster(*world, {2, 2});
    enemy->Relation = 2;
    auto friendly = listedCaster(*world, {2, 4});
    // The expected relation follows the caster: 0 for the player and for the listed character left
    // at its default, 1 for the one with Relation 2 and for a plain object. The Relation in
    // ghost.ini plays no part, since IniReadingNpc reads only the name.
    const Case cases[] = {{world->player, 0}, {std::make_shared<Object>(), 1}, {enemy, 1}, {friendly, 0}};
    for (const Case& c : cases) {
        // Counted anew for each case, because characters raised by earlier cases are still listed.
        const std::size_t listed = world->npcs->npcs().size();
        // The cast of the case before used up both bodies, so every case after the first needs new
        // ones.
        if (bodies->objects().empty()) {
            bodies->addBody(first, "ghost.ini", 5);
            bodies->addBody(second, "ghost.ini", 3);
        }
        EXPECT_TRUE(cast(magic, c.user, {4, 4}, first).empty());
        EXPECT_TRUE(launchers.launches.empty());
        EXPECT_TRUE(bodies->objects().empty()) << "both bodies are consumed";
        ASSERT_EQ(world->npcs->npcs().size(), listed + 1) << "one character for the limit of 1";
        const std::shared_ptr<NPC>& risen = world->npcs->npcs().back();
        EXPECT_EQ(risen->Name, "Ghost");
        EXPECT_EQ(risen->tile(), first);
        EXPECT_EQ(risen->Relation, c.relation);
        EXPECT_EQ(risen->direction, 5);
        EXPECT_EQ(risen->LifeMilliseconds, 9000u);
        EXPECT_EQ(world->standing(second), 0);
    }
}

TEST_F(BodiesTest, AnUnreadableFileRaisesADefaultCharacter)
{
    // This file does exist one folder above ini/npc, so an empty name below means that the path
    // was refused and not that the file was missing.
    writePack("ini/secret.ini", "[Init]\r\nName=Secret\r\n");
    startWorld();
    bodies->addBody({10, 20}, "..\\secret.ini");
    bodies->addBody({10, 22}, "missing.ini");
    bodies->addBody({10, 24});  // names no character
    auto magic = magicOf(2, "revive.ini");
    magic->ReviveBodyRadius = 3;
    cast(magic, world->player, {4, 4}, {10, 22});
    // Three bodies give two characters. A file that cannot be read still raises one with default
    // values, while a body that names no file raises none and is consumed all the same.
    ASSERT_EQ(world->npcs->npcs().size(), 2u);
    EXPECT_EQ(world->npcs->npcs()[0]->Name, "") << "a name that leaves the folder reads nothing";
    EXPECT_EQ(world->npcs->npcs()[1]->tile(), (TileCoord{10, 22}));
    EXPECT_TRUE(bodies->objects().empty());
}

TEST_F(BodiesTest, ARefusedCharacterIsNotPlaced)
{
    writePack("ini/npc/ghost.ini", "[Init]\r\nName=Ghost\r\n");
    startWorld(true);
    bodies->addBody({10, 20}, "ghost.ini");
    bodies->addBody({10, 22}, "ghost.ini");
    auto magic = magicOf(2, "revive.ini");
    magic->ReviveBodyRadius = 3;
    magic->ReviveBodyMaxCount = 1;
    cast(magic, world->player, {4, 4}, {10, 20});
    const auto full = std::static_pointer_cast<RevivalNPCManager>(world->manager->npcManager());
    // If a refusal counted, the limit of 1 would stop the revival after the first body. The 2
    // shows that the second was still tried.
    EXPECT_EQ(full->refused, 2) << "a refusal does not count against the limit";
    // Neither tile may count anyone as standing there, so a refused character must leave no trace
    // on the map.
    EXPECT_EQ(world->standing({10, 20}), 0);
    EXPECT_EQ(world->standing({10, 22}), 0);
}

}  // namespace
}  // namespace DispatchTest
