/*
 * Checks how a save slot's partner list is written and read back. The save tests run the manager
 * on live characters and inspect the resulting file. The load tests write a file, often with
 * partnerFileText, and load it through loadLog, which checks the result, the message and the log
 * together. A good load replaces the live partners and leaves other characters alone, while a
 * refused one must leave the live list exactly as it was.
 */
#include "PartnerManagerFixture.h"

#include "TestActionState.h"

#include "actors/NPCManager.h"
#include "actors/actions/NPCActionKind.h"
#include "platform/ini/INIReader.h"

#include <gtest/gtest.h>

namespace PartnerManagerTest {

namespace {

// A partner file of `count` (as written) with character sections named by
// `sectionName(i)` for each of `names`.
std::string partnerFileText(const std::string& count, const std::vector<std::string>& names,
                            const std::function<std::string(std::size_t)>& sectionName)
{
    // The count is taken as text and is independent of the number of names, so a test can write
    // "2a", or 3 with only two sections.
    std::string text = "[Head]\r\nCount=" + count + "\r\n";
    for (std::size_t i = 0; i < names.size(); ++i)
        text += "[" + sectionName(i) + "]\r\nName=" + names[i] + "\r\nKind=3\r\nLife=10\r\nLifeMax=100\r\nMapX=" +
                std::to_string(i + 1) + "\r\nMapY=2\r\n";
    return text;
}

std::string partnerSection(std::size_t i)
{
    // "Partner000" takes 10 characters and the terminator, so 16 bytes leave room for larger
    // numbers; snprintf would cut the text rather than overrun.
    char name[16];
    std::snprintf(name, sizeof name, "Partner%03zu", i);
    return name;
}

}  // namespace

using PartnerFileSaveTest = PartnerWorld;

TEST_F(PartnerFileSaveTest, WithoutPartnersOnlyTheCountIsWritten)
{
    addCharacter("Plain", NPCKind::Plain);
    ASSERT_TRUE(manager().save(0));
    const INIReader saved = savedDocument("partner0.ini");
    // The reader lists section names in lower case, while the lookup below still finds the section
    // as "Head".
    EXPECT_EQ(saved.getSections(), (std::vector<std::string>{"head"}));
    EXPECT_EQ(saved.getString("Head", "Count", ""), "0");
}

TEST_F(PartnerFileSaveTest, TheSlotNamesTheFile)
{
    ASSERT_TRUE(manager().save(3));
    // A negative slot gives the file name without a number.
    ASSERT_TRUE(manager().save(-1));
    EXPECT_TRUE(savedExists("partner3.ini"));
    EXPECT_TRUE(savedExists("partner.ini"));
}

TEST_F(PartnerFileSaveTest, SummonedPartnersAreLeftOutAndAJumperIsKeptWhereItLands)
{
    addCharacter("Plain", NPCKind::Plain);
    addCharacter("First", NPCKind::Partner, NPCRelation::Friend, {3, 4});
    addCharacter("Summoned")->isSummoned = true;
    const auto jumper = addCharacter("Jumper", NPCKind::Partner, NPCRelation::Neutral, {2, 2});
    // The jumper stands on 2,2 while its jump aims at 7,9. The file must hold 7 and 9, since a
    // loaded partner starts out standing and cannot finish the jump.
    auto jump = std::make_shared<TestSupport::TestActionState>(jumper.get(), NPCActionKind::Jump);
    jump->target = TileCoord{7, 9};
    jumper->actionController->installAction(jump, false);

    ASSERT_TRUE(manager().save(0));
    const INIReader saved = savedDocument("partner0.ini");
    // Three partners are live, but the summoned one is neither counted nor given a number: First
    // is 000 and Jumper follows directly as 001.
    EXPECT_EQ(saved.getString("Head", "Count", ""), "2");
    EXPECT_EQ(saved.getString("Partner000", "Name", ""), "First");
    EXPECT_EQ(saved.getString("Partner000", "MapX", ""), "3");
    EXPECT_EQ(saved.getString("Partner001", "Name", ""), "Jumper");
    EXPECT_EQ(saved.getString("Partner001", "MapX", ""), "7");
    EXPECT_EQ(saved.getString("Partner001", "MapY", ""), "9");
    EXPECT_FALSE(saved.hasSection("Partner002"));
    EXPECT_TRUE(manager().heldPartners().empty());
}

TEST_F(PartnerFileSaveTest, AFailedRecordUpdateKeepsTheOldFile)
{
    writeIndexTable("3=Scout\r\n");
    writeSaved("player3.ini", recordText("Scout", "1"));
    writeSaved("partner0.ini", "[Head]\r\nCount=0\r\n; old\r\n");
    // This flag makes the update of Scout's character record fail, and save() then has to give up
    // without replacing the partner file. The "; old" line would be lost in any rewrite, so
    // comparing the whole text shows that the file was not touched.
    addCharacter("Scout")->partnerEquipmentValid = false;
    partnerLog([&] { EXPECT_FALSE(manager().save(0)); });
    EXPECT_EQ(readSaved("partner0.ini"), "[Head]\r\nCount=0\r\n; old\r\n");
}

class PartnerFileLoadTest : public PartnerWorld {
protected:
    // Two partners and a plain character live before every load.
    void SetUp() override
    {
        PartnerWorld::SetUp();
        // The plain character sits between the partners, so a test can tell whether removal skips
        // it and where loaded partners are added.
        before = {addCharacter("Old1"), addCharacter("Plain", NPCKind::Plain), addCharacter("Old2")};
    }
    // Loads slot 0 and answers the log.
    std::string loadLog(bool expected, const std::string& expectedMessage = {})
    {
        // The old text proves that a successful load clears the message.
        std::string message = "stale";
        const std::string log = partnerLog([&] { EXPECT_EQ(manager().load(0, &message), expected); });
        EXPECT_EQ(message, expectedMessage);
        return log;
    }
    // Compares pointers in order, so partners recreated under the same names would fail.
    void expectUnchanged() { EXPECT_EQ(std::vector<std::shared_ptr<NPC>>(live().begin(), live().end()), before); }

