// Scrollbar: its track geometry through a menu's child layout, dragging
// the slider, paging, the slider file and the track's look.
#include "components/buttons/ButtonFixture.h"

#include "platform/ini/INIReader.h"
#include "ui/components/buttons/DragButton.h"
#include "ui/components/core/ComponentIni.h"
#include "ui/components/scroll/Scrollbar.h"
#include "ui/element/ElementFlags.h"

namespace {

using namespace ButtonTest;
namespace Flags = ElementFlags;

// Records where the slider stood after each positionChanged.
class LayoutRecording : public Scrollbar {
public:
    // The base class runs first, so the entry shows where the slider stands after the call; -1
    // stands for a bar without a slider.
    void positionChanged() override
    {
        Scrollbar::positionChanged();
        sliderTops.push_back(slider ? slider->y : -1);
    }
    std::vector<int> sliderTops;
};

// Fixture for bars set up the way a menu does it: placedBar() rewrites bar.ini with the test's
// keys, reads it into a new bar, attaches that to the menu and has the menu lay out its children.
// The slider file slide.ini is written once per test and used by the bars that name it.
class ScrollbarTest : public ButtonLoopTest {
protected:
    void SetUp() override
    {
        ButtonLoopTest::SetUp();
        writePackText("ui/bar/slide.ini", "[Init]\nLeft=0\nTop=0\nWidth=20\nHeight=10\nFlat=1\n");
    }

