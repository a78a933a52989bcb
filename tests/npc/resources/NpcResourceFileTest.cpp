// The npcres file: which documents count as one, where a name is looked
// up, and how its sections fill a character's records (names only here: no
// world, so no sprites).
#include "NpcResWriter.h"
#include "SaveFolderFixture.h"

#include "npc/core/NPC.h"
#include "npc/resources/NpcResourceFile.h"
#include "platform/ini/INIReader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using TestSupport::npcResAction;
using TestSupport::npcResText;
namespace Index = ActionResourceIndex;

// The rows show three rules. A [Head] or [Init] section, or one named npc followed by digits
// alone, marks another kind of file, whatever else is in it. Otherwise a known action section must
// have an Image, Shade or Sound key, and the key counts even when its value is empty. Letter case
// and blanks around names don't matter.
TEST(IsNpcResourceIniTest, RecognisesResourceFilesAmongCharacterFiles)
{
    const struct {
        const char* text;
        bool expected;
    } cases[] = {
        {"[Head]\r\nCount=1\r\n[stand]\r\nImage=a.asf\r\n", false},
        {"[Init]\r\nName=x\r\n[stand]\r\nImage=a.asf\r\n", false},
        {"[npc12]\r\nName=x\r\n[stand]\r\nImage=a.asf\r\n", false},
        {"[NPC007]\r\nName=x\r\n[walk]\r\nShade=a.shd\r\n", false},
        {"[npc]\r\nName=x\r\n[stand]\r\nImage=a.asf\r\n", true},
        {"[npcx1]\r\nName=x\r\n[stand]\r\nImage=a.asf\r\n", true},
        {"[npc1a]\r\nName=x\r\n[stand]\r\nImage=a.asf\r\n", true},
        {"[fightstand]\r\nimage=a.asf\r\n", true},
        {"[FightJump]\r\nSOUND=a.wav\r\n", true},
        {"[stand]\r\nName=a.asf\r\n", false},
        {"[stand]\r\nName=x\r\n[walk]\r\nImage=\r\n", true},
        {"[other]\r\nImage=a.asf\r\n", false},
        {"[ Stand ]\r\n  Shade  =a.shd\r\n", true},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isNpcResourceIni(INIReader::fromText(c.text)), c.expected) << c.text;
}

// The character has no world, so the tests compare file names only. Files go into ini/npcres
// through writeNpcRes, and into other folders through writePack.
class NpcResourceFileTest : public TestSupport::SaveFolderFixture {
protected:
    void SetUp() override
    {
        SaveFolderFixture::SetUp();
        npc = std::make_shared<NPC>();
    }

    void writeNpcRes(const std::string& name, const std::string& text) const { writePack("ini/npcres/" + name, text); }

    // A character whose records all hold an earlier look, the special attack
    // record included.
    void giveEarlierLook() const
    {
        // Old names in all the records let a test tell a record that was emptied from one that was
        // never filled.
        for (NPCActionResource& record : npc->actionResources) {
            record.imageFile = "old.asf";
            record.soundFile = "old.wav";
        }
    }

    // Every record but the special attack one is empty.
    void expectClearedButSpecialAttack() const
    {
        for (std::size_t i = 0; i < Index::Count; ++i) {
            const NPCActionResource& record = npc->actionResources[i];
            // This record must still have its old name, so the check works only after
            // giveEarlierLook.
            if (i == Index::SpecialAttack) {
                EXPECT_EQ(record.imageFile, "old.asf");
                continue;
            }
            EXPECT_TRUE(record.imageFile.empty() && record.shadeFile.empty() && record.soundFile.empty()) << i;
        }
    }

    std::shared_ptr<NPC> npc;
};

