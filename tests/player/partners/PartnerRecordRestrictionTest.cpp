/*
 * Checks the rule that a partner's equipment part may not change while its saved goods record
 * holds surplus pieces of the worn item that the bag cannot take. The same check is asked directly
 * and through the exchange, equip and unequip operations, which must refuse before they touch
 * anything; snapshots of the whole state taken before and after prove that. An unreadable record
 * refuses as well, while a missing one, or a character without a record, is not restricted. A
 * separate test covers how goods slots compare file names.
 */
#include "PartnerExchangeFixture.h"

#include <filesystem>

namespace PartnerExchangeTest {

// Scout's goods record keeps three helmets at the head part (section 85)
// and a full bag, so the record's own normalisation has nowhere to put the
// surplus.
class PartnerRecordRestrictionTest : public PartnerExchangeWorld {
protected:
    void SetUp() override
    {
        PartnerExchangeWorld::SetUp();
        scout->HeadEquip = "helm.ini";
        // Count is the number of item sections that follow: 81 potions plus section 85. Sections
        // 82 to 84 are left out, and the refusals below are still expected.
        std::string text = "[Head]\r\nCount=82\r\n";
        for (std::int32_t section = 1; section <= 81; ++section)
            text += "[" + std::to_string(section) + "]\r\nIniFile=potion.ini\r\nNumber=1\r\n";
        text += "[85]\r\nIniFile=helm.ini\r\nNumber=3\r\n";
        writeSave("game/goods3.ini", text);
    }
    bool check(std::int32_t part, const std::string& item, std::string* message = nullptr)
    {
        // Part p belongs to section 85 + p, so part 0 is the head with the three helmets and part
        // 2 is section 87, which has no entry here.
        return PartnerManager::checkCharacterRecordEquipment(scout, part, item, message);
    }
};

TEST_F(PartnerRecordRestrictionTest, AnOverflowStackAllowsOnlyItsItem)
{
    const std::string full = "该角色背包已满，请切换为主角并腾出空间后再更换此装备";
    std::string message = "kept";
    // Item names are compared without regard to letter case, so this counts as the helmet already
    // in the record.
    EXPECT_TRUE(check(0, "HELM.ini", &message));
    EXPECT_EQ(message, "kept");  // set only on a refusal
    EXPECT_TRUE(check(2, "mail.ini"));
    EXPECT_FALSE(check(0, "cap.ini", &message));
    EXPECT_EQ(message, full);
    // An empty name stands for taking the item off, which is refused like a different item.
    EXPECT_FALSE(check(0, "", &message));
    EXPECT_EQ(message, full);

    // Through the operations, each refusing before any change.
    put(5, "cap.ini", 1);
    put(6, "Helm.INI", 1);
    // Both directions of the exchange would change the head part, so both must be refused.
    for (const bool fromBag : {true, false}) {
        const ExchangeState before = state();
        // The old text shows that the operation replaces the message with its own.
        message = "stale";
        EXPECT_FALSE(manager().exchangeBagSlotWithPartnerEquipment(scout, 5, 0, fromBag, &message));
        EXPECT_EQ(message, full);
        EXPECT_TRUE(state() == before);
    }
    const ExchangeState before = state();
    EXPECT_FALSE(manager().equipPartnerFromBag(scout, 5, 0, &message));
    EXPECT_EQ(message, full);
    EXPECT_FALSE(manager().unequipPartnerPart(scout, 0, &message));
    EXPECT_EQ(message, full);
    EXPECT_TRUE(state() == before);

    // The same item in another case may go on; the record stays unwritten.
    EXPECT_TRUE(manager().equipPartnerFromBag(scout, 6, 0, &message));
    // On success the operation clears the message, whereas the direct check above leaves it alone.
    EXPECT_EQ(message, "");
    EXPECT_EQ(scout->HeadEquip, "Helm.INI");
    // Bag and partner swap their pieces, each with its own spelling: "Helm.INI" is now worn and
    // "helm.ini" lies in slot 6.
    EXPECT_EQ(slot(6).iniFile, "helm.ini");
    EXPECT_EQ(state().goodsRecord, before.goodsRecord);
}

TEST_F(PartnerRecordRestrictionTest, UnreadableRecordsRefuseAndAMissingOneAllows)
{
    const std::pair<const char*, std::string> records[] = {
        {"NUL byte", std::string("[Head]\r\nCount=1\r\n[85]\r\nIniFile=helm.ini") + '\0' + "\r\n"},
        {"no head", "[85]\r\nIniFile=helm.ini\r\nNumber=1\r\n"},
        {"count -1", "[Head]\r\nCount=-1\r\n"},
        {"no count", "[Head]\r\nX=1\r\n"},
    };
    for (const auto& [what, text] : records) {
        SCOPED_TRACE(what);
        writeSave("game/goods3.ini", text);
        std::string message;
        // The item asked for is the one already worn, so the refusal comes from the record alone.
        EXPECT_FALSE(check(0, "helm.ini", &message));
        EXPECT_EQ(message, "角色装备记录无法读取");
        const ExchangeState before = state();
        EXPECT_FALSE(manager().unequipPartnerPart(scout, 0, &message));
        EXPECT_EQ(message, "角色装备记录无法读取");
        EXPECT_TRUE(state() == before);
    }

    std::filesystem::remove(savePath("game/goods3.ini"));
    // With no goods record there is no surplus to protect, and even an empty part is allowed.
    EXPECT_TRUE(check(0, ""));
    EXPECT_TRUE(manager().unequipPartnerPart(scout, 0));
    EXPECT_EQ(scout->HeadEquip, "");
}

TEST_F(PartnerRecordRestrictionTest, OnlyACharacterWithARecordIsRestricted)
{
    // The character being played keeps no record of its own.
    game().setCurrentPlayerIndex(3);
    // Scout has index 3, so making 3 the current player lifts the restriction although goods3.ini
    // still holds the surplus.
    EXPECT_TRUE(check(0, "cap.ini"));
    game().setCurrentPlayerIndex(0);
    // Only the character record goes; goods3.ini stays, so a goods record alone does not restrict
    // anyone.
    std::filesystem::remove(savePath("game/player3.ini"));
    scout->Name = "Scout ";  // a fresh lookup finds no record
    EXPECT_TRUE(check(0, "cap.ini"));
}

}  // namespace PartnerExchangeTest

namespace PartnerExchangeTest {

TEST(PartnerGoodsSlotTest, MatchingFoldsAsciiCaseOnlyAndNeverMatchesAnEmptySlot)
{
    GoodsSlot slot;
    // Both names are empty here, yet an empty slot must not match.
    EXPECT_FALSE(slot.matchesIniFile(""));
    EXPECT_FALSE(slot.hasFile(""));
    slot.iniFile = "Helm.ini";
    // A trailing space or an underscore in place of the dot makes a different name; only letter
    // case is ignored.
    const std::pair<const char*, bool> names[] = {
        {"helm.INI", true}, {"Helm.ini", true}, {"helm.ini ", false}, {"", false}, {"helm_ini", false}};
    for (const auto& [name, matches] : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(slot.matchesIniFile(name), matches);
        EXPECT_EQ(slot.hasFile(name), matches);
    }
    const GoodsSlot none{std::string()};
    EXPECT_TRUE(none.isEmpty());
    EXPECT_FALSE(none.goods);
}

}  // namespace PartnerExchangeTest
