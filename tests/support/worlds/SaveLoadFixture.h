#pragma once

// What the tests of loading a saved game share: the loading screen's test
// world (the real game manager on the offscreen engine with a clock that
// moves as it is read) over a temporary pack with a real map and its tile
// set, and a world with something in every part a save keeps, saved into
// slot 4 by the save commit.

#include "GroundMapFiles.h"
#include "TempPackFiles.h"
#include "LoadingScreenFixture.h"

#include "actors/NPCManager.h"
#include "actors/ObjectManager.h"
#include "actors/objects/Object.h"
#include "engine/core/TickSource.h"
#include "game/GameManager.h"
#include "loading/WorldLoading.h"
#include "magic/manager/MagicManager.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "platform/routing/RoutingState.h"
#include "platform/routing/UserDataRoot.h"
#include "player/core/Player.h"
#include "player/inventory/GoodsManager.h"
#include "world/global/Global.h"
#include "world/map/Map.h"
#include "world/state/Memo.h"
#include "world/state/VariableList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace SaveLoadTest {

using TestSupport::FolderContents;

// A character or object list with one section per name.
inline std::string listText(bool objects, const std::vector<std::string>& names)
{
    std::string text = "[Head]\r\nCount=" + std::to_string(names.size()) + "\r\n";
    for (std::size_t i = 0; i < names.size(); ++i) {
        char section[32];
        std::snprintf(section, sizeof section, "%s%03zu", objects ? "OBJ" : "NPC", i);
        text += "[" + std::string(section) + "]\r\n";
        text += std::string(objects ? "ObjName=" : "Name=") + names[i] + "\r\n";
        text += "MapX=" + std::to_string(2 + i) + "\r\nMapY=" + std::to_string(3 + 2 * i) + "\r\n";
    }
    return text;
}

// What a load must bring back, as text so that a failure shows it.
struct WorldPrint {
    std::string text;
    bool operator==(const WorldPrint&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const WorldPrint& print) { return out << print.text; }

// The value of `key` in the first line that sets it ("key=value", the key in
// any letter case) replaced by `value`; the line is added under [State] when
// there is none.
inline std::string withIniValue(std::string text, const std::string& key, const std::string& value)
{
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    std::string needle = key;
    std::transform(needle.begin(), needle.end(), needle.begin(), [](unsigned char c) { return std::tolower(c); });
    needle += "=";
    for (std::size_t at = lower.find(needle); at != std::string::npos; at = lower.find(needle, at + 1)) {
        if (at != 0 && lower[at - 1] != '\n')
            continue;
        const std::size_t end = text.find_first_of("\r\n", at);
        text.replace(at, end - at, key + "=" + value);
        return text;
    }
    const std::size_t state = lower.find("[state]");
    const std::size_t lineEnd = text.find('\n', state);
    text.insert(lineEnd + 1, key + "=" + value + "\r\n");
    return text;
}

std::atomic<std::uint64_t>& steppingNow();
// A clock that moves 4 ms every time it is read, so the loading screen
// keeps drawing frames.
inline std::uint64_t steppingTicks() { return steppingNow().fetch_add(4) + 4; }
inline std::atomic<std::uint64_t>& steppingNow()
{
    static std::atomic<std::uint64_t> now{0};
    return now;
}

class SaveLoadTest : public LoadingTest::LoadingScreenTest, protected TestSupport::TempPackFiles {
protected:
    SaveLoadTest() : TempPackFiles("test") {}

    void SetUp() override
    {
        routeToTempPack();
        LoadingScreenTest::SetUp();
        steppingNow() = engine.getTicks();
        previousTicks_ = setTickSource(&steppingTicks);

        writePack("map/town.map", TestSupport::openGroundMapFile(40, 80));
        writePack("mpc/map/town/a.mpc", TestSupport::tileSetFile());
        writePack("ini/map/mapname.ini", "[Init]\r\ntown.map=town\r\n");
        writePack("ini/magic/fire.ini", "[Init]\r\nName=Fire\r\n");
        writePack("ini/goods/potion.ini", "[Init]\r\nName=Potion\r\nKind=0\r\n");
        ASSERT_TRUE(loading().loadMap("town.map", true));
        buildWorld();
        ASSERT_TRUE(game().saveGame(4));
        savedPrint = print();
        moveWorldOn();
    }
    void TearDown() override
    {
        setTickSource(previousTicks_);
        LoadingScreenTest::TearDown();
        restoreRouting();
    }

