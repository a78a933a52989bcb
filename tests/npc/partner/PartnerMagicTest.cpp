// A partner's own saved magic list ("magic" + index + ".ini" of the current
// save) in its attack options: which slots are copied, how they share
// priorities with FlyInis, a neutral partner's list, and a list that does
// not load.
#include "PartnerFixture.h"

#include "MagicIniWriter.h"

#include "magic/definition/Magic.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Checks how rebuildMagicList turns a partner's saved list into attackOptions. SetUp writes five
// magics, the index table, a record and magic3.ini, and adds Scout last; each test then changes
// one condition and rebuilds. The list is reached through the partner index, so it needs both the
// table entry and the record. The struct below reduces an attack option to file name, priority and
// level, so that a whole list can be compared at once, order included.
struct PartnerOption {
    std::string name;
    std::int32_t priority;
    std::int32_t level;
    bool operator==(const PartnerOption&) const = default;
};

class PartnerMagicTest : public PartnerTest::PartnerWorldTest {
protected:
    void SetUp() override
    {
        PartnerWorldTest::SetUp();
        for (const char* name : {"a", "b", "c", "d", "e"}) {
            MagicTest::MagicIniText text;
            text.init("Name", name).init("MoveKind", "2");
            writePack(std::string("ini/magic/") + name + ".ini", text.text());
        }
        writeIndexTable("3=Scout\r\n");
        // The record has to exist even though its values play no part here: without it Scout gets
        // no partner list.
        writeSavedRecord(3, recordText("Scout", 1));
        // Store, bottom and practice slots, one hidden slot and one
        // section that names no magic.
        writeSave("game/magic3.ini", "[Head]\r\nCount=3\r\n"
                                     "[1]\r\nIniFile=a.ini\r\nLevel=2\r\n"
                                     "[37]\r\nIniFile=b.ini\r\nLevel=3\r\n"
                                     "[42]\r\nIniFile=c.ini\r\nLevel=4\r\n"
                                     "[1001]\r\nIniFile=d.ini\r\nLevel=5\r\n"
                                     "[5]\r\nIniFile=missing.ini\r\n");
        scout = addCharacter("Scout");
    }

    // Keeps the order of attackOptions. Each option must hold a magic, since its file name is read
    // without a check.
    std::vector<PartnerOption> options() const
    {
        std::vector<PartnerOption> found;
        for (const AttackOption& option : scout->attackOptions)
            found.push_back({option.magic->fileName, option.priority, option.level});
        return found;
    }

    std::shared_ptr<NPC> scout;
};

TEST_F(PartnerMagicTest, UsableListBottomAndPracticeSlotsAreListedHiddenOnesAreNot)
{
    capturedLog([&] { scout->rebuildMagicList(); });
    EXPECT_EQ(scout->partnerMagicIndex, 3);
    // Priorities count up over the usable slots, not the slot numbers: 1, 37 and 42 become 0, 1
    // and 2. Slot 1001 is hidden and slot 5 names a file that SetUp does not write, so neither
    // takes a priority.
    EXPECT_EQ(options(), (std::vector<PartnerOption>{{"a.ini", 0, 2}, {"b.ini", 1, 3}, {"c.ini", 2, 4}}));
}

TEST_F(PartnerMagicTest, APartnerMagicRepeatingAListedOneReplacesIt)
{
    scout->FlyInis = "b.ini:5;e.ini";
    capturedLog([&] { scout->rebuildMagicList(); });
    // b.ini appears once, with the partner list's level 3 and its priority 1. e.ini, second in
    // FlyInis, also has priority 1 and comes first in the tie.
    EXPECT_EQ(options(),
              (std::vector<PartnerOption>{{"a.ini", 0, 2}, {"e.ini", 1, 0}, {"b.ini", 1, 3}, {"c.ini", 2, 4}}));
}

TEST_F(PartnerMagicTest, ANeutralPartnerLoadsItsListButDoesNotUseIt)
{
    scout->Relation = NPCRelation::Neutral;
    capturedLog([&] { scout->rebuildMagicList(); });
    EXPECT_EQ(scout->partnerMagicIndex, 3);
    // Three of the five sections count as loaded, the same three an allied partner would use; only
    // partnerMagicActive keeps them out of the options.
    EXPECT_EQ(scout->partnerMagics.size(), 3u);
    EXPECT_FALSE(scout->partnerMagicActive);
    EXPECT_TRUE(scout->attackOptions.empty());
}

TEST_F(PartnerMagicTest, WithoutARecordOrAsThePlayedCharacterThereIsNoPartnerList)
{
    // The table still names index 3, so the missing record alone turns the index into -1.
    std::filesystem::remove(savePath("game/player3.ini"));
    scout->rebuildMagicList();
    EXPECT_EQ(scout->partnerMagicIndex, -1);
    EXPECT_TRUE(scout->attackOptions.empty());

    // Puts the record back, so that this time only the played character's index, equal to Scout's,
    // is the cause.
    SetUp();
    game().setCurrentPlayerIndex(3);
    scout->rebuildMagicList();
    EXPECT_EQ(scout->partnerMagicIndex, -1);
    EXPECT_TRUE(scout->attackOptions.empty());
}

TEST_F(PartnerMagicTest, AListThatDoesNotLoadIsLoggedOncePerIndex)
{
    // A slot without the [Head] section that SetUp's list has: the file is there but does not
    // load.
    writeSave("game/magic3.ini", "[1]\r\nIniFile=a.ini\r\n");
    const std::string log = capturedLog([&] {
        scout->rebuildMagicList();
        scout->rebuildMagicList();
    });
    const std::string line = "NPC: cannot load partner magic index=3 reason=";
    const std::size_t first = log.find(line);
    ASSERT_NE(first, std::string::npos) << log;
    // Searching from one past the first match finds a second report if the second rebuild made
    // one.
    EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;
    EXPECT_NE(log.find("magic3.ini\n", first), std::string::npos) << "the reason names the file";
    EXPECT_TRUE(scout->partnerMagics.empty());
    // The index stays 3 after the failure, which tells a list that failed to load from having no
    // list, where it is -1.
    EXPECT_EQ(scout->partnerMagicIndex, 3);

    // A reset of the partner cache reads it again.
    const std::string again = capturedLog([&] { scout->resetPartnerCache(); });
    // Nothing in the capture calls rebuildMagicList, so the reset itself rereads the list, and the
    // failure is reported anew.
    EXPECT_NE(again.find(line), std::string::npos);
}

}  // namespace
