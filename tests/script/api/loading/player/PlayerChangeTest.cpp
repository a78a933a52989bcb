// PlayerChange over a temporary pack and save with two characters: the
// current one written before anything changes, the new one loaded whole or
// rolled back, and after a change the old character's effects still under
// way, the partners, the sprites and the windows.
#include "LoadStepsFixture.h"

#include "CharacterSpriteSet.h"
#include "MagicListBuilder.h"

#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "menus/control/MenuController.h"
#include "player/core/Player.h"
#include "player/goods/Goods.h"
#include "player/inventory/GoodsManager.h"
#include "player/partners/PartnerManager.h"
#include "world/state/Memo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace LoadStepsTest {
namespace {

using Names = std::vector<std::string>;
using TestSupport::MagicListBuilder;

// Records what the player would be shown instead of drawing it. A key enters `refreshes` with its
// first refresh, so comparing the whole map finds a window that was left out as well as one
// refreshed twice.
class RecordingCharacterMenus : public MenuController {
public:
    void showSystemNotice(const std::string& text, std::int32_t durationMs) override
    {
        notices.emplace_back(text, durationMs);
    }
    void showMessageBox(const std::string& text, std::int32_t) override { messages.push_back(text); }
    void refreshStatusWindow() override { ++refreshes["state"]; }
    void refreshEquipMenu() override { ++refreshes["equip"]; }
    void refreshGoodsMenu() override { ++refreshes["goods"]; }
    void refreshBottomGoodsSlots() override { ++refreshes["bottom goods"]; }
    void refreshBottomMagicSlots() override { ++refreshes["bottom magic"]; }
    void refreshMagicMenu() override { ++refreshes["magic"]; }
    void refreshPracticeMenu() override { ++refreshes["practice"]; }

    std::vector<std::pair<std::string, std::int32_t>> notices;
    std::vector<std::string> messages;
    std::map<std::string, int> refreshes;
};

// The real player, except that it refuses to load the characters in
// `refused` (without a reason when `silent`).
class RefusingPlayer : public Player {
public:
    // A refused index returns false before anything of the player is changed, and other indexes go
    // to the real loader. Saving isn't touched, so a character whose load is refused can still be
    // written.
    bool loadSave(std::int32_t index, std::string* message) override
    {
        if (refused.count(index) == 0)
            return Player::loadSave(index, message);
        if (message)
            *message = silent ? "" : "refused";
        return false;
    }
    std::set<std::int32_t> refused;
    bool silent = false;
};

// Partners whose character records cannot be written.
class UnwritablePartners : public PartnerManager {
public:
    // Reports failure without writing, which makes the partner step of a change fail while the
    // files of the character could still be written.
    bool updateCharacterRecord(NPC&) override { return false; }
};

// One character's magic slots as the list shows them.
struct SlotView {
    std::string file;
    std::int32_t level = 0;
    std::int32_t exp = 0;
    // Compared by address and not dereferenced, so two views are equal just when the slots hold
    // the very same definition object. One loaded anew from the same file would differ.
    const Magic* definition = nullptr;
    bool operator==(const SlotView&) const = default;
};

// Takes over every slot in order, empty ones included, so a magic that moved to another slot makes
// the views differ too.
std::vector<SlotView> viewOf(const MagicSlotList& list)
{
    std::vector<SlotView> view;
    for (const MagicSlot& slot : list)
        view.push_back({slot.IniFile, slot.Level, slot.Exp, slot.magic.get()});
    return view;
}

// The second character lies in the files of index 1 and the hero is the one played, as index 0.
// SetUp doesn't save the hero, so a player0.ini found later was written by the change under test.
class PlayerChangeTest : public LoadStepsTest {
protected:
    TestSupport::ScriptWorld::Options worldOptions() const override
    {
        TestSupport::ScriptWorld::Options options;
        // The accessors player() and menus() below cast to these two classes without a check, so
        // they depend on these factories staying in place.
        options.adjust = [](GameManager::ChildFactories& factories) {
            factories.menuController = [] { return std::make_shared<RecordingCharacterMenus>(); };
            factories.player = [] { return std::make_shared<RefusingPlayer>(); };
        };
        return options;
    }
    void SetUp() override
    {
        LoadStepsTest::SetUp();
        const TestSupport::PackWriter write = [this](const std::string& path, std::string_view bytes) {
            dir.writeFile("assets/pack/" + path, bytes);
        };
        // Each look gets its own sprites, so the image in use tells which character the player
        // looks like.
        for (const char* look : {"hero", "second"}) {
            TestSupport::writeCharacterSpriteSet(write, look);
            write(std::string("ini/npcres/") + look + ".ini", TestSupport::characterNpcResText(look));
        }
        for (const char* magic : {"fist", "sword", "palm"})
            write(std::string("ini/magic/") + magic + ".ini", std::string("[Init]\r\nName=") + magic + "\r\n");
        for (const char* goods : {"herb", "potion"})
            write(std::string("ini/goods/") + goods + ".ini",
                  std::string("[Init]\r\nName=") + goods + "\r\nKind=0\r\n");
        // The slots must exist before becomeCharacter() puts goods into slot 0.
        inventory().resizeSlots();

        // The second character as a save left it.
        becomeCharacter("Second", "second.ini", {"palm.ini"}, "potion.ini");
        // Saving writes whatever the player is at that moment under the given index. The second
        // character therefore has to be written before the hero takes its place below.
        ASSERT_TRUE(player().save(1));
        ASSERT_TRUE(magic().saveList(1));
        ASSERT_TRUE(inventory().saveList(1));
        // The one played now.
        becomeCharacter("Hero", "hero.ini", {"fist.ini", "sword.ini"}, "herb.ini");
        // The running game and the state that goes into a save each hold the index of the
        // character. They start out equal, and a change has to move both.
        game().setCurrentPlayerIndex(0);
        state().playerCharacterIndex = 0;
    }

