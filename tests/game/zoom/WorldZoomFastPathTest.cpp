// The canvas's quick way against its plain one, pixel by pixel over the
// whole frame: the quick way draws the world only into the shown part of a
// canvas in the screen's format and, with a tint, copies that part tinted
// into an image of its own before stretching it; the plain way clears and
// draws the whole canvas in the engine's other target format and tints
// while stretching. Both must show the same.
#include "ZoomFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace ZoomTest;

// Counts the clips the default renderer sets.
class CountingQuickRenderer : public ZoomCanvasRenderer {
public:
    bool clipTarget(const Rect* area) override
    {
        if (area)
            ++clips;
        return ZoomCanvasRenderer::clipTarget(area);
    }
    int clips = 0;
};

// Refuses every quick step, so the canvas is drawn the plain way: in the
// engine's other target format, no image but the screen-sized canvas (so no
// part is tinted apart), no clip and no partial clear.
class PlainCanvasRenderer : public ZoomCanvasRenderer {
public:
    Image createCanvas(int width, int height) override
    {
        if (width != kWidth || height != kHeight)
            return {};
        Image canvas = Engine::getInstance().createRenderTargetImage(width, height);
        if (canvas)
            SDL_SetTextureBlendMode(canvas.get(), SDL_BLENDMODE_NONE);
        return canvas;
    }
    bool clipTarget(const Rect*) override { return false; }
    bool fillTarget(const Rect&, std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t) override { return false; }
};

class WorldZoomFastPathTest : public ZoomWorldTest {
protected:
    // A frame drawn with `drawing`, on a canvas made afresh by it.
    Picture frameWith(const std::shared_ptr<ZoomCanvasRenderer>& drawing)
    {
        WorldZoomCanvas& zoom = manager->worldZoomCanvas();
        zoom.worldCanvas.reset();
        zoom.tintedPart.reset();
        zoom.setRenderer(drawing);
        return frame();
    }
};

TEST_F(WorldZoomFastPathTest, TheQuickCanvasShowsWhatThePlainOneShows)
{
    struct Case {
        std::int32_t percent;
        std::uint32_t screenColour;
    };
    const Case cases[] = {
        {150, 0x808080}, {150, 0x40C0A0}, {150, 0xFFFFFF}, {125, 0x808080},
        {125, 0x010203}, {125, 0xFFFFFF}, {100, 0x40C0A0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("zoom " + std::to_string(c.percent) + " colour " + std::to_string(c.screenColour));
        setZoom(c.percent);
        manager->global()->screenColor = c.screenColour;
        const auto quick = std::make_shared<CountingQuickRenderer>();
        const Picture quickFrame = frameWith(quick);
        // The quick steps were taken where they apply.
        EXPECT_EQ(storedRects().isZoomed(), c.percent != 100);
        EXPECT_EQ(quick->clips, c.percent != 100 ? 1 : 0);
        const Image tinted = manager->worldZoomCanvas().tintedPart;
        EXPECT_EQ(static_cast<bool>(tinted), c.percent != 100 && c.screenColour != 0xFFFFFF);
        if (tinted) {
            EXPECT_EQ(tinted->w, storedRects().shown.w);
            EXPECT_EQ(tinted->h, storedRects().shown.h);
        }
        const Picture plainFrame = frameWith(std::make_shared<PlainCanvasRenderer>());
        ASSERT_EQ(quickFrame.width, kWidth);
        ASSERT_EQ(plainFrame.width, kWidth);

        int differing = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (quickFrame.rgb(x, y) != plainFrame.rgb(x, y) && ++differing <= 3)
                    ADD_FAILURE() << "at " << x << "," << y << std::hex << ": " << quickFrame.rgb(x, y) << " not "
                                  << plainFrame.rgb(x, y);
        EXPECT_EQ(differing, 0);
    }
}

// The clip is lifted when the canvas is put back: a tint alone after a zoom
// draws the world over the whole canvas again.
TEST_F(WorldZoomFastPathTest, ATintAloneAfterAZoomDrawsTheWholeCanvas)
{
    manager->global()->screenColor = 0x808080;
    setZoom(150);
    frameWith(std::make_shared<CountingQuickRenderer>());
    setZoom(100);
    const Picture afterZoom = frame();
    const Picture plain = frameWith(std::make_shared<PlainCanvasRenderer>());
    ASSERT_EQ(afterZoom.width, kWidth);
    EXPECT_EQ(afterZoom.pixels, plain.pixels);
}

}  // namespace
