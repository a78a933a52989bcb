// CheckBox: its two forms, ticking by click, its errors and its stretch rule.
#include "ButtonFixture.h"

#include "ui/components/buttons/CheckBox.h"
#include "ui/element/ElementFlags.h"

namespace {

using namespace ButtonTest;
using ComponentTest::kGreen;
using ComponentTest::kRed;
namespace Flags = ElementFlags;

// Checks a check box by setting its state directly, drawing it and reading pixels, and by sending
// clicks through the element loop or straight to onClick. The caption form has an edge and a fill
// that turns dark for hover, focus or a tick, while the image form switches from frame 0, red, to
// frame 1, green, for a tick alone. The tick lives in the component and outlasts both drawing and
// a second configuration, so the order of the steps within a test matters.
constexpr std::uint32_t kLightFill = 0xFFEEE3C5u;
constexpr std::uint32_t kDarkFill = 0xFF244D43u;
constexpr std::uint32_t kEdge = 0xFF9A804Cu;
constexpr std::uint64_t kCheckBoxFinger = 9;

class CheckBoxTest : public ButtonLoopTest {};

TEST_F(CheckBoxTest, TheCaptionFormLightsUpWhenActive)
{
    auto box = make<CheckBox>("[Init]\nText=On\nFont=14\n", 20, 20, 100, 30);
    drawAlone(*box);
    EXPECT_TRUE(drawnAt(20, 20, kEdge));
    EXPECT_TRUE(drawnAt(21, 21, kLightFill));
    EXPECT_EQ(box->caption.color, 0xFF234F43u);
    // The caption is inset by 4 pixels left and right and 2 above and below: 100 - 8 = 92 and 30 -
    // 4 = 26.
    EXPECT_EQ(box->caption.w, 92);
    EXPECT_EQ(box->caption.h, 26);

    box->hoverId = Element::kMousePointer;
    drawAlone(*box);
    EXPECT_TRUE(drawnAt(21, 21, kDarkFill));
    // The text colour changes together with the fill, light on dark, so the caption stays
    // readable.
    EXPECT_EQ(box->caption.color, 0xFFF8E8BCu);
    box->hoverId = Element::kNoPointer;
    box->focusHighlight = 1;
    drawAlone(*box);
    // Read further in than the other looks, because a focus frame two pixels wide, as Button draws
    // it, would cover (21, 21).
    EXPECT_TRUE(drawnAt(25, 25, kDarkFill));
    box->focusHighlight = 0;
    box->ticked = 1;
    drawAlone(*box);
    EXPECT_TRUE(drawnAt(21, 21, kDarkFill));

    // Six pixels wide: a caption one pixel wide.
    box->w = 6;
    drawAlone(*box);
    // 6 - 8 would be negative, so the width is held at 1.
    EXPECT_EQ(box->caption.w, 1);
}

TEST_F(CheckBoxTest, TheImageFormFollowsOnlyTicked)
{
    writeSprite("ui/box.imp");
    auto box = make<CheckBox>("[Init]\nImage=ui/box.imp\n");
    drawAlone(*box);
    EXPECT_TRUE(drawnAt(21, 21, kRed));
    // Hover and press are both set, which would change the frame of a plain Button; here red must
    // stay.
    box->hoverId = box->pressId = Element::kMousePointer;
    drawAlone(*box);
    EXPECT_TRUE(drawnAt(21, 21, kRed));
    box->ticked = 1;
    drawAlone(*box);
    EXPECT_TRUE(drawnAt(21, 21, kGreen));
    box->hoverId = box->pressId = Element::kNoPointer;
    drawAlone(*box);
    EXPECT_TRUE(drawnAt(21, 21, kGreen));

    // Configuring again keeps the tick.
    box->initFromIni(iniOf("[Init]\nImage=ui/box.imp\n"));
    EXPECT_TRUE(box->ticked);
}

TEST_F(CheckBoxTest, StretchIsTurnedOnOnlyWhereTheIniDidNotDecide)
{
    writeSprite("ui/box.imp");
    auto box = make<CheckBox>("[Init]\nImage=ui/box.imp\n", 20, 20, 30, 30);
    // Called after the INI text has been read, since it has to know whether a Stretch key was
    // there.
    box->useStretchUnlessConfigured();
    EXPECT_TRUE(box->stretch);
    drawAlone(*box);
    EXPECT_TRUE(drawnAt(49, 49, kRed));

    box = make<CheckBox>("[Init]\nImage=ui/box.imp\nStretch=false\n", 20, 20, 30, 30);
    // An explicit false counts as a decision, so the call must tell it from a missing key. The 10
    // x 10 picture then ends at 29.
    box->useStretchUnlessConfigured();
    EXPECT_FALSE(box->stretch);
    drawAlone(*box);
    EXPECT_TRUE(drawnAt(29, 29, kRed));
    EXPECT_FALSE(drawnAt(49, 49, kRed));
}

TEST_F(CheckBoxTest, AClickTogglesUnlessAFingerHeldTooLong)
{
    auto box = make<CheckBox>("[Init]\n", 100, 100, 40, 40);
    scene->addChild(box);
    runScript(scene, {{{mouseMove(120, 120), mouseDown(120, 120)}}, {{mouseUp(120, 120)}}});
    EXPECT_TRUE(box->ticked);
    // Nothing took the flags during the script, so the bits of both frames are still there
    // together.
    EXPECT_EQ(box->takeFlags(), Flags::kPressed | Flags::kReleased | Flags::kClicked);

    // The mouse first leaves the box, where the click above left it, so that the finger acts
    // alone.
    std::vector<ScriptFrame> held{{{mouseMove(kRestX, kRestY), fingerDown(kCheckBoxFinger, 120, 120)}}};
    for (int i = 0; i < 30; ++i)
        held.push_back({{}, Element::kMaxFrameDelta});
    held.push_back({{fingerUp(kCheckBoxFinger, 120, 120)}});
    runScript(scene, held);
    // A toggle would have cleared the tick set by the mouse click, so a box that is still ticked
    // shows that the 1200 ms hold was no click.
    EXPECT_TRUE(box->ticked);
}

TEST_F(CheckBoxTest, AnImageErrorIsLoggedAndTheBoxStillToggles)
{
    testing::internal::CaptureStderr();
    auto box = make<CheckBox>("[Init]\nImage=ui/missing.png\nSound=tick.wav\n");
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_NE(logged.find("CheckBox:,ui/missing.png image file error\n"), std::string::npos) << logged;
    // Unlike Button, a failed image does not end the reading here. The sound goes to the press
    // slot, not to the hover slot that a plain Button uses.
    EXPECT_EQ(box->sounds[Button::kPressSound], "sound\\tick.wav");  // the sound is still read
    auto parent = std::make_shared<ReportingParent>();
    parent->addChild(box);
    box->onClick();
    EXPECT_TRUE(box->ticked);
    EXPECT_EQ(box->flags, Flags::kClicked);  // its own flag is off: kept for polling
    box->clickReport = true;
    box->onClick();
    EXPECT_FALSE(box->ticked);
    // One entry after two clicks: the first, made with clickReport off, did not reach the parent.
    // Reporting also clears the flag on the box.
    EXPECT_EQ(parent->reported, std::vector<std::uint32_t>{Flags::kClicked});
    EXPECT_EQ(box->flags, 0u);
}

}  // namespace
