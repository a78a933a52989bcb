#pragma once

// A live world for the partner record tests: a temporary pack and user-data
// root (the records are real files), the partner feature on, the world's
// real script host, and doubles that record what the partner code asks of
// the partner roster, the message box and the player's experience.

#include "SaveFolderFixture.h"
#include "WorldFixture.h"

#include "game/GameManager.h"
#include "menus/control/MenuController.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "player/core/Player.h"
#include "player/partners/PartnerManager.h"
#include "script/Script.h"
#include "world/global/Global.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace PartnerTest {

class RecordingRoster : public PartnerManager {
public:
    bool updateCharacterRecord(NPC& character) override
    {
        // The relation the record is written with.
        writes.push_back({character.Name, character.Relation});
        return writeSucceeds;
    }
    bool restoreLegacyEquipment(NPC& character, std::int32_t index) override
    {
        restores.push_back(index);
        character.partnerEquipmentValid = restoreSucceeds;
        return restoreSucceeds;
    }

    struct Write {
        std::string name;
        std::int32_t relation;
        bool operator==(const Write&) const = default;
    };
    std::vector<Write> writes;
    std::vector<std::int32_t> restores;
    bool writeSucceeds = true;
    bool restoreSucceeds = true;
};

class MessageMenus : public MenuController {
public:
    void showMessageBox(const std::string& text, std::int32_t) override { messages.push_back(text); }
    std::vector<std::string> messages;
};

class ExperiencePlayer : public Player {
public:
    void addExp(std::int32_t amount) override { experience.push_back(amount); }
    std::vector<std::int32_t> experience;
};

class PartnerWorldTest : public TestSupport::SaveFolderFixture {
protected:
    void SetUp() override
    {
        SaveFolderFixture::SetUp();
        world.emplace(40, 80, [](GameManager::ChildFactories& factories) {
            factories.player = [] { return std::make_shared<ExperiencePlayer>(); };
            factories.menuController = [] { return std::make_shared<MessageMenus>(); };
        });
        // Fresh doubles, so that a test may start over by calling SetUp.
        roster = std::make_shared<RecordingRoster>();
        game().global()->restorePartnerAttributes = true;
        game().setCurrentPlayerIndex(0);
        game().setPartnerManager(roster);
        player = std::static_pointer_cast<ExperiencePlayer>(world->player);
        menus = std::static_pointer_cast<MessageMenus>(game().menuController());
    }
    void TearDown() override
    {
        scriptAction() = nullptr;
        world.reset();
        SaveFolderFixture::TearDown();
    }

    GameManager& game() { return *world->manager; }

    // A listed character of the kind and relation, named `name`.
    template <typename Character = NPC>
    std::shared_ptr<Character> addCharacter(const std::string& name, std::int32_t kind = NPCKind::Partner,
                                            std::int32_t relation = NPCRelation::Friend, TileCoord tile = {5, 5})
    {
        return world->addNamedNpc<Character>(name, kind, relation, tile);
    }

    // "partneridx.ini" of the pack with these "Init" lines.
    void writeIndexTable(const std::string& lines) const { writePack("partneridx.ini", "[Init]\r\n" + lines); }

    // A record text for `name` at `level` with the given life maximum and
    // further lines.
    static std::string recordText(const std::string& name, std::int32_t level, std::int32_t lifeMax = 500,
                                  const std::string& more = {})
    {
        return "[Init]\r\nName=" + name + "\r\nLevel=" + std::to_string(level) +
               "\r\nLifeMax=" + std::to_string(lifeMax) + "\r\n" + more;
    }
    // The record in the current save folder ("save\game\").
    void writeSavedRecord(std::int32_t index, const std::string& text) const
    {
        writeSave("game/player" + std::to_string(index) + ".ini", text);
    }
    // The record in the pack's base save folder.
    void writeBaseRecord(std::int32_t index, const std::string& text) const
    {
        writePack("ini/save/player" + std::to_string(index) + ".ini", text);
    }
    void writeLevelFile(const std::string& name, const std::string& text) const
    {
        writePack("ini/level/" + name, text);
    }

    // Runs `action` inside a command of a chunk of the world's script host,
    // as a script command would; the run's outcome.
    ScriptRunResult runInScript(std::function<void()> action)
    {
        scriptAction() = std::move(action);
        Script& host = *game().script();
        host.registerCommand("partnertestaction", [](lua_State*) {
            scriptAction()();
            return 0;
        });
        const std::string chunk = "partnertestaction()";
        ScriptRunResult result;
        host.runBuffer(chunk.data(), static_cast<std::int32_t>(chunk.size()), "partner test", nullptr, &result,
                       nullptr);
        return result;
    }
    static std::function<void()>& scriptAction()
    {
        static std::function<void()> action;
        return action;
    }

    std::optional<TestSupport::GameWorld> world;
    std::shared_ptr<RecordingRoster> roster = std::make_shared<RecordingRoster>();
    std::shared_ptr<ExperiencePlayer> player;
    std::shared_ptr<MessageMenus> menus;
};

}  // namespace PartnerTest
