// The save commit: the live world into "save\game\" file by file, then the
// whole folder into the slot; refusals before any write, the runtime list
// names, the failure of single writers and what a slot keeps.
#include "SaveCommitFixture.h"

#include "actors/ObjectManager.h"
#include "loading/WorldLoading.h"
#include "npc/core/NPC.h"
#include "actors/objects/Object.h"
#include "player/partners/PartnerManager.h"
#include "platform/transactions/DirectoryCopy.h"
#include "save/folders/SlotCopies.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using namespace SaveTest;

// Saves small worlds through the game manager and checks the result, the files left behind and the
// log or reason given. A save first writes the live world into the current save and then copies
// that folder into a slot, so the tests break one stage at a time and check that the later one did
// not run. Slot 0 ends after the first stage, negative slots go to the autosave, and slots above
// nine are refused. Partner rosters that fail on purpose stand in for a writer that cannot finish.
TEST_F(SaveCommitTest, SlotZeroWritesOnlyTheCurrentSave)
{
    bool saved = false;
    const std::string log = capturedLog([&] { saved = manager->saveGame(0); });
    EXPECT_TRUE(saved);
    const FolderContents current = folder("game");
    EXPECT_TRUE(current.count("game.ini"));
    EXPECT_TRUE(current.count("variable.ini"));
    EXPECT_NE(log.find("phase=write-current"), std::string::npos) << log;
    EXPECT_EQ(log.find("write-slot"), std::string::npos) << log;
    for (const char* slot : {"rpg1", "rpg_auto"})
        EXPECT_FALSE(saveExists(slot)) << slot;
}

}  // namespace

