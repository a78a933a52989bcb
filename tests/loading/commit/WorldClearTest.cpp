// Emptying the live world before a load: what is gone afterwards, that a
// failing group stops only itself, and that a script may do it under its
// own feet.
#include "LoadStepsFixture.h"

#include "loading/WorldLoading.h"
#include "magic/manager/MagicManager.h"
#include "player/core/Player.h"
#include "player/inventory/GoodsManager.h"
#include "player/partners/PartnerManager.h"
#include "world/camera/Camera.h"
#include "world/map/Map.h"
#include "world/state/Memo.h"
#include "world/state/Traps.h"
#include "world/state/VariableList.h"
#include "world/weather/Weather.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

namespace LoadStepsTest {
namespace {

// Each search resumes one character after the last hit, so overlapping matches count separately:
// "aa" is found twice in "aaa". A part that is absent gives 0.
std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// SetUp gives each piece of state a value other than its cleared one, so that an empty field
// afterwards shows the clear did the work. A new piece of world state needs a value here as well
// as an expectation in the tests.
class WorldClearTest : public LoadStepsTest {
protected:
    void SetUp() override
    {
        LoadStepsTest::SetUp();
        // A world in the middle of a game.
        game().variableList()->setInt("flag", 7);
        state().mapName = "town";
        state().npcListFile = "npcs.ini";
        state().objectListFile = "objects.ini";
        state().rainShow = true;
        state().rainFile = "rain.ini";
        state().snowShow = true;
        game().weather()->setWeather(Weather::kRain, "");
        game().memo()->add("find the key");
        game().traps()->reset();
        game().traps()->set("town", 3, "trap3.lua");
        game().traps()->ignore(5);
        MagicManager& magics = *game().magicManager();
        // The slot containers are asserted non-empty before index 0 is used. A failed ASSERT
        // leaves SetUp at once, and GoogleTest then skips the test body.
        ASSERT_FALSE(magics.activeSlots.empty());
        magics.activeSlots[0].IniFile = "fire.ini";
        magics.activeSlots[0].Level = 1;
        GoodsManager& goods = *game().goodsManager();
        ASSERT_FALSE(goods.slots().empty());
        goods.slots()[0].iniFile = "herb.ini";
        goods.slots()[0].count = 2;
        // The fixture keeps its own strong reference to this character. A test that wants to see
        // the character destroyed has to drop that reference first.
        townsman = addNpc("townsman", NPCKind::Plain, {5, 5});
        addNpc("friend", NPCKind::Partner, {6, 6});
        game().camera()->followPlayer = true;
        game().camera()->followTarget = townsman;
        // The list file has to be in the save folder before loadObjectList can read it by name.
        writeSave("objects.ini", objectList({"chest"}));
        ASSERT_TRUE(objects().loadObjectList("objects.ini"));
        // The last two assertions guard the negative checks: without map data or a visible player
        // at the start, finding them gone later would prove nothing.
        ASSERT_TRUE(game().map()->mapData());
        ASSERT_TRUE(game().player()->visible);
    }

    // all_of is also true for an empty container, so this holds whether the clear blanks the slots
    // or removes them. The same goes for goodsEmpty.
    bool magicsEmpty()
    {
        const MagicManager& magics = *game().magicManager();
        return std::all_of(magics.activeSlots.begin(), magics.activeSlots.end(),
                           [](const MagicSlot& slot) { return slot.IniFile.empty(); });
    }
    bool goodsEmpty()
    {
        const auto& slots = game().goodsManager()->slots();
        return std::all_of(slots.begin(), slots.end(), [](const GoodsSlot& slot) { return slot.iniFile.empty(); });
    }
    // Characters, objects and map all gone.
    void expectCharactersObjectsAndMapFreed()
    {
        EXPECT_TRUE(npcs().npcs().empty());
        EXPECT_TRUE(objects().objects().empty());
        EXPECT_FALSE(game().map()->mapData());
    }

