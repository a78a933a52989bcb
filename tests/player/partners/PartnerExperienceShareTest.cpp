// The player's experience gain is shared with the listed partners that
// have a character record, and with nobody while the partner rules are off.
#include "PartnerManagerFixture.h"

#include "player/core/Player.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Stores each amount instead of passing it to NPC, so a test sees every call and its value, and
// the partner's own experience plays no part.
class ShareRecordingPartner : public NPC {
public:
    void gainSharedExperience(std::int32_t amount) override { shares.push_back(amount); }
    std::vector<std::int32_t> shares;
};

class PartnerExperienceShareTest : public PartnerManagerTest::PartnerWorld {
protected:
    void SetUp() override
    {
        PartnerWorld::SetUp();
        // Both names are in the index table, but only index 1 gets a character record. Guard,
        // index 2, therefore differs from Scout just in the missing player2.ini.
        writeIndexTable("1=Scout\r\n2=Guard\r\n");
        writeSaved("player1.ini", recordText("Scout", "3"));
        scout = listedPartner("Scout");
        guard = listedPartner("Guard");
        player = world->player;
        // The threshold lies far above the 50 points gained, to keep a level-up out of these
        // tests.
        player->LevelUpExp = 1000;
    }

    std::shared_ptr<ShareRecordingPartner> listedPartner(const std::string& name)
    {
        return world->addNamedNpc<ShareRecordingPartner>(name, NPCKind::Partner, NPCRelation::Friend, TileCoord{5, 5});
    }

    std::shared_ptr<ShareRecordingPartner> scout;
    std::shared_ptr<ShareRecordingPartner> guard;
    std::shared_ptr<Player> player;
};

TEST_F(PartnerExperienceShareTest, OnlyPartnersWithARecordShareTheGain)
{
    player->addExp(50);
    EXPECT_EQ(scout->shares, std::vector<std::int32_t>{50});
    EXPECT_TRUE(guard->shares.empty()) << "no character record, no share";

    player->addExp(0);
    // The size is still 1 from the gain of 50; a share of 0 would have made it 2.
    EXPECT_EQ(scout->shares.size(), 1u) << "nothing gained, nothing shared";
}

TEST_F(PartnerExperienceShareTest, NoShareWhileThePartnerRulesAreOff)
{
    // Scout keeps its record and the gain is the same as above, so the switch alone explains the
    // missing share.
    game().global()->restorePartnerAttributes = false;
    player->addExp(50);
    EXPECT_TRUE(scout->shares.empty());
}

}  // namespace