namespace {

using namespace SaveTest;

// A partner file that cannot be written, or whose writing throws.
class FailingPartners : public PartnerManager {
public:
    bool save(std::int32_t) override
    {
        // Counted before either failure, so a call that throws is counted too.
        ++calls;
        if (throws)
            throw std::runtime_error("partner file");
        return false;
    }
    // When false, the writer fails by its return value alone; when true, it throws.
    bool throws = false;
    int calls = 0;
};

TEST_F(SaveCommitTest, SlotsAboveNineAreRefusedSilently)
{
    for (const std::int32_t slot : {10, 11}) {
        // Starts as true, so the refusal itself has to make it false.
        bool saved = true;
        EXPECT_EQ(capturedLog([&] { saved = manager->saveGame(slot); }), "") << slot;
        EXPECT_FALSE(saved) << slot;
    }
    // The empty relative path is the save root, so a refused slot may not even create the folder.
    EXPECT_FALSE(std::filesystem::exists(savePath("")));
}

TEST_F(SaveCommitTest, OffTheMainThreadNothingIsWritten)
{
    bool saved = true;
    // The thread is joined inside the capture, so the save is over and its log complete before
    // either is examined.
    const std::string log = capturedLog([&] { std::thread([&] { saved = manager->saveGame(3); }).join(); });
    EXPECT_FALSE(saved);
    EXPECT_NE(log.find("GameManager: save commit must run on the SDL main thread\n"), std::string::npos) << log;
    EXPECT_FALSE(std::filesystem::exists(savePath("")));
}

TEST_F(SaveCommitTest, ANegativeSlotFillsTheAutosaveFolderAndLogsBothPhases)
{
    bool saved = false;
    const std::string log = capturedLog([&] { saved = manager->saveGame(-1); });
    ASSERT_TRUE(saved);
    FolderContents current = folder("game");
    const FolderContents autosave = folder("rpg_auto");
    ASSERT_TRUE(current.count("game.ini"));
    EXPECT_EQ(autosave, current);
    EXPECT_NE(log.find("Save timing: slot=-1 phase=write-current"), std::string::npos) << log;
    EXPECT_NE(log.find("Save timing: slot=-1 phase=write-slot"), std::string::npos) << log;

    // A positive slot uses a folder named after its number and gets the same full copy.
    ASSERT_TRUE(manager->saveGame(4));
    EXPECT_EQ(folder("rpg4"), folder("game"));
}

TEST_F(SaveCommitTest, AStopAtTheStartOrAThrowingCallbackWritesNothing)
{
    // One callback asks to stop and the other throws. Both must come back as a plain failure, with
    // no exception reaching the caller.
    const std::function<bool()> stops[] = {[] { return false; }, []() -> bool { throw std::runtime_error("x"); }};
    for (const auto& stop : stops) {
        EXPECT_FALSE(manager->saveGame(2, stop));
        EXPECT_FALSE(std::filesystem::exists(savePath("")));
    }
    // A stop later on leaves the slot alone.
    int asked = 0;
    // The first two calls return true and the third returns false, so the save passes its start
    // and is stopped at a later question.
    EXPECT_FALSE(manager->saveGame(2, [&] { return ++asked < 3; }));
    EXPECT_FALSE(saveExists("rpg2"));
}

TEST_F(SaveCommitTest, AThrowingWriterPassesOutWithTheLocksFreeAndTheRootBack)
{
    auto partners = std::make_shared<FailingPartners>();
    partners->throws = true;
    manager->setPartnerManager(partners);
    // Unlike an exception from the stop callback, one from a writer reaches the caller, so the
    // locks and the root have to be released on the way out.
    EXPECT_THROW(manager->saveGame(5), std::runtime_error);
    EXPECT_TRUE(locksFreeAndRootBack());
    // Nothing has reached the current save yet, so the partner file is tried before the other
    // files are put in place.
    EXPECT_EQ(folder("game"), FolderContents{});
}

TEST_F(SaveCommitTest, UnsafeMapsAndListNamesAreRefusedBeforeAnyWrite)
{
    // A file from an earlier save makes it visible if a refusal comes only after the folder was
    // touched.
    writeSave("game/memo.txt", "old");
    const FolderContents before = folder("game");
    struct Case {
        const char* name;
        std::string map;
        std::string npcList;
        std::string objectList;
        const char* logged;
    };
    // A list named game.ini would collide with the state file. Two lists whose names differ only
    // in case would be one file on a file system that ignores case, and the second would replace
    // the first.
    const Case cases[] = {
        {"missing map file", "gone.map", "", "", "unavailable map gone.map"},
        {"map name leaving the folder", "../town.map", "", "", "unavailable map"},
        {"a list named game.ini", "town.map", "game.ini", "", "npc=game.ini object="},
        {"lists differing only in case", "town.map", "Town.npc", "town.NPC", "npc=Town.npc object=town.NPC"},
    };
    for (const Case& c : cases) {
        Global& state = *manager->global();
        state.mapName = c.map;
        state.npcListFile = c.npcList;
        state.objectListFile = c.objectList;
        bool saved = true;
        const std::string log = capturedLog([&] { saved = manager->saveGame(1); });
        EXPECT_FALSE(saved) << c.name;
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.name << ": " << log;
        // The closing message is the same for each cause, while the text checked above tells them
        // apart.
        EXPECT_NE(log.find("GameManager: current save writing failed; slot copy skipped"), std::string::npos) << c.name;
        EXPECT_EQ(folder("game"), before) << c.name;
        EXPECT_FALSE(saveExists("rpg1")) << c.name;
    }
}

TEST_F(SaveCommitTest, OnlyCharactersTheListKeepsGetARuntimeListName)
{
    world->addNpc({1, 1}, 3);  // a partner
    world->addNpc({2, 1}, 2);
    world->addNpc({3, 1})->isSummoned = true;
    ASSERT_TRUE(manager->saveGame(0));
    // None of these three goes into the list, so there is nothing to store and the name stays
    // empty.
    EXPECT_EQ(manager->global()->npcListFile, "");

    // An ordinary character does belong in the list, so the next save has to invent a name for it.
    world->addNpc({4, 1});
    ASSERT_TRUE(manager->saveGame(0));
    EXPECT_EQ(manager->global()->npcListFile, "runtime-npcs-0.npc");
    EXPECT_TRUE(saveExists("game/runtime-npcs-0.npc"));
    // Later saves keep the name.
    ASSERT_TRUE(manager->saveGame(0));
    EXPECT_EQ(manager->global()->npcListFile, "runtime-npcs-0.npc");
}

TEST_F(SaveCommitTest, ARuntimeNameSkipsFilesOfTheCurrentSaveInAnyCase)
{
    writeSave("game/runtime-npcs-0.npc", "[Head]\n");
    world->addNpc({4, 1});
    ASSERT_TRUE(manager->saveGame(0));
    // Number 0 is taken by the file already in the current save, so the search moves on to 1.
    EXPECT_EQ(manager->global()->npcListFile, "runtime-npcs-1.npc");

    std::vector<std::string> used{"RUNTIME-OBJECTS-0.OBJ"};
    EXPECT_EQ(manager->worldLoading().uniqueRuntimeListName("runtime-objects-", ".obj", used), "runtime-objects-1.obj");
    // The second call gives 2 because the first added its result to the names in use. Number 0 was
    // skipped in both calls although the entry is in capitals.
    EXPECT_EQ(manager->worldLoading().uniqueRuntimeListName("runtime-objects-", ".obj", used), "runtime-objects-2.obj");
}

TEST_F(SaveCommitTest, AFailingPartnerFileWritesNothingAndKeepsTheLiveNames)
{
    auto partners = std::make_shared<FailingPartners>();
    manager->setPartnerManager(partners);
    world->addNpc({4, 1});
    EXPECT_FALSE(manager->saveGame(6));
    // Exactly one attempt: the failed writer is not tried again.
    EXPECT_EQ(partners->calls, 1);
    EXPECT_EQ(folder("game"), FolderContents{});
    EXPECT_FALSE(saveExists("rpg6"));
    // The character needed a list name, but the one chosen for the failed save must not reach the
    // live state.
    EXPECT_EQ(manager->global()->npcListFile, "");
}

TEST_F(SaveCommitTest, AFailingVariableFileStillWritesTheRestButCopiesNothing)
{
    // A folder where the file should be makes its atomic replacement fail.
    std::filesystem::create_directories(savePath("game/variable.ini"));
    // The timer and the delayed script give game.ini content that is looked for below, showing
    // that it was written in full despite the failure.
    manager->timerState().isOn = true;
    ScriptRequest parallel;
    parallel.kind = ScriptRequest::Parallel;
    parallel.script = "rain.lua";
    parallel.delayMs = 400;
    ASSERT_TRUE(manager->enqueueScriptRequest(parallel));
    world->addNpc({4, 1});
    EXPECT_FALSE(manager->saveGame(7));
    const FolderContents current = folder("game");
    // The variable file is left out of these names on purpose, because a folder stands in its
    // place.
    for (const char* name : {"game.ini", "memo.txt", "traps.ini", "trapindexignore.ini", "player0.ini", "magic0.ini",
                             "goods0.ini", "runtime-npcs-0.npc", "proj.ini"})
        EXPECT_TRUE(current.count(name)) << name;
    EXPECT_NE(current.at("game.ini").find("[timer]"), std::string::npos);
    EXPECT_NE(current.at("game.ini").find("script0=rain.lua"), std::string::npos);
    EXPECT_FALSE(saveExists("rpg7"));
    EXPECT_EQ(manager->global()->npcListFile, "") << "live names change only after success";
}

TEST_F(SaveCommitTest, ACurrentSaveBeyondTheLoadLimitsKeepsTheSlot)
{
    // Fills the slot with a good save first, so there is something the refusals have to keep.
    ASSERT_TRUE(manager->saveGame(4));
    const FolderContents slot = folder("rpg4");
    struct Case {
        const char* name;
        // Pushes the current save past one limit; its counterpart removes the added files so the
        // next case fails for its own reason only.
        std::function<void()> grow;
        std::function<void()> undo;
    };
    const Case cases[] = {
        {"a file of 16 MiB + 1", [&] { writeSave("game/big.dat", std::string(16 * 1024 * 1024 + 1, 'x')); },
         [&] { std::filesystem::remove(savePath("game/big.dat")); }},
        {"2049 files",
         [&] {
             for (int i = 0; i < 2049; ++i)
                 writeSave("game/f" + std::to_string(i) + ".dat", "x");
         },
         [&] {
             for (int i = 0; i < 2049; ++i)
                 std::filesystem::remove(savePath("game/f" + std::to_string(i) + ".dat"));
         }},
    };
    for (const Case& c : cases) {
        c.grow();
        std::string reason;
        bool saved = true;
        const std::string log = capturedLog([&] { saved = manager->saveGame(4, {}, &reason); });
        EXPECT_FALSE(saved) << c.name;
        EXPECT_EQ(reason, "存档失败：存档超出读档上限，原档位已保留") << c.name;
        EXPECT_NE(log.find("GameManager: current save exceeds the load limits; slot copy skipped\n"),
                  std::string::npos)
            << c.name;
        EXPECT_EQ(folder("rpg4"), slot) << c.name;
        c.undo();
    }
    // list.ini is never copied, so it does not count.
    writeSave("game/list.ini", std::string(16 * 1024 * 1024 + 1, 'x'));
    // The leftover text shows that a successful save clears the reason instead of leaving it as it
    // was.
    std::string reason = "old";
    EXPECT_TRUE(manager->saveGame(4, {}, &reason));
    EXPECT_EQ(reason, "");
}

// The limit itself is allowed: a current save of exactly the load's number
// of files (list.ini aside) is saved and the load copy takes the slot back;
// one file more keeps the slot as it was.
TEST_F(SaveCommitTest, ACurrentSaveOfExactlyTheFileLimitIsSavedAndOneMoreIsRefused)
{
    // This first save puts the regular files in place, so the count below includes everything the
    // next save will rewrite.
    ASSERT_TRUE(manager->saveGame(4));
    const std::uint64_t limit = SaveFileManager::loadCopyLimits().maxEntries;
    std::uint64_t written = 0;
    // Counts each file except list.ini: a folder of 12 files that includes it gives 11.
    for (const auto& [name, bytes] : folder("game"))
        written += name != "list.ini" ? 1 : 0;
    // If the regular files already reached the limit, the loop below would add nothing and the
    // boundary would not be tested.
    ASSERT_LT(written, limit);
    // Adds exactly the difference: with 11 files counted and a limit of 20, indexes 11 to 19 add
    // nine more.
    for (std::uint64_t i = written; i < limit; ++i)
        writeSave("game/extra" + std::to_string(i) + ".dat", "x");
    writeSave("game/list.ini", "never copied");

    std::string reason = "old";
    ASSERT_TRUE(manager->saveGame(4, {}, &reason)) << reason;
    EXPECT_EQ(reason, "");
    const FolderContents slot = folder("rpg4");
    // The current save holds one file more than this, so an equal count also shows that list.ini
    // stayed behind.
    EXPECT_EQ(slot.size(), limit);
    // Copies the slot back with the exclusions and limits of a load, so the save and the load must
    // agree on where the limit lies.
    EXPECT_TRUE(File::overwriteDirectoryFiles("save\\rpg4\\", "save\\game\\", SaveFileManager::copyExclusions(), {},
                                              SaveFileManager::loadCopyLimits()))
        << "the load copy refused the slot the commit wrote";

    // The save now holds one counted file above the limit.
    writeSave("game/one-more.dat", "x");
    EXPECT_FALSE(manager->saveGame(4, {}, &reason));
    EXPECT_EQ(reason, "存档失败：存档超出读档上限，原档位已保留");
    EXPECT_EQ(folder("rpg4"), slot);
}

}  // namespace