    std::vector<std::shared_ptr<NPC>> before;
};

TEST_F(PartnerFileLoadTest, NoFileRemovesThePartners)
{
    // A missing file is a valid empty list, not an error.
    EXPECT_EQ(loadLog(true), "");
    EXPECT_EQ(liveNames(), (std::vector<std::string>{"Plain"}));
}

TEST_F(PartnerFileLoadTest, ASavedFileComesBackAsNewStandingPartners)
{
    const auto jumper = addCharacter("Jumper", NPCKind::Partner, NPCRelation::Neutral, {2, 2});
    ASSERT_TRUE(manager().save(0));
    EXPECT_EQ(loadLog(true), "");
    // The old partners are removed and the loaded ones added at the end, which moves Plain to the
    // front. Old1 is now at index 1 as a new object.
    EXPECT_EQ(liveNames(), (std::vector<std::string>{"Plain", "Old1", "Old2", "Jumper"}));
    EXPECT_NE(live()[1], before[0]);
    EXPECT_EQ(live()[3]->Relation, NPCRelation::Neutral);
    EXPECT_EQ(live()[3]->tile(), (TileCoord{2, 2}));
    EXPECT_EQ(live()[3]->actionKind, NPCActionKind::Stand);

    // A file of no partners removes them all.
    manager().reset();
    ASSERT_TRUE(manager().save(0));
    addCharacter("Again");
    EXPECT_EQ(loadLog(true), "");
    EXPECT_EQ(liveNames(), (std::vector<std::string>{"Plain"}));
}

TEST_F(PartnerFileLoadTest, AnNpcTemplateLoadsNoPartners)
{
    for (const char* text : {"[Init]\r\nName=x\r\n", "[Common]\r\nName=x\r\n"}) {
        SCOPED_TRACE(text);
        // Each load removes this partner, so every round needs a new one.
        addCharacter("Old");
        writeSaved("partner0.ini", text);
        EXPECT_EQ(loadLog(true), "PartnerManager: compatible NPC template save\\game\\partner0.ini is not a partner "
                                 "list; loading an empty list\n");
        EXPECT_EQ(liveNames(), (std::vector<std::string>{"Plain"}));
    }
}

TEST_F(PartnerFileLoadTest, TheCountIsReadStrictly)
{
    // Blanks around the number are accepted, and "-0" reads as 0.
    const std::pair<const char*, std::size_t> good[] = {{" 2 ", 2}, {"-0", 0}};
    for (const auto& [count, partners] : good) {
        SCOPED_TRACE(count);
        writeSaved("partner0.ini", partnerFileText(count, {"A", "B"}, partnerSection));
        EXPECT_EQ(loadLog(true), "");
        EXPECT_EQ(manager().partners().size(), partners);
    }
    // The loads above replaced the partners, so the list that expectUnchanged compares with must
    // be built again.
    world->npcs->clear(false);
    before = {addCharacter("Old1"), addCharacter("Plain", NPCKind::Plain)};
    // Trailing letters, a plus sign and an empty value are refused, as is 4097, one more than the
    // 4096 characters the live list can hold.
    for (const char* count : {"2a", "+2", "4097", ""}) {
        SCOPED_TRACE(count);
        writeSaved("partner0.ini", partnerFileText(count, {"A", "B"}, partnerSection));
        EXPECT_EQ(loadLog(false, "同伴数据数量无效：partner0.ini"),
                  "PartnerManager: invalid partner count in save\\game\\partner0.ini\n");
        expectUnchanged();
    }
    // A missing key or a missing Head section counts as an invalid count, not as zero partners.
    writeSaved("partner0.ini", "[Head]\r\nMap=x\r\n");
    loadLog(false, "同伴数据数量无效：partner0.ini");
    writeSaved("partner0.ini", "[Other]\r\nCount=1\r\n");
    loadLog(false, "同伴数据数量无效：partner0.ini");
    expectUnchanged();
}

TEST_F(PartnerFileLoadTest, TheCompatibleFormsLoad)
{
    // The first two forms number sections from 0 (Partner000, NPC000), the last from 1.
    const std::function<std::string(std::size_t)> forms[] = {
        partnerSection,
        [](std::size_t i) { return "NPC00" + std::to_string(i); },
        [](std::size_t i) { return std::to_string(i + 1); },
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form(0));
        writeSaved("partner0.ini", partnerFileText("2", {"A", "B"}, form));
        EXPECT_EQ(loadLog(true), "");
        EXPECT_EQ(liveNames(), (std::vector<std::string>{"Plain", "A", "B"}));
    }
}

