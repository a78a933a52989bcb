// The state page's pictures with CharacterPanelImages: a panel picture per
// character index, else the generic picture with the portrait on paper
// (read back from the screen), and the partners the page can show.
#include "StateWorld.h"

#include "ui/components/containers/ImageContainer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace StateTest {
namespace {

using SampleGen::kSampleStateImageLeft;
using SampleGen::kSampleStateImageTop;
using SampleGen::kSampleStateLeft;
using SampleGen::kSampleStateTop;

// Seen where neither paper nor portrait covers the area. It is compared for equality with a screen
// pixel, so the packing here (red in bits 16 to 23, then green, then blue) has to be the one
// readScreenPixel returns.
constexpr std::uint32_t kBeige = 0xDED8BCu;  // 222, 216, 188
// The folder's portrait and the listed entry's portrait differ in colour, so one centre pixel
// tells which picture file was drawn.
constexpr std::uint32_t kPortraitColour = 0x2080C0u;
constexpr std::uint32_t kEntryColour = 0xC02040u;
constexpr const char* kThird = "Third";  // character index 3

// The image component's screen corner, and the sample area in it.
constexpr int kImageX = kSampleStateLeft + kSampleStateImageLeft;
constexpr int kImageY = kSampleStateTop + kSampleStateImageTop;
// The area is given in picture pixels, so adding it straight to the image corner is right only
// while the picture is drawn at its own size. The stretched test passes its own area to
// showPartner.
constexpr int kAreaX = kImageX + SampleGen::kSampleStatePortraitLeft;
constexpr int kAreaY = kImageY + SampleGen::kSampleStatePortraitTop;
constexpr int kAreaW = SampleGen::kSampleStatePortraitWidth;
constexpr int kAreaH = SampleGen::kSampleStatePortraitHeight;

// Given to StateWorld as its configure function, which runs after the pack root is set and
// restorePartnerAttributes is on.
void panelImagesOn(Global& global)
{
    global.characterPanelImages = true;
}

// A pack whose character-index table names "Third" as character 3.
void addThird(const StatePack& pack)
{
    pack.writePartnerIndex(std::string("3=") + kThird + "\r\n");
}

// The zero defaults match none of the beige, portrait and entry colours, so a read that never ran
// cannot pass for one of them.
struct Shown {
    std::uint32_t corner = 0;   // just inside the area
    std::uint32_t paper = 0;    // on the paper left of the portrait
    std::uint32_t centre = 0;   // the area's centre
    std::uint32_t generic = 0;  // the picture outside the area
};

// Opens the page on the partner and reads the area back.
Shown showPartner(StateWorld& w, const std::shared_ptr<NPC>& partner, int areaX = kAreaX, int areaY = kAreaY,
                  int areaW = kAreaW, int areaH = kAreaH)
{
    Shown shown;
    w.open();
    // The partner is selected in the first frame and the pixels are read at the end of the second,
    // so a whole frame has run with the partner selected before anything is read.
    w.world.runFrames({
        {[&w, partner] { ASSERT_TRUE(w.equip().selectCharacter(partner, false)); }, {}},
        {{}, [&] {
             shown.corner = TestSupport::readScreenPixel(areaX + 1, areaY + 1);
             // In the 80 x 100 area this is the point (13, 50). A 48 x 64 portrait centred there
             // starts at x 16, so the point lies three pixels left of it; a wider test portrait
             // would cover it.
             shown.paper = TestSupport::readScreenPixel(areaX + areaW / 6, areaY + areaH / 2);
             shown.centre = TestSupport::readScreenPixel(areaX + areaW / 2, areaY + areaH / 2);
             shown.generic = TestSupport::readScreenPixel(kImageX + 5, kImageY + 5);
         }},
    });
    return shown;
}

TEST_F(StateWindowTest, PanelPicturesByCharacterIndex)
{
    StatePack pack;
    // The letter in the file name follows the character index: 3 gives "d" here and 4 gives "e"
    // below. Index 26 would lie past "z", so it has no picture, just as the negative ones have
    // none.
    pack.writePicture("asf/ui/common/panel5d.asf", 120, 160, 0x102030u);
    StateWorld w(panelImagesOn, &pack);
    StateMenu& page = w.state();
    ASSERT_TRUE(page.containerImage);
    EXPECT_EQ(page.panelImageForIndex(0), page.containerImage);
    EXPECT_TRUE(page.panelImageForIndex(3));
    EXPECT_FALSE(page.panelImageForIndex(26));
    EXPECT_FALSE(page.panelImageForIndex(-1));
    EXPECT_FALSE(page.panelImageForIndex(StateMenu::kNoCharacter));

    // A failed load is kept until the next build.
    EXPECT_FALSE(page.panelImageForIndex(4));
    pack.writePicture("asf/ui/common/panel5e.asf", 120, 160, 0x102030u);
    EXPECT_FALSE(page.panelImageForIndex(4));
    // The rebuild drops the remembered miss, so the same index now finds the file written above.
    page.init();
    EXPECT_TRUE(page.panelImageForIndex(4));
}

TEST_F(StateWindowTest, WithoutALayoutPictureIndexZeroIsTheCommonPanelFive)
{
    StatePack pack;
    // The layout has no Image line, which leaves containerImage empty and makes index 0 load the
    // generic panel file instead.
    pack.write("ini/ui/state/image.ini", "[Init]\r\nLeft=10\r\nTop=10\r\nWidth=120\r\nHeight=160\r\n");
    StateWorld w(panelImagesOn, &pack);
    EXPECT_FALSE(w.state().containerImage);
    EXPECT_TRUE(w.state().panelImageForIndex(0));
    pack.remove(SampleGen::kSampleStateGenericPanel);
    // The page has already loaded this picture, so the missing file only shows after a rebuild.
    w.state().init();
    EXPECT_FALSE(w.state().panelImageForIndex(0));
}

TEST_F(StateWindowTest, WithoutTheSwitchEveryPartnerShowsOverTheLayoutPicture)
{
    StatePack pack;
    addThird(pack);
    // The layout file is removed on purpose: with the switch off, showing a partner must not
    // depend on a portrait area.
    pack.remove(SampleGen::kSampleStatePortraitLayout);
    StateWorld w({}, &pack);
    const auto third = w.addPartner(kThird);
    EXPECT_TRUE(w.state().canShowCharacter(third));
    const Shown shown = showPartner(w, third);
    EXPECT_EQ(shown.generic, SampleGen::kSampleStatePanelGround) << std::hex << shown.generic;
    EXPECT_NE(shown.corner, kBeige);
}

TEST_F(StateWindowTest, APartnerWithoutItsPanelPictureShowsItsPortraitOnPaper)
{
    StatePack pack;
    addThird(pack);
    pack.writePicture(std::string("asf/ui/littlehead/") + kThird + ".asf", 48, 64, kPortraitColour);
    StateWorld w(panelImagesOn, &pack);
    const auto third = w.addPartner(kThird);
    ASSERT_TRUE(w.state().canShowCharacter(third));
    // The four points cross every layer: (1, 1) lies in the paper's clear margin, (13, 50) on the
    // paper, (40, 50) on the portrait, which spans x 16 to 63 and y 18 to 81, and the last one on
    // the generic picture.
    const Shown shown = showPartner(w, third);
    EXPECT_EQ(shown.generic, SampleGen::kSampleStatePanelGround) << std::hex << shown.generic;
    EXPECT_EQ(shown.corner, kBeige) << std::hex << shown.corner;  // the paper's margin is transparent
    EXPECT_EQ(shown.paper, SampleGen::kSampleStatePaperColour) << std::hex << shown.paper;
    EXPECT_EQ(shown.centre, kPortraitColour) << std::hex << shown.centre;
}

TEST_F(StateWindowTest, PortraitsAreShrunkAndCentredButNeverEnlarged)
{
    // Each point separates the right drawing from a wrong one. At (40, 20) a portrait stretched
    // over the whole area would show, and at (2, 30) one left too narrow would not. At (28, 38) a
    // 20 x 20 portrait would show if it were enlarged to fill the area.
    struct Case {
        const char* name;
        int width;
        int height;
        // A point of the area, from its corner, and whether the portrait covers it.
        int px;
        int py;
        bool covered;
    };
    // The area is 80 x 100. A 160 x 100 portrait is drawn 80 x 50 from y 25;
    // a 20 x 20 one at its size from (30, 40).
    const std::vector<Case> cases{
        {"larger: top band stays paper", 160, 100, 40, 20, false},
        {"larger: scaled band", 160, 100, 2, 30, true},
        {"smaller: its own size", 20, 20, 31, 41, true},
        {"smaller: not enlarged", 20, 20, 28, 38, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The portrait is a file of the pack, so each case needs a new pack, written before the
        // world that reads it is built.
        StatePack pack;
        addThird(pack);
        pack.writePicture(std::string("asf/ui/littlehead/") + kThird + ".asf", c.width, c.height, kPortraitColour);
        StateWorld w(panelImagesOn, &pack);
        const auto third = w.addPartner(kThird);
        std::uint32_t pixel = 0;
        w.open();
        w.world.runFrames({
            {[&w, third] { ASSERT_TRUE(w.equip().selectCharacter(third, false)); }, {}},
            {{}, [&] { pixel = TestSupport::readScreenPixel(kAreaX + c.px, kAreaY + c.py); }},
        });
        EXPECT_EQ(pixel == kPortraitColour, c.covered) << std::hex << pixel;
    }
}

TEST_F(StateWindowTest, AStretchedPictureScalesTheAreaFromPicturePixels)
{
    StatePack pack;
    addThird(pack);
    // The 120 x 160 picture drawn twice as large: the area doubles too.
    pack.write("ini/ui/state/image.ini", "[Init]\r\nLeft=10\r\nTop=10\r\nWidth=240\r\nHeight=320\r\n"
                                         "Image=asf\\ui\\state\\panel.asf\r\nStretch=1\r\n");
    pack.writePicture(std::string("asf/ui/littlehead/") + kThird + ".asf", 48, 64, kPortraitColour);
    StateWorld w(panelImagesOn, &pack);
    const auto third = w.addPartner(kThird);
    // Only the offset inside the picture doubles. The image's own corner stays where the layout
    // puts it, so kImageX and kImageY are used unscaled.
    const int areaX = kImageX + 2 * SampleGen::kSampleStatePortraitLeft;
    const int areaY = kImageY + 2 * SampleGen::kSampleStatePortraitTop;
    const Shown shown = showPartner(w, third, areaX, areaY, 2 * kAreaW, 2 * kAreaH);
    EXPECT_EQ(shown.corner, kBeige) << std::hex << shown.corner;
    EXPECT_EQ(shown.centre, kPortraitColour) << std::hex << shown.centre;
}

TEST_F(StateWindowTest, WhichPortraitAPartnerGets)
{
    struct Case {
        const char* name;
        const char* partnerName;
        std::string portraits;  // the [Portraits] lines
        bool portrait;
        std::uint32_t colour;
    };
    const std::vector<Case> cases{
        {"an entry wins over the folder", kThird, std::string(kThird) + "=asf\\ui\\state\\entry.asf\r\n", true,
         kEntryColour},
        {"a name with a slash and no entry", "a/b", "", false, 0},
        {"a name with a slash and an entry", "a/b", "a/b=asf\\ui\\state\\entry.asf\r\n", true, kEntryColour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StatePack pack;
        // The name varies by case, so the index line is written here instead of through addThird.
        // Both names get index 3.
        pack.writePartnerIndex(std::string("3=") + c.partnerName + "\r\n");
        // These numbers must agree with the sample area constants, because showPartner reads its
        // pixels at the default area.
        pack.writePortraitArea("20", "20", "80", "100", c.portraits);
        // The folder picture exists in every case. In the first case both pictures could therefore
        // be used, and the centre colour shows that the entry was.
        pack.writePicture(std::string("asf/ui/littlehead/") + kThird + ".asf", 48, 64, kPortraitColour);
        pack.writePicture("asf/ui/state/entry.asf", 48, 64, kEntryColour);
        StateWorld w(panelImagesOn, &pack);
        const auto partner = w.addPartner(c.partnerName);
        const Shown shown = showPartner(w, partner);
        if (c.portrait) {
            EXPECT_EQ(shown.centre, c.colour) << std::hex << shown.centre;
        } else {
            // A partner without a portrait is still shown: the paper is drawn and its centre stays
            // bare.
            EXPECT_EQ(shown.centre, SampleGen::kSampleStatePaperColour) << std::hex << shown.centre;
        }
        EXPECT_EQ(shown.corner, kBeige) << std::hex << shown.corner;
    }
}

TEST_F(StateWindowTest, WithoutAPortraitLayoutAPartnerCannotBeShown)
{
    StatePack pack;
    addThird(pack);
    pack.remove(SampleGen::kSampleStatePortraitLayout);
    // The same pack as in the test without the switch, where the partner can be shown. Here the
    // switch is on, and with neither a panel picture nor a portrait area there is nothing to show
    // the partner with.
    StateWorld w(panelImagesOn, &pack);
    const auto third = w.addPartner(kThird);
    EXPECT_FALSE(w.state().hasPortraitArea());
    EXPECT_FALSE(w.state().canShowCharacter(third));
}

TEST_F(StateWindowTest, APartnerThatCannotBeShownFallsBackToThePlayerOnlyWhileThePageShows)
{
    for (const bool shownPage : {true, false}) {
        SCOPED_TRACE(shownPage ? "shown" : "hidden");
        StatePack pack;
        addThird(pack);
        pack.remove(SampleGen::kSampleStatePortraitLayout);
        // The world starts with the switch off, so the partner can be selected and shown at first.
        // Turning the switch on inside the frame is what makes it impossible to show.
        StateWorld w({}, &pack);
        const auto third = w.addPartner(kThird);
        ASSERT_TRUE(w.equip().selectCharacter(third, false));
        if (shownPage)
            w.open();
        // Starts as the partner, so the shown case, which expects null, cannot pass unless the
        // frame really read the selection.
        std::shared_ptr<NPC> selected = third;
        w.world.runFrames({
            {[&w] { w.global().characterPanelImages = true; }, [&] { selected = w.equip().selectedPartner(); }},
        });
        // A null selection stands for the player. The hidden page must leave the equipment
        // window's choice alone.
        EXPECT_EQ(selected, shownPage ? nullptr : third);
    }
}

}  // namespace
}  // namespace StateTest