    std::shared_ptr<NPC> townsman;
};

TEST_F(WorldClearTest, NothingOfTheOldGameIsLeft)
{
    // The log is part of the result: a group that fails is caught and only reported there, so an
    // empty log shows that none of them failed.
    const std::string log = capturedLog([&] { loading().clearWorldForLoad(); });
    EXPECT_EQ(log, "");

    EXPECT_EQ(game().variableList()->getInt("flag"), 0);
    EXPECT_TRUE(game().variableList()->snapshot().empty()) << "every variable is gone";
    EXPECT_EQ(state().mapName, "");
    EXPECT_EQ(game().currentMapName(), "");
    EXPECT_EQ(state().npcListFile, "");
    EXPECT_EQ(state().objectListFile, "");
    EXPECT_FALSE(game().camera()->followPlayer);
    // The fixture still owns the townsman here, so lock() would return him if the camera had kept
    // its target. An empty result therefore means the target was reset and did not merely expire.
    EXPECT_FALSE(game().camera()->followTarget.lock()) << "the camera follows nobody";
    EXPECT_TRUE(game().memo()->getLines().empty());
    EXPECT_EQ(game().traps()->get("town", 3), "");
    EXPECT_TRUE(game().traps()->triggered().empty());
    EXPECT_TRUE(magicsEmpty());
    EXPECT_TRUE(goodsEmpty());
    EXPECT_TRUE(game().partnerManager()->partners().empty());
    EXPECT_FALSE(state().rainShow);
    EXPECT_EQ(state().rainFile, "");
    EXPECT_EQ(game().weather()->weatherKind, Weather::kNone);
    EXPECT_TRUE(state().snowShow) << "the snow is not the rain's";
    EXPECT_FALSE(game().player()->visible);
    expectCharactersObjectsAndMapFreed();
}

TEST_F(WorldClearTest, AFailingMemoStopsItsGroupOnly)
{
    // The locator throws when the memo asks for its window during the clear, which makes the memo
    // step fail without changing any production code.
    game().memo()->setMenuLocator([]() -> std::shared_ptr<MemoMenuHooks> {
        throw std::runtime_error("memo window gone");
    });
    std::string log;
    EXPECT_NO_THROW(log = capturedLog([&] { loading().clearWorldForLoad(); }));
    // Exactly one line means one failure was reported for the whole group, and that no other group
    // failed as a consequence.
    EXPECT_EQ(occurrences(log, "ScriptAPI: "), 1u) << log;
    EXPECT_NE(log.find("ScriptAPI: clearing the world for a load failed in the memo, variables and traps: memo "
                       "window gone"),
              std::string::npos)
        << log;
    // The rest of the group never ran ...
    EXPECT_EQ(game().variableList()->getInt("flag"), 7);
    // The trap and the variable still have their SetUp values, which also fixes the order inside
    // the group: the memo is emptied before both of them.
    EXPECT_EQ(game().traps()->get("town", 3), "trap3.lua");
    // ... every other group did.
    EXPECT_TRUE(goodsEmpty());
    EXPECT_FALSE(game().player()->visible);
    expectCharactersObjectsAndMapFreed();
    EXPECT_EQ(state().mapName, "");
}

TEST_F(WorldClearTest, WithoutAWorldNothingHappens)
{
    WorldLoading orphan(nullptr);
    EXPECT_NO_THROW(orphan.clearWorldForLoad());
    // The fixture's own world still holds the townsman and the friend, so the loader without a
    // game did not reach it by another way.
    EXPECT_EQ(npcNames().size(), 2u);
}

TEST_F(WorldClearTest, AScriptMayClearTheWorldItRunsIn)
{
    // The assignment after the command runs only if the Lua state and the running script survive
    // the clear.
    dir.writeFile("assets/pack/script/common/clear.lua", "clearworld()\nafter = 1\n");
    bool scriptCharacterForgotten = false;
    world->command("clearworld", [&](lua_State*) {
        loading().clearWorldForLoad();
        // This is sampled inside the command, while the script is still running. Checked after the
        // script ended, it could not tell the clear from the ordinary end of a run.
        scriptCharacterForgotten = !game().currentScriptNpc() && !game().currentScriptObject();
        return 0;
    });
    // A weak reference watches the character without keeping him alive.
    std::weak_ptr<NPC> watched = townsman;
    // The call gets a temporary shared_ptr, which is gone once the statement ends, so the test
    // adds no lasting owner of its own.
    game().runNpcScript(std::shared_ptr<NPC>(townsman), "clear.lua", false);
    // This drops the fixture's reference, the last one held by the test. If the character is still
    // alive after this, something in the game kept him.
    townsman.reset();
    EXPECT_TRUE(scriptCharacterForgotten);
    EXPECT_EQ(world->globalInteger("after"), 1) << "the script went on";
    EXPECT_TRUE(watched.expired()) << "the character whose script ran is gone with the world";
    expectCharactersObjectsAndMapFreed();
}

}  // namespace
}  // namespace LoadStepsTest
