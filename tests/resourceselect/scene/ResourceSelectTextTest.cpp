// The selection scene's fitted texts: shrinking to the minimum size, then
// the longest prefix with "…"; the cache and its bound; no font; and the
// wrapped block that ends its last line in "…".
#include "SceneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace SceneTest {
namespace {

const std::string kCjk = "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97";  // three characters
constexpr const char* kEllipsis = "\xE2\x80\xA6";
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

class ResourceSelectText : public OnePackSceneTest {
protected:
    int widthOf(const std::string& text, int size)
    {
        int width = 0;
        int height = 0;
        const Image image = engine.createTextImage(text, size, kWhite);
        EXPECT_TRUE(image && engine.getImageSize(image, width, height));
        return width;
    }
    // The first `count` characters of a text of three-byte characters.
    static std::string prefix(const std::string& text, int count) { return text.substr(0, 3 * std::size_t(count)); }
};

TEST_F(ResourceSelectText, ShrinksByTwoThenCutsWithAnEllipsis)
{
    const std::string text = kCjk + kCjk + kCjk + kCjk;  // twelve characters
    // Too wide at 20 and 19 pixels' worth, fits at 18: the size steps by 2.
    const int at18 = widthOf(text, 18);
    ASSERT_LT(at18, widthOf(text, 20));
    auto fitted = s->renderFittedText(text, 20, kWhite, at18, 14);
    ASSERT_TRUE(fitted);
    EXPECT_EQ(fitted->width, at18);
    // Too wide even at the minimum 14: the longest prefix that fits with "…".
    const int limit = widthOf(text, 14) / 2;
    fitted = s->renderFittedText(text, 20, kWhite, limit, 14);
    ASSERT_TRUE(fitted);
    int expected = 0;
    for (int count = 12; count >= 0 && expected == 0; --count)
        if (const int width = widthOf(prefix(text, count) + kEllipsis, 14); width <= limit)
            expected = width;
    EXPECT_EQ(fitted->width, expected);
    EXPECT_LE(fitted->width, limit);
    // The minimum never exceeds the size; without a width limit nothing shrinks.
    fitted = s->renderFittedText(text, 12, kWhite, 0, 14);
    ASSERT_TRUE(fitted);
    EXPECT_EQ(fitted->width, widthOf(text, 12));
}

TEST_F(ResourceSelectText, ASecondCallReturnsTheCachedTexture)
{
    const auto first = s->renderFittedText(kCjk, 16, kWhite, 500, 14);
    const auto second = s->renderFittedText(kCjk, 16, kWhite, 500, 14);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->image, second->image);
    // Every value of the key counts.
    const auto otherColour = s->renderFittedText(kCjk, 16, 0xFF102030u, 500, 14);
    ASSERT_TRUE(otherColour);
    EXPECT_NE(otherColour->image, first->image);
    EXPECT_EQ(Access::cachedKeys(*s, kCjk + "\n16\n" + std::to_string(kWhite) + "\n500\n14").size(), 1u);
}

TEST_F(ResourceSelectText, WithoutAFontNothingIsDrawnOrCachedAndTheNextFrameRetries)
{
    engine.setFontFile((folder / "missing.ttf").string());
    EXPECT_FALSE(s->renderFittedText(kCjk, 16, kWhite, 500, 14));
    EXPECT_EQ(Access::textCache(*s).size(), 0u);
    engine.setFontFile(ComponentTest::kSampleFont);
    EXPECT_TRUE(s->renderFittedText(kCjk, 16, kWhite, 500, 14));
    EXPECT_EQ(Access::textCache(*s).size(), 1u);
}

TEST_F(ResourceSelectText, AWidthTooSmallForTheEllipsisGivesNothing)
{
    EXPECT_FALSE(s->renderFittedText(kCjk, 16, kWhite, 1, 14));
    EXPECT_FALSE(s->renderFittedText("", 16, kWhite, 500, 14));
    EXPECT_EQ(Access::textCache(*s).size(), 0u);
}

TEST_F(ResourceSelectText, TheCacheKeepsTheLast512TextsAndFreesTheOthers)
{
    std::weak_ptr<SDL_Texture> firstTexture;
    {
        const auto first = s->renderFittedText("0", 10, kWhite, 0, 10);
        ASSERT_TRUE(first);
        firstTexture = first->image;
    }
    for (int i = 1; i < 10000; ++i)
        s->renderFittedText(std::to_string(i), 10, kWhite, 0, 10);
    EXPECT_EQ(Access::textCache(*s).size(), FittedTextCache::kCapacity);
    EXPECT_FALSE(Access::cachedKeys(*s, "9999\n").empty());
    EXPECT_TRUE(Access::cachedKeys(*s, "0\n").empty());
    EXPECT_TRUE(firstTexture.expired()) << "the first text's texture is freed";
}

TEST_F(ResourceSelectText, FittedTextCacheDropsTheLeastRecentlyUsed)
{
    FittedTextCache cache;
    for (std::size_t i = 0; i < FittedTextCache::kCapacity; ++i)
        cache.insert(std::to_string(i), FittedTextImage{{}, int(i), 1});
    // Using the oldest keeps it; the next oldest goes instead.
    ASSERT_TRUE(cache.find("0"));
    cache.insert("new", FittedTextImage{});
    EXPECT_TRUE(cache.contains("0"));
    EXPECT_FALSE(cache.contains("1"));
    EXPECT_EQ(cache.size(), FittedTextCache::kCapacity);
    cache.insert("0", FittedTextImage{{}, 7, 1});
    EXPECT_EQ(cache.find("0")->width, 7) << "a key stored again is replaced";
    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
}

TEST_F(ResourceSelectText, ATextBlockEndsItsLastFittingLineWithAnEllipsis)
{
    std::string text;
    for (int i = 0; i < 10; ++i)
        text += kCjk;  // thirty characters: seven to a line of 100 pixels at 14
    const Rect area{0, 0, 100, 2 * 16 + 5};
    ASSERT_TRUE(engine.prepareFrame());
    s->drawTextBlock(text, area, 14, kWhite);
    std::vector<std::string> lines;
    for (const std::string& key : Access::cachedKeys(*s))
        lines.push_back(key.substr(0, key.find('\n')));
    std::sort(lines.begin(), lines.end());
    const std::vector<std::string> expected{prefix(text, 7), prefix(text.substr(21), 7) + kEllipsis};
    std::vector<std::string> sortedExpected = expected;
    std::sort(sortedExpected.begin(), sortedExpected.end());
    EXPECT_EQ(lines, sortedExpected);

    // A text of a mebibyte draws the same two lines.
    std::string huge;
    while (huge.size() < (1u << 20))
        huge += kCjk;
    Access::textCache(*s).clear();
    s->drawTextBlock(huge, area, 14, kWhite);
    EXPECT_EQ(Access::textCache(*s).size(), 2u);
    EXPECT_FALSE(Access::cachedKeys(*s, expected[1] + "\n14\n").empty());
    // No room for a line, no text: nothing.
    Access::textCache(*s).clear();
    s->drawTextBlock(text, Rect{0, 0, 100, 15}, 14, kWhite);
    s->drawTextBlock("", area, 14, kWhite);
    EXPECT_EQ(Access::textCache(*s).size(), 0u);
}

}  // namespace
}  // namespace SceneTest