TEST_F(PartnerFileLoadTest, AListShortOfItsCountLoadsWhatIsThere)
{
    // The count promises three, but the third section, Partner002, is absent. The load keeps the
    // two it found and succeeds with a log line.
    writeSaved("partner0.ini", partnerFileText("3", {"A", "B"}, partnerSection));
    EXPECT_EQ(loadLog(true), "PartnerManager: compatible partner list save\\game\\partner0.ini stops before missing "
                             "section Partner002\n");
    EXPECT_EQ(liveNames(), (std::vector<std::string>{"Plain", "A", "B"}));
}

TEST_F(PartnerFileLoadTest, TheRuntimeCapacityCountsOnlyTheOtherCharacters)
{
    // With Plain this makes 4000 characters that stay. The two old partners are about to be
    // replaced and do not count: 4000 + 97 = 4097 is refused, 4000 + 96 = 4096 just fits.
    for (std::int32_t i = 0; i < 3999; ++i)
        before.push_back(addCharacter("x", NPCKind::Plain));
    std::vector<std::string> names(97, "P");
    writeSaved("partner0.ini", partnerFileText("97", names, partnerSection));
    EXPECT_EQ(loadLog(false, "同伴数量超过运行上限：partner0.ini"),
              "PartnerManager: partner list exceeds runtime capacity in save\\game\\partner0.ini\n");
    expectUnchanged();

    names.pop_back();
    writeSaved("partner0.ini", partnerFileText("96", names, partnerSection));
    EXPECT_EQ(loadLog(true), "");
    EXPECT_EQ(live().size(), NPCManager::kMaxNpcs);
    EXPECT_EQ(manager().partners().size(), 96u);
}

TEST_F(PartnerFileLoadTest, AnUnreadableFileChangesNothing)
{
    // An empty file, one with zero bytes, one just over 16 MiB and one with a line that is no
    // pair. The second needs its explicit length, because a string built from the pointer alone
    // would end at the first zero.
    const std::string texts[] = {
        "",
        std::string("[Head]\r\nCount=0\r\n\0", 19),
        "[Head]\r\nCount=0\r\n" + std::string(16 * 1024 * 1024, ';'),
        "[Head]\r\nnot a pair\r\n",
    };
    for (const std::string& text : texts) {
        // The size names the case; the text itself can be 16 MiB long.
        SCOPED_TRACE(text.size());
        writeSaved("partner0.ini", text);
        const std::string log = loadLog(false, "同伴数据文件无法读取或格式错误：partner0.ini");
        EXPECT_NE(log.find("PartnerManager: invalid partner file save\\game\\partner0.ini\n"), std::string::npos);
        expectUnchanged();
    }
}

}  // namespace PartnerManagerTest
