// The sample collection's garden played through its scripts: the notice
// trap by the pond fires once and takes itself out of the trap table, the
// shrine's talk script saves into the autosave slot, and after loading that
// save the notice stays quiet.
#include "Headless.h"
#include "SampleMapLists.h"
#include "SampleMaps.h"
#include "SampleScripts.h"
#include "SampleSaveWorldTest.h"
#include "ScriptWorld.h"
#include "TempDir.h"

#include "actors/NPCManager.h"
#include "game/GameManager.h"
#include "loading/WorldLoading.h"
#include "npc/core/NPC.h"
#include "platform/config/Config.h"
#include "platform/ini/INIReader.h"
#include "platform/routing/RoutingState.h"
#include "platform/routing/UserDataRoot.h"
#include "player/core/Player.h"
#include "script/api/ScriptLookup.h"
#include "world/global/Global.h"
#include "world/map/Map.h"
#include "world/state/Traps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

class SampleSavePointTest : public TestSupport::SampleSaveWorldTest {
protected:
    SampleSavePointTest() : SampleSaveWorldTest("sample-save-point-test", true) {}

    std::string readSave(const std::string& relative) const
    {
        std::ifstream in(dir.path() / "save/sample-save-point-test" / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::shared_ptr<NPC> findNpc(const std::string& name)
    {
        for (const auto& npc : world->game().npcManager()->npcs())
            if (npc->Name == name)
                return npc;
        return nullptr;
    }
};

TEST_F(SampleSavePointTest, TheNoticeTrapStaysQuietAfterTheShrinesSaveIsLoaded)
{
    const TileCoord notice{SampleGen::kSampleNoticeTrapColumn, SampleGen::kSampleNoticeTrapRow};
    const std::string garden = SampleGen::kSampleMapName;
    for (const bool async : {false, true}) {
        SCOPED_TRACE(async ? "async" : "sync");
        Config::settings().loadAsync = async;
        GameManager& game = world->game();
        ASSERT_TRUE(game.worldLoading().loadGame(0)) << game.lastLoadError();
        Traps& traps = *game.traps();
        Map& map = *game.map();
        ASSERT_EQ(map.trapIndexAt(notice), SampleGen::kSampleNoticeTrapIndex);
        ASSERT_EQ(traps.get(garden, SampleGen::kSampleNoticeTrapIndex), SampleGen::kSampleNoticeScript);
        ASSERT_TRUE(map.hasActiveTrapAt(notice));

        // The player steps on the notice: it runs once and leaves the table.
        Player& player = *game.player();
        player.moveToTile(notice, true, false);
        player.checkTrapAtTile();
        EXPECT_TRUE(traps.isIgnored(SampleGen::kSampleNoticeTrapIndex));
        EXPECT_EQ(traps.get(garden, SampleGen::kSampleNoticeTrapIndex), "");
        const INIReader table = INIReader::fromText(readSave("game/traps.ini").c_str(), 0);
        EXPECT_EQ(table.getString(garden, std::to_string(SampleGen::kSampleNoticeTrapIndex), "none"), "none");
        EXPECT_EQ(table.getString(garden, "1", "none"), SampleGen::kSampleToGrottoScript) << "the way down stays";

        // The shrine's talk saves the game.
        const std::shared_ptr<NPC> shrine = findNpc(SampleGen::kSampleSavePointName);
        ASSERT_TRUE(shrine);
        std::filesystem::remove_all(dir.path() / "save/sample-save-point-test/rpg_auto");
        EXPECT_EQ(ScriptLookup::runScriptForCurrentMap(game, shrine->ScriptFile), 0);
        EXPECT_FALSE(readSave("rpg_auto/game.ini").empty()) << "the autosave was written";

        // Loading that save brings the garden back with the notice quiet.
        player.moveToTile({SampleGen::kSampleStartColumn, SampleGen::kSampleStartRow}, true, false);
        const auto run = world->run("loadgame(-1) loaded = getcurrentmappath()");
        EXPECT_EQ(run.status, 0) << run.log;
        EXPECT_EQ(world->globalString("loaded"), garden);
        EXPECT_EQ(traps.get(garden, SampleGen::kSampleNoticeTrapIndex), "");
        EXPECT_FALSE(game.map()->hasActiveTrapAt(notice));
        EXPECT_TRUE(game.map()->hasActiveTrapAt({SampleGen::kSampleGardenTrapColumn, SampleGen::kSampleGardenTrapRow}));
    }
}

}  // namespace
