// Global's rule files: the skill points and skill tree of Skill.ini, the
// slot layouts of ui_settings.ini and the league relations of relation.ini.
#include "global/GlobalFixture.h"

#include "platform/routing/RoutingState.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using WorldTest::GlobalFixture;

// Writes rule files into the temporary pack, has one Global load them, and checks the fields that
// result. Flags such as extendedInventoryLayout, separateTalentSlots and damageProfile are inputs
// and must be set before the load that uses them. Tests usually load several times into the same
// Global, so a value surviving from an earlier load shows up as a failure. File indices are mostly
// one-based and the stored ones zero-based, which explains the differences of one between the
// texts and the expected layouts.
class GlobalLayoutSettingsTest : public GlobalFixture {
protected:
    void writeSkill(const std::string& text) const { writePack("ini/other/Skill.ini", text); }
    void writeUiSettings(const std::string& text) const { writePack("ini/ui/ui_settings.ini", text); }

    Global global;
};

TEST_F(GlobalLayoutSettingsTest, SkillPointNumbersMustBeStrictIntegers)
{
    struct Case {
        const char* levelUpRatio;
        bool enabled;
        std::int32_t perLevel;
    };
    // One leading plus is accepted and zero is a valid ratio. Negative numbers, trailing
    // characters, hex and anything above 2147483647 are refused, and a refused ratio switches the
    // whole feature off.
    const Case cases[] = {
        {"5", true, 5},    {"+5", true, 5},          {"0", true, 0},   {"5x", false, 0},
        {"", false, 0},    {"2147483648", false, 0}, {"-1", false, 0}, {"++5", false, 0},
        {"0x5", false, 0}, {"2147483647", true, 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelUpRatio);
        // PointEnable and MaxValue are valid in each row, so a maximum of 0 below means that the
        // bad ratio discarded the other numbers too.
        writeSkill(std::string("[Init]\nPointEnable=+1\nLevelUpRatio=") + c.levelUpRatio + "\nMaxValue=40\n");
        global.loadLayoutSettings();
        EXPECT_EQ(global.skillPointLevelUpEnabled, c.enabled);
        EXPECT_EQ(global.skillPointsPerLevel, c.perLevel);
        EXPECT_EQ(global.skillPointsMax, c.enabled ? 40 : 0);
    }

    // The last row left the feature enabled, so this load also has to clear the earlier numbers. A
    // valid ratio does not count while the switch is 0.
    writeSkill("[Init]\nPointEnable=0\nLevelUpRatio=5\nMaxValue=40\n");
    global.loadLayoutSettings();
    EXPECT_FALSE(global.skillPointLevelUpEnabled);
    EXPECT_EQ(global.skillPointsPerLevel, 0);
}

TEST_F(GlobalLayoutSettingsTest, SkillIniComesFromTheActivePackOnlyAndHasACap)
{
    const std::string enabled = "[Init]\nPointEnable=1\nLevelUpRatio=2\nMaxValue=9\n";
    TestSupport::TempDir dependency;
    dependency.writeFile("ini/other/Skill.ini", enabled);
    // The active pack has no Skill.ini yet, so the dependency's copy is the one file that could
    // enable the feature.
    File::setDependencyRoots({dependency.path().string() + "/"});
    global.loadLayoutSettings();
    EXPECT_FALSE(global.skillPointLevelUpEnabled) << "a dependency's Skill.ini is not this game's";

    // Padded with a comment to exactly the cap, then one byte beyond it.
    const std::size_t cap = 64 * 1024;
    std::string padded = enabled + ";";
    // One byte is kept back for the line end. The settings and the semicolon take 48 bytes, so
    // 65487 filler characters and the newline reach 65536.
    padded += std::string(cap - padded.size() - 1, 'x') + "\n";
    ASSERT_EQ(padded.size(), cap);
    writeSkill(padded);
    global.loadLayoutSettings();
    EXPECT_TRUE(global.skillPointLevelUpEnabled);

    // The extra newline changes no setting, so size alone decides. The file is refused as a whole
    // and not read up to the cap.
    writeSkill(padded + "\n");
    global.loadLayoutSettings();
    EXPECT_FALSE(global.skillPointLevelUpEnabled);
    EXPECT_EQ(global.skillPointsPerLevel, 0);
}

