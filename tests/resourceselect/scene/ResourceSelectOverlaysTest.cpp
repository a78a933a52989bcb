// The selection scene's two overlays: the cheat help with its close button,
// and the opening of the display settings page with what it reads.
#include "SceneFixture.h"

#include "platform/config/Config.h"
#include "ui/components/buttons/FlatTextButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace SceneTest {
namespace {

// Starts a scene with one readable pack, so that the main page has controls for an overlay to hide
// and bring back. Both tests check that exchange: opening an overlay makes the pack list unusable,
// closing it restores the list.
class ResourceSelectOverlays : public SceneLoopTest {
protected:
    void SetUp() override
    {
        SceneLoopTest::SetUp();
        // The settings outlive a single test, and the settings page test overwrites the font, so
        // the old value is kept for TearDown().
        savedFont = Config::settings().font;
        pack("a", manifest("first"));
        ASSERT_TRUE(startManager());
        overlayScene = makeScene();
        ASSERT_TRUE(overlayScene->start());
        // The size of the offscreen screen, which the tests read back.
        overlayScene->w = 640;
        overlayScene->h = 480;
    }
    void TearDown() override
    {
        // Releases the scene while the base fixture is still up.
        overlayScene.reset();
        Config::settings().font = savedFont;
        SceneLoopTest::TearDown();
    }
    // Needs both flags, so a false result does not tell which one is off. Where that matters, the
    // tests check the two flags separately.
    static bool usable(const Element& control) { return control.visible && control.inputEnabled; }

    std::shared_ptr<ResourceSelectScene> overlayScene;
    std::string savedFont;
};

TEST_F(ResourceSelectOverlays, TheCheatHelpOpensOnceWithItsCloseButtonAndClosesBackToTheMainPage)
{
    const auto close = Access::cheatHelpCloseButton(*overlayScene);
    overlayScene->openCheatHelp(false);
    ASSERT_TRUE(Access::cheatHelpOpen(*overlayScene));
    EXPECT_TRUE(usable(*close));
    EXPECT_EQ(close->caption.text, "知道了");
    // 640 x 480: the page is 616 x 360 at (12, 60); the button 180 x 40 centred, 12 above its bottom.
    EXPECT_EQ((Rect{close->x, close->y, close->w, close->h}), (Rect{230, 368, 180, 40}));
    EXPECT_FALSE(usable(*Access::packList(*overlayScene)));
    EXPECT_FALSE(usable(*Access::cheatHelpButton(*overlayScene)));

    // A second open changes nothing; closing restores the main page.
    close->x = 0;
    // The x of 0 is a marker: a layout would move the button back to 12 + (616 - 180) / 2 = 230.
    overlayScene->openCheatHelp(true);
    EXPECT_EQ(close->x, 0) << "already open";
    overlayScene->closeCheatHelp(false);
    EXPECT_FALSE(Access::cheatHelpOpen(*overlayScene));
    EXPECT_FALSE(close->visible);
    EXPECT_FALSE(close->inputEnabled);
    EXPECT_TRUE(usable(*Access::packList(*overlayScene)));
    EXPECT_TRUE(usable(*Access::cheatHelpButton(*overlayScene)));
    overlayScene->closeCheatHelp(false);  // closing a closed page does nothing
    EXPECT_TRUE(usable(*Access::cheatHelpButton(*overlayScene)));
}

// The first row holds two choices the page does not keep: an unknown font becomes "default" and
// MatchWindow becomes KeepAspect. The second row holds valid ones and must come through unchanged,
// which shows that the page does not simply reset everything.
TEST_F(ResourceSelectOverlays, TheSettingsPageReadsTheDisplaysAndFontsAndMendsItsChoices)
{
    struct Case {
        const char* name;
        const char* fontSetting;
        FullScreenSolutionMode engineMode;
        const char* expectedFont;
        FullScreenSolutionMode expectedMode;
    } cases[] = {
        {"unknown font, matching the window", "no-such-font", FullScreenSolutionMode::MatchWindow, "default",
         FullScreenSolutionMode::KeepAspect},
        {"default font, fixed resolution", "default", FullScreenSolutionMode::FixedResolution, "default",
         FullScreenSolutionMode::FixedResolution},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Config::settings().font = c.fontSetting;
        // Starts from the engine's current settings and changes just the solution mode, so the
        // rest stays as the offscreen screen has it.
        DisplaySettings current = engine.getDisplaySettings();
        current.solutionMode = c.engineMode;
        // Must come before the page opens, because opening is when the page takes over the
        // engine's mode and the configured font.
        ASSERT_TRUE(engine.applyDisplaySettings(current));
        overlayScene->openDisplaySettings(false);
        ASSERT_TRUE(Access::displaySettingsOpen(*overlayScene));
        EXPECT_EQ(Access::displayList(*overlayScene).size(), 1u) << "the offscreen driver has one display";
        ASSERT_FALSE(Access::fontOptions(*overlayScene).empty());
        EXPECT_EQ(Access::fontOptions(*overlayScene).front().id, "default");
        EXPECT_EQ(Access::selectedFontId(*overlayScene), c.expectedFont);
        // Looks at the page's edited copy, which in the first row differs from the mode just
        // applied to the engine.
        EXPECT_EQ(Access::editedDisplaySettings(*overlayScene).solutionMode, c.expectedMode);
        EXPECT_FALSE(usable(*Access::packList(*overlayScene)));
        EXPECT_TRUE(usable(*Access::displaySettingsButtons(*overlayScene).back())) << "its back button shows";

        // Closing within the loop lets the next row open the page afresh with its own font and
        // mode.
        overlayScene->closeDisplaySettings(false);
        EXPECT_FALSE(Access::displaySettingsOpen(*overlayScene));
        EXPECT_TRUE(usable(*Access::packList(*overlayScene)));
        EXPECT_TRUE(std::none_of(Access::displaySettingsButtons(*overlayScene).begin(),
                                 Access::displaySettingsButtons(*overlayScene).end(),
                                 [](const auto& button) { return button->visible != 0; }));
    }
}

}  // namespace
}  // namespace SceneTest
