// Scripts editing the character and object lists of the save through real
// Lua calls, on real list files below a temporary user-data root.
#include "NpcCommandFixture.h"

#include "actors/NPCManager.h"
#include "actors/ObjectManager.h"
#include "actors/lists/PreparedNpcList.h"
#include "actors/objects/Object.h"
#include "loading/WorldLoading.h"
#include "platform/files/writing/AtomicReplace.h"
#include "platform/ini/INIReader.h"
#include "save/folders/SaveRoot.h"
#include "world/global/Global.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace NpcCommandTest {
namespace {

// "[Head]" with the count line, then the sections as given ("NPC000" and
// its body lines).
std::string listText(const std::string& countLine, const std::vector<std::pair<std::string, std::string>>& sections)
{
    // Each body must end with its own line break, because the next section header is appended
    // directly behind it.
    std::string text = "[Head]\r\n" + countLine + "\r\n";
    for (const auto& [name, body] : sections)
        text += "[" + name + "]\r\n" + body;
    return text;
}

// Each test writes a list, runs Lua commands on it and reads the result back from disk, either as
// raw bytes to prove nothing changed or through INIReader to check single values.
class EntityFileCommandsTest : public NpcCommandTest {
protected:
    // An empty name gives the folder itself, and an empty folder gives a path directly below the
    // namespace folder. Tests below use both forms.
    std::filesystem::path saveFile(const std::string& name, const std::string& folder = "game") const
    {
        return dir.path() / "save" / kSaveNamespace / folder / name;
    }
    // A missing file gives nullopt and an empty file gives an empty string, so the two stay
    // distinct. Binary mode keeps CR LF and NUL bytes as they are on disk.
    static std::optional<std::string> bytesOf(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return std::nullopt;
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::optional<std::string> saved(const std::string& name) const { return bytesOf(saveFile(name)); }
    // A missing file is read as empty text, so a lookup then returns the caller's default and the
    // expectation fails instead of the test crashing.
    INIReader savedList(const std::string& name) const
    {
        return INIReader::fromText(saved(name).value_or("").c_str());
    }
    // A list of one character "Guard" in NPC000.
    static std::string guardList(const std::string& countLine = "Count=1")
    {
        return listText(countLine, {{"NPC000", "Name=Guard\r\nMapX=2\r\nMapY=3\r\n"}});
    }
};

// ---- The count ----

TEST_F(EntityFileCommandsTest, OnlyAStrictCountUpTo4096IsEdited)
{
    struct Case {
        std::string countLine;
        bool edited;
    };
    // Blanks around the digits are accepted, but a sign, a trailing letter or an empty value is
    // not. The count may exceed the sections present: 3 and 4096 both work on a list that holds
    // only NPC000.
    const Case cases[] = {
        {"Count= 3 ", true}, {"Count=4096", true}, {"Count=0", false},  {"Count=4097", false},
        {"Count=", false},   {"Other=1", false},   {"Count=+3", false}, {"Count=3a", false},
        {"Count=-1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.countLine);
        const std::string before = guardList(c.countLine);
        writeSave("count.npc", before);
        const auto outcome = run(R"(setnpcscript("Guard", "new.lua", "count.npc"))");
        if (c.edited) {
            EXPECT_EQ(savedList("count.npc").getString("NPC000", "ScriptFile", ""), "new.lua");
        } else {
            // Comparing the raw bytes is stricter than reading the value back: a rewrite that
            // changed only the layout would fail here too.
            EXPECT_EQ(saved("count.npc"), before);
        }
        // Zero is a valid count that covers no section, so the list stays as it was without a
        // refusal in the log. The other unedited cases must log one.
        const bool refused = c.countLine != "Count=0" && !c.edited;
        EXPECT_EQ(outcome.log.find("ScriptAPI: refusing to edit invalid entity count in count.npc") !=
                      std::string::npos,
                  refused)
            << outcome.log;
    }
    // A list without [Head] at all.
    const std::string headless = "[NPC000]\r\nName=Guard\r\n";
    // With no count to read, the list is refused like one with a bad count, although NPC000 holds
    // the right name.
    writeSave("headless.npc", headless);
    const auto outcome = run(R"(setnpcscript("Guard", "new.lua", "headless.npc"))");
    EXPECT_NE(outcome.log.find("refusing to edit invalid entity count in headless.npc"), std::string::npos);
    EXPECT_EQ(saved("headless.npc"), headless);
}

// ---- Which sections match ----

TEST_F(EntityFileCommandsTest, EverySectionOfTheNameBelowTheCountIsEdited)
{
    // Count=3 covers the indices 0, 1 and 2. Index 1 has no section here and must be skipped, not
    // created, while index 3 lies outside although its name matches.
    writeSave("match.npc", listText("Count=3", {{"NPC000", "Name=Guard\r\n"},
                                                {"npc002", "Name=Guard\r\n"},
                                                {"NPC003", "Name=Guard\r\n"}}));
    run(R"(setnpcdeathscript("Guard", "fall.lua", "match.npc"))");
    const INIReader edited = savedList("match.npc");
    EXPECT_EQ(edited.getString("NPC000", "DeathScript", ""), "fall.lua");
    EXPECT_EQ(edited.getString("NPC002", "DeathScript", ""), "fall.lua") << "npc002 is NPC002";
    EXPECT_FALSE(edited.hasValue("NPC003", "DeathScript")) << "past the count";
    EXPECT_FALSE(edited.hasSection("NPC001"));

    // Names compare byte for byte.
    const std::string near = listText("Count=2", {{"NPC000", "Name=guard\r\n"}, {"NPC001", "Name=Guards\r\n"}});
    // With no match the file must not be written at all. A rewrite would already show in the
    // bytes, since it puts section names in lower case.
    writeSave("near.npc", near);
    run(R"(setnpcdeathscript("Guard", "fall.lua", "near.npc"))");
    EXPECT_EQ(saved("near.npc"), near);

    // "#name" is the player's name in character lists, itself in object lists.
    writeSave("hero.npc", listText("Count=1", {{"NPC000", "Name=Hero\r\n"}}));
    run(R"(setnpcscript("#name", "hero.lua", "hero.npc"))");
    EXPECT_EQ(savedList("hero.npc").getString("NPC000", "ScriptFile", ""), "hero.lua");
    // In an object list "#name" is compared literally, so the object called Hero is left alone and
    // the one really named "#name" gets the script.
    writeSave("hero.obj", listText("Count=2", {{"OBJ000", "ObjName=Hero\r\n"}, {"OBJ001", "ObjName=#name\r\n"}}));
    run(R"(setobjscript("#name", "sign.lua", "hero.obj"))");
    const INIReader objectsEdited = savedList("hero.obj");
    EXPECT_FALSE(objectsEdited.hasValue("OBJ000", "ScriptFile"));
    EXPECT_EQ(objectsEdited.getString("OBJ001", "ScriptFile", ""), "sign.lua");
}

// ---- Where the list is read and written ----

TEST_F(EntityFileCommandsTest, APackListIsWrittenIntoTheSaveFolderOrTheRedirectedOne)
{
    const std::string pack = guardList();
    // No save file of this name exists, so the list is read from the pack. The edit must land in a
    // new save file and leave the pack's bytes alone, which the last check of this part compares.
    writePack("ini/save/pack.npc", pack);
    run(R"(setnpcscript("Guard", "new.lua", "pack.npc"))");
    EXPECT_EQ(savedList("pack.npc").getString("NPC000", "ScriptFile", ""), "new.lua");
    EXPECT_EQ(bytesOf(dir.path() / "assets/pack/ini/save/pack.npc"), pack);

    writePack("ini/save/other.npc", pack);
    // The empty name makes saveFile return the slot folder, which is created before the redirected
    // write.
    std::filesystem::create_directories(saveFile("", "slot"));
    {
        // The redirect lasts as long as this object, so the command has to run inside the block.
        // The checks after it use fixed paths: the edited list must be in "slot" and nothing may
        // appear in "game".
        const SaveFileManager::ScopedSaveRoot scoped("save\\slot\\");
        ASSERT_TRUE(scoped.isActive());
        run(R"(setnpcscript("Guard", "slot.lua", "other.npc"))");
    }
    EXPECT_EQ(INIReader::fromText(bytesOf(saveFile("other.npc", "slot")).value_or("").c_str())
                  .getString("NPC000", "ScriptFile", ""),
              "slot.lua");
    EXPECT_FALSE(saved("other.npc").has_value());
}

// ---- The rewritten file ----

TEST_F(EntityFileCommandsTest, TheRewrittenListsLoadWithEveryAttribute)
{
    // The body holds a comment to be lost, an old ScriptFile to be replaced and no Evade, so one
    // command shows both an overwritten and an added key.
    const std::string body = "; the gate\r\nName=Guard\r\nKind=1\r\nLevel=4\r\nMapX=5\r\nMapY=6\r\nDir=2\r\n"
                             "TalkContent=Halt\r\nScriptFile=old.lua\r\n";
    writeSave("gate.npc", listText("Count=2", {{"NPC000", body}, {"NPC001", "Name=Monk\r\nMapX=7\r\nMapY=8\r\n"}}));
    run(R"(setmapnpcattr("Guard", "ScriptFile:new.lua;Evade:9", "gate.npc"))");

    const std::string text = saved("gate.npc").value_or("");
    EXPECT_EQ(text.find(';'), std::string::npos) << "comments are gone";
    EXPECT_EQ(text.find("[NPC"), std::string::npos) << "section names are lower case";
    EXPECT_LT(text.find("[head]"), text.find("[npc000]"));
    // One search string checks several things at once: Evade was added, it sorts directly before
    // Kind, keys are lower case and each line ends in CR LF.
    EXPECT_NE(text.find("evade=9\r\nkind=1\r\n"), std::string::npos) << "keys sorted, CRLF";

    // The list loader has to accept the rewritten form. Keys are asked for in their original case,
    // although the file now holds them in lower case.
    PreparedNpcList list;
    ASSERT_TRUE(NPCManager::prepareNpcListFromFile("gate.npc", list, false));
    EXPECT_EQ(list.sectionCount, 2);
    const std::pair<const char*, const char*> expected[] = {
        {"Name", "Guard"}, {"Kind", "1"}, {"Level", "4"},      {"MapX", "5"},        {"MapY", "6"},
        {"Dir", "2"},      {"Evade", "9"}, {"TalkContent", "Halt"}, {"ScriptFile", "new.lua"},
    };
    // The default "-" differs from every expected value, so a lost key cannot pass as a match.
    for (const auto& [key, value] : expected)
        EXPECT_EQ(list.reader->getString("NPC000", key, "-"), value) << key;
    EXPECT_EQ(list.reader->getString("NPC001", "Name", ""), "Monk");

    writeSave("yard.obj", listText("Count=1", {{"OBJ000", "ObjName=Well\r\nKind=0\r\nMapX=4\r\nMapY=4\r\n"
                                                          "ScriptFile=old.lua\r\nDamage=7\r\n"}}));
    run(R"(setobjscript("Well", "well.lua", "yard.obj"))");
    // The object list goes through the real loading path, so the values are checked on a live
    // Object and not only as text. Damage=7 shows that a key the command did not name survives the
    // rewrite.
    ASSERT_TRUE(loading().loadObject("yard.obj"));
    const std::shared_ptr<Object> well = objects().findObjectByName("Well");
    ASSERT_NE(well, nullptr);
    EXPECT_EQ(well->ScriptFile, "well.lua");
    EXPECT_EQ(well->tileX, 4);
    EXPECT_EQ(well->Damage, 7);
}

// ---- Failures leave the file as it was ----

TEST_F(EntityFileCommandsTest, EveryFailureLeavesTheFileByteForByte)
{
    // Apart from its size this is a valid list with a matching Guard: the padding alone is 16 MiB,
    // so the text around it pushes the file above that.
    const std::string big = guardList() + "Pad=" + std::string(16 * 1024 * 1024, 'x') + "\r\n";
    std::string withNul = guardList();
    // The length 10 is needed because a plain literal would end at the NUL after "Note=a". It
    // counts the NUL and the closing CR LF, so MapX still starts on its own line.
    withNul.insert(withNul.find("MapX"), std::string("Note=a\0b\r\n", 10));
    struct Case {
        std::string file;
        std::optional<std::string> bytes;  // none: no file
        std::string logged;
    };
    const std::string refused = "ScriptAPI: refusing unsafe or reserved NPC save file ";
    // Most of these lists hold a Guard that would match, so only the named defect keeps them from
    // being edited. An empty third field means the log is not checked for that case.
    const Case cases[] = {
        {"none.npc", std::nullopt, ""},
        {"parse.npc", guardList() + "not a pair\r\n", ""},
        {"count.npc", guardList("Count=x"), "refusing to edit invalid entity count"},
        {"other.npc", listText("Count=1", {{"NPC000", "Name=Monk\r\n"}}), ""},
        {"player0.ini", guardList(), refused + "player0.ini"},
        {"game.ini", guardList(), refused + "game.ini"},
        {"big.npc", big, ""},
        {"nul.npc", withNul, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        if (c.bytes)
            writeSave(c.file, *c.bytes);
        const auto outcome = run("setmapnpcattr(\"Guard\", \"Evade:9\", \"" + c.file + "\")");
        // For none.npc both sides are nullopt, which means the command must not create a file that
        // was not there.
        EXPECT_EQ(saved(c.file), c.bytes);
        if (!c.logged.empty()) {
            EXPECT_NE(outcome.log.find(c.logged), std::string::npos) << outcome.log;
        }
    }
    for (const std::string name : {"../x.npc", "a/b.npc"}) {
        const auto outcome = run("setmapnpcattr(\"Guard\", \"Evade:9\", \"" + name + "\")");
        EXPECT_NE(outcome.log.find(refused + name), std::string::npos) << outcome.log;
    }
    // From the game folder "../x.npc" would land one level up, and "a/b.npc" would need a folder
    // "a". Neither may exist afterwards.
    EXPECT_FALSE(std::filesystem::exists(saveFile("x.npc", "")));
    EXPECT_FALSE(std::filesystem::exists(saveFile("a")));

    // A line break would split the pair and break the rewritten list.
    writeSave("lines.npc", guardList());
    // The doubled backslashes leave the escapes for Lua to resolve, so the command receives a real
    // CR LF followed by what would read as a section header.
    run("setnpctalkcontent(\"Guard\", \"a\\r\\n[NPC000]\", \"lines.npc\")");
    // A key starting with "[" would be written as a line that begins like a section header, so
    // this pair must be refused as well.
    run("setmapnpcattr(\"Guard\", \"[x:1\", \"lines.npc\")");
    EXPECT_EQ(saved("lines.npc"), guardList());

    writeSave("kept.npc", guardList());
    // The hook makes the replacing step report failure, after which the old file must still be in
    // place. It is cleared straight after the command because it would otherwise stay set for
    // later writes in this process.
    setAtomicReplaceHookForTesting([] { return false; });
    run(R"(setmapnpcattr("Guard", "Evade:9", "kept.npc"))");
    setAtomicReplaceHookForTesting({});
    EXPECT_EQ(saved("kept.npc"), guardList());
}

TEST_F(EntityFileCommandsTest, ACrashInTheMiddleOfTheWriteLeavesTheOldList)
{
    writeSave("crash.npc", guardList());
    // Output still buffered at the fork would exist in both processes and could be printed twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child == 0) {
        // The hook ends the child in the middle of the replacement with status 7. _exit runs no
        // destructors or exit handlers, so the child does not tear down its copy of the fixture.
        // Status 0 would mean that the command returned without reaching the hook.
        setAtomicReplaceHookForTesting([]() -> bool { ::_exit(7); });
        world->run(R"(setmapnpcattr("Guard", "Evade:9", "crash.npc"))");
        ::_exit(0);
    }
    int status = 0;
    // The parent waits for the child to end before it looks at the file, so the checks below see
    // the final state on disk.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << "the child reached the write";
    EXPECT_EQ(saved("crash.npc"), guardList());
    PreparedNpcList list;
    ASSERT_TRUE(NPCManager::prepareNpcListFromFile("crash.npc", list, false));
    EXPECT_EQ(list.reader->getString("NPC000", "Name", ""), "Guard");
    // The missing Evade shows that this is the old list and not a complete new one.
    EXPECT_FALSE(list.reader->hasValue("NPC000", "Evade"));
}

// ---- SetMapNpcAttr's pairs ----

TEST_F(EntityFileCommandsTest, AttributeTextGivesTheKeyValuePairsInOrder)
{
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        std::string text;
        Pairs written;  // empty: the file stays as it was
    };
    // Pieces are split at ";" and then into key and value, with blanks around both removed. A
    // later pair with the same key wins, a piece without a colon or without a key is dropped, and
    // "d:" writes an empty value.
    const Case cases[] = {
        {"a:1;b:2;", {{"a", "1"}, {"b", "2"}}},
        {"a:1;a:2", {{"a", "2"}}},
        {"x;c:3", {{"c", "3"}}},
        {"d:", {{"d", ""}}},
        {":5", {}},
        {" k : v ", {{"k", "v"}}},
        {"", {}},
        {";;", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        writeSave("pairs.npc", guardList());
        run("setmapnpcattr(\"Guard\", \"" + c.text + "\", \"pairs.npc\")");
        if (c.written.empty()) {
            EXPECT_EQ(saved("pairs.npc"), guardList());
            continue;
        }
        const INIReader edited = savedList("pairs.npc");
        // The Guard section starts with Name, MapX and MapY. "a:1;b:2;" must therefore give 3 + 2
        // = 5 keys, which also rules out stray keys from dropped pieces.
        EXPECT_EQ(edited.getKeys("NPC000").size(), 3 + c.written.size());
        for (const auto& [key, value] : c.written)
            EXPECT_EQ(edited.getString("NPC000", key, "-"), value) << key;
    }
}

// ---- Live characters ----

TEST_F(EntityFileCommandsTest, TheCurrentListsEditsReachEveryLiveCharacterOfTheName)
{
    // Two characters share the name, so a command that reaches every live one can be told from one
    // that stops at the first.
    const std::shared_ptr<NPC> first = addNpc("Guard", 0, {2, 2});
    const std::shared_ptr<NPC> second = addNpc("Guard", 0, {4, 4});
    // The current list is matched with blanks trimmed and letter case ignored: " Town.NPC " must
    // equal the "town.npc" given in the script.
    state().npcListFile = " Town.NPC ";
    writeSave("town.npc", guardList());
    writeSave("away.npc", guardList());

    run(R"(setmapnpcattr("Guard", "Evade:9;TalkContent:Halt", "town.npc"))");
    EXPECT_EQ(savedList("town.npc").getString("NPC000", "Evade", ""), "9");
    EXPECT_EQ(first->Evade, 9);
    EXPECT_EQ(second->TalkContent, "Halt");

    run(R"(setmapnpcattr("Guard", "Evade:3", "away.npc"))");
    EXPECT_EQ(savedList("away.npc").getString("NPC000", "Evade", ""), "3");
    EXPECT_EQ(first->Evade, 9) << "another map's list";

    // The player, and a live change although the file holds no such name.
    run(R"(setmapnpcattr("#name", "Evade:5", "town.npc"))");
    EXPECT_EQ(player().Evade, 5);
    // The 9 is left from the first command. No section is named after the player, so the file
    // keeps it while the live player changes.
    EXPECT_EQ(savedList("town.npc").getString("NPC000", "Evade", ""), "9");

    // Two arguments: the first live character only, no file.
    const std::string town = saved("town.npc").value_or("");
    run(R"(setnpctalkcontent("Guard", "Move along"))");
    EXPECT_EQ(first->TalkContent, "Move along");
    EXPECT_EQ(second->TalkContent, "Halt");
    EXPECT_EQ(saved("town.npc"), town);

    // Three: the file and every live one of the current list.
    run(R"(setnpctalkcontent("Guard", "Stop", "town.npc"))");
    EXPECT_EQ(savedList("town.npc").getString("NPC000", "TalkContent", ""), "Stop");
    EXPECT_EQ(first->TalkContent, "Stop");
    EXPECT_EQ(second->TalkContent, "Stop");
    // away.npc is not the current list, so its file takes the new text and the live characters
    // keep "Stop".
    run(R"(setnpctalkcontent("Guard", "Far", "away.npc"))");
    EXPECT_EQ(savedList("away.npc").getString("NPC000", "TalkContent", ""), "Far");
    EXPECT_EQ(first->TalkContent, "Stop");
}

// Even when the named list is the current one, these commands change only the file; live
// characters and objects keep the scripts they already have.
TEST_F(EntityFileCommandsTest, TheScriptListFormsNeverTouchALiveOne)
{
    const std::shared_ptr<NPC> guard = addNpc("Guard", 0, {2, 2});
    guard->ScriptFile = "live.lua";
    guard->DeathScript = "live-death.lua";
    state().npcListFile = "town.npc";
    writeSave("town.npc", guardList());
    writeSave("yard.obj", listText("Count=1", {{"OBJ000", "ObjName=Well\r\nKind=0\r\nMapX=4\r\nMapY=4\r\n"
                                                          "ScriptFile=live.lua\r\n"}}));
    // The object is loaded before the edit, so it holds the old script when the file beneath it
    // changes.
    ASSERT_TRUE(loading().loadObject("yard.obj"));
    const std::shared_ptr<Object> well = objects().findObjectByName("Well");
    ASSERT_NE(well, nullptr);

    // Both commands edit the same file in turn, so the second must keep what the first wrote. The
    // extra argument 1 makes no difference to the outcome.
    run(R"(setnpcscript("Guard", "a.lua", "town.npc") setnpcdeathscript("Guard", "b.lua", "town.npc", 1))");
    run(R"(setobjscript("Well", "c.lua", "yard.obj", 1))");
    const INIReader npcs = savedList("town.npc");
    EXPECT_EQ(npcs.getString("NPC000", "ScriptFile", ""), "a.lua");
    EXPECT_EQ(npcs.getString("NPC000", "DeathScript", ""), "b.lua");
    EXPECT_EQ(savedList("yard.obj").getString("OBJ000", "ScriptFile", ""), "c.lua");
    EXPECT_EQ(guard->ScriptFile, "live.lua");
    EXPECT_EQ(guard->DeathScript, "live-death.lua");
    EXPECT_EQ(well->ScriptFile, "live.lua");
}

}  // namespace
}  // namespace NpcCommandTest