TEST_F(GlobalLayoutSettingsTest, TreeFilesNeedANumberFromMinusOneAndAValidPath)
{
    // Refused entries are dropped one by one: -2 is below the range, abc is no number, and the
    // paths of 3, 4 and 6 leave the pack, are empty or name a drive. 05 and 5 are the same number,
    // so the later line wins.
    writeSkill("[Init]\nTreeEnable=1\n"
               "[TreeFiles]\n"
               "-1=ini/skill/base.ini\n"
               "-2=ini/skill/minus2.ini\n"
               "abc=ini/skill/abc.ini\n"
               "3=../outside.ini\n"
               "4=\n"
               "6=c:/x.ini\n"
               "05=ini/skill/old.ini\n"
               "5=ini/skill/new.ini\n"
               "7=ini\\skill\\seven.ini\n");
    global.loadLayoutSettings();
    EXPECT_TRUE(global.skillTreeEnabled);
    EXPECT_TRUE(global.skillTreeHasFiles);
    // The path of entry 7 keeps its backslashes; it is checked but stored as written.
    const std::map<std::int32_t, std::string> expected = {
        {-1, "ini/skill/base.ini"},
        {5, "ini/skill/new.ini"},
        {7, "ini\\skill\\seven.ini"},
    };
    EXPECT_EQ(global.skillTreeFiles, expected);
    EXPECT_FALSE(global.skillPointLevelUpEnabled);

    // Without the switch, and then without the file, everything is cleared.
    writeSkill("[Init]\nTreeEnable=0\n[TreeFiles]\n1=ini/skill/a.ini\n");
    global.loadLayoutSettings();
    EXPECT_FALSE(global.skillTreeEnabled);
    EXPECT_FALSE(global.skillTreeHasFiles);
    EXPECT_TRUE(global.skillTreeFiles.empty());

    writeSkill("[Init]\nTreeEnable=1\n");
    global.loadLayoutSettings();
    // The switch and the file list are reported separately, so an enabled tree may still have
    // nothing to load.
    EXPECT_TRUE(global.skillTreeEnabled);
    EXPECT_FALSE(global.skillTreeHasFiles);
}

TEST_F(GlobalLayoutSettingsTest, DefaultLayoutsFollowTheFeatureFlags)
{
    global.loadLayoutSettings();
    EXPECT_EQ(global.goodsLayout, GoodsSlotLayout{});
    EXPECT_EQ(global.magicLayout, MagicSlotLayout{});
    EXPECT_EQ(global.goodsLayout.slotCount(), 91);

    // Layouts are computed during the load, so changing these flags has no effect on them until
    // the next call.
    global.extendedInventoryLayout = true;
    global.separateTalentSlots = true;
    global.loadLayoutSettings();
    // The fields are the list type, then the first and last index of the store, bottom and equip
    // slots. With this layout the bottom slots 220..222 lie behind the equip slots 200..206.
    EXPECT_EQ(global.goodsLayout, (GoodsSlotLayout{0, 0, 197, 220, 222, 200, 206}));
    EXPECT_EQ(global.magicLayout, (MagicSlotLayout{0, 35, 39, 43, 48, 1000, 415, 444}));
    // The count is the highest slot index plus one: 222 + 1 here and 444 + 1 for the magic list.
    // The hide start of 1000 does not enlarge the magic list.
    EXPECT_EQ(global.goodsLayout.slotCount(), 223);
    EXPECT_EQ(global.magicLayout.slotCount(), 445);
}

TEST_F(GlobalLayoutSettingsTest, UiSettingsAreOneBasedAndValuesBelowOneKeepTheDefault)
{
    writeUiSettings("[GoodsInit]\nGoodsListType=2\n"
                    "StoreIndexBegin=1\nStoreIndexEnd=50\n"
                    "BottomIndexBegin=51\nBottomIndexEnd=53\n"
                    "EquipIndexBegin=61\nEquipIndexEnd=67\n"
                    "[MagicInit]\nStoreIndexEnd=30\nBottomIndexBegin=31\nBottomIndexEnd=35\n"
                    "XiuLianIndex=36\nHideStartIndex=500\n");
    global.loadLayoutSettings();
    EXPECT_EQ(global.goodsLayout, (GoodsSlotLayout{2, 0, 49, 50, 52, 60, 66}));
    // XiuLianIndex=36 becomes 35 like the other positions, but HideStartIndex=500 is stored
    // unchanged. The closing -1 pair means that there are no talent slots.
    EXPECT_EQ(global.magicLayout, (MagicSlotLayout{0, 29, 30, 34, 35, 500, -1, -1}));

    // Values below one are skipped singly. The result is the default and not the layout of the
    // previous load, because a load starts over from the defaults.
    writeUiSettings("[GoodsInit]\nStoreIndexEnd=0\nBottomIndexBegin=-5\n[MagicInit]\nXiuLianIndex=0\n");
    global.loadLayoutSettings();
    EXPECT_EQ(global.goodsLayout, GoodsSlotLayout{});
    EXPECT_EQ(global.magicLayout, MagicSlotLayout{});
}

