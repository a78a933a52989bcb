// The help page run modally over a plain scene on the offscreen renderer,
// with real SDL key, finger and mouse events and a virtual pad: what closes
// it, what it draws (read back from the logical screen), the pad family of
// its lines, and its picture on wide screens.
#include "Headless.h"
#include "MenuLoopFixture.h"
#include "MenuPackFixture.h"
#include "PictureFixtures.h"

#include "menus/control/help/ControllerHelpOverlay.h"
#include "platform/routing/RoutingState.h"
#include "ui/element/ElementFlags.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Flags the run must hand back untouched: a result an earlier loop left.
constexpr std::uint32_t kPresetFlags = ElementFlags::kLoad | ElementFlags::kYes;
// Written without alpha, in the form in which the read-back pixels are compared. The picture
// fixture adds the opaque alpha byte when it encodes the file.
constexpr std::uint32_t kPictureColour = 0x33CC66u;
constexpr const char* kLayoutFile = "pack/ini/ui/controller_help/window.ini";
constexpr const char* kPictureFile = "pack/image/ui/controller_help/controller-help.png";

// Compares the three colour bytes and leaves out the alpha in the top byte. The channels become
// int before the subtraction, because an unsigned difference below zero would wrap to a huge
// value.
bool channelsNear(std::uint32_t actual, std::uint32_t expected, int tolerance)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((actual >> shift) & 0xFFu) - int((expected >> shift) & 0xFFu)) > tolerance)
            return false;
    return true;
}

// Runs the page as a modal child of a plain scene. A test makes the overlay, plays input frames
// while it is open, and reads pixels in the frame checks, then the overlay's state after the run.
// The scene records what it receives, which shows whether input leaked past the page.
class ControllerHelpOverlayTest : public MenuTest::MenuLoopTest {
protected:
    void SetUp() override
    {
        MenuLoopTest::SetUp();
        // The page draws text, so the engine needs a font before the first frame.
        engine.setFontFile(VESKARA_SAMPLE_FONT);
        scene = std::make_shared<MenuTest::FocusWindow>();
        scene->makeScene(kScreenWidth, kScreenHeight);
    }

    // Pack files and the screen size have to be ready before this call, since the overlay already
    // holds its layout values when it returns.
    std::shared_ptr<ControllerHelpOverlay> makeOverlay()
    {
        auto overlay = std::make_shared<ControllerHelpOverlay>();
        scene->addChild(overlay);
        // Set before the run, so that a page which wrote its own result would show up in the later
        // comparison.
        overlay->flags = kPresetFlags;
        return overlay;
    }

    // Runs the page over the scene: its frames first, then `after` on the scene.
    void runOverlay(const std::shared_ptr<ControllerHelpOverlay>& overlay, std::vector<Frame> frames)
    {
        // The nested run starts from the check of the scene's first frame. The caller's frames are
        // queued behind it and so meet the open page.
        std::vector<Frame> all{{{}, [this, overlay] { runNested(overlay); }}};
        all.insert(all.end(), frames.begin(), frames.end());
        runFrames(scene, all);
    }

    // A pad of the given model, made the engine's active one.
    void connectPadOf(Uint16 vendor, Uint16 product)
    {
        // Vendor and product are passed through to the virtual device, because the button names on
        // the page depend on the kind of pad.
        pad = std::make_unique<EngineTest::VirtualGamepad>("Help Pad", vendor, product);
        // A failed assertion leaves this helper but not the test that called it.
        ASSERT_TRUE(pad->ok()) << SDL_GetError();
        // The first pump lets the engine notice the new device before any of its buttons change.
        engine.pumpEvents();
        pad->setButton(SDL_GAMEPAD_BUTTON_BACK, true);
        engine.pumpEvents();
        // The button is let go again before the page opens, since a pad action is one of the
        // things that close it.
        pad->setButton(SDL_GAMEPAD_BUTTON_BACK, false);
        engine.pumpEvents();
        ASSERT_TRUE(engine.getControllerInput().hasGamepad());
    }

