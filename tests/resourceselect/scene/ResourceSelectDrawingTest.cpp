// What the selection scene draws of its main page: the background picture
// under its veil, the log line of each missing scene picture, the panel's
// fills, the heading's version texts, the page indicator or the status line
// in its colours, and the lines of an empty list. Texts are checked through
// the scene's text cache, whose keys carry the text, size and colour.
#include "SceneFixture.h"

#include "SampleCollection.h"
#include "SampleResourceSelectImages.h"
#include "ui/components/buttons/FlatTextButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SceneTest {
namespace {

constexpr const char* kSceneImages[] = {"engine/image/ui/resource_select/background.png",
                                        "engine/image/ui/resource_select/item.png",
                                        "engine/image/ui/resource_select/item_selected.png"};

class ResourceSelectDrawing : public SceneLoopTest {
protected:
    void packs(int count)
    {
        for (int i = 0; i < count; ++i)
            pack("p" + std::to_string(i), manifest("pack" + std::to_string(i)));
        startManager();
    }
    // The scene's main panel drawn for a size, from an empty text cache.
    void drawPanel(ResourceSelectScene& s, int width, int height)
    {
        Access::computeLayout(s, width, height);
        Access::textCache(s).clear();
        ASSERT_TRUE(engine.prepareFrame());
        Access::drawMainPanel(s);
    }
    // Whether a text was drawn at that size and colour.
    static bool drew(ResourceSelectScene& s, const std::string& text, int size, std::uint32_t colour)
    {
        return !Access::cachedKeys(s, text + "\n" + std::to_string(size) + "\n" + std::to_string(colour) + "\n")
                    .empty();
    }
    static bool drewAny(ResourceSelectScene& s, const std::string& text)
    {
        return !Access::cachedKeys(s, text + "\n").empty();
    }
};

TEST_F(ResourceSelectDrawing, TheBackgroundPictureIsStretchedUnderALightVeil)
{
    packs(1);
    folder.writeFile(std::string("packs/") + kSceneImages[0],
                     [] {
                         const auto bytes = Picture(16, 9, 0xFF406080u).png();
                         return std::string(bytes.begin(), bytes.end());
                     }());
    const auto s = startedScene();
    ASSERT_NE(Access::backgroundImage(*s), nullptr);
    ASSERT_TRUE(engine.prepareFrame());
    Access::drawBackground(*s, 640, 480);
    const std::uint32_t veiled = blend(0xFF000000u, 0xFF406080u, 48);
    EXPECT_TRUE(drawnAt(320, 240, veiled)) << "the picture under the 48-alpha veil";
    EXPECT_TRUE(drawnAt(5, 200, veiled)) << "no side band over a picture";
    EXPECT_TRUE(drawnAt(320, 1, blend(0xFFD6B870u, veiled, 180))) << "top line";
    EXPECT_TRUE(drawnAt(320, 478, blend(0xFFAE844Eu, veiled, 150))) << "bottom line";
}

TEST_F(ResourceSelectDrawing, TheSampleCollectionBringsTheScenePictures)
{
    const SampleGen::Result written = SampleGen::writeTwoPackSampleCollection(folder / "packs");
    ASSERT_TRUE(written.ok) << written.error;
    ASSERT_TRUE(startManager());
    const auto s = startedScene();
    EXPECT_EQ(startLog.find("engine image is unavailable"), std::string::npos) << startLog;
    ASSERT_NE(Access::backgroundImage(*s), nullptr);
    EXPECT_NE(Access::cardImage(*s), nullptr);
    EXPECT_NE(Access::selectedCardImage(*s), nullptr);
    EXPECT_EQ(s->rows().size(), 2u);
    ASSERT_TRUE(engine.prepareFrame());
    Access::drawBackground(*s, 640, 480);
    // The picture fades from its top colour: the top rows under the veil.
    EXPECT_TRUE(drawnAt(320, 4, blend(0xFF000000u, 0xFF000000u | SampleGen::kSampleSelectBackgroundTop, 48), 6));
}

TEST_F(ResourceSelectDrawing, EachMissingScenePictureIsLoggedOnce)
{
    packs(1);
    // The selected card's picture is there; an empty background counts as missing.
    folder.writeFile(std::string("packs/") + kSceneImages[0], "");
    const auto bytes = Picture(8, 8, 0xFF302010u).png();
    folder.writeFile(std::string("packs/") + kSceneImages[2], std::string(bytes.begin(), bytes.end()));
    const auto s = startedScene();
    const auto count = [&](const std::string& path) {
        const std::string line = "ResourceSelectScene: engine image is unavailable: " + path;
        int found = 0;
        for (std::size_t at = startLog.find(line); at != std::string::npos; at = startLog.find(line, at + 1))
            ++found;
        return found;
    };
    EXPECT_EQ(count(kSceneImages[0]), 1) << startLog;
    EXPECT_EQ(count(kSceneImages[1]), 1) << startLog;
    EXPECT_EQ(count(kSceneImages[2]), 0) << startLog;
    EXPECT_EQ(Access::backgroundImage(*s), nullptr);
    EXPECT_NE(Access::selectedCardImage(*s), nullptr);
    // Frames draw without reading the pictures again.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(engine.prepareFrame());
    s->draw();
    s->draw();
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("engine image is unavailable"), std::string::npos);
}

