#pragma once

// A live world for the partner manager tests: the real NPC manager's list
// operations, a temporary pack and save folder (records and partner files
// are real files), the partner feature on, and a menu double that keeps the
// notices.

#include "SaveFolderFixture.h"
#include "WorldFixture.h"

#include "game/GameManager.h"
#include "menus/control/MenuController.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "platform/ini/INIReader.h"
#include "player/partners/PartnerManager.h"
#include "world/global/Global.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string_view>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace PartnerManagerTest {

class NoticeMenus : public MenuController {
public:
    void showMessageBox(const std::string& text, std::int32_t) override { notices.push_back(text); }
    std::vector<std::string> notices;
};

class PartnerWorld : public TestSupport::SaveFolderFixture {
public:
    void SetUp() override
    {
        SaveFolderFixture::SetUp();
        world.emplace(40, 80, [](GameManager::ChildFactories& factories) {
            factories.menuController = [] { return std::make_shared<NoticeMenus>(); };
        });
        game().global()->restorePartnerAttributes = true;
        game().setCurrentPlayerIndex(0);
        menus = std::static_pointer_cast<NoticeMenus>(game().menuController());
    }
    void TearDown() override
    {
        world.reset();
        SaveFolderFixture::TearDown();
    }

    GameManager& game() { return *world->manager; }
    PartnerManager& manager() { return *game().partnerManager(); }
    const std::vector<std::shared_ptr<NPC>>& live() { return world->npcs->npcs(); }

    // A listed character of the kind and relation, named `name`.
    std::shared_ptr<NPC> addCharacter(const std::string& name, std::int32_t kind = NPCKind::Partner,
                                      std::int32_t relation = NPCRelation::Friend, TileCoord tile = {5, 5})
    {
        return world->addNamedNpc(name, kind, relation, tile);
    }

    // The names of the live list, in order.
    std::vector<std::string> liveNames()
    {
        std::vector<std::string> names;
        for (const std::shared_ptr<NPC>& npc : live())
            names.push_back(npc ? npc->Name : std::string("<null>"));
        return names;
    }

    // The partner manager's lines of what `action` logged, without their
    // time stamps.
    static std::string partnerLog(const std::function<void()>& action)
    {
        const std::string log = capturedLog(action);
        std::string lines;
        std::size_t start = 0;
        while (start < log.size()) {
            const std::size_t end = std::min(log.find('\n', start), log.size());
            std::string_view line(log.data() + start, end - start);
            if (const std::size_t stamp = line.find("]:"); !line.empty() && line.front() == '[' && stamp != line.npos)
                line.remove_prefix(stamp + 2);
            if (line.starts_with("PartnerManager:"))
                lines += std::string(line) + "\n";
            start = end + 1;
        }
        return lines;
    }

    // "partneridx.ini" of the pack with these "Init" lines.
    void writeIndexTable(const std::string& lines) const { writePack("partneridx.ini", "[Init]\r\n" + lines); }
    static std::string recordText(const std::string& name, const std::string& level, const std::string& more = {})
    {
        return "[Init]\r\nName=" + name + "\r\nLevel=" + level + "\r\nLifeMax=500\r\n" + more;
    }
    // A save file of the current save folder ("save\game\").
    void writeSaved(const std::string& name, const std::string& text) const { writeSave("game/" + name, text); }
    std::string readSaved(const std::string& name) const { return readSave("game/" + name); }
    bool savedExists(const std::string& name) const { return saveExists("game/" + name); }
    INIReader savedDocument(const std::string& name) const { return INIReader::fromText(readSaved(name).c_str()); }
    // An item of "ini\goods\" of the given Kind.
    void writeItem(const std::string& name, std::int32_t kind) const
    {
        writePack("ini/goods/" + name, "[Init]\r\nName=" + name + "\r\nKind=" + std::to_string(kind) + "\r\n");
    }

    std::optional<TestSupport::GameWorld> world;
    std::shared_ptr<NoticeMenus> menus;
};

}  // namespace PartnerManagerTest