    // Whether some pixel of the area is within `tolerance` of the colour,
    // the area read back in one piece.
    static bool someNear(int x, int y, int width, int height, std::uint32_t colour, int tolerance = 6)
    {
        // SDL_GetWindows returns an array that the caller must free, while the windows in it stay
        // with SDL. The renderer is taken from the first window.
        int count = 0;
        SDL_Window** windows = SDL_GetWindows(&count);
        SDL_Renderer* renderer = (windows && count > 0) ? SDL_GetRenderer(windows[0]) : nullptr;
        SDL_free(windows);
        const SDL_Rect area{x, y, width, height};
        SDL_Surface* read = renderer ? SDL_RenderReadPixels(renderer, &area) : nullptr;
        // The conversion gives every pixel the same 32-bit layout, so the words can be compared
        // with 0xRRGGBB constants whatever format the renderer delivers.
        SDL_Surface* argb = read ? SDL_ConvertSurface(read, SDL_PIXELFORMAT_ARGB8888) : nullptr;
        SDL_DestroySurface(read);
        // A failed read is recorded as a test failure. Returning false alone would let the callers
        // that expect no such colour pass without having looked at a pixel.
        EXPECT_NE(argb, nullptr) << SDL_GetError();
        if (!argb)
            return false;
        bool found = false;
        for (int row = 0; row < argb->h && !found; ++row) {
            // The pitch counts bytes and may include padding at the end of a row, so the step to
            // the next row is made on a byte pointer before the cast.
            const auto* words = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                                      static_cast<std::ptrdiff_t>(row) * argb->pitch);
            for (int column = 0; column < argb->w && !found; ++column)
                found = channelsNear(words[column], colour, tolerance);
        }
        SDL_DestroySurface(argb);
        return found;
    }

    MenuTest::MenuPack pack;
    std::shared_ptr<MenuTest::FocusWindow> scene;
};

