// What the tooltip says about a goods item or a magic: the picture, the
// name, the price or level line, the detail lines of the look and the
// description, in the look's colours.
#include "menus/hud/tooltip/ToolTip.h"

#include "engine/sprites/IMPImageFiles.h"
#include "magic/definition/Magic.h"
#include "menus/hud/tooltip/ToolTipText.h"
#include "menus/inventory/buysell/BuySellMenu.h"
#include "player/goods/Goods.h"
#include "ui/components/containers/ImageContainer.h"
#include "ui/components/labels/Label.h"

#include <string>

namespace {

// Colours of the lorun look (0xAARRGGBB).
constexpr std::uint32_t kLorunGoodsNameColour = 0xDCF5E9ABu;
constexpr std::uint32_t kLorunMagicNameColour = 0xDCE1E16Eu;
constexpr std::uint32_t kLorunTextColour = 0xDCFFFFFFu;
constexpr std::int32_t kFullPricePercent = 100;

void setLabelText(Label* label, const std::string& text)
{
    if (label)
        label->setText(text);
}

// Looks other than lorun keep the colour the label already has.
void setLorunColour(Label* label, ToolTipStyle style, std::uint32_t colour)
{
    if (label && style == ToolTipStyle::Lorun)
        label->color = colour;
}

std::string textOrDefault(const std::string& text, const char* fallback)
{
    return text.empty() ? std::string(fallback) : text;
}

// The price line of goods as the shop shown now (if any) would trade them.
std::string goodsPriceText(const Goods& goods, bool sellSide)
{
    std::string prefix = "价格： ";
    std::int32_t price = goods.buyPrice(kFullPricePercent);
    const BuySellMenu* shop = BuySellMenu::current();
    // A shop menu may exist while it is closed, so its visibility is checked as well as the
    // pointer.
    const bool shopShown = shop && shop->visible;
    if (shopShown) {
        if (sellSide) {
            prefix = "卖出价： ";
            price = goods.sellPrice(shop->recyclePercent);
        } else {
            prefix = "买入价： ";
            price = goods.buyPrice(shop->buyPercent);
        }
    }
    // Only the sell side can end in a refusal instead of a number. On the buy side a price of 0 is
    // still printed after the prefix.
    if (shopShown && sellSide) {
        if (shop->mode == BuySellMenu::kSellVisit) {
            if (price < 1)
                return "不可出售";
        } else if (!shop->sellAllowed) {
            return "当前只能购买";
        } else if (price < 1) {
            return "不可出售";
        }
    }
    return prefix + std::to_string(price);
}

// One attribute line per value that is not 0, in the lorun and themed looks.
std::string goodsAttributeLines(const Goods& goods, ToolTipStyle style)
{
    // Only the names of the second and third attack and defence values differ between the two
    // looks. Goods whose values are all 0 give an empty block, which goodsDetailText() takes as
    // its cue to use the effect text.
    const bool themed = style == ToolTipStyle::Varneo;
    std::string block;
    appendSignedLine(block, "命", goods.life);
    appendSignedLine(block, "体", goods.thew);
    appendSignedLine(block, "气", goods.mana);
    appendSignedLine(block, "攻", goods.attack);
    appendSignedLine(block, themed ? "附加攻击一 " : "攻2 ", goods.attack2);
    appendSignedLine(block, themed ? "附加攻击二 " : "攻3 ", goods.attack3);
    appendSignedLine(block, "防", goods.defend);
    appendSignedLine(block, themed ? "附加防御一 " : "防2", goods.defend2);
    appendSignedLine(block, themed ? "附加防御二 " : "防3", goods.defend3);
    appendSignedLine(block, "捷", goods.evade);
    appendSignedLine(block, "命", goods.lifeMax);
    appendSignedLine(block, "体", goods.thewMax);
    appendSignedLine(block, "气", goods.manaMax);
    return block;
}

// The tolm look's one running line.
std::string goodsAttributeRow(const Goods& goods)
{
    std::string row;
    appendSignedField(row, "命", goods.life);
    appendSignedField(row, "体", goods.thew);
    appendSignedField(row, "气", goods.mana);
    // The three attack values are handed over together as one field, and so are the three defence
    // values below, which keeps the row short. The remaining values get a field each.
    appendSignedTriple(row, "攻", goods.attack, goods.attack2, goods.attack3);
    appendSignedTriple(row, "防", goods.defend, goods.defend2, goods.defend3);
    appendSignedField(row, "捷", goods.evade);
    appendSignedField(row, "命", goods.lifeMax);
    appendSignedField(row, "体", goods.thewMax);
    appendSignedField(row, "气", goods.manaMax);
    return row;
}

// Users and level first (lorun and themed looks), then the attributes, or
// the Effect text where the look shows none or the goods have none.
std::string goodsDetailText(const Goods& goods, ToolTipStyle style)
{
    std::string detail;
    // Kept apart from detail, so that a users or level line does not count as an attribute and
    // suppress the effect text.
    std::string block;
    if (style == ToolTipStyle::Lorun || style == ToolTipStyle::Varneo) {
        if (!goods.users.empty())
            appendTooltipLine(detail, "使用者：" + goods.userListText());
        // A requirement of 0 or less adds no line.
        if (goods.minUserLevel >= 1)
            appendTooltipLine(detail, "等级需求：" + std::to_string(goods.minUserLevel));
        block = goodsAttributeLines(goods, style);
    } else if (style == ToolTipStyle::Tolm) {
        block = goodsAttributeRow(goods);
    }
    // The universal look takes neither branch above and so always arrives here with an empty
    // block. A lorun item that needs level 5 and has no attributes shows the level line followed
    // by its effect.
    if (block.empty())
        block = goods.effect;
    // The effect may be empty too; then nothing is added and no blank line is left behind.
    if (!block.empty())
        appendTooltipLine(detail, block);
    return detail;
}

}  // namespace