namespace {

using namespace SaveTest;

// A roster that refuses the partner file for a partner it names.
class LockedOutPartners : public PartnerManager {
public:
    bool save(std::int32_t) override
    {
        // The inherited field carries the text and the return value carries the failure; the
        // manager passes the text on as the save's reason.
        saveRefusal_ = "存档失败：同伴阿青的旧存档装备无法恢复";
        return false;
    }
};

TEST_F(SaveCommitTest, ARefusedPartnerFileGivesItsReasonAndWritesNothing)
{
    manager->setPartnerManager(std::make_shared<LockedOutPartners>());
    std::string reason;
    EXPECT_FALSE(manager->saveGame(3, {}, &reason));
    EXPECT_EQ(reason, "存档失败：同伴阿青的旧存档装备无法恢复");
    EXPECT_EQ(folder("game"), FolderContents{});
    EXPECT_FALSE(saveExists("rpg3"));

    // A failure without a reason of its own gives none.
    manager->setPartnerManager(std::make_shared<FailingPartners>());
    EXPECT_FALSE(manager->saveGame(3, {}, &reason));
    // The string still held the previous refusal's text, so a failure with no explanation must
    // empty it.
    EXPECT_EQ(reason, "");
}

}  // namespace

namespace {

using namespace SaveTest;

TEST_F(SaveCommitTest, ObjectsGetARuntimeListNameBesideTheCharacters)
{
    writePack("ini/obj/box.ini", "[Init]\r\nObjName=Box\r\nKind=0\r\n");
    ASSERT_NE(manager->objectManager()->addObjectFromFile("box.ini", 2, 2, 0, {}), nullptr);
    // Only the object name numbered 0 is taken. The characters still get 0 and the objects get 1,
    // because each prefix is numbered separately.
    writeSave("game/runtime-objects-0.obj", "[Head]\r\n");
    world->addNpc({4, 1});
    ASSERT_TRUE(manager->saveGame(0));
    EXPECT_EQ(manager->global()->npcListFile, "runtime-npcs-0.npc");
    EXPECT_EQ(manager->global()->objectListFile, "runtime-objects-1.obj");
    const std::string list = readSave("game/runtime-objects-1.obj");
    // The search leaves out the key and matches only the value and its line ending. On failure
    // just the first 200 characters are printed.
    EXPECT_NE(list.find("=Box\r\n"), std::string::npos) << list.substr(0, 200);
}

// The character's section would take point.ini past what the reader takes.
TEST_F(SaveCommitTest, APointFileGrownToTheCapGivesItsReasonAndKeepsTheOldFile)
{
    std::string nearCap;
    for (int i = 0; i < 3000; ++i)
        nearCap += "[Player" + std::to_string(i + 1) + "]\r\nTotalPoint=4\r\nNote=" + std::string(5300, 'n') + "\r\n";
    // The size is read before the append, so the text first comes to 40 bytes under 16 MiB. The
    // section header, key and line ends add 17 more, which leaves 23 bytes free, too few for
    // another player section.
    nearCap += "[Filler]\r\nNote=" + std::string(16 * 1024 * 1024 - nearCap.size() - 40, 'f') + "\r\n";
    writeSave("game/point.ini", nearCap);
    writeSave("rpg4/game.ini", "old slot");
    // Gives the player points of their own to be written into the file.
    manager->player()->attributePoints.totalPoint = 9;

    std::string reason;
    EXPECT_FALSE(manager->saveGame(4, {}, &reason));
    EXPECT_EQ(reason, "存档失败：属性点文件超过 16 MiB");
    // The truth check keeps a failure from printing two texts of almost 16 MiB each.
    EXPECT_TRUE(readSave("game/point.ini") == nearCap) << "the old file stays";
    EXPECT_EQ(folder("rpg4"), (FolderContents{{"game.ini", "old slot"}}));

    // Another failure of the player file gives no reason of its own.
    std::filesystem::remove(savePath("game/point.ini"));
    // A folder with the file's name makes the same writer fail for a cause other than size.
    std::filesystem::create_directories(savePath("game/point.ini"));
    EXPECT_FALSE(manager->saveGame(4, {}, &reason));
    EXPECT_EQ(reason, "");
}

}  // namespace