// Any key closes the page, with no special part for escape, and so does a finger. Closing must not
// leave a result: the flags set by makeOverlay have to come back unchanged.
TEST_F(ControllerHelpOverlayTest, AKeyOrAFingerClosesThePageAndLeavesTheFlags)
{
    struct Case {
        const char* name;
        std::function<void()> press;
        std::function<void()> release;
    };
    const Case cases[] = {
        {"key", [] { MenuTest::pushKey(SDL_SCANCODE_A, true); }, [] { MenuTest::pushKey(SDL_SCANCODE_A, false); }},
        {"escape", [] { MenuTest::pushKey(SDL_SCANCODE_ESCAPE, true); },
         [] { MenuTest::pushKey(SDL_SCANCODE_ESCAPE, false); }},
        {"finger", [] { MenuTest::pushFinger(SDL_EVENT_FINGER_DOWN, 7, 0.5f, 0.5f); },
         [] { MenuTest::pushFinger(SDL_EVENT_FINGER_UP, 7, 0.5f, 0.5f); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const auto overlay = makeOverlay();
        bool closed = false;
        // The first frame proves that the page was open, the second presses and looks at `running`
        // in the same frame, and the third delivers the release. That release must not reach the
        // scene either.
        runOverlay(overlay, {{{}, [&] { EXPECT_TRUE(overlay->running); }},
                             {test.press, [&] { closed = !overlay->running; }},
                             {test.release, {}}});
        EXPECT_TRUE(closed);
        EXPECT_EQ(overlay->flags, kPresetFlags);
        EXPECT_TRUE(scene->received.empty()) << "nothing reached the scene behind";
        // The scene is shared by the cases, so each page is taken out before the next is added.
        scene->removeChild(overlay);
    }
}

// The list mixes face buttons with a direction, so closing does not depend on the confirm or
// cancel button.
TEST_F(ControllerHelpOverlayTest, AnyPadActionClosesThePage)
{
    connectPad();
    for (const SDL_GamepadButton button : {SDL_GAMEPAD_BUTTON_SOUTH, SDL_GAMEPAD_BUTTON_EAST,
                                           SDL_GAMEPAD_BUTTON_DPAD_LEFT, SDL_GAMEPAD_BUTTON_WEST,
                                           SDL_GAMEPAD_BUTTON_NORTH}) {
        SCOPED_TRACE(static_cast<int>(button));
        const auto overlay = makeOverlay();
        bool closed = false;
        runOverlay(overlay, {{{}, {}}, {press(button), [&] { closed = !overlay->running; }}, {{}, {}}});
        EXPECT_TRUE(closed);
        EXPECT_EQ(overlay->flags, kPresetFlags);
        EXPECT_TRUE(scene->received.empty());
        // Releases the button and pumps the event now, so the next page does not start with this
        // case's button still down.
        pad->setButton(button, false);
        engine.pumpEvents();
        scene->removeChild(overlay);
    }
}

// Unlike a finger, a mouse click does nothing here, with the left or the right button. The click
// lands on the last pixel of the screen, outside the panel, so a click on the background is no way
// out either.
TEST_F(ControllerHelpOverlayTest, AMouseClickLeavesThePageOpen)
{
    const auto overlay = makeOverlay();
    const int x = kScreenWidth - 1;
    const int y = kScreenHeight - 1;
    bool stillOpen = false;
    runOverlay(overlay, {{[=] { MenuTest::pushMouseButton(true, x, y); }, {}},
                         {[=] { MenuTest::pushMouseButton(false, x, y); }, {}},
                         {[=] { MenuTest::pushMouseButton(true, x, y, SDL_BUTTON_RIGHT); }, {}},
                         {[=] { MenuTest::pushMouseButton(false, x, y, SDL_BUTTON_RIGHT); },
                          [&] { stillOpen = overlay->running != 0; }}});
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(scene->received.empty());
}

// Edges are checked on both sides. The panel spans 17 to 17 + 606 - 1 = 622 across, so x 16 is
// background and 622 is panel; its last row is 17 + 446 - 1 = 462, so y 470 is background again.
TEST_F(ControllerHelpOverlayTest, ThePageDrawsItsPanelAccentAndTexts)
{
    // 640 x 480: panel (17, 17, 606, 446); texts from x 31, the second
    // section at (331, 75), lines 17 pixels apart, the footer at 440.
    const auto overlay = makeOverlay();
    runOverlay(overlay, {{{}, [&] {
                              EXPECT_EQ(pixelAt(5, 200), 0x090C12u) << "background outside the panel";
                              EXPECT_EQ(pixelAt(320, 470), 0x090C12u);
                              EXPECT_EQ(pixelAt(300, 17), 0xDAAE59u) << "the accent line, 2 pixels";
                              EXPECT_EQ(pixelAt(300, 18), 0xDAAE59u);
                              EXPECT_EQ(pixelAt(300, 19), 0x191F2Bu) << "the panel below it";
                              EXPECT_EQ(pixelAt(17, 200), 0x191F2Bu);
                              EXPECT_EQ(pixelAt(622, 300), 0x191F2Bu);
                              EXPECT_EQ(pixelAt(16, 200), 0x090C12u);
                              // Title, subtitle, section titles, lines and footer in their colours.
                              EXPECT_TRUE(someNear(31, 27, 160, 26, 0xFFD88Au));
                              EXPECT_TRUE(someNear(31, 55, 80, 14, 0xBFC5CEu));
                              EXPECT_TRUE(someNear(31, 75, 80, 16, 0xFFC76Au));
                              EXPECT_TRUE(someNear(331, 75, 100, 16, 0xFFC76Au));
                              EXPECT_TRUE(someNear(31, 92, 200, 15, 0xF2F2F2u));
                              // Entry 0 is the section's title and entry 12 the last line, at 75 +
                              // 12 * 17 = 279. One line further down the area must be free of
                              // text.
                              EXPECT_TRUE(someNear(331, 75 + 12 * 17, 200, 15, 0xF2F2F2u)) << "last menu line";
                              EXPECT_FALSE(someNear(331, 75 + 13 * 17, 200, 15, 0xF2F2F2u)) << "nothing below";
                              EXPECT_TRUE(someNear(31, 440, 200, 15, 0xFFD88Au));
                          }}});
    EXPECT_EQ(overlay->worldTexts.size(), 19u);
    EXPECT_EQ(overlay->menuTexts.size(), 13u);
    EXPECT_EQ(overlay->pictureAttempted, 0) << "no picture below 1100 pixels";
}

// Checks that file colours in each notation reach the screen: three channels, a single hexadecimal
// number and four channels with alpha. With a margin of 40 the panel's first column is x 40, and
// the accent takes rows 40 and 41.
TEST_F(ControllerHelpOverlayTest, TheLayoutFileColoursThePage)
{
    pack.folder.writeFile(kLayoutFile, "[Init]\nbackgroundcolor=10,20,30\npanelcolor=0x204060\n"
                                       "accentcolor=200,100,0,255\nsectioncolor=0xFF00FF\noutermargin=40\n");
    const auto overlay = makeOverlay();
    runOverlay(overlay, {{{}, [&] {
                              EXPECT_EQ(pixelAt(39, 200), 0x0A141Eu);
                              EXPECT_EQ(pixelAt(40, 200), 0x204060u);
                              EXPECT_EQ(pixelAt(300, 40), 0xC86400u);
                              EXPECT_EQ(pixelAt(300, 41), 0xC86400u);
                              EXPECT_EQ(pixelAt(300, 42), 0x204060u);
                              // A margin of 40 halves into a padding of 20: texts from x 60.
                              EXPECT_TRUE(someNear(60, overlay->helpLayout.bodyTop, 80, 16, 0xFF00FFu));
                          }}});
}

// The same page is opened with two kinds of pad. The action texts stay the same, and the bracketed
// button name in front of them changes, for example from [LB] to [L1].
TEST_F(ControllerHelpOverlayTest, LinesNameTheButtonsOfTheConnectedPadsFamily)
{
    struct Case {
        const char* name;
        Uint16 vendor;
        Uint16 product;
        const char* shoulderLine;
        const char* confirmLine;
    };
    const Case cases[] = {
        {"letters", 0, 0, "[LB]  切换区域", "[A]  确认、使用、继续对话"},
        {"symbols", 0x054C, 0x05C4, "[L1]  切换区域", "[×]  确认、使用、继续对话"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        connectPadOf(test.vendor, test.product);
        const auto overlay = makeOverlay();
        // One empty frame is enough: the texts are filled when the page draws and can still be
        // read after the run.
        runOverlay(overlay, {{{}, {}}});
        // The texts the page drew: the section's title, then its lines.
        ASSERT_EQ(overlay->menuTexts.size(), 13u);
        EXPECT_EQ(overlay->menuTexts[0].text, "菜单与剧情");
        EXPECT_EQ(overlay->menuTexts[2].text, test.confirmLine);
        EXPECT_EQ(overlay->menuTexts[6].text, test.shoulderLine);
        EXPECT_EQ(overlay->worldTexts[0].text, "世界场景");
        scene->removeChild(overlay);
        // The pad is removed and the removal pumped before the next case connects its own, so the
        // names are not taken from the earlier device.
        pad.reset();
        engine.pumpEvents();
    }
}

// Adds a valid picture to the pack, so in these tests the screen width or the layout file decides
// whether it appears.
class ControllerHelpPictureTest : public ControllerHelpOverlayTest {
protected:
    void SetUp() override
    {
        ControllerHelpOverlayTest::SetUp();
        // A single solid colour means that every pixel inside the fitted rectangle must match
        // exactly, wherever the scaling samples it.
        PictureFixtures::Picture picture{160, 90, std::vector<std::uint32_t>(160 * 90, 0xFF000000u | kPictureColour)};
        const PictureFixtures::Bytes png = PictureFixtures::encodePng(picture);
        // The string is built from a pair of iterators because PNG data contains zero bytes, at
        // which a C string would end.
        pack.folder.writeFile(kPictureFile, std::string(png.begin(), png.end()));
    }

    // The engine started again on a screen of that size.
    void useScreen(int width, int height)
    {
        // The engine has to be shut down before it is started at another size. The font and the
        // scene's size are then set again to match. Call this before makeOverlay, so that the page
        // belongs to the new screen.
        engine.shutdown();
        ASSERT_EQ(engine.init("help test", width, height, FullScreenMode::Windowed,
                              FullScreenSolutionMode::FixedResolution, 0),
                  0);
        engine.setFontFile(VESKARA_SAMPLE_FONT);
        scene->makeScene(width, height);
    }
};

// The room ends 8 pixels above the footer: 665 - 103 - 8 = 554. The width is 554 * 160 / 90 = 984
// and the height 984 * 90 / 160 = 553. That puts the last pixel at 148 + 984 - 1 = 1131 and 103 +
// 553 - 1 = 655.
TEST_F(ControllerHelpPictureTest, AWideScreenShowsThePictureInPlaceOfTheSections)
{
    // 1280 x 720: 554 pixels of room from 103 down; 160 x 90 becomes 984 x 553 at (148, 103).
    useScreen(1280, 720);
    const auto overlay = makeOverlay();
    runOverlay(overlay, {{{}, [&] {
                              EXPECT_EQ(pixelAt(640, 380), kPictureColour);
                              EXPECT_EQ(pixelAt(148, 103), kPictureColour);
                              EXPECT_EQ(pixelAt(1131, 655), kPictureColour);
                              EXPECT_NE(pixelAt(147, 380), kPictureColour);
                              EXPECT_NE(pixelAt(640, 657), kPictureColour);
                          }},
                         {{}, {}}});
    EXPECT_EQ(overlay->pictureAttempted, 1);
    EXPECT_TRUE(overlay->worldTexts.empty()) << "no sections under the picture";
    EXPECT_TRUE(overlay->menuTexts.empty());
}

// One pixel below the limit of 1100. The picture file is present and valid, so the width alone
// keeps it from being loaded. A tolerance of 0 avoids mistaking a blended text edge for the
// picture.
TEST_F(ControllerHelpPictureTest, UpTo1099PixelsTheSectionsAreDrawn)
{
    useScreen(1099, 720);
    const auto overlay = makeOverlay();
    runOverlay(overlay, {{{}, [&] { EXPECT_FALSE(someNear(300, 200, 500, 300, kPictureColour, 0)); }}});
    EXPECT_EQ(overlay->pictureAttempted, 0);
    EXPECT_EQ(overlay->worldTexts.size(), 19u);
}

// The layout file points at a file that is no picture, while a valid one still lies at the default
// path. The page must fall back to its text sections and not to that other picture.
TEST_F(ControllerHelpPictureTest, ThePictureFollowsTheLayoutFileAndAFailedOneIsTriedOnce)
{
    useScreen(1280, 720);
    pack.folder.writeFile("pack/image/ui/broken.png", "not a picture");
    pack.folder.writeFile(kLayoutFile, "[Init]\nimage=image\\ui\\broken.png\n");
    const auto overlay = makeOverlay();
    testing::internal::CaptureStderr();
    // Three frames are drawn, so a page that retried on every draw would log the refusal more than
    // once.
    runOverlay(overlay, {{{}, {}}, {{}, {}}, {{}, [&] {
                              EXPECT_FALSE(someNear(300, 200, 500, 300, kPictureColour, 0));
                          }}});
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_EQ(overlay->pictureAttempted, 1);
    EXPECT_FALSE(overlay->picture);
    EXPECT_EQ(overlay->worldTexts.size(), 19u) << "the sections stand in for it";
    // One decoding, one refusal, whichever the engine gives.
    std::size_t failures = 0;
    // Counts each occurrence of either message. The inner loop resumes one character past the last
    // hit and ends at npos.
    for (const char* refusal : {"Image File Readed Error", "Image dimensions exceed runtime budget"})
        for (std::size_t at = logged.find(refusal); at != std::string::npos; at = logged.find(refusal, at + 1))
            ++failures;
    EXPECT_EQ(failures, 1u) << logged;
}

// Checks the shipped sample data instead of a temporary pack: its layout file must exist, have no
// invalid field and name an image that the engine can load.
TEST_F(ControllerHelpOverlayTest, TheSamplePackCarriesTheLayoutAndThePicture)
{
    // Both roots are switched before the overlay is made, because the layout is read at that
    // point. The capture below encloses the same call for that reason.
    File::setCollectionRoot(TestSupport::sampleAssetsRoot().string() + "/");
    File::setActivePackRoot((TestSupport::sampleAssetsRoot() / "sample").string() + "/");
    testing::internal::CaptureStderr();
    const auto overlay = makeOverlay();
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_EQ(logged.find("ControllerHelp"), std::string::npos) << logged;
    // A missing or unparsable file would give an empty map, and the lookup of "image" below would
    // then throw.
    ASSERT_FALSE(overlay->layoutValues.empty());
    const Image picture = engine.loadImage(overlay->layoutValues.at("image"));
    int width = 0;
    int height = 0;
    ASSERT_TRUE(engine.getImageSize(picture, width, height));
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
}

}  // namespace
