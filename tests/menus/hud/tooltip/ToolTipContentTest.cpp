// What the tooltip says about goods and magics: the lines of each look, the
// price line as an open shop would trade, the magic's level and
// description, and the picture.
#include "ToolTipWorld.h"

#include "engine/sprites/IMPImage.h"
#include "ui/components/containers/ImageContainer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ToolTipTest {
namespace {

// Hands goods and magics to a tooltip and compares the text, colours and picture that the setters
// leave in its parts. The text tests use a default layout written to a temporary pack and make a
// tooltip for the look under test. The price and picture tests need a whole menu world instead:
// the price depends on the shop window that is shown, and the pictures are files of the sample
// pack.
class ToolTipGoodsTest : public ToolTipPackTest {
protected:
    void SetUp() override
    {
        // The base set-up runs before the layout is written, because the write goes into the pack
        // that the base class provides.
        ToolTipPackTest::SetUp();
        ToolTipLayout{}.write(pack);
    }

    // The detail line the look writes for the goods.
    std::string detailOf(ToolTipStyle style, const std::shared_ptr<Goods>& goods)
    {
        // A new tooltip for each call, so text left by an earlier case cannot pass for the result
        // of this one.
        const std::shared_ptr<ToolTip> tip = makeToolTip(style);
        tip->setGoods(goods, false);
        return textOf(tip->intro1Label);
    }
};

TEST_F(ToolTipGoodsTest, EachLookWritesItsOwnDetailLines)
{
    // One attribute is enough to keep the effect "E" out of the Lorun and Varneo lines; the effect
    // shows there only for goods without attributes.
    const auto attack2 = makeGoods([](Goods& g) {
        g.attack2 = 3;
        g.effect = "E";
    });
    const auto plain = makeGoods([](Goods& g) { g.effect = "Heals a little"; });
    // The sign comes with the number: -4 gives "防-4", with no plus sign before it.
    const auto armour = makeGoods([](Goods& g) { g.defend = -4; });
    // Tolm joins the three attack values into one item: 10, 0 and 5 become "攻 +10(0)(+5)", where
    // the zero stands without a plus. Two spaces end each item, the last one too, so the expected
    // text ends in spaces.
    const auto weapon = makeGoods([](Goods& g) {
        g.life = 5;
        g.attack = 10;
        g.attack3 = 5;
        g.evade = 2;
        g.effect = "E";
    });
    // Has users, a level, an attribute and an effect at once, so each look shows which of them it
    // leaves out: Tolm keeps just the attack, Universal just the effect.
    const auto restricted = makeGoods([](Goods& g) {
        g.users = {"A", "B"};
        g.minUserLevel = 5;
        g.attack = 1;
        g.effect = "E";
    });
    const struct {
        const char* name;
        ToolTipStyle style;
        std::shared_ptr<Goods> goods;
        const char* detail;
    } cases[] = {
        {"lorun: one attribute and no effect", ToolTipStyle::Lorun, attack2, "攻2 +3"},
        {"lorun: the effect without attributes", ToolTipStyle::Lorun, plain, "Heals a little"},
        {"lorun: a defence label takes its value directly", ToolTipStyle::Lorun, armour, "防-4"},
        {"themed: its own attack label", ToolTipStyle::Varneo, attack2, "附加攻击一 +3"},
        {"tolm: one running line", ToolTipStyle::Tolm, weapon, "命 +5  攻 +10(0)(+5)  捷 +2  "},
        {"tolm: the effect without attributes", ToolTipStyle::Tolm, plain, "Heals a little"},
        {"universal: the effect only", ToolTipStyle::Universal, weapon, "E"},
        {"lorun: users and level first", ToolTipStyle::Lorun, restricted, "使用者：A，B<enter>等级需求：5<enter>攻+1"},
        {"themed: users and level first", ToolTipStyle::Varneo, restricted,
         "使用者：A，B<enter>等级需求：5<enter>攻+1"},
        {"tolm: no users or level", ToolTipStyle::Tolm, restricted, "攻 +1  "},
        {"universal: no users or level", ToolTipStyle::Universal, restricted, "E"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(detailOf(c.style, c.goods), c.detail) << c.name;
}

TEST_F(ToolTipGoodsTest, AllAttributesComeInTheirOrder)
{
    // The values run from 1 to 13 without a repeat, so a swapped or dropped attribute shows up.
    // They are needed because life and lifeMax share the label "命", and only +1 and +11 tell them
    // apart.
    const auto everything = makeGoods([](Goods& g) {
        g.life = 1;
        g.thew = 2;
        g.mana = 3;
        g.attack = 4;
        g.attack2 = 5;
        g.attack3 = 6;
        g.defend = 7;
        g.defend2 = 8;
        g.defend3 = 9;
        g.evade = 10;
        g.lifeMax = 11;
        g.thewMax = 12;
        g.manaMax = 13;
    });
    EXPECT_EQ(detailOf(ToolTipStyle::Lorun, everything),
              "命+1<enter>体+2<enter>气+3<enter>攻+4<enter>攻2 +5<enter>攻3 +6<enter>防+7<enter>防2+8<enter>防3+9"
              "<enter>捷+10<enter>命+11<enter>体+12<enter>气+13");
    EXPECT_EQ(detailOf(ToolTipStyle::Varneo, everything),
              "命+1<enter>体+2<enter>气+3<enter>攻+4<enter>附加攻击一 +5<enter>附加攻击二 +6<enter>防+7<enter>附加防御一 "
              "+8<enter>附加防御二 +9<enter>捷+10<enter>命+11<enter>体+12<enter>气+13");
    // Thirteen values make nine items here, since the three attacks and the three defences are
    // each folded into one.
    EXPECT_EQ(detailOf(ToolTipStyle::Tolm, everything),
              "命 +1  体 +2  气 +3  攻 +4(+5)(+6)  防 +7(+8)(+9)  捷 +10  命 +11  体 +12  气 +13  ");
}

TEST_F(ToolTipGoodsTest, NamesDescriptionsAndColoursOfTheLook)
{
    const auto unnamed = makeGoods([](Goods& g) { g.name.clear(); });
    for (const ToolTipStyle style : {ToolTipStyle::Universal, ToolTipStyle::Lorun}) {
        const std::shared_ptr<ToolTip> tip = makeToolTip(style);
        // Read before setGoods, so the check below can tell that the universal look leaves the
        // layout's colour alone.
        const std::uint32_t nameColour = tip->nameLabel->color;
        tip->setGoods(unnamed, false);
        EXPECT_EQ(textOf(tip->nameLabel), "无名称");
        EXPECT_EQ(textOf(tip->intro2Label), "无简介");
        if (style == ToolTipStyle::Lorun) {
            // The Lorun look has its own colours whatever the layout says: one for the name of
            // goods, another shared by the price and both intro labels.
            EXPECT_EQ(tip->nameLabel->color, 0xDCF5E9ABu);
            EXPECT_EQ(tip->costLabel->color, 0xDCFFFFFFu);
            EXPECT_EQ(tip->intro1Label->color, 0xDCFFFFFFu);
            EXPECT_EQ(tip->intro2Label->color, 0xDCFFFFFFu);
        } else {
            EXPECT_EQ(tip->nameLabel->color, nameColour) << "the file's colour";
        }
    }
    const std::shared_ptr<ToolTip> tip = makeToolTip(ToolTipStyle::Universal);
    // The name is not cleared this time, so the default name from makeGoods appears instead of the
    // placeholder.
    tip->setGoods(makeGoods([](Goods& g) { g.intro = "Bitter"; }), false);
    EXPECT_EQ(textOf(tip->nameLabel), "Test herb");
    EXPECT_EQ(textOf(tip->intro2Label), "Bitter");
    EXPECT_FALSE(tip->isMagic);
}

TEST_F(ToolTipGoodsTest, NullGoodsChangeNothing)
{
    const std::shared_ptr<ToolTip> tip = makeToolTip(ToolTipStyle::Universal);
    tip->setGoods(makeGoods(), false);
    // Real goods come first so that the nulls have something to spoil: the name must stay, and a
    // null magic must not switch isMagic on.
    tip->setGoods(nullptr, false);
    tip->setMagic(nullptr, 3);
    EXPECT_EQ(textOf(tip->nameLabel), "Test herb");
    EXPECT_FALSE(tip->isMagic);
}

TEST_F(ToolTipGoodsTest, TheMagicShowsItsLevelAndColouredDescription)
{
    const std::shared_ptr<ToolTip> tip = makeToolTip(ToolTipStyle::Universal);
    tip->setGoods(makeGoods([](Goods& g) { g.effect = "E"; }), false);
    // The same tooltip showed goods just before, so this also proves that setMagic empties both
    // intro labels. The colour tag stays in the label's text; richText is what makes the label
    // treat it as a tag.
    tip->setMagic(makeMagic("Fire", "Burns <color=255,0,0>hot"), 3);
    EXPECT_TRUE(tip->isMagic);
    EXPECT_EQ(textOf(tip->nameLabel), "Fire");
    EXPECT_EQ(textOf(tip->costLabel), "等级： 3");
    EXPECT_EQ(textOf(tip->magicIntroLabel), "Burns <color=255,0,0>hot");
    EXPECT_TRUE(tip->magicIntroLabel->richText);
    EXPECT_EQ(textOf(tip->intro1Label), "") << "the goods' lines are gone";
    EXPECT_EQ(textOf(tip->intro2Label), "");

    // An empty name and an empty description get the same placeholders as those of goods.
    tip->setMagic(makeMagic("", ""), 1);
    EXPECT_EQ(textOf(tip->nameLabel), "无名称");
    EXPECT_EQ(textOf(tip->magicIntroLabel), "无简介");
}

TEST_F(ToolTipGoodsTest, WithoutAMagicIntroTheDescriptionGoesToIntro2)
{
    ToolTipLayout layout;
    // An ImageContainer is not a label, so magicIntroLabel stays null and setMagic has to fall
    // back to intro2Label.
    layout.types["magicIntro"] = "ImageContainer";
    layout.write(pack);
    const std::shared_ptr<ToolTip> tip = makeToolTip(ToolTipStyle::Lorun);
    ASSERT_FALSE(tip->magicIntroLabel);
    // Switched off by hand first, so the check below proves that setMagic switches it on and not
    // that the layout had it on.
    tip->intro2Label->setRichText(false);
    tip->setMagic(makeMagic("Fire", "Burns <color=255,0,0>hot"), 2);
    EXPECT_EQ(textOf(tip->intro2Label), "Burns <color=255,0,0>hot");
    EXPECT_TRUE(tip->intro2Label->richText) << "colour tags honoured";
    // In the same look a magic's name has another colour than the name of goods.
    EXPECT_EQ(tip->nameLabel->color, 0xDCE1E16Eu);
    EXPECT_EQ(tip->intro2Label->color, 0xDCFFFFFFu);
}

// The price line as the shop shown now would trade the goods.
class ToolTipPriceTest : public ToolTipWindowTest {};

// For a cost of 1000 the buying price is 1000 * 120 / 100 = 1200, and the selling price of 400 is
// half of 1000 at 80 percent. The same sum for a cost of 1 gives 0.4, less than one whole coin, so
// the line says that the goods cannot be sold.
TEST_F(ToolTipPriceTest, ThePriceFollowsTheShownShop)
{
    // None means that no shop window is made; Hidden means that it exists but is not visible. Both
    // must give the plain price.
    enum class Shop { None, Hidden, Buying, Selling };
    const struct {
        const char* name;
        Shop shop;
        bool sellingAllowed;
        std::int32_t cost;
        bool sellSide;
        const char* price;
    } cases[] = {
        {"no shop at all", Shop::None, true, 1000, true, "价格： 1000"},
        {"a hidden shop", Shop::Hidden, true, 1000, true, "价格： 1000"},
        {"buying in a buy visit", Shop::Buying, true, 1000, false, "买入价： 1200"},
        {"buying in a sell visit", Shop::Selling, true, 1000, false, "买入价： 1200"},
        {"selling to a sell visit", Shop::Selling, true, 1000, true, "卖出价： 400"},
        {"selling what is worth nothing", Shop::Selling, true, 1, true, "不可出售"},
        {"selling where only buying is allowed", Shop::Buying, false, 1000, true, "当前只能购买"},
        {"selling in a buy visit that allows it", Shop::Buying, true, 1000, true, "卖出价： 400"},
        {"selling nothing worth in a buy visit", Shop::Buying, true, 1, true, "不可出售"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MenuWorld::Options options = realToolTip();
        // This assignment replaces the adjust function from realToolTip, so it has to set the real
        // tooltip factory again besides emptying the shop's.
        if (c.shop == Shop::None)
            options.adjust = [](MenuController::WindowFactories& factories) {
                factories.toolTip = &ToolTip::createDefault;
                factories.buySellMenu = {};
            };
        MenuWorld world(options);
        if (BuySellMenu* shop = world.controller().buySellMenu.get()) {
            shop->visible = c.shop == Shop::Hidden ? 0 : 1;
            shop->mode = c.shop == Shop::Selling ? BuySellMenu::kSellVisit : BuySellMenu::kBuyVisit;
            shop->buyPercent = 120;
            shop->recyclePercent = 80;
            shop->sellAllowed = c.sellingAllowed;
        }
        // current() is set for a hidden shop too, so the price line cannot go by it alone and has
        // to look at visible as well.
        ASSERT_EQ(BuySellMenu::current() != nullptr, c.shop != Shop::None);
        const std::shared_ptr<ToolTip> tip = world.controller().toolTip;
        // The last argument says whether the goods are on the side to be sold; it matters only
        // while a shop is visible.
        tip->setGoods(makeGoods([&c](Goods& g) { g.cost = c.cost; }), c.sellSide);
        EXPECT_EQ(textOf(tip->costLabel), c.price);
    }
}

// The picture comes from the goods and magic folders of the sample pack.
class ToolTipPictureTest : public ToolTipWindowTest {};

TEST_F(ToolTipPictureTest, TheImageIsShownElseTheIcon)
{
    // One tooltip serves all the cases in turn, so a picture that is not cleared would be caught
    // by the next case: the missing file must take away the 24 pixel icon shown before it.
    MenuWorld world(realToolTip());
    const std::shared_ptr<ToolTip> tip = world.controller().toolTip;
    ASSERT_TRUE(tip->image);
    EXPECT_TRUE(tip->image->stretch);
    // The icon stands in only when the image name is empty. A name whose file is missing gives no
    // picture, even though the icon beside it exists.
    const struct {
        const char* image;
        const char* icon;
        int size;  // 0: no picture
    } cases[] = {
        {"sample-herb.asf", "sample-herb-icon.asf", 48},
        {"", "sample-herb-icon.asf", 24},
        {"not-there.asf", "sample-herb-icon.asf", 0},
        {"", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.image) + "|" + c.icon);
        tip->setGoods(makeGoods([&c](Goods& g) {
            g.image = c.image;
            g.icon = c.icon;
        }), false);
        if (c.size == 0) {
            // No picture at all and a picture without frames both count as showing nothing.
            EXPECT_TRUE(!tip->image->image || tip->image->image->frames.empty());
        } else {
            ASSERT_TRUE(tip->image->image);
            ASSERT_FALSE(tip->image->image->frames.empty());
            // The image is 48 pixels wide and the icon 24, so the width tells which file was
            // taken.
            EXPECT_EQ(tip->image->image->frames[0].width, c.size);
        }
    }
    tip->setMagic(makeMagic("Fire", "Hot"), 1);
    EXPECT_FALSE(tip->image->image) << "a magic without pictures clears the goods' one";
    auto fireball = makeMagic("Fire", "Hot");
    // Only the icon is set, so a magic too falls back to its icon when it has no image.
    fireball->Icon = "sample-fireball-icon.asf";
    tip->setMagic(fireball, 1);
    EXPECT_TRUE(tip->image->image) << "from asf\\magic\\";
}

}  // namespace
}  // namespace ToolTipTest
