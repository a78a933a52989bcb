// Button: the looks and sounds its INI file gives, its errors, and what a
// pointer's press, release and click raise through the element loop.
#include "ButtonFixture.h"

#include "WavWriter.h"
#include "platform/routing/MediaFileCandidates.h"
#include "ui/element/ElementFlags.h"

namespace {

using namespace ButtonTest;
using ComponentTest::kBlue;
using ComponentTest::kGreen;
using ComponentTest::kRed;
namespace Flags = ElementFlags;

// Drives a Button in two ways: the looks tests configure it from INI text, set its pointer ids by
// hand, draw it alone and read pixels back, while the click tests play scripted pointer events
// through the element loop and collect the flag bits it raises. Sprite frames 0, 1 and 2 are red,
// green and blue, so a colour read from the screen tells which frame was chosen. The recording
// wrapper from the fixture shows which sound slots were played. Each test starts with the scene
// its SetUp made; addButton replaces that scene when one test needs several independent runs.
constexpr std::uint64_t kFinger = 5;


class ButtonLooksTest : public ButtonLoopTest {
protected:
    // The colour the button shows at its top-left pixel with the pointer
    // state given (hover and press ids are set as the dispatch sets them).
    std::uint32_t lookOf(Button& button, bool hovered, bool pressed)
    {
        // A press implies a hover here, so a pressed button carries the pointer in both ids.
        button.hoverId = hovered || pressed ? Element::kMousePointer : Element::kNoPointer;
        button.pressId = pressed ? Element::kMousePointer : Element::kNoPointer;
        drawAlone(button);
        // One pixel in from the corner, so that a flat button's one-pixel border is not read
        // instead of its fill.
        return pixel(button.x + 1, button.y + 1);
    }
};

TEST_F(ButtonLooksTest, TheIniFileChoosesTheLooksAndWhichSoundTheNamedOneIs)
{
    writeSprite("ui/b.imp");
    // An empty expected path would equal the empty slots and the slot check below would prove
    // nothing, hence the assertion.
    const std::string sound = soundResourcePath("click.wav");
    ASSERT_FALSE(sound.empty());
    struct Case {
        const char* what;
        const char* keys;
        std::uint32_t normal;
        std::uint32_t hover;
        std::uint32_t pressed;
        int soundIndex;
    };
    // With no frame keys the looks use frames 0, 1 and 1: red, green, green. A frame number
    // outside 0 to 2 gives no picture, and the look borrows one that exists: Up=-1 and Track=9
    // leave just Down=2, so all three turn blue. The mixed-case Kind value must be recognised
    // whatever its letter case, and it moves both the green look and the sound from hover to
    // press.
    const Case cases[] = {
        {"only an image", "", kRed, kGreen, kGreen, Button::kHoverSound},
        {"a track button", "Kind=TrAcKbTn\n", kRed, kRed, kGreen, Button::kPressSound},
        {"an animation", "Animate=1\n", kRed, kRed, kRed, Button::kPressSound},
        {"frames outside: every look falls back to blue", "Up=-1\nTrack=9\nDown=2\n", kBlue, kBlue, kBlue,
         Button::kHoverSound},
        {"hover and press fall back to normal", "Track=9\nDown=9\n", kRed, kRed, kRed, Button::kHoverSound},
        {"normal falls back to hover, press to hover", "Up=7\nDown=-2\n", kGreen, kGreen, kGreen,
         Button::kHoverSound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto button = make<Button>(std::string("[Init]\nImage=ui/b.imp\nSound=click.wav\n") + c.keys);
        EXPECT_TRUE(colourNear(lookOf(*button, false, false), c.normal));
        EXPECT_TRUE(colourNear(lookOf(*button, true, false), c.hover));
        EXPECT_TRUE(colourNear(lookOf(*button, true, true), c.pressed));
        // The one Sound key must fill exactly one slot; the other two stay empty.
        for (int index = 0; index < 3; ++index)
            EXPECT_EQ(button->sounds[static_cast<std::size_t>(index)], index == c.soundIndex ? sound : "") << index;
    }
    // An animation shows the whole sprite in every look.
    auto animated = make<Button>("[Init]\nImage=ui/b.imp\nAnimate=1\n");
    // All three frames stay in one image that the looks share, rather than being split into one
    // frame for each look.
    EXPECT_EQ(animated->stateImages[0], animated->stateImages[2]);
    EXPECT_EQ(animated->stateImages[0]->frames.size(), 3u);
}

TEST_F(ButtonLooksTest, TheDrawOffsetIsNotUsedAndStretchFillsTheRectangle)
{
    writeSprite("ui/b.imp");
    auto button = make<Button>("[Init]\nImage=ui/b.imp\n", 20, 20, 30, 30);
    drawAlone(*button);
    // The picture covers 20 to 29 in both directions. Had the 3 and 4 stored with each frame
    // shifted it, one of these two corners would be empty.
    EXPECT_TRUE(drawnAt(20, 20, kRed));
    EXPECT_TRUE(drawnAt(29, 29, kRed));
    EXPECT_TRUE(emptyAt(30, 30));
    button = make<Button>("[Init]\nImage=ui/b.imp\nStretch=1\n", 20, 20, 30, 30);
    drawAlone(*button);
    // Stretched to 30 x 30 the last filled pixel is 20 + 30 - 1 = 49, and 50 is already outside.
    EXPECT_TRUE(drawnAt(49, 49, kRed));
    EXPECT_TRUE(emptyAt(50, 50));
}

TEST_F(ButtonLooksTest, SoundPathsAreResourcePathsOfTheNames)
{
    // Made directly, without INI text, so the slots hold just what setSound puts there.
    Recording<Button> button;
    button.setSound("hit.wav", 2);
    EXPECT_EQ(button.sounds[2], soundResourcePath("hit.wav"));
    EXPECT_EQ(button.sounds[2], "sound\\hit.wav");
    // A name that climbs out of the sound folder has no resource path, so the slot it is given to
    // stays empty.
    ASSERT_TRUE(soundResourcePath("..\\hit.wav").empty());
    button.setSound("..\\hit.wav", 1);
    EXPECT_EQ(button.sounds[1], "");
    button.setSound("hit.wav", 3);  // no fourth sound
    button.setSound("", 2);         // an empty name changes nothing
    EXPECT_EQ(button.sounds[2], "sound\\hit.wav");
    button.playSound(3);
    // An index past the last slot is dropped before playStateSound, so not even an empty entry is
    // recorded.
    EXPECT_TRUE(button.played.empty());
    button.playSound(1);
    EXPECT_TRUE(button.lastChannel.isNone());  // nothing to play
}

TEST_F(ButtonLooksTest, AHoverPlaysItsSoundThroughTheMixer)
{
    writeSprite("ui/b.imp");
    // The sound must outlast the scripted frames, because the channel is asked whether it is still
    // playing after the loop has ended.
    std::vector<std::int16_t> samples(2 * 22050, 3000);  // one second of stereo
    writePackFile("sound/hover.wav", TestSupport::makeWav(22050, 2, samples));
    auto button = make<Button>("[Init]\nImage=ui/b.imp\nSound=hover.wav\n");
    scene->addChild(button);
    // The second frame has no events: the pointer rests on the button, and the sound must not
    // start again. One recorded index proves it.
    runScript(scene, {{{mouseMove(25, 25)}}, {}});
    ASSERT_EQ(button->audibleIndices(), std::vector<int>{Button::kHoverSound});
    EXPECT_FALSE(button->lastChannel.isNone());
    EXPECT_TRUE(engine.isSoundChannelPlaying(button->lastChannel));
    // Stopped by hand, since the one-second sound would otherwise go on after the test's checks.
    engine.stopSoundChannel(button->lastChannel);
}

TEST_F(ButtonLooksTest, AnImageThatDoesNotLoadIsLoggedAndSkipsTheSound)
{
    testing::internal::CaptureStderr();
    auto button = make<Button>("[Init]\nImage=ui/missing.imp\nSound=click.wav\nFlat=1\n");
    std::string logged = testing::internal::GetCapturedStderr();
    // A named image that fails is reported with the component's name and the path as the INI file
    // spells it.
    EXPECT_NE(logged.find("Button:,ui/missing.imp image file error\n"), std::string::npos) << logged;
    for (const auto& image : button->stateImages)
        EXPECT_FALSE(image);
    // The failed image makes the button skip its Sound key, while Flat is still read.
    EXPECT_EQ(button->sounds, (std::array<std::string, 3>{}));
    EXPECT_TRUE(button->flat);

    testing::internal::CaptureStderr();
    // Empty names mean that no image is wanted, so nothing is logged even though no look has a
    // picture.
    button = make<Button>("[Init]\nImage=\nBitmap=\nSound=click.wav\n");
    logged = testing::internal::GetCapturedStderr();
    EXPECT_EQ(logged.find("image file error"), std::string::npos) << logged;
    EXPECT_FALSE(button->stateImages[0]);
}

TEST_F(ButtonLooksTest, FlatLooksAndTheFocusFrame)
{
    auto button = make<Button>(
        "[Init]\nFlat=1\nBackgroundColor=10,20,30\nHoverBackgroundColor=40,50,60\nPressedBackgroundColor=70,80,90\n"
        "BorderColor=200,100,0\n",
        20, 20, 20, 20);
    // The INI colours are decimal red, green, blue: 10,20,30 becomes 0A141E with full alpha.
    EXPECT_TRUE(colourNear(lookOf(*button, false, false), 0xFF0A141Eu));
    EXPECT_TRUE(colourNear(lookOf(*button, true, false), 0xFF28323Cu));
    EXPECT_TRUE(colourNear(lookOf(*button, true, true), 0xFF46505Au));
    EXPECT_TRUE(drawnAt(20, 20, 0xFFC86400u));
    EXPECT_TRUE(drawnAt(39, 39, 0xFFC86400u));
    // The focus frame: 2-pixel bars over the edges; focus shows the hover fill.
    const std::uint32_t focusOverBorder = blend(0xFFFFD65Cu, 0xFFC86400u, 240);
    button->focusHighlight = 1;
    // Called for its drawing and for clearing the pointer ids, so the hover fill below can come
    // from the focus alone.
    lookOf(*button, false, false);
    EXPECT_TRUE(drawnAt(30, 30, 0xFF28323Cu));
    EXPECT_TRUE(drawnAt(30, 20, focusOverBorder));
    // Column 21 is the second pixel of the left bar and lies over the fill, not over the border;
    // column 22 is the first one past the bar.
    EXPECT_TRUE(drawnAt(21, 30, blend(0xFFFFD65Cu, 0xFF28323Cu, 240)));
    EXPECT_TRUE(drawnAt(22, 30, 0xFF28323Cu));

    // Two pixels wide: the border only; a 1 x 1 button gets no focus frame.
    button->w = 2;
    button->focusHighlight = 0;
    drawAlone(*button);
    EXPECT_TRUE(drawnAt(21, 30, 0xFFC86400u));
    button->w = 1;
    button->h = 1;
    button->focusHighlight = 1;
    drawAlone(*button);
    EXPECT_TRUE(drawnAt(20, 20, 0xFFC86400u));
    button->w = 2;
    button->h = 2;
    drawAlone(*button);
    // Even one blend of the focus colour moves the corner by 52, 107 and 87 from the border
    // colour, far beyond the tolerance of 20. So 2 x 2 is the smallest square that gets the frame.
    EXPECT_FALSE(drawnAt(20, 20, 0xFFC86400u, 20));
}

TEST_F(ButtonLooksTest, AToggleHeldDownShowsThePressedLookWithoutAPointer)
{
    auto button = make<Button>(
        "[Init]\nFlat=1\nBackgroundColor=10,20,30\nHoverBackgroundColor=40,50,60\nPressedBackgroundColor=70,80,90\n",
        20, 20, 20, 20);
    // lookOf clears both pointer ids, so the pressed fill can come from pressedState alone, and it
    // must not count as a hover.
    button->pressedState = 1;
    EXPECT_TRUE(colourNear(lookOf(*button, false, false), 0xFF46505Au));
    EXPECT_FALSE(button->isHoverLook());
    button->pressedState = 0;
    EXPECT_TRUE(colourNear(lookOf(*button, false, false), 0xFF0A141Eu));
}

class ButtonClickTest : public ButtonLoopTest {
protected:
    // Runs the frames and returns every bit the button raised.
    std::uint32_t raisedBy(const std::shared_ptr<Button>& button, std::vector<ScriptFrame> frames)
    {
        // Each frame's action holds a copy of this pointer, so all of them add to one word. Taking
        // the flags clears them on the button; without the OR, bits from earlier frames would be
        // lost. An action already set in a frame is replaced.
        auto raised = std::make_shared<std::uint32_t>(0);
        for (ScriptFrame& frame : frames)
            frame.action = [button, raised] { *raised |= button->takeFlags(); };
        // An extra frame without events, and one more take after the run, catch bits raised after
        // the last scripted action.
        frames.push_back({{}, 16, [button, raised] { *raised |= button->takeFlags(); }});
        runScript(scene, frames);
        return *raised | button->takeFlags();
    }
    // A new button in a new scene.
    std::shared_ptr<Recording<Button>> addButton()
    {
        // A fresh scene keeps the button of an earlier run from taking the pointer at the same
        // place.
        scene = makeProbe("scene", &log);
        auto button = make<Button>("[Init]\n", 100, 100, 40, 40);
        scene->addChild(button);
        return button;
    }
};

TEST_F(ButtonClickTest, ReleasesAndClicksByPointerKind)
{
    auto button = addButton();
    EXPECT_EQ(raisedBy(button, {{{mouseMove(120, 120), mouseDown(120, 120)}}, {{mouseUp(120, 120)}}}),
              Flags::kPressed | Flags::kReleased | Flags::kClicked);

    button = addButton();
    std::vector<ScriptFrame> held{{{fingerDown(kFinger, 120, 120)}}};
    // Thirty frames make 1200 ms, long enough for a finger's release to stop counting as a click;
    // the release itself is still raised.
    for (int i = 0; i < 30; ++i)  // 1200 ms in frames of the longest delta
        held.push_back({{}, Element::kMaxFrameDelta});
    held.push_back({{fingerUp(kFinger, 120, 120)}});
    EXPECT_EQ(raisedBy(button, held), Flags::kPressed | Flags::kReleased);

    button = addButton();
    // Leaving the button with the mouse held ends the press for good: coming back and letting go
    // over it raises neither a release nor a click.
    EXPECT_EQ(raisedBy(button, {{{mouseMove(120, 120), mouseDown(120, 120)}},
                                {{mouseMove(300, 300)}},
                                {{mouseMove(120, 120)}},
                                {{mouseUp(120, 120)}}}),
              Flags::kPressed);
}

TEST_F(ButtonClickTest, OwnReportFlagHandsTheClickToTheParent)
{
    for (const bool report : {false, true}) {
        SCOPED_TRACE(report);
        auto parent = std::make_shared<ReportingParent>();
        scene->addChild(parent);
        auto button = make<Button>("[Init]\n", 100, 100, 40, 40);
        button->clickReport = report;
        parent->addChild(button);
        const std::uint32_t raised =
            raisedBy(button, {{{mouseMove(120, 120), mouseDown(120, 120)}}, {{mouseUp(120, 120)}}});
        if (report) {
            // The press was taken in its frame; the release and the click come together.
            EXPECT_EQ(parent->reported, std::vector<std::uint32_t>{Flags::kReleased | Flags::kClicked});
            // Once the parent has been told, the click is gone from the button's own flags, so an
            // owner that also polls does not see it twice.
            EXPECT_EQ(raised & Flags::kClicked, 0u);
        } else {
            EXPECT_TRUE(parent->reported.empty());
            EXPECT_NE(raised & Flags::kClicked, 0u);
        }
        // The next round puts its button at the same place, so the old one has to leave the scene
        // first.
        scene->removeChild(parent);
    }
}

TEST_F(ButtonClickTest, ExitFreesNothing)
{
    writeSprite("ui/b.imp");
    auto button = make<Button>("[Init]\nImage=ui/b.imp\nSound=a.wav\n");
    button->freeOnExit = 1;
    button->exit();
    EXPECT_TRUE(button->stateImages[0]);
    // No a.wav was written to the pack: the slot holds a path, which does not depend on the sound
    // existing.
    EXPECT_FALSE(button->sounds[0].empty());
    // Releasing the image and the sound paths takes this explicit call; exit leaves them even with
    // freeOnExit set.
    button->freeResource();
    EXPECT_FALSE(button->stateImages[0]);
    EXPECT_TRUE(button->sounds[0].empty());
}

}  // namespace
