/*
 * Runs the sample pack's generated goods, shop and point files through the real loaders, to show
 * that the pack and the code agree. The fixture writes the files into a temporary pack; the tests
 * then load them by name, as code using a pack would. They follow a shop list to its items and
 * prices, a rolled item through saving and loading, and the attribute point settings.
 */
#include "SampleGoods.h"
#include "SamplePlayerSave.h"
#include "SaveFolderFixture.h"

#include "platform/files/reading/WholeFileRead.h"
#include "player/goods/Goods.h"
#include "player/goodslist/Base64.h"
#include "player/goodslist/GoodsList.h"
#include "player/points/AttributePointRules.h"
#include "player/points/AttributePoints.h"

#include <gtest/gtest.h>

namespace {

// The sample pack's item and point files in the fixture's pack.
class SampleGoodsTest : public TestSupport::SaveFolderFixture {
protected:
    // The base fixture is set up first, since the sample files are written through its writePack.
    void SetUp() override
    {
        SaveFolderFixture::SetUp();
        for (const SampleGen::SampleTextFile& file : SampleGen::sampleGoodsFiles())
            writePack(file.path, file.text);
    }

    std::string packText(const char* path) const { return dir.readFile(std::string("assets/pack/") + path); }
};

TEST_F(SampleGoodsTest, ShopSellsTheConsumableAndTheRandomItem)
{
    GoodsList shop;
    ASSERT_TRUE(GoodsList::parse(packText(SampleGen::kSampleShopList), shop));
    // Fatal on failure, because the entries are indexed below.
    ASSERT_EQ(shop.entries.size(), 2u);
    EXPECT_TRUE(shop.numberValid);
    EXPECT_EQ(shop.buyPercent, 120);

    Goods herb;
    herb.loadFromIni(shop.entries[0].iniFile);
    ASSERT_TRUE(herb.valid);
    EXPECT_EQ(herb.kind, 0);
    EXPECT_FALSE(herb.hasRandomAttributes());
    EXPECT_EQ(herb.value(), 120);
    // 120 * 120 / 100 = 144.
    EXPECT_EQ(herb.buyPrice(shop.buyPercent), 144);

    Goods blade;
    blade.loadFromIni(shop.entries[1].iniFile);
    ASSERT_TRUE(blade.valid);
    EXPECT_EQ(blade.kind, 1);
    // The template keeps its random attributes as texts until it is rolled.
    EXPECT_EQ(blade.randomNumberAttributes.size(), 2u);
    EXPECT_EQ(blade.randomTextAttributes.size(), 1u);
    EXPECT_EQ(blade.sellPrice(shop.recyclePercent), 120);

    // The list travels Base64-embedded in a character's section.
    std::string embedded;
    ASSERT_TRUE(base64Decode(base64Encode(GoodsList::serialize(shop)), embedded));
    GoodsList back;
    ASSERT_TRUE(GoodsList::parse(embedded, back));
    EXPECT_EQ(back, shop);
}

TEST_F(SampleGoodsTest, RolledBladeIsSavedAndFoundAgain)
{
    Goods blade;
    blade.loadFromIni("sample-blade.ini");
    Goods unit;
    unit.makeRandomInstance(blade);
    // This roll uses the default random source, so the test checks ranges and the possible choices
    // instead of exact values.
    EXPECT_GE(unit.attack, 10);
    EXPECT_LE(unit.attack, 20);
    EXPECT_TRUE(unit.flyIni == "sample-fly1.ini" || unit.flyIni == "sample-fly2.ini") << unit.flyIni;
    // rfind with position 0 is a prefix test; the rest of the name depends on the numbers drawn.
    EXPECT_EQ(unit.fileName.rfind("sample-bladeAttack", 0), 0u) << unit.fileName;
    ASSERT_TRUE(unit.saveToIni(unit.fileName));

    Goods again;
    again.loadFromIni(unit.fileName);
    ASSERT_TRUE(again.valid);
    // The saved file holds the drawn values as plain ones, so loading it again must not offer
    // another roll.
    EXPECT_FALSE(again.hasRandomAttributes());
    EXPECT_EQ(again.attack, unit.attack);
    EXPECT_EQ(again.defend, unit.defend);
    EXPECT_EQ(again.flyIni, unit.flyIni);
    EXPECT_EQ(again.users, std::vector<std::string>{SampleGen::kSamplePlayerName});
}

TEST_F(SampleGoodsTest, PointTemplateAndRules)
{
    AttributePoints points;
    loadAttributePoints(points, 0, true);
    EXPECT_EQ(points.totalPoint, 3);

    AttributePointRules rules;
    loadAttributePointRules(rules);
    EXPECT_TRUE(rules.enabled);
    EXPECT_EQ(rules.totalRatio, 5);
    // 10.0 and 0.5 are exact in binary floating point, so comparing with plain equality is sound.
    EXPECT_EQ(rules.lifeRatio, 10.0);
    EXPECT_EQ(rules.critChanceRatio, 0.5);
}

}  // namespace