TEST_F(GlobalLayoutSettingsTest, AnOverlappingGoodsLayoutReturnsToTheDefaults)
{
    writeUiSettings("[GoodsInit]\nGoodsListType=3\nStoreIndexBegin=1\nStoreIndexEnd=100\n"
                    "[MagicInit]\nStoreIndexEnd=30\n");
    global.loadLayoutSettings();
    EXPECT_EQ(global.goodsLayout, GoodsSlotLayout{}) << "store 0..99 overlaps the bottom 81..83";
    // The list type 3 is valid by itself but falls with the rest of the goods layout.
    EXPECT_EQ(global.goodsLayout.goodsListType, 0);
    EXPECT_EQ(global.magicLayout.storeEnd, 29) << "the magic layout is checked on its own";
}

TEST_F(GlobalLayoutSettingsTest, AnInvalidMagicLayoutRestoresAllMagicDefaults)
{
    global.separateTalentSlots = true;
    writeUiSettings("[MagicInit]\nXiuLianIndex=10\nHideStartIndex=2000\n[GoodsInit]\nStoreIndexEnd=70\n");
    global.loadLayoutSettings();
    // The valid hide start of 2000 is lost as well. The defaults restored are those for the
    // current flags, so the talent slots remain.
    EXPECT_EQ(global.magicLayout, MagicSlotLayout::defaults(false, true)) << "practice inside the store";
    EXPECT_EQ(global.goodsLayout.storeEnd, 69);
}

TEST_F(GlobalLayoutSettingsTest, TalentSlotsBelowTheHideStartAreDropped)
{
    global.separateTalentSlots = true;
    writeUiSettings("[MagicInit]\nHideStartIndex=400\n");
    // The load has to run inside the lambda, since that is the part whose output is captured.
    const std::string log = capturedLog([&] { global.loadLayoutSettings(); });
    EXPECT_NE(log.find("Global: talent slots overlap the configured magic layout; keeping ordinary slots "
                       "unchanged\n"),
              std::string::npos)
        << log;
    // This conflict costs the talent range alone; the configured hide start stays, unlike a layout
    // that is invalid as a whole.
    EXPECT_EQ(global.magicLayout.talentBegin, -1);
    EXPECT_EQ(global.magicLayout.talentEnd, -1);
    EXPECT_EQ(global.magicLayout.hideStartIndex, 400);

    // 444 + 1 must be below the hide start; 446 is the first that fits.
    writeUiSettings("[MagicInit]\nHideStartIndex=446\n");
    EXPECT_EQ(capturedLog([&] { global.loadLayoutSettings(); }), "");
    EXPECT_EQ(global.magicLayout.talent(), (IndexRange{415, 444}));

    // Without talent slots the hide start is not checked.
    global.separateTalentSlots = false;
    writeUiSettings("[MagicInit]\nHideStartIndex=400\n");
    EXPECT_EQ(capturedLog([&] { global.loadLayoutSettings(); }), "");
}

TEST_F(GlobalLayoutSettingsTest, HugeIndicesCannotInflateTheSlotLists)
{
    struct Case {
        const char* key;
        const char* value;
        bool kept;
    };
    // GoodsListType=5 serves as the marker: it survives if the layout is accepted and returns to 0
    // if the layout is thrown away. A number beyond 32 bits is therefore milder than 4097, since
    // it counts as absent and leaves a valid layout.
    const Case cases[] = {
        {"EquipIndexEnd", "4096", true},        // index 4095
        {"EquipIndexEnd", "4097", false},       // index 4096
        {"EquipIndexEnd", "2147483647", false},
        {"EquipIndexEnd", "2147483648", true},  // beyond 32 bits: absent, the default stays
        {"EquipIndexEnd", "99999999999", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << "=" << c.value);
        writeUiSettings(std::string("[GoodsInit]\nGoodsListType=5\n") + c.key + "=" + c.value + "\n");
        global.loadLayoutSettings();
        EXPECT_EQ(global.goodsLayout.goodsListType, c.kept ? 5 : 0);
        // The largest accepted index, 4095, gives exactly 4096 slots.
        EXPECT_LE(global.goodsLayout.slotCount(), 4096);
    }

    // This is 2^32 + 1, so keeping just the low 32 bits would yield 1.
    writeUiSettings("[GoodsInit]\nGoodsListType=4294967297\n");
    global.loadLayoutSettings();
    EXPECT_EQ(global.goodsLayout.goodsListType, 0) << "absent, not cut to 1";

    // Index 4999 is too high for the magic list too, which returns to its defaults.
    writeUiSettings("[MagicInit]\nXiuLianIndex=5000\n");
    global.loadLayoutSettings();
    EXPECT_EQ(global.magicLayout, MagicSlotLayout{});
}