TEST_F(NpcResourceFileTest, SectionsFillTheirRecords)
{
    const char* sections[] = {"stand",   "stand1", "walk",  "run",  "jump", "attack", "attack1", "attack2",
                              "magic",   "hurt",   "death", "sit",  "astand", "awalk", "arun",  "ajump"};
    // Runs parallel to the section names: sections[i] fills records[i]. The first twelve match
    // their position, then "astand", at position 12, goes to record 14. Records 12 and 13 are left
    // out because no section in the list fills them.
    const std::size_t records[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15, 16, 17};
    std::vector<TestSupport::NpcResSection> file;
    for (const char* section : sections)
        file.push_back(npcResAction(section, std::string(section) + ".asf", std::string(section) + ".shd",
                                    std::string(section) + ".wav"));
    writeNpcRes("hero.ini", npcResText(file));
    // With old names in place, the checks below show both that records were overwritten and that
    // the Special record, for which there is no section, was emptied.
    giveEarlierLook();

    // The empty log is part of the expectation: a complete file loads without a message.
    EXPECT_EQ(capturedLog([&] { EXPECT_TRUE(npc->loadNpcResourceFile("hero.ini")); }), "");
    for (std::size_t i = 0; i < std::size(sections); ++i) {
        const NPCActionResource& record = npc->actionResources[records[i]];
        EXPECT_EQ(record.imageFile, std::string(sections[i]) + ".asf");
        EXPECT_EQ(record.shadeFile, std::string(sections[i]) + ".shd");
        EXPECT_EQ(record.soundFile, std::string(sections[i]) + ".wav");
    }
    EXPECT_TRUE(npc->actionResources[Index::Special].imageFile.empty());
    EXPECT_EQ(npc->actionResources[Index::SpecialAttack].imageFile, "old.asf") << "no file sets the special attack";
}

TEST_F(NpcResourceFileTest, AFightSectionReplacesItsStanceRecordOnlyWhenItSaysSomething)
{
    // FightStand has an image only, so it turns a.asf, a.shd, a.wav into f.asf and two empty
    // names. FightWalk has none of the three keys, so the awalk record stays as it was.
    writeNpcRes("fighter.ini",
                npcResText({npcResAction("astand", "a.asf", "a.shd", "a.wav"), npcResAction("FightStand", "f.asf"),
                            npcResAction("awalk", "w.asf", "w.shd", "w.wav"),
                            {"FightWalk", {{"Other", "x.asf"}}}}));
    ASSERT_TRUE(npc->loadNpcResourceFile("fighter.ini"));

    const NPCActionResource& stand = npc->actionResources[Index::FightStand];
    EXPECT_EQ(stand.imageFile, "f.asf");
    EXPECT_EQ(stand.shadeFile, "") << "replaced wholly, absent keys included";
    EXPECT_EQ(stand.soundFile, "");
    EXPECT_EQ(npc->actionResources[Index::FightWalk].imageFile, "w.asf") << "a fight section without the keys counts not";
    EXPECT_EQ(npc->actionResources[Index::FightWalk].soundFile, "w.wav");
}

TEST_F(NpcResourceFileTest, AnAbsentKeyEmptiesWhatAnEarlierFileSet)
{
    writeNpcRes("first.ini", npcResText({npcResAction("walk", "w.asf", "w.shd", "w.wav")}));
    writeNpcRes("second.ini", npcResText({npcResAction("walk", "w2.asf")}));
    // Both files load into the same character. The second names no shade or sound, and w.shd and
    // w.wav must not survive beside w2.asf.
    ASSERT_TRUE(npc->loadNpcResourceFile("first.ini"));
    ASSERT_TRUE(npc->loadNpcResourceFile("second.ini"));
    EXPECT_EQ(npc->actionResources[Index::Walk].imageFile, "w2.asf");
    EXPECT_EQ(npc->actionResources[Index::Walk].shadeFile, "");
    EXPECT_EQ(npc->actionResources[Index::Walk].soundFile, "");
}

TEST_F(NpcResourceFileTest, NoFileLeavesOnlyTheSpecialAttackRecord)
{
    // Real files lie at the root and in the resource folder, so a path that was followed, or cut
    // down to its bare name, would load x.asf and fail the test.
    writePack("x.ini", npcResText({npcResAction("stand", "x.asf")}));
    writePack("ini/npcres/x.ini", npcResText({npcResAction("stand", "x.asf")}));
    for (const std::string name : {"", "missing.ini", "..\\..\\x.ini", "../../x.ini", "/x.ini", "\\x.ini"}) {
        // Refilled each round, because a failed load also empties the records and the next round
        // would otherwise have nothing to clear.
        giveEarlierLook();
        EXPECT_EQ(capturedLog([&] { EXPECT_FALSE(npc->loadNpcResourceFile(name)) << name; }), "") << name;
        expectClearedButSpecialAttack();
    }
}

