// The sample garden's night watch: its talk script moves the watchman in
// the night's character list, which only the pack's base save holds, and
// then loads that list; the edit lands in the save folder and the load
// reads it back from there.
#include "Headless.h"
#include "SampleEntityEdits.h"
#include "SampleMaps.h"
#include "SampleSaveWorldTest.h"
#include "ScriptWorld.h"
#include "TempDir.h"

#include "actors/NPCManager.h"
#include "game/GameManager.h"
#include "npc/core/NPC.h"
#include "platform/config/Config.h"
#include "platform/ini/INIReader.h"
#include "platform/routing/RoutingState.h"
#include "platform/routing/UserDataRoot.h"
#include "script/api/ScriptLookup.h"
#include "world/global/Global.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string fileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SampleNightWatchTest : public TestSupport::SampleSaveWorldTest {
protected:
    SampleNightWatchTest() : SampleSaveWorldTest("sample-night-watch-test", true) {}
};

TEST_F(SampleNightWatchTest, TheTalkScriptMovesTheWatchmanInTheListItThenLoads)
{
    Config::settings().loadAsync = false;
    GameManager& game = world->game();
    const std::filesystem::path packList =
        TestSupport::sampleAssetsRoot() / "sample/ini/save" / SampleGen::kSampleNightNpcList;
    const std::string packBytes = fileBytes(packList);
    ASSERT_FALSE(packBytes.empty());

    EXPECT_EQ(ScriptLookup::runScriptForMap(game, SampleGen::kSampleNightWatchScript, SampleGen::kSampleMapName), 0);

    const INIReader saved = INIReader::fromText(
        fileBytes(dir.path() / "save/sample-night-watch-test/game" / SampleGen::kSampleNightNpcList).c_str());
    EXPECT_EQ(saved.getInteger("NPC000", "MapX", -1), SampleGen::kSampleWatchmanPostColumn);
    EXPECT_EQ(saved.getInteger("NPC000", "MapY", -1), SampleGen::kSampleWatchmanPostRow);
    EXPECT_EQ(fileBytes(packList), packBytes) << "the pack stays as it was";

    EXPECT_EQ(game.global()->npcListFile, SampleGen::kSampleNightNpcList);
    const auto found = game.npcManager()->findNpcsByName(SampleGen::kSampleWatchmanName);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front()->tileX, SampleGen::kSampleWatchmanPostColumn);
    EXPECT_EQ(found.front()->tileY, SampleGen::kSampleWatchmanPostRow);
}

}  // namespace