void ToolTip::clearContent()
{
    // setGoods() never fills magicIntro and setMagic() never fills intro1, so all five texts are
    // emptied here. Otherwise a line of the previous item could remain beside the new one.
    if (image)
        image->image.reset();
    for (Label* label :
         {nameLabel.get(), costLabel.get(), intro1Label.get(), intro2Label.get(), magicIntroLabel.get()})
        setLabelText(label, "");
}

void ToolTip::setGoods(const std::shared_ptr<Goods>& goods, bool sellSide)
{
    // Returning before clearContent() leaves the previous content standing when there is nothing
    // to show.
    if (!goods)
        return;
    clearContent();
    // Set before finishContentLayout(), since stackContent() widens a gap for a magic.
    isMagic = false;
    // The icon stands in when the goods have no larger picture. With neither, the picture stays
    // empty, as clearContent() left it.
    const std::string& picture = goods->image.empty() ? goods->icon : goods->image;
    if (image && !picture.empty())
        image->image = IMP::createIMPImage(kGoodsPictureFolder + picture, false);

    setLorunColour(nameLabel.get(), style, kLorunGoodsNameColour);
    setLabelText(nameLabel.get(), textOrDefault(goods->name, kNoName));
    setLorunColour(costLabel.get(), style, kLorunTextColour);
    setLabelText(costLabel.get(), goodsPriceText(*goods, sellSide));
    setLorunColour(intro1Label.get(), style, kLorunTextColour);
    setLabelText(intro1Label.get(), goodsDetailText(*goods, style));
    setLorunColour(intro2Label.get(), style, kLorunTextColour);
    setLabelText(intro2Label.get(), textOrDefault(goods->intro, kNoIntro));
    // Comes last because the layout reads the texts back from the labels and measures them.
    finishContentLayout();
}

void ToolTip::setMagic(const std::shared_ptr<Magic>& magic, std::int32_t level)
{
    if (!magic)
        return;
    clearContent();
    isMagic = true;
    const std::string& picture = magic->Image.empty() ? magic->Icon.str() : magic->Image.str();
    if (image && !picture.empty())
        image->image = IMP::createIMPImage(kMagicPictureFolder + picture, false);

    setLorunColour(nameLabel.get(), style, kLorunMagicNameColour);
    setLabelText(nameLabel.get(), textOrDefault(magic->Name.str(), kNoName));
    setLorunColour(costLabel.get(), style, kLorunTextColour);
    // A magic has no price, so the price label carries its level.
    setLabelText(costLabel.get(), "等级： " + std::to_string(level));
    // A layout without a "magicIntro" label shows the description in intro2, where
    // finishContentLayout() then treats it like the description of goods.
    Label* description = magicIntroLabel ? magicIntroLabel.get() : intro2Label.get();
    // Both labels may be absent from the layout; the name and level are shown all the same.
    if (description) {
        // A magic's description may colour its words.
        description->setRichText(true);
        setLorunColour(description, style, kLorunTextColour);
        description->setText(textOrDefault(magic->Intro.str(), kNoIntro));
    }
    finishContentLayout();
}
