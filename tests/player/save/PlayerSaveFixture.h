#pragma once

// A live world around the real player over a temporary save folder, for the
// tests of the player save file: the save root is "save\game\", the pack's
// files sit in "assets/pack".

#include "SaveFolderFixture.h"
#include "WorldFixture.h"

#include "game/GameManager.h"
#include "platform/files/writing/AtomicReplace.h"
#include "player/core/Player.h"
#include "player/save/PlayerSaveFile.h"
#include "world/global/Global.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace PlayerSaveTest {

class PlayerSaveFixture : public TestSupport::SaveFolderFixture {
protected:
    void SetUp() override
    {
        SaveFolderFixture::SetUp();
        world = std::make_unique<TestSupport::GameWorld>();
        player = world->player;
    }
    void TearDown() override
    {
        setAtomicReplaceHookForTesting({});
        player.reset();
        world.reset();
        SaveFolderFixture::TearDown();
    }

    Global& global() { return *world->manager->global(); }

    static std::string saveName(std::int32_t index) { return "game/" + PlayerSaveFile::fileName(index); }
    void writePlayerSave(std::string_view text, std::int32_t index = 0) const { writeSave(saveName(index), text); }
    std::string savedText(std::int32_t index = 0) const { return readSave(saveName(index)); }

    // Writes `text` as the save of character 0 and loads it.
    bool loadText(std::string_view text, std::string* message = nullptr)
    {
        writePlayerSave(text);
        return player->loadSave(0, message);
    }

    std::unique_ptr<TestSupport::GameWorld> world;
    std::shared_ptr<Player> player;
};

}  // namespace PlayerSaveTest