TEST_F(ResourceSelectDrawing, ThePanelsFillsLieOverTheBackground)
{
    packs(2);
    const auto s = startedScene();
    Access::computeLayout(*s, 640, 480);
    const ResourceSelectLayout& l = Access::layout(*s);
    ASSERT_EQ(l.panelRect.x, 24);
    // Left of the inner area, between the header rule and the content.
    const int ruleY = l.panelRect.y + 79;
    const int middleY = (ruleY + l.contentTop) / 2;
    ASSERT_TRUE(engine.prepareFrame());
    Access::drawBackground(*s, 640, 480);
    const std::uint32_t inside = pixel(30, middleY);
    const std::uint32_t frame = pixel(22, middleY);
    const std::uint32_t headerRule = pixel(100, ruleY);
    Access::drawMainPanel(*s);
    // The frame's fill lies under the whole panel, which shows 3 pixels of it.
    const auto panelOver = [](std::uint32_t back) {
        return blend(0xFF382A1Cu, blend(0xFF120E0Cu, blend(0xFFD8B870u, back, 120), 174), 96);
    };
    EXPECT_TRUE(drawnAt(30, middleY, panelOver(inside))) << "frame, panel and inner panel";
    EXPECT_TRUE(drawnAt(22, middleY, blend(0xFFD8B870u, frame, 120))) << "frame";
    EXPECT_TRUE(drawnAt(100, ruleY, blend(0xFFD8B870u, panelOver(headerRule), 120))) << "header rule";
}

TEST_F(ResourceSelectDrawing, TheHeadingShowsTheVersionForThePanelWidth)
{
    packs(2);
    const auto s = startedScene();
    const struct {
        const char* name;
        int width;
        int height;
        const char* version;
        int titleSize;
        bool preview;
    } cases[] = {
        {"wide", 1280, 720, "请选择资源包 · 程序版本 1.2.7 Preview", 28, false},
        {"narrow", 640, 520, "v1.2.7", 28, false},
        {"compact", 640, 480, "v1.2.7", 26, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        drawPanel(*s, c.width, c.height);
        EXPECT_TRUE(drew(*s, "Veskara", c.titleSize, 0xFFFFE7B0u));
        EXPECT_TRUE(drew(*s, c.version, 16, 0xFFFFFFFFu));
        EXPECT_EQ(drew(*s, "Preview", 11, 0xFFD8C59Au), c.preview);
    }
}

TEST_F(ResourceSelectDrawing, ThePageIndicatorGivesWayToTheStatusLine)
{
    packs(10);
    const auto s = startedScene();
    ASSERT_EQ(s->rows().size(), 10u);
    // The start's own line (no online address configured) gives way first.
    EXPECT_EQ(s->statusText(), "未配置资源和主程序在线目录，当前资源仍可直接进入");
    Access::statusText(*s).clear();
    // 1280 x 720: three cards of ten fit.
    drawPanel(*s, 1280, 720);
    EXPECT_TRUE(drew(*s, "1-3 / 10", 15, 0xFF9BA4AFu));

    const struct {
        OnlineCatalogStatus catalog;
        std::uint32_t colour;
    } cases[] = {{OnlineCatalogStatus::Checking, 0xFFC8D8B0u},
                 {OnlineCatalogStatus::Ready, 0xFFC8D8B0u},
                 {OnlineCatalogStatus::Unavailable, 0xFFFFB0A0u}};
    Access::statusText(*s) = "检查失败，当前资源仍可直接进入";
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.catalog));
        Access::catalogStatus(*s) = c.catalog;
        drawPanel(*s, 1280, 720);
        EXPECT_TRUE(drew(*s, "检查失败，当前资源仍可直接进入", 15, c.colour));
        EXPECT_FALSE(drewAny(*s, "1-3 / 10"));
    }
    // All rows in view: no indicator.
    Access::statusText(*s).clear();
    Access::packList(*s)->setRects(Rect{0, 0, 100, 1040}, Rect{100, 0, 10, 1040});
    Access::textCache(*s).clear();
    ASSERT_TRUE(engine.prepareFrame());
    Access::drawMainPanel(*s);
    EXPECT_TRUE(Access::cachedKeys(*s, "1-").empty());
}

TEST_F(ResourceSelectDrawing, AnEmptyListSaysWhereToPutPacks)
{
    startManager();
    const auto s = startedScene();
    ASSERT_TRUE(s->rows().empty());
    drawPanel(*s, 640, 480);
    EXPECT_TRUE(drew(*s, "未发现可用资源包", 22, 0xFFFFE7B0u));
    EXPECT_TRUE(drew(*s, "请检查更新，或将已转换资源放入 assets 目录", 16, 0xFFFFFFFFu));

    packs(1);
    s->refreshResourceList();
    ASSERT_EQ(s->rows().size(), 1u);
    drawPanel(*s, 640, 480);
    EXPECT_FALSE(drewAny(*s, "未发现可用资源包"));
}

}  // namespace
}  // namespace SceneTest