TEST_F(NpcResourceFileTest, AResourceFileIsTakenWhateverItHolds)
{
    // The file has text but no action section. It is still taken, so the file of the same name in
    // ini/npc is not consulted and fallback.asf must not appear.
    writeNpcRes("blank.ini", "; nothing but a comment\r\n[other]\r\nImage=x.asf\r\n");
    writePack("ini/npc/blank.ini", npcResText({npcResAction("stand", "fallback.asf")}));
    giveEarlierLook();
    EXPECT_TRUE(npc->loadNpcResourceFile("blank.ini"));
    expectClearedButSpecialAttack();
}

TEST_F(NpcResourceFileTest, TheCharacterFolderServesBareNamesOfResourceFiles)
{
    // The names are chosen so that each image tells which folder served the request. list.ini has
    // a proper stand section too, so only its [NPC001] section can be the reason for refusing it.
    writePack("ini/npc/look.ini", npcResText({npcResAction("stand", "look.asf")}));
    writePack("ini/npc/list.ini", "[NPC001]\r\nName=x\r\n" + npcResText({npcResAction("stand", "list.asf")}));
    writePack("ini/npc/sub/look.ini", npcResText({npcResAction("stand", "sub.asf")}));
    writeNpcRes("sub/found.ini", npcResText({npcResAction("stand", "found.asf")}));
    writeNpcRes("empty.ini", "");
    writePack("ini/npc/empty.ini", npcResText({npcResAction("stand", "beside.asf")}));

    ASSERT_TRUE(npc->loadNpcResourceFile("look.ini"));
    EXPECT_EQ(npc->actionResources[Index::Stand].imageFile, "look.asf");
    ASSERT_TRUE(npc->loadNpcResourceFile("empty.ini")) << "an empty file counts as missing";
    EXPECT_EQ(npc->actionResources[Index::Stand].imageFile, "beside.asf");
    EXPECT_FALSE(npc->loadNpcResourceFile("list.ini")) << "a character list is refused";
    EXPECT_FALSE(npc->loadNpcResourceFile("sub\\look.ini")) << "only bare names fall back";
    // In the resource folder itself a subfolder is allowed, and a backslash separates folders as a
    // slash does.
    ASSERT_TRUE(npc->loadNpcResourceFile("sub\\found.ini"));
    EXPECT_EQ(npc->actionResources[Index::Stand].imageFile, "found.asf");
}

TEST_F(NpcResourceFileTest, AnOversizeResourceFileCountsAsMissing)
{
    std::string big = npcResText({npcResAction("stand", "big.asf")});
    // Padding with blanks takes the file one byte over the limit and leaves its sections valid, so
    // the size alone makes the load fall back to ini/npc.
    big.resize(static_cast<std::size_t>(kNpcResourceFileLimit) + 1, ' ');
    writeNpcRes("big.ini", big);
    writePack("ini/npc/big.ini", npcResText({npcResAction("stand", "small.asf")}));
    ASSERT_TRUE(npc->loadNpcResourceFile("big.ini"));
    EXPECT_EQ(npc->actionResources[Index::Stand].imageFile, "small.asf");
}

TEST_F(NpcResourceFileTest, SetNpcIniTakesOffAMagicLookFirst)
{
    writeNpcRes("own.ini", npcResText({npcResAction("stand", "own.asf")}));
    // Sets by hand the state of a character under a magic look: current names, saved names, flag
    // and file name.
    npc->actionResources[Index::Stand].imageFile = "magic.asf";
    npc->savedActionResources[Index::Stand].imageFile = "before.asf";
    npc->actionResourcesReplaced = true;
    npc->replacementNpcIni = "magic.ini";

    // The order matters. If the look came off after the new file was loaded, the restore would put
    // before.asf over own.asf.
    npc->setNpcIni("own.ini");
    EXPECT_FALSE(npc->actionResourcesReplaced);
    EXPECT_TRUE(npc->replacementNpcIni.empty());
    EXPECT_TRUE(npc->savedActionResources[Index::Stand].imageFile.empty());
    EXPECT_EQ(npc->actionResources[Index::Stand].imageFile, "own.asf");
}

}  // namespace