    // Turns the live player, magic list and goods into the given character. Magic and goods are
    // emptied first, so nothing of the character before is left among the new entries.
    void becomeCharacter(const std::string& name, const std::string& look, const Names& magics,
                         const std::string& goods)
    {
        player().Name = name;
        player().NPCIni = look;
        player().setNpcIni(look);
        magic().reset();
        MagicListBuilder builder(magic());
        for (std::size_t i = 0; i < magics.size(); ++i)
            builder.active(i, magic().makeSlotMagic(magics[i], "test"));
        inventory().clearSlots();
        ASSERT_TRUE(inventory().slots().at(0).assignGoods(goods, Goods{}, 2));
    }

    // PlayerChange(index) from a script; its error, or "" when it ran through.
    std::string changeFromScript(std::int32_t index)
    {
        // The assignment after the command tells whether the script went on: `reached` is set just
        // when playerchange() returned normally.
        const auto run = world->runExpectingError("playerchange(" + std::to_string(index) + ")\nreached = 1");
        log_ = run.log;
        return run.status == 0 ? std::string() : run.result.message;
    }
    const std::string& log() const { return log_; }

    std::filesystem::path saveFile(const std::string& name) const { return dir.path() / "save/test/game" / name; }
    // A folder where the file would go makes its write fail.
    void blockSaveFile(const std::string& name) const { std::filesystem::create_directories(saveFile(name)); }

    // Leaves out empty slots, so the result shows which magics there are and in what order, but
    // not the slot numbers.
    Names magicFiles()
    {
        Names files;
        for (const MagicSlot& slot : magic().activeSlots)
            if (!slot.IniFile.empty())
                files.push_back(slot.IniFile);
        return files;
    }
    std::string goodsAtFirstSlot() { return inventory().slots().at(0).iniFile; }
    // The character the player is now, as far as the tests tell them apart.
    std::string character() { return player().Name + " " + goodsAtFirstSlot(); }