TEST_F(GlobalLayoutSettingsTest, AnOversizedOrBrokenUiSettingsFileGivesTheDefaults)
{
    const std::string moved = "[GoodsInit]\nStoreIndexEnd=70\n";
    // The setting comes before the filler, so the default result shows that an oversized file is
    // not used even in part.
    writeUiSettings(moved + ";" + std::string(1024 * 1024, 'x') + "\n");
    global.loadLayoutSettings();
    EXPECT_EQ(global.goodsLayout, GoodsSlotLayout{});

    writeUiSettings(moved + "not a pair\n");
    global.loadLayoutSettings();
    EXPECT_EQ(global.goodsLayout, GoodsSlotLayout{});

    // The same setting alone is accepted, so the two refusals above were due to the added text.
    writeUiSettings(moved);
    global.loadLayoutSettings();
    EXPECT_EQ(global.goodsLayout.storeEnd, 69);
}

TEST_F(GlobalLayoutSettingsTest, RelationsAreReadOnlyForTheLeagueDamageProfiles)
{
    writePack("ini/magic/relation.ini", "[League00]\nConquer=3\nMatch=5\n"
                                        "[League02]\nConquer=7\nMatch=7\n"
                                        "[League05]\nConquer=99999999999\n"
                                        "[League13]\nConquer=0\n");
    // The file exists and would give 1 for this pair, so 0 means that these profiles do not use
    // it.
    for (const std::int32_t profile : {DamageProfile::Shared, DamageProfile::Vesk2}) {
        global.damageProfile = profile;
        global.loadRelations();
        EXPECT_EQ(global.relationBetween(0, 3), 0) << profile;
    }

    global.damageProfile = DamageProfile::Lorun;
    global.loadRelations();
    struct Case {
        std::int32_t attacker;
        std::int32_t defender;
        std::int32_t relation;
    };
    // A result of 1 means the attacker's Conquer names the defender, -1 that its Match does, and 0
    // neither. League 2 names 7 in both and Conquer wins. League 13 is the last valid row and 0 a
    // real target. Absent entries are stored as -1, so a defender of -1 must be rejected before
    // the comparison, or league 5 would conquer it.
    const Case cases[] = {
        {0, 3, 1},  {0, 5, -1},  {0, 4, 0},  {2, 7, 1},  {13, 0, 1}, {14, 0, 0},
        {0, 14, 0}, {-1, 0, 0},  {0, -1, 0}, {1, -1, 0}, {5, -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(global.relationBetween(c.attacker, c.defender), c.relation) << c.attacker << " vs " << c.defender;
    EXPECT_EQ(global.conquer[5], -1) << "beyond 32 bits counts as absent";

    // A broken file clears the table silently.
    writePack("ini/magic/relation.ini", "[League00]\nConquer=3\nbroken\n");
    global.damageProfile = DamageProfile::Tolm;
    std::string log = capturedLog([&] { global.loadRelations(); });
    // The pair gave 1 before this load. The valid Conquer line ahead of the broken one is not
    // applied either.
    EXPECT_EQ(global.relationBetween(0, 3), 0);
    EXPECT_EQ(log.find("Global"), std::string::npos) << log;
}

TEST_F(GlobalLayoutSettingsTest, AttributePointRulesFollowThePacksPointIni)
{
    writePack("ini/other/Point.ini", "[Init]\nEnable=1\nTotalRatio=3\nLifeRatio=10\nCritChanceRatio=0.5\n");
    global.loadLayoutSettings();
    EXPECT_TRUE(global.attributePointRules.enabled);
    EXPECT_EQ(global.attributePointRules.totalRatio, 3);
    EXPECT_DOUBLE_EQ(global.attributePointRules.lifeRatio, 10.0);
    EXPECT_DOUBLE_EQ(global.attributePointRules.critChanceRatio, 0.5);

    writePack("ini/other/Point.ini", "[Init]\nEnable=0\nTotalRatio=3\n");
    global.loadLayoutSettings();
    // Enable=0 yields the plain defaults, so the TotalRatio given beside it is dropped too.
    EXPECT_EQ(global.attributePointRules, AttributePointRules{}) << "a reload replaces the earlier rules";
}

}  // namespace
