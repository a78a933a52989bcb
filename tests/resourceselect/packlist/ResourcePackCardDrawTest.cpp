// The pack card's drawing read back over a known backdrop: the flat body
// selected and not, the card images and their tint, the hover frame, the
// selection frame of tiny cards, and the badges with their text caches.
#include "PackListFixture.h"

#include "ui/components/labels/Label.h"

namespace {

using namespace PackListTest;

constexpr std::uint32_t kBackdrop = 0xFF14283Cu;  // (20, 40, 60)

// Colours as the card fills them, for the expected blends.
constexpr std::uint32_t kSelectedOutline = 0xFFE5C680u;  // (229, 198, 128) at 210
constexpr std::uint32_t kSelectedBody = 0xFF60322Au;     // (96, 50, 42) at 244
constexpr std::uint32_t kLeftBar = 0xFFE8CC82u;          // (232, 204, 130)
constexpr std::uint32_t kPlainOutline = 0xFF705E42u;     // (112, 94, 66) at 120
constexpr std::uint32_t kPlainBody = 0xFF281F1Bu;        // (40, 31, 27) at 220
constexpr std::uint32_t kFrameOuter = 0xFF441F0Cu;       // (68, 31, 12)
constexpr std::uint32_t kFrameInner = 0xFFFFD65Cu;       // (255, 214, 92)
constexpr std::uint32_t kImageTint = 0xFFFFDE8Eu;        // (255, 222, 142) at 48
constexpr std::uint32_t kHoverBars = 0xFFF4D284u;        // (244, 210, 132)
constexpr std::uint32_t kHoverInside = 0xFFFFE29Au;      // (255, 226, 154)

class ResourcePackCardDrawTest : public PackListLoopTest {
protected:
    // A 300 x 94 card at (100, 100) without texts.
    std::shared_ptr<ResourcePackCard> makeCard(const ResourcePackItem& item = {})
    {
        auto card = std::make_shared<ResourcePackCard>();
        card->setItem(item);
        card->setRect(kX, kY, kW, kH);
        return card;
    }

    // Starts a frame painted in the backdrop colour.
    void beginBackdrop()
    {
        ASSERT_TRUE(engine.prepareFrame());
        engine.fillRect(0, 0, 640, 480, 20, 40, 60, 255);
    }

    // The card with its labels and badges over the backdrop.
    void drawCard(ResourcePackCard& card)
    {
        beginBackdrop();
        card.drawFrame();
    }

    Image solidImage(std::uint32_t colour)
    {
        const std::vector<std::uint8_t> png = Picture(8, 8, colour).png();
        return engine.loadImageFromMem(png.data(), static_cast<int>(png.size()));
    }