    RefusingPlayer& player() { return static_cast<RefusingPlayer&>(*game().player()); }
    MagicManager& magic() { return *game().magicManager(); }
    GoodsManager& inventory() { return *game().goodsManager(); }
    RecordingCharacterMenus& menus() { return static_cast<RecordingCharacterMenus&>(*game().menuController()); }

private:
    std::string log_;
};

// The partners are written before the character. With a partner that can't be, the change ends
// with a message box, and the missing player0.ini shows that the later step was not begun.
TEST_F(PlayerChangeTest, APartnerWhoseRecordCannotBeWrittenStopsBeforeTheCurrentCharacterIsSaved)
{
    game().setPartnerManager(std::make_shared<UnwritablePartners>());
    addNpc("partner", NPCKind::Partner, {6, 6});
    const std::string error = changeFromScript(1);
    EXPECT_NE(error.find("伙伴资料保存失败，无法切换角色"), std::string::npos) << error;
    EXPECT_EQ(menus().messages, Names{"伙伴资料保存失败，无法切换角色"});
    EXPECT_FALSE(std::filesystem::exists(saveFile("player0.ini"))) << "nothing of the character was written";
    EXPECT_EQ(game().currentPlayerIndex(), 0);
    EXPECT_EQ(character(), "Hero herb.ini");
}

// Blocks each of the four files in turn. The other three must still be written, so one failure
// doesn't cut the snapshot short, but a single failure is enough to refuse the change.
TEST_F(PlayerChangeTest, AFileOfTheCurrentCharacterThatCannotBeWrittenStopsTheChange)
{
    const Names files = {"player0.ini", "magic0.ini", "goods0.ini", "memo.txt"};
    for (const std::string& failing : files) {
        // Removes what the pass before wrote. Otherwise a file left over from it would count as
        // written in this one.
        for (const std::string& file : files)
            std::filesystem::remove(saveFile(file));
        blockSaveFile(failing);
        const std::string error = changeFromScript(1);
        EXPECT_NE(log().find("ScriptAPI: player change rejected because the current character snapshot could not "
                             "be saved\n"),
                  std::string::npos)
            << failing << "\n" << log();
        EXPECT_NE(error.find("切换角色失败：当前角色数据无法安全保存"), std::string::npos) << failing << error;
        ASSERT_FALSE(menus().notices.empty()) << failing;
        // The notices pile up over the passes, so the last one belongs to the current file.
        EXPECT_EQ(menus().notices.back(),
                  (std::pair<std::string, std::int32_t>{"切换角色失败：当前角色数据无法安全保存", 7000}));
        for (const std::string& other : files) {
            if (other != failing) {
                EXPECT_TRUE(std::filesystem::is_regular_file(saveFile(other)))
                    << other << " is written although " << failing << " failed";
            }
        }
        EXPECT_EQ(game().currentPlayerIndex(), 0) << failing;
        EXPECT_EQ(character(), "Hero herb.ini") << failing;
        // Takes the blocking folder away again, so that the next pass can write this file.
        std::filesystem::remove_all(saveFile(failing));
    }
}

// The first case deletes player1.ini and gets the reason from the real loader. The second refuses
// index 1 with an empty reason: the log then shows nothing after "reason=", while the player reads
// the general text 玩家数据无法读取.
TEST_F(PlayerChangeTest, ANewCharacterThatCannotBeLoadedLeavesTheOldOne)
{
    const struct {
        const char* name;
        bool silent;
        const char* reason;
    } cases[] = {
        {"missing file", false, "玩家数据文件不存在或无法读取：player1.ini"},
        {"no reason", true, ""},
    };
    for (const auto& entry : cases) {
        if (entry.silent)
            player().refused = {1};
        else
            std::filesystem::remove(saveFile("player1.ini"));
        // This has an effect just for a refused index. In the first case nothing is refused, so
        // the flag plays no part.
        player().silent = entry.silent;
        const std::string error = changeFromScript(1);
        const std::string message =
            std::string("切换角色失败：") + (entry.silent ? "玩家数据无法读取" : entry.reason);
        EXPECT_NE(log().find(std::string("ScriptAPI: player change rejected index=1 reason=") + entry.reason +
                             " rollback=1\n"),
                  std::string::npos)
            << entry.name << "\n" << log();
        EXPECT_NE(error.find(message), std::string::npos) << entry.name << ": " << error;
        EXPECT_EQ(menus().notices.back(), (std::pair<std::string, std::int32_t>{message, 7000})) << entry.name;
        EXPECT_EQ(magicFiles(), (Names{"fist.ini", "sword.ini"})) << entry.name;
        EXPECT_EQ(character(), "Hero herb.ini") << entry.name;
        EXPECT_EQ(game().currentPlayerIndex(), 0) << entry.name;
    }
}

TEST_F(PlayerChangeTest, ABrokenGoodsFileRollsBackToTheOldCharacterAndItsExactMagicState)
{
    // A remembered replacement list and a current magic besides the slots.
    MagicListBuilder builder(magic());
    // This list belongs to no slot on view, so a rollback that restored the active slots alone
    // would lose it.
    MagicListBuilder::put(magic().replacementLists["staff"], 2, MagicListBuilder::definition("staff.ini"), 3);
    magic().activeSlots[1].Exp = 17;
    // Points at the definition held by slot 1. After the rollback the slot and the current magic
    // must still share one object, which reading the list anew from a file wouldn't ensure.
    magic().currentMagic = magic().activeSlots[1].magic;
    const auto activeBefore = viewOf(magic().activeSlots);
    const auto hiddenBefore = viewOf(magic().hiddenSlots);
    const auto replacementBefore = viewOf(magic().replacementLists["staff"]);
    // Replaces the good file from SetUp with one that lacks [Head], so the second character fails
    // on its goods and not on its player file.
    writeSave("goods1.ini", "[Broken]\r\n");

    const std::string error = changeFromScript(1);
    EXPECT_NE(log().find("ScriptAPI: player change rejected index=1 reason=物品数据缺少 [Head]：goods1.ini "
                         "rollback=1\n"),
              std::string::npos)
        << log();
    EXPECT_NE(error.find("切换角色失败：物品数据缺少 [Head]：goods1.ini"), std::string::npos) << error;
    EXPECT_EQ(character(), "Hero herb.ini") << "the old player file and goods are read back";
    EXPECT_EQ(viewOf(magic().activeSlots), activeBefore);
    EXPECT_EQ(viewOf(magic().hiddenSlots), hiddenBefore);
    // This must come before the next line, because indexing the map with a missing key would add
    // an empty list. The size also rules out lists left over from the failed character.
    ASSERT_EQ(magic().replacementLists.size(), 1u);
    EXPECT_EQ(viewOf(magic().replacementLists["staff"]), replacementBefore);
    EXPECT_FALSE(magic().replacementActive);
    EXPECT_EQ(magic().currentMagicDefinition(), magic().activeSlots[1].magic);
    EXPECT_EQ(game().currentPlayerIndex(), 0);
}

TEST_F(PlayerChangeTest, ARollbackThatFailsToo)
{
    // Refuses the hero alone. The second character's player file still goes to the real loader,
    // the goods then fail, and the rollback meets the refusal: the log keeps the first reason with
    // rollback=0, while the player is told that the recovery failed too.
    player().refused = {0};
    writeSave("goods1.ini", "[Broken]\r\n");
    const std::string error = changeFromScript(1);
    EXPECT_NE(log().find("ScriptAPI: player change rejected index=1 reason=物品数据缺少 [Head]：goods1.ini "
                         "rollback=0\n"),
              std::string::npos)
        << log();
    EXPECT_NE(error.find("切换角色失败，且恢复原角色数据失败"), std::string::npos) << error;
    EXPECT_EQ(menus().notices.back(),
              (std::pair<std::string, std::int32_t>{"切换角色失败，且恢复原角色数据失败", 7000}));
    EXPECT_EQ(game().currentPlayerIndex(), 0);
}

// The change reloads the same player object with another character. An effect whose User is that
// object would suddenly belong to the new one, so it has to be given a copy of the hero that is
// neither in the list nor in the element tree.
TEST_F(PlayerChangeTest, TheNewCharacterTakesOverAndTheOldOnesEffectsKeepACopyOfIt)
{
    const auto partner = addNpc("partner", NPCKind::Partner, {6, 6});
    const auto townsman = addNpc("townsman", NPCKind::Plain, {7, 7});
    // Both NPCs get the same cached index, so the -1 found afterwards on the partner alone shows
    // that the reset is limited to partners.
    partner->partnerMagicIndex = 5;
    townsman->partnerMagicIndex = 5;
    // A bolt the hero cast, still in flight.
    auto bolt = MagicListBuilder::definition("bolt.ini");
    // Set on all levels, so the bolt moves the same way whichever level the effect looks up.
    for (auto& level : bolt->levels)
        level.MoveKind = 1;
    auto effect = std::make_shared<Effect>();
    effect->Level = 1;
    effect->setMagic(bolt, nullptr);
    effect->tileX = 8;
    effect->tileY = 8;
    effect->startFlight();
    effect->User = game().player();
    game().effectManager()->addEffect(effect);
    // What the second character's look shows.
    auto look = std::make_shared<NPC>();
    look->setNpcIni("second.ini");
    // These three checks give the comparison at the end its meaning: two null images would be
    // equal as well, and so would two looks that shared one image from the start.
    ASSERT_NE(look->actionResources[0].image, nullptr);
    ASSERT_NE(player().actionResources[0].image, nullptr);
    ASSERT_NE(player().actionResources[0].image, look->actionResources[0].image);

    EXPECT_EQ(changeFromScript(1), "") << log();
    EXPECT_EQ(world->globalInteger("reached"), 1);
    EXPECT_EQ(game().currentPlayerIndex(), 1);
    EXPECT_EQ(state().playerCharacterIndex, 1) << "the next save names the new character";
    EXPECT_EQ(character(), "Second potion.ini");
    EXPECT_EQ(magicFiles(), Names{"palm.ini"});
    EXPECT_EQ(partner->partnerMagicIndex, -1) << "the partner forgot its cached data";
    EXPECT_EQ(townsman->partnerMagicIndex, 5);

    // The cast gives null for a User that is not an NPC or is gone, and the assertion stops the
    // test before the copy is read.
    const auto caster = std::dynamic_pointer_cast<NPC>(effect->User);
    ASSERT_NE(caster, nullptr);
    EXPECT_NE(caster, game().player());
    EXPECT_EQ(caster->Name, "Hero");
    EXPECT_TRUE(caster->isDetachedEffectCaster);
    EXPECT_EQ(caster->parent, nullptr) << "outside the element tree";
    EXPECT_EQ(npcs().referenceIndexOf(caster), -1) << "outside the list";

    // Equal pointers mean that the player uses the very image that a separate NPC with the second
    // look was given.
    EXPECT_EQ(player().actionResources[0].image, look->actionResources[0].image);
    EXPECT_EQ(menus().refreshes, (std::map<std::string, int>{{"state", 1},
                                                             {"equip", 1},
                                                             {"goods", 1},
                                                             {"bottom goods", 1},
                                                             {"bottom magic", 1},
                                                             {"magic", 1},
                                                             {"practice", 1}}));
    EXPECT_TRUE(std::filesystem::is_regular_file(saveFile("player0.ini"))) << "the hero was saved first";
}

// A call without an argument is not taken as index 0 or as an error: the script ends normally, and
// not even the first step, saving the current character, leaves a file.
TEST_F(PlayerChangeTest, WithoutAnArgumentNothingChanges)
{
    EXPECT_EQ(world->run("playerchange()").status, 0);
    EXPECT_EQ(game().currentPlayerIndex(), 0);
    EXPECT_FALSE(std::filesystem::exists(saveFile("player0.ini")));
}

}  // namespace
}  // namespace LoadStepsTest