    GameManager& game() { return world->game(); }
    WorldLoading& loading() { return game().worldLoading(); }
    Global& state() { return *game().global(); }

    std::vector<std::string> npcNames()
    {
        std::vector<std::string> names;
        for (const auto& npc : game().npcManager()->npcs())
            names.push_back(npc->Name);
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> objectNames()
    {
        std::vector<std::string> names;
        for (const auto& object : game().objectManager()->objects())
            names.push_back(object->ObjName);
        std::sort(names.begin(), names.end());
        return names;
    }

    // A world with a map, a player, a partner and a townsman, a chest, a
    // magic, goods, a variable and a memo line.
    void buildWorld()
    {
        Global& s = state();
        s.playerCharacterIndex = 2;
        game().setCurrentPlayerIndex(2);
        Player& player = *game().player();
        player.stopAndClearNextAction();
        player.moveToTile({20, 40}, true, false);
        player.LifeMax = 321;
        player.Life = 300;
        ASSERT_TRUE(game().magicManager()->learnMagic("fire.ini", false, false, false));
        ASSERT_TRUE(game().goodsManager()->addGoods("potion.ini", 3));
        addNpc("friend", NPCKind::Partner, {4, 4});
        addNpc("townsman", NPCKind::Plain, {5, 5});
        s.npcListFile = "town.npc";
        writeSaveFile("game/town.obj", listText(true, {"chest"}));
        ASSERT_TRUE(loading().loadObject("town.obj"));
        game().variableList()->setInt("quest", 7);
        game().memo()->add("find the key");
    }
    // The live world after the save: what a refused load must leave.
    void moveWorldOn()
    {
        game().player()->moveToTile({3, 3}, true, false);
        game().player()->Life = 5;
        game().variableList()->setInt("quest", 99);
        addNpc("stranger", NPCKind::Plain, {6, 6});
    }
    std::shared_ptr<NPC> addNpc(const std::string& name, std::int32_t kind, TileCoord tile)
    {
        auto npc = std::make_shared<NPC>();
        npc->Name = name;
        npc->Kind = kind;
        npc->tileX = tile.x;
        npc->tileY = tile.y;
        game().npcManager()->addNpc(npc, false);
        return npc;
    }

    WorldPrint print()
    {
        const Global& s = state();
        const Player& player = *game().player();
        std::string text = "map=" + s.mapName + (game().map()->hasMap() ? "" : "(none)");
        text += " player=" + std::to_string(player.tileX) + "," + std::to_string(player.tileY) +
                " life=" + std::to_string(player.Life) + "/" + std::to_string(player.LifeMax);
        text += " npcs=";
        for (const std::string& name : npcNames())
            text += name + ";";
        text += " objects=";
        for (const std::string& name : objectNames())
            text += name + ";";
        text += " lists=" + s.npcListFile + "|" + s.objectListFile;
        text += " quest=" + std::to_string(game().variableList()->getInt("quest"));
        text += " fire=" + std::string(game().magicManager()->findSlotByFile("fire.ini") ? "yes" : "no");
        text += " potions=" + std::to_string(game().goodsManager()->countByFile("potion.ini"));
        // The memo as one text: its lines are wrapped afresh when read.
        text += " memo=";
        for (const std::string& line : game().memo()->getLines())
            for (const char c : line)
                if (c != ' ')
                    text += c;
        return {text};
    }

    // The world was discarded: no map, nobody listed, the loop ended for
    // the title.
    void expectDiscarded()
    {
        EXPECT_FALSE(game().map()->hasMap());
        EXPECT_EQ(npcNames(), std::vector<std::string>{});
        EXPECT_EQ(objectNames(), std::vector<std::string>{});
        EXPECT_EQ(game().flags, 1u);
        EXPECT_EQ(game().running, 0);
    }

    static std::string capturedLog(const std::function<void()>& action)
    {
        testing::internal::CaptureStderr();
        action();
        return testing::internal::GetCapturedStderr();
    }

    WorldPrint savedPrint;

private:
    TickFunction previousTicks_ = nullptr;
};

}  // namespace SaveLoadTest