    static constexpr int kX = 100;
    static constexpr int kY = 100;
    static constexpr int kW = 300;
    static constexpr int kH = 94;
    // Inside the body, clear of the frames, the marker and the texts.
    static constexpr int kBodyX = kX + kW - 20;
    static constexpr int kBodyY = kY + 10;
    // The marker of a 94-high card: (x + 7, y + 33).
    static constexpr int kMarkerX = kX + 7;
    static constexpr int kMarkerY = kY + 33;
};

TEST_F(ResourcePackCardDrawTest, ASelectedCardWithoutImagesHasAGoldOutlineADarkBodyAndTheSelectionFrame)
{
    auto card = makeCard();
    card->setSelected(true);
    const std::uint32_t outline = blend(kSelectedOutline, kBackdrop, 210);
    const std::uint32_t body = blend(kSelectedBody, outline, 244);

    // The flat body alone: the 5-pixel bar on its left.
    beginBackdrop();
    EXPECT_FALSE(card->drawBackground());
    EXPECT_TRUE(drawnAt(kX - 1, kY + 50, outline));
    EXPECT_TRUE(drawnAt(kX + 2, kY + 50, kLeftBar, 0));
    EXPECT_TRUE(drawnAt(kX + 4, kY + 50, kLeftBar, 0));
    EXPECT_TRUE(drawnAt(kX + 5, kY + 50, body));
    EXPECT_TRUE(drawnAt(kBodyX, kBodyY, body));

    // The whole card: the selection frame covers the edges and the bar.
    drawCard(*card);
    EXPECT_TRUE(drawnAt(kX - 2, kY + 50, outline));
    EXPECT_TRUE(drawnAt(kX - 3, kY + 50, kBackdrop, 0));
    EXPECT_TRUE(drawnAt(kBodyX, kBodyY, body));
    EXPECT_TRUE(drawnAt(kX + 1, kY + 50, kFrameOuter, 0));
    EXPECT_TRUE(drawnAt(kX + 3, kY + 50, kFrameInner, 0));
    EXPECT_TRUE(drawnAt(kX + kW - 1, kY + 50, kFrameOuter, 0));
    EXPECT_TRUE(drawnAt(kX + kW - 4, kY + 50, kFrameInner, 0));
    EXPECT_TRUE(drawnAt(kX + 150, kY + 3, kFrameInner, 0));
    EXPECT_TRUE(drawnAt(kX + 150, kY + kH - 1, kFrameOuter, 0));
    // The selected marker: dark rim, gold ring, dark well, bright centre.
    EXPECT_TRUE(drawnAt(kMarkerX + 1, kMarkerY + 1, rgb(45, 24, 13), 0));
    EXPECT_TRUE(drawnAt(kMarkerX + 3, kMarkerY + 3, rgb(255, 214, 92), 0));
    EXPECT_TRUE(drawnAt(kMarkerX + 6, kMarkerY + 6, rgb(72, 42, 24), 0));
    EXPECT_TRUE(drawnAt(kMarkerX + 14, kMarkerY + 14, rgb(255, 236, 150), 0));
}

TEST_F(ResourcePackCardDrawTest, AnUnselectedCardWithoutImagesHasAFaintOutlineAndNoFrame)
{
    auto card = makeCard();
    drawCard(*card);
    const std::uint32_t outline = blend(kPlainOutline, kBackdrop, 120);
    const std::uint32_t body = blend(kPlainBody, outline, 220);
    EXPECT_TRUE(drawnAt(kX - 1, kY + 50, outline));
    EXPECT_TRUE(drawnAt(kX - 2, kY + 50, kBackdrop, 0));
    EXPECT_TRUE(drawnAt(kBodyX, kBodyY, body));
    EXPECT_TRUE(drawnAt(kX + 1, kY + 50, body));
    EXPECT_TRUE(drawnAt(kX + 150, kY + 3, body));
    EXPECT_TRUE(drawnAt(kMarkerX + 3, kMarkerY + 3, rgb(136, 112, 68), 0));
    EXPECT_TRUE(drawnAt(kMarkerX + 14, kMarkerY + 14, rgb(72, 42, 24), 0));
}

TEST_F(ResourcePackCardDrawTest, CardImagesAreStretchedAndTheSelectedOneTinted)
{
    auto card = makeCard();
    card->setImages(solidImage(ComponentTest::kBlue), solidImage(ComponentTest::kGreen));

    drawCard(*card);
    EXPECT_TRUE(drawnAt(kBodyX, kBodyY, ComponentTest::kBlue, 0));
    EXPECT_TRUE(drawnAt(kX, kY, ComponentTest::kBlue, 0));
    EXPECT_TRUE(drawnAt(kX + kW - 1, kY + kH - 1, ComponentTest::kBlue, 0));
    EXPECT_TRUE(drawnAt(kX - 1, kY + 50, kBackdrop, 0));
    EXPECT_EQ(card->titleLabel->color, 0xFF2E2116u);  // dark ink over an image

    card->setSelected(true);
    drawCard(*card);
    EXPECT_TRUE(drawnAt(kBodyX, kBodyY, blend(kImageTint, ComponentTest::kGreen, 48)));
    EXPECT_TRUE(drawnAt(kX + 1, kY + 50, kFrameOuter, 0));
    EXPECT_TRUE(drawnAt(kX - 1, kY + 50, kBackdrop, 0));

    // Without a selected image the normal one stands in.
    card->setImages(solidImage(ComponentTest::kBlue), Image{});
    drawCard(*card);
    EXPECT_TRUE(drawnAt(kBodyX, kBodyY, blend(kImageTint, ComponentTest::kBlue, 48)));
}

TEST_F(ResourcePackCardDrawTest, TheHoverFrameIsStrongerWhilePressedAndWhenSelected)
{
    struct Case {
        const char* what;
        bool pressed;
        bool selected;
        int frameAlpha;
        int insideAlpha;
    };
    const Case cases[] = {
        {"hovered", false, false, 190, 32},
        {"hovered and pressed", true, false, 255, 52},
        {"hovered and selected", false, true, 230, 22},
    };
    for (const Case& c : cases) {
        auto card = makeCard();
        card->setSelected(c.selected);
        card->hoverId = Element::kMousePointer;
        card->pressId = c.pressed ? Element::kMousePointer : Element::kNoPointer;
        drawCard(*card);
        // The bars 2 pixels out lie over the selected card's outline, and
        // beyond the plain card's.
        const std::uint32_t outline = c.selected ? blend(kSelectedOutline, kBackdrop, 210)
                                                 : blend(kPlainOutline, kBackdrop, 120);
        const std::uint32_t underBars = c.selected ? outline : kBackdrop;
        EXPECT_TRUE(drawnAt(kX - 2, kY + 50, blend(kHoverBars, underBars, c.frameAlpha))) << c.what;
        EXPECT_TRUE(drawnAt(kX + kW + 1, kY + 50, blend(kHoverBars, underBars, c.frameAlpha))) << c.what;
        const std::uint32_t body =
            c.selected ? blend(kSelectedBody, outline, 244) : blend(kPlainBody, outline, 220);
        EXPECT_TRUE(drawnAt(kBodyX, kBodyY, blend(kHoverInside, body, c.insideAlpha))) << c.what;
        EXPECT_EQ(card->titleLabel->color, 0xFFFFF2C8u) << c.what;
    }
}

TEST_F(ResourcePackCardDrawTest, TheSelectionFrameSkipsItsInnerBarsOnCardsOfFourPixelsOrLess)
{
    struct Case {
        int width;
        int height;
        int probeX;  // from the card's left
        int probeY;
        std::uint32_t colour;
    };
    const Case cases[] = {
        {4, 30, 2, 15, kFrameOuter}, {5, 30, 2, 15, kFrameInner},
        {30, 4, 15, 2, kFrameOuter}, {30, 5, 15, 2, kFrameInner},
    };
    for (const Case& c : cases) {
        auto card = makeCard();
        card->setRect(kX, kY, c.width, c.height);
        card->setSelected(true);
        drawCard(*card);
        EXPECT_TRUE(drawnAt(kX + c.probeX, kY + c.probeY, c.colour, 0)) << c.width << " x " << c.height;
    }
}

TEST_F(ResourcePackCardDrawTest, BadgesSitRightOfTheTitleAndAnUnchangedCardRendersNoNewTexture)
{
    auto card = makeCard(ResourcePackItem{"Veskara", "作者：未声明    版本：未声明", true, true});
    drawCard(*card);
    ASSERT_TRUE(card->downloadBadgeShown);
    ASSERT_TRUE(card->recentBadgeShown);
    const int titleRight = card->titleLabel->x + card->titleLabel->w;
    // 300 wide: inset 24, texts from 158 to 376; the title keeps 218 - 146.
    EXPECT_EQ(card->titleLabel->x, kX + 58);
    EXPECT_EQ(titleRight, kX + 58 + 72);
    const std::uint32_t outline = blend(kPlainOutline, kBackdrop, 120);
    const std::uint32_t body = blend(kPlainBody, outline, 220);
    // Each badge: an opaque rim, and its inside nearly opaque over the rim.
    const std::uint32_t downloadRim = rgb(116, 190, 224);
    const std::uint32_t recentRim = rgb(246, 177, 89);
    EXPECT_TRUE(drawnAt(titleRight + 6, kY + 6, downloadRim, 0));
    EXPECT_TRUE(drawnAt(titleRight + 6 + 2, kY + 16, blend(rgb(38, 92, 132), downloadRim, 245)));
    EXPECT_TRUE(drawnAt(titleRight + 72, kY + 6, recentRim, 0));
    EXPECT_TRUE(drawnAt(titleRight + 72 + 2, kY + 16, blend(rgb(184, 58, 38), recentRim, 245)));
    EXPECT_TRUE(drawnAt(titleRight + 72 + 74, kY + 6, body));
    // Each badge's text in its own cache, at size 14 in its colour.
    EXPECT_EQ(card->downloadBadgeText.text, "未下载");
    EXPECT_EQ(card->downloadBadgeText.fontSize, 14);
    EXPECT_EQ(card->downloadBadgeText.colour, 0xFFF4FBFFu);
    EXPECT_EQ(card->recentBadgeText.text, "上次选择");
    EXPECT_EQ(card->recentBadgeText.colour, 0xFFFFF1D2u);

    const Image download = card->downloadBadgeText.texture;
    const Image recent = card->recentBadgeText.texture;
    const std::vector<Image> titleLines = card->titleLabel->lineTextures;
    const std::vector<Image> subtitleLines = card->subtitleLabel->lineTextures;
    ASSERT_NE(download, nullptr);
    ASSERT_NE(recent, nullptr);
    ASSERT_FALSE(titleLines.empty());
    ASSERT_FALSE(subtitleLines.empty());
    drawCard(*card);
    EXPECT_EQ(card->downloadBadgeText.texture, download);
    EXPECT_EQ(card->recentBadgeText.texture, recent);
    EXPECT_EQ(card->titleLabel->lineTextures, titleLines);
    EXPECT_EQ(card->subtitleLabel->lineTextures, subtitleLines);

    // The recent badge alone takes the download badge's place.
    card->setItem(ResourcePackItem{"Veskara", "", true, false});
    drawCard(*card);
    EXPECT_FALSE(card->downloadBadgeShown);
    EXPECT_TRUE(drawnAt(card->titleLabel->x + card->titleLabel->w + 6, kY + 6, rgb(246, 177, 89), 0));

    // A card of 0 x 0 shows neither labels nor badges.
    card->setItem(ResourcePackItem{"Veskara", "x", true, true});
    card->setRect(kX, kY, 0, 0);
    drawCard(*card);
    EXPECT_FALSE(card->titleLabel->visible);
    EXPECT_FALSE(card->subtitleLabel->visible);
    EXPECT_FALSE(card->downloadBadgeShown);
    EXPECT_FALSE(card->recentBadgeShown);
}

}  // namespace