    // A vertical bar at (50, 100), 20 x 200, configured from its file in
    // ui/bar/ and placed by a menu's child layout.
    template <class Bar = Scrollbar>
    std::shared_ptr<Bar> placedBar(const std::string& keys, const std::shared_ptr<Element>& menu)
    {
        writePackText("ui/bar/bar.ini", "[Init]\nLeft=50\nTop=100\nWidth=20\nHeight=200\n" + keys);
        auto bar = std::make_shared<Bar>();
        const std::optional<INIReader> ini = ComponentIni::readIniFile("ui/bar/bar.ini");
        EXPECT_TRUE(ini);
        // The bar's own path goes along because SlideBtn is looked up beside it: none.ini becomes
        // ui/bar/none.ini.
        bar->initFromIni(*ini, "ui\\bar\\bar.ini");
        menu->addChild(bar);
        // Has to follow addChild(), since the layout covers the children the menu holds at that
        // moment.
        menu->applyChildLayout(-1);
        return bar;
    }
};

TEST_F(ScrollbarTest, TheTrackIsLaidOutFirstAndTheSliderPlacedSecond)
{
    auto bar = placedBar<LayoutRecording>("Position=36\nSlideBtn=slide.ini\n", scene);
    EXPECT_EQ(bar->slideBegin, 105);
    EXPECT_EQ(bar->slideEnd, 245);
    // At the first call the slider still has the Top=0 of its file. At the second the track is
    // known: 36 of 72 is half of the 140 pixels between 105 and 245, so 105 + 70 = 175.
    EXPECT_EQ(bar->sliderTops, (std::vector<int>{0, 175}));
    EXPECT_EQ(bar->slider->x, 50);
    EXPECT_EQ(bar->sliderRest, (Rect{50, 100, 20, 10}));

    // setPosition() clamps to 0..72 and, as the flags check below shows, raises no change flag.
    bar->setPosition(100);
    EXPECT_EQ(bar->position, 72);
    EXPECT_EQ(bar->slider->y, 245);
    bar->setPosition(-5);
    EXPECT_EQ(bar->position, 0);
    EXPECT_EQ(bar->slider->y, 105);
    EXPECT_EQ(bar->flags, 0u);
    // The fields are written directly, past the clamping in setPosition(), so placeSlider() has to
    // cope with a max below 0: position 0, slider at the start of the track.
    bar->max = -10;
    bar->position = 4;
    bar->placeSlider();
    EXPECT_EQ(bar->position, 0);
    EXPECT_EQ(bar->slider->y, 105);
}

TEST_F(ScrollbarTest, TheDraggedSliderStaysOnItsColumnAndWithinTheTrack)
{
    for (const bool report : {false, true}) {
        SCOPED_TRACE(report);
        // A fresh scene for each round, so the bar of the round before does not lie under the
        // pointer.
        scene = makeProbe("scene", &log);
        auto parent = std::make_shared<ReportingParent>();
        scene->addChild(parent);
        auto bar = placedBar("Position=36\nSlideBtn=slide.ini\n", parent);
        bar->clickReport = report;
        // The slider covers 175 to 185, so the press at 180 grabs it. The moves then leave the
        // column and pass the end of the track.
        runScript(scene, {{{mouseMove(60, 180), mouseDown(60, 180)}}, {{mouseMove(95, 500)}}, {{mouseMove(95, 520)}},
                          {{mouseUp(95, 520)}}});
        EXPECT_EQ(bar->slider->x, 50);
        EXPECT_EQ(bar->slider->y, 245);
        EXPECT_EQ(bar->position, 72);
        if (report) {
            // One report for two moves: the first already reaches 72, so the second changes
            // nothing. Reporting also clears the flag, which otherwise stays on the bar.
            EXPECT_EQ(parent->reported, std::vector<std::uint32_t>{Flags::kScrollChanged});
            EXPECT_EQ(bar->flags & Flags::kScrollChanged, 0u);
        } else {
            EXPECT_TRUE(parent->reported.empty());
            EXPECT_NE(bar->flags & Flags::kScrollChanged, 0u);
        }
    }
}

TEST_F(ScrollbarTest, NotifyingTheSameValueRaisesNothing)
{
    auto bar = placedBar("Position=36\nSlideBtn=slide.ini\n", scene);
    bar->clickReport = false;
    // 36 is the current position, so no flag is raised. Unlike setPosition(), this call does not
    // clamp, which is why the 80 below goes past the range's 72.
    bar->setPositionNotify(36);
    EXPECT_EQ(bar->flags, 0u);
    bar->setPositionNotify(80);  // stored as given
    EXPECT_EQ(bar->position, 80);
    EXPECT_EQ(bar->flags, Flags::kScrollChanged);
}

TEST_F(ScrollbarTest, AClickBesideTheSliderPagesByPageSizeOverLineSize)
{
    struct Case {
        const char* lineSize;
        int step;
    };
    // The step is PageSize over LineSize, 9 / 3 = 3. A line size of 0 or less counts as 1 and
    // gives the full page of 9.
    for (const Case c : {Case{"3", 3}, Case{"0", 9}, Case{"-2", 9}}) {
        SCOPED_TRACE(c.lineSize);
        scene = makeProbe("scene", &log);
        auto bar = placedBar(std::string("Position=36\nSlideBtn=slide.ini\nPageSize=9\nLineSize=") + c.lineSize + "\n",
                             scene);
        bar->clickReport = false;
        bar->onPointerDown(60, 220);
        EXPECT_EQ(bar->position, 36 + c.step);
        // The half in 105.5 rounds to the nearest pixel before the cast cuts the fraction. For a
        // step of 3: 140 * 39 / 72 + 105.5 = 181.3, so 181.
        EXPECT_EQ(bar->slider->y, static_cast<int>(140.0 * (36 + c.step) / 72 + 105.5));
        EXPECT_EQ(bar->takeFlags(), Flags::kScrollChanged);
        // Above the slider now, so the same step is taken back.
        bar->onPointerDown(60, 120);
        EXPECT_EQ(bar->position, 36);
        bar->onPointerDown(71, 220);  // beside the slider's column
        bar->onPointerDown(60, 104);  // above the track
        EXPECT_EQ(bar->position, 36);
    }
}

TEST_F(ScrollbarTest, PagingStopsAtBothEndsOfTheRange)
{
    // Range 0..72, a page of 9; the track runs from 105 to 245.
    auto bar = placedBar("SlideBtn=slide.ini\nPageSize=9\nLineSize=1\n", scene);
    bar->clickReport = false;
    struct Page {
        std::int32_t from;
        int pointerY;  // 250 lies below any slider, 110 above one past position 3
        std::int32_t to;
        int sliderY;
    };
    // From 62 a page gives 71, and 140 * 71 / 72 + 105.5 = 243.5 puts the slider at 243. 63 lands
    // on the end exactly, while 64 would reach 73 and is cut to 72. Upwards, 9 lands on 0 and 8 is
    // cut to 0.
    const Page pages[] = {
        {62, 250, 71, 243}, {63, 250, 72, 245}, {64, 250, 72, 245}, {72, 250, 72, 245},
        {10, 110, 1, 107},  {9, 110, 0, 105},   {8, 110, 0, 105},
    };
    for (const Page& page : pages) {
        SCOPED_TRACE(testing::Message() << page.from << " at " << page.pointerY);
        bar->setPosition(page.from);
        // Empties the flags, so that what is read after the click comes from the click.
        bar->takeFlags();
        bar->onPointerDown(60, page.pointerY);
        EXPECT_EQ(bar->position, page.to);
        EXPECT_EQ(bar->slider->y, page.sliderY);
        EXPECT_EQ(bar->takeFlags(), page.to == page.from ? 0u : Flags::kScrollChanged) << "a change only";
    }
}

TEST_F(ScrollbarTest, AClickPagesOnlyOnTheTrackAndTheSliderColumn)
{
    // The track 105..245 plus the slider's length of 10 down, columns 50..70.
    auto bar = placedBar("SlideBtn=slide.ini\nPageSize=9\nLineSize=1\n", scene);
    bar->clickReport = false;
    struct Click {
        int x;
        int y;
        std::int32_t to;
    };
    // From 36 a hit pages to 45 below the slider or 27 above it, and a miss leaves 36. Both edges
    // belong to the area: 255 (245 + 10) and 105 hit, 256 and 104 miss; columns 50 and 70 hit, 49
    // and 71 miss.
    const Click clicks[] = {
        {60, 255, 45}, {60, 256, 36}, {60, 105, 27}, {60, 104, 36},
        {50, 220, 45}, {49, 220, 36}, {70, 220, 45}, {71, 220, 36},
    };
    for (const Click& click : clicks) {
        SCOPED_TRACE(testing::Message() << click.x << "," << click.y);
        bar->setPosition(36);
        bar->onPointerDown(click.x, click.y);
        EXPECT_EQ(bar->position, click.to);
    }
}

TEST_F(ScrollbarTest, TheSliderFileBesideTheBar)
{
    testing::internal::CaptureStderr();
    auto bar = placedBar("SlideBtn=none.ini\n", scene);
    std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_NE(logged.find("no ini file: ui/bar/none.ini\n"), std::string::npos) << logged;
    // A slider file that cannot be read still gives a slider, with no size.
    ASSERT_TRUE(bar->slider);
    EXPECT_EQ(bar->slider->w, 0);
    EXPECT_TRUE(bar->slider->hoverSound);

    // Only through the file layer: climbing out of the pack reads nothing.
    folder.writeFile("outside.ini", "[Init]\nWidth=20\n");
    scene = makeProbe("scene", &log);
    testing::internal::CaptureStderr();
    bar = placedBar("SlideBtn=..\\..\\..\\..\\outside.ini\n", scene);
    logged = testing::internal::GetCapturedStderr();
    EXPECT_NE(logged.find("no ini file: ui/bar/..\\..\\..\\..\\outside.ini\n"), std::string::npos) << logged;
    // outside.ini does exist and asks for a width of 20, so 0 shows that it was not read.
    EXPECT_EQ(bar->slider->w, 0);

    scene = makeProbe("scene", &log);
    bar = placedBar("SlideBtn=slide.ini\n", scene);
    EXPECT_EQ(bar->slider->h, 10);
    EXPECT_TRUE(bar->slider->flat);
    // slide.ini has no key for the sound, yet a slider read from it has none, unlike the one above
    // whose file was missing.
    EXPECT_FALSE(bar->slider->hoverSound);

    scene = makeProbe("scene", &log);
    // Without a SlideBtn key there is no slider child. A click and an update must then do nothing,
    // while setPosition() still stores the value.
    bar = placedBar("Position=10\n", scene);
    EXPECT_FALSE(bar->slider);
    EXPECT_TRUE(bar->children.empty());
    bar->onPointerDown(60, 200);
    bar->update();
    EXPECT_EQ(bar->position, 10);
    bar->setPosition(20);
    EXPECT_EQ(bar->position, 20);
}

TEST_F(ScrollbarTest, TheTrackIsAFlatFillOrTheImage)
{
    writePicture("ui/bar/track.png", 20, 200, ComponentTest::kGreen);
    // Both a fill and an image are given, and the flat fill wins. The points checked are the bar's
    // first and last pixels, 50 + 20 - 1 = 69 and 100 + 200 - 1 = 299, so the fill has to cover
    // the full size.
    auto bar = placedBar("Flat=1\nBackgroundColor=255,0,0\nImage=ui/bar/track.png\n", scene);
    drawAlone(*bar);
    EXPECT_TRUE(drawnAt(50, 100, ComponentTest::kRed));
    EXPECT_TRUE(drawnAt(69, 299, ComponentTest::kRed));
    scene = makeProbe("scene", &log);
    bar = placedBar("Image=ui/bar/track.png\n", scene);
    drawAlone(*bar);
    EXPECT_TRUE(drawnAt(50, 100, ComponentTest::kGreen));
    EXPECT_TRUE(drawnAt(69, 299, ComponentTest::kGreen));
}

}  // namespace
