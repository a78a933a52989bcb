// The selection scene's informational parts: the external link row and its
// captions for the panel width, opening a link through the system's
// xdg-open (stubbed on PATH), refusing a non-HTTPS address, and the cheat
// help page with its text size and close button.
#include "SceneFixture.h"

#include "resourceselect/scene/ExternalLinks.h"
#include "ui/components/buttons/FlatTextButton.h"
#include "ui/element/ElementFlags.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace SceneTest {
namespace {

class ResourceSelectLinks : public OnePackSceneTest {
protected:
    void SetUp() override
    {
        OnePackSceneTest::SetUp();
        if (const char* path = std::getenv("PATH"))
            savedPath_ = path;
    }
    void TearDown() override
    {
        setenv("PATH", savedPath_.c_str(), 1);
        setExternalLinksForTesting(nullptr);
        OnePackSceneTest::TearDown();
    }
    // An xdg-open of the test's own in a folder that becomes the whole PATH.
    void stubOpener(const std::string& script, bool executable)
    {
        const std::filesystem::path stubs = folder / "stubs";
        folder.writeFile("stubs/xdg-open", script);
        ASSERT_EQ(chmod((stubs / "xdg-open").c_str(), executable ? 0755 : 0644), 0);
        setenv("PATH", stubs.c_str(), 1);
    }
    std::string openLogged(int index)
    {
        testing::internal::CaptureStderr();
        s->openExternalLink(index);
        return testing::internal::GetCapturedStderr();
    }

private:
    std::string savedPath_;
};

TEST_F(ResourceSelectLinks, TheFourButtonsFillTheInnerWidth)
{
    const struct {
        const char* name;
        int screenWidth;
        int widths[4];
        int offsets[4];
        int font;
        bool longCaptions;
    } cases[] = {
        // innerWidth 528: 501 pixels after three gaps of 9, the first button taking the spare one.
        {"640", 640, {126, 125, 125, 125}, {0, 135, 269, 403}, 18, true},
        {"panel 460", 508, {99, 98, 98, 98}, {0, 108, 215, 322}, 18, true},
        {"panel 459", 507, {101, 101, 101, 101}, {0, 106, 212, 318}, 14, false},
    };
    const auto& links = Access::externalLinks(*s);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Access::computeLayout(*s, c.screenWidth, 480);
        const ResourceSelectLayout& l = Access::layout(*s);
        for (int i = 0; i < 4; ++i) {
            const FlatTextButton& button = *links[static_cast<std::size_t>(i)];
            const ExternalLink& link = externalLinks()[static_cast<std::size_t>(i)];
            EXPECT_EQ(button.x - l.innerX, c.offsets[i]) << i;
            EXPECT_EQ(button.w, c.widths[i]) << i;
            EXPECT_EQ(button.y, l.panelBottom() - 39);
            EXPECT_EQ(button.h, 36);
            EXPECT_EQ(button.caption.text, c.longCaptions ? link.longCaption : link.shortCaption);
            EXPECT_EQ(button.caption.fontSize, c.font);
            EXPECT_TRUE(button.visible && button.inputEnabled);
        }
    }
    EXPECT_EQ(links[0]->caption.text, "作者主页");
    // Not compact: 48 above the panel's bottom.
    Access::computeLayout(*s, 1280, 720);
    EXPECT_EQ(links[0]->y, Access::layout(*s).panelBottom() - 48);
    EXPECT_EQ(links[3]->caption.text, "访问GitHub仓库");
    // The row goes with the pack list.
    Access::packList(*s)->visible = 0;
    Access::computeLayout(*s, 1280, 720);
    for (const auto& link : links)
        EXPECT_FALSE(link->visible || link->inputEnabled);
}

TEST_F(ResourceSelectLinks, OnlyAnHttpsAddressIsOpened)
{
    EXPECT_EQ(openLogged(-1), "");
    EXPECT_EQ(openLogged(4), "");
    ExternalLinkTable table = externalLinks();
    table[2].address = "http://example.org/plain";
    table[3].address = "HTTPS://example.org/upper";
    setExternalLinksForTesting(&table);
    stubOpener("#!/bin/sh\ntouch \"$0.ran\"\n", true);
    for (const int index : {2, 3}) {
        SCOPED_TRACE(index);
        EXPECT_NE(openLogged(index).find("ResourceSelectScene: rejected non-HTTPS external link"), std::string::npos);
    }
    // A click on the button takes the same road.
    const auto link = Access::externalLinks(*s)[2];
    link->flags |= ElementFlags::kClicked;
    testing::internal::CaptureStderr();
    s->onChildClick(link);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("rejected non-HTTPS"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder / "stubs/xdg-open.ran"));
}

TEST_F(ResourceSelectLinks, AnAddressGoesToTheSystemOpener)
{
    // The stub hands the address over a pipe, which the test reads to its end.
    const std::filesystem::path pipe = folder / "opened";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    stubOpener("#!/bin/sh\nprintf '%s' \"$1\" > '" + pipe.string() + "'\n", true);
    const std::string output = openLogged(0);
    ASSERT_EQ(output.find("failed to open"), std::string::npos) << output;
    const int descriptor = open(pipe.c_str(), O_RDONLY);
    ASSERT_GE(descriptor, 0);
    std::string received;
    char chunk[256];
    for (ssize_t got = 0; (got = read(descriptor, chunk, sizeof chunk)) > 0;)
        received.append(chunk, static_cast<std::size_t>(got));
    close(descriptor);
    EXPECT_EQ(received, externalLinks()[0].address);
}

TEST_F(ResourceSelectLinks, AFailedLaunchIsLoggedWithTheCaption)
{
    stubOpener("#!/bin/sh\nexit 0\n", false);
    const std::string output = openLogged(0);
    EXPECT_NE(output.find("ResourceSelectScene: failed to open 访问作者主页: "), std::string::npos) << output;
}

TEST_F(ResourceSelectLinks, TheCheatHelpPageShrinksItsTextOnALowScene)
{
    const auto close = Access::cheatHelpCloseButton(*s);
    const struct {
        int height;
        Rect page;
        int textSize;
    } cases[] = {{343, {12, 12, 616, 319}, 14}, {344, {12, 12, 616, 320}, 16}, {480, {12, 60, 616, 360}, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        s->relayout(640, c.height);
        EXPECT_EQ(Access::cheatHelpPageRect(*s), c.page);
        // The close button: at most 180 x 40, centred, 12 above the page's bottom.
        EXPECT_EQ(close->w, 180);
        EXPECT_EQ(close->h, 40);
        EXPECT_EQ(close->x, c.page.x + (c.page.w - 180) / 2);
        EXPECT_EQ(close->y, c.page.y + c.page.h - 40 - 12);
        ASSERT_TRUE(engine.prepareFrame());
        const std::uint32_t under = pixel(c.page.x + 5, c.page.y + 40);
        Access::drawCheatHelpPage(*s);
        // The dimmed scene, the page's frame fill and the page over it.
        const std::uint32_t framed = blend(0xFFD8B870u, blend(0xFF000000u, under, 196), 220);
        EXPECT_TRUE(drawnAt(c.page.x + 5, c.page.y + 40, blend(0xFF18120Eu, framed, 250)));
        EXPECT_FALSE(Access::cachedKeys(*s, "游戏内：系统 → 选项 → 作弊设置\n" + std::to_string(c.textSize) + "\n")
                         .empty());
        EXPECT_FALSE(Access::cachedKeys(*s, "作弊说明\n26\n").empty());
    }
}

}  // namespace
}  // namespace SceneTest
