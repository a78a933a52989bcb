// The game's font and cursor step over a temporary collection and pack: which
// font wins, when the engine font is read again, when the settings' font
// counts, and the cursor's fall-back from ASF to MPC to none.
#include "../GamePackFixture.h"
#include "SpriteFixtures.h"

#include "../../resources/ResourceManagerTestAccess.h"

#include "engine/Engine.h"
#include "game/start/GameFonts.h"
#include "resources/ResourceManager.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace GameFontsTests {
namespace {

// Reads the font in binary so that its bytes stay intact. A file that can't be opened gives an
// empty string, not an error.
std::string sampleFontBytes()
{
    std::ifstream in(VESKARA_SAMPLE_FONT, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Counts matches so that a test can tell one load from two. The search goes on one character after
// each match, so overlapping ones count too: "aa" is found twice in "aaa".
std::size_t countOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class GameFontsTest : public GameTest::GamePackFixture {
protected:
    void SetUp() override
    {
        GamePackFixture::SetUp();
        ASSERT_EQ(engine.init("font test", 640, 480, FullScreenMode::Windowed,
                              FullScreenSolutionMode::FixedResolution, 0),
                  0);
        ResourceManager& resources = ResourceManager::instance();
        // hasActive() gives a reference into the one shared ResourceManager. The old value is kept
        // because the change would otherwise outlast this test.
        savedActive_ = ResourceManagerTestAccess::hasActive(resources);
        ResourceManagerTestAccess::hasActive(resources) = true;
        // Puts the engine font in the collection folder C, apart from the pack folder P that
        // givePackFont() writes to.
        dir.writeFile("C/engine/font/font.ttf", font_);
    }
    // Undoes SetUp in reverse: the flag, then the engine, then the base fixture. The event queue
    // is emptied so that nothing left in it reaches the next test.
    void TearDown() override
    {
        ResourceManagerTestAccess::hasActive(ResourceManager::instance()) = savedActive_;
        engine.shutdown();
        SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
        GamePackFixture::TearDown();
    }

    // Can be called with false when there is no pack font, since removing a file that does not
    // exist is no error.
    void givePackFont(bool on)
    {
        const std::filesystem::path file = dir.path() / "P/font/font.ttf";
        if (on)
            writePackFile("font/font.ttf", font_);
        else
            std::filesystem::remove(file);
    }

    Engine& engine = Engine::getInstance();
    GameFonts fonts;
    const std::string font_ = sampleFontBytes();

private:
    bool savedActive_ = false;
};

// The stages share one GameFonts and build on each other: engine font, pack font, engine font
// again, then a pack font that lies there while no pack is active. Their order can't be changed
// freely.
TEST_F(GameFontsTest, PackFontWinsAndTheEngineFontIsReadAgainOnlyAfterIt)
{
    std::string log = capturedLog([&] {
        fonts.loadEngineFont();  // at start, before the packs are known
        fonts.loadFontsAndCursor();
    });
    // One load for two calls: the second finds the engine font still in use and does not read it
    // again.
    EXPECT_EQ(countOf(log, "Game: loaded bundled engine font"), 1u) << log;
    EXPECT_TRUE(fonts.engineFontLoaded());
    EXPECT_EQ(countOf(log, "Init Game Font"), 1u);
    EXPECT_EQ(countOf(log, "Init Cursor"), 1u);

    givePackFont(true);
    log = capturedLog([&] { fonts.loadFontsAndCursor(); });
    EXPECT_EQ(countOf(log, "Game: loaded active resource font"), 1u) << log;
    EXPECT_EQ(countOf(log, "bundled engine font"), 0u) << log;
    EXPECT_FALSE(fonts.engineFontLoaded());

    // The next pack has no font of its own: the engine font comes back.
    givePackFont(false);
    log = capturedLog([&] { fonts.loadFontsAndCursor(); });
    EXPECT_EQ(countOf(log, "Game: loaded bundled engine font"), 1u) << log;
    EXPECT_TRUE(fonts.engineFontLoaded());

    // A pack font is used only while a pack is active.
    givePackFont(true);
    // The font file stays in the pack and just the flag changes, so the flag alone must keep the
    // pack font out.
    ResourceManagerTestAccess::hasActive(ResourceManager::instance()) = false;
    log = capturedLog([&] { fonts.loadFontsAndCursor(); });
    EXPECT_EQ(log.find("active resource font"), std::string::npos) << log;
    EXPECT_TRUE(fonts.engineFontLoaded());
}

TEST_F(GameFontsTest, SettingsFontCountsOnlyForPacksWithoutTheirOwn)
{
    // A name that no font answers to. The log line about it shows whether the setting was looked
    // at, without a second real font.
    Config::settings().font = "unlisted";
    struct Case {
        bool packFont;
        bool settingsFontTried;
    };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.packFont);
        givePackFont(c.packFont);
        const std::string log = capturedLog([&] { fonts.loadFontsAndCursor(); });
        EXPECT_EQ(log.find("Font: selected font unlisted is unavailable") != std::string::npos, c.settingsFontTried)
            << log;
        // Either way the font in use is not the plain engine font.
        EXPECT_FALSE(fonts.engineFontLoaded());
    }
    // With "default" the engine font stays.
    Config::settings().font = "default";
    givePackFont(false);
    const std::string log = capturedLog([&] { fonts.loadFontsAndCursor(); });
    EXPECT_EQ(countOf(log, "Game: loaded bundled engine font"), 1u) << log;
    EXPECT_TRUE(fonts.engineFontLoaded());
}

TEST_F(GameFontsTest, MissingEngineFontIsLoggedAndTheStepGoesOn)
{
    // SetUp wrote this file and the pack has no font either, so no font is left to load. The
    // cursor line in the log shows that the step did not stop there.
    std::filesystem::remove(dir.path() / "C/engine/font/font.ttf");
    const std::string log = capturedLog([&] { fonts.loadFontsAndCursor(); });
    EXPECT_NE(log.find("Game: engine font is unavailable (engine/font/font.ttf); continuing without a font"),
              std::string::npos)
        << log;
    EXPECT_FALSE(fonts.engineFontLoaded());
    EXPECT_NE(log.find("Init Cursor"), std::string::npos) << log;
}

TEST_F(GameFontsTest, CursorFallsBackFromAsfToMpcToNone)
{
    // Neither cursor file has been written yet, so this is the end of the fall-back: a null image.
    EXPECT_EQ(GameFonts::loadCursorImage(), nullptr);

    // The two cursors differ in width, 16 for the MPC and 24 for the ASF, and the width of the
    // first frame tells which file was loaded.
    const SpriteFixtures::SpriteFrame mpcFrame = SpriteFixtures::makeMpcFrame(16, 12, 1);
    const SpriteFixtures::Bytes mpc = SpriteFixtures::encodeMpc({mpcFrame}).bytes;
    writePackFile("mpc/ui/common/mouse.mpc", std::string(mpc.begin(), mpc.end()));
    IMPImagePtr cursor = GameFonts::loadCursorImage();
    ASSERT_TRUE(cursor);
    ASSERT_FALSE(cursor->frames.empty());
    EXPECT_EQ(cursor->frames[0].width, 16);

    const SpriteFixtures::Bytes asf =
        SpriteFixtures::encodeAsf(24, 24, {SpriteFixtures::makeAsfFrame(24, 24, 2)}).bytes;
    // The MPC file is still in the pack, so a width of 24 shows that the ASF is preferred and not
    // merely the one present.
    writePackFile("asf/ui/common/mouse.asf", std::string(asf.begin(), asf.end()));
    cursor = GameFonts::loadCursorImage();
    ASSERT_TRUE(cursor);
    ASSERT_FALSE(cursor->frames.empty());
    EXPECT_EQ(cursor->frames[0].width, 24);
}

}  // namespace
}  // namespace GameFontsTests
