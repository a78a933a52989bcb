// TalkLabel's typing on the element clock and its page image, read back:
// each step adds the new characters to the same image.
#include "components/TextFixture.h"

#include "FakeClock.h"
#include "engine/sprites/IMPImageTextures.h"
#include "ui/components/labels/TalkLabel.h"

namespace {

using namespace ComponentTest;

class TalkLabelRevealTest : public TextComponentTest {
protected:
    // 300 x 70 at 20 pixels: 15 cells a line, 3 lines.
    std::shared_ptr<TalkLabel> makeLabel(int w = 300, int h = 70)
    {
        auto label = std::make_shared<TalkLabel>();
        label->x = 100;
        label->y = 100;
        label->w = w;
        label->h = h;
        label->fontSize = 20;
        return label;
    }

    // A page of CJK characters, which fill their cells.
    TalkPage pageOf(const std::shared_ptr<TalkLabel>& label, int characters)
    {
        std::string text;
        for (int i = 0; i < characters; ++i)
            text += (i % 2 == 0) ? kZhong : kWen;
        return label->layoutPages(text).front();
    }

    // Lets `milliseconds` of element time pass in frames of 20 ms.
    void play(TalkLabel& label, int milliseconds)
    {
        for (int passed = 0; passed < milliseconds; passed += 20) {
            clock.advance(20);
            label.updateTime();
            label.update();
        }
    }

    // Which glyphs of the page show in the page image. Each glyph is probed
    // at a solid pixel of its own text image, placed at its cell (column x
    // font size, row x line height). The probe keeps clear of the cell's top
    // rows, which the taller text image of the row above reaches into.
    std::vector<bool> drawnCells(TalkLabel& label)
    {
        const ImagePixels page = readImage(engine, IMP::getFrame(label.image, 0));
        std::vector<bool> drawn;
        for (const TalkGlyph& glyph : label.glyphs) {
            const auto [probeX, probeY] = solidPixelOf(glyph.text, label.fontSize);
            const std::uint32_t pixel =
                page.at(glyph.column * label.fontSize + probeX, glyph.row * label.lineHeight() + probeY);
            drawn.push_back((pixel >> 24) == 0xFF);
        }
        return drawn;
    }

    std::pair<int, int> solidPixelOf(const std::string& text, int size)
    {
        const ImagePixels glyph = readImage(engine, engine.createTextImage(text, size, kWhite));
        for (int y = 8; y < std::min(glyph.height, size); ++y)
            for (int x = 2; x < std::min(glyph.width, size - 2); ++x)
                if ((glyph.at(x, y) >> 24) == 0xFF)
                    return {x, y};
        ADD_FAILURE() << "no solid pixel in " << text;
        return {0, 0};
    }

    static std::vector<bool> firstShown(int shown, int total)
    {
        std::vector<bool> cells(static_cast<std::size_t>(total), false);
        std::fill(cells.begin(), cells.begin() + shown, true);
        return cells;
    }

    EngineTest::FakeClock clock;
};

TEST_F(TalkLabelRevealTest, ACharacterEverySixtyMillisecondsWithTheRemainderCarried)
{
    auto label = makeLabel();
    label->setLines(pageOf(label, 20));
    ASSERT_NE(label->image, nullptr) << "an empty canvas from the start";
    const IMPImagePtr pageImage = label->image;
    const Image canvas = IMP::getFrame(pageImage, 0);
    EXPECT_FALSE(label->finished);
    EXPECT_EQ(drawnCells(*label), firstShown(0, 20));

    play(*label, 200);
    EXPECT_EQ(label->revealedCount, 3);
    EXPECT_EQ(static_cast<std::int64_t>(label->time()) - label->revealTime, 20) << "the remainder is kept";
    EXPECT_EQ(label->drawnCount, 3);
    EXPECT_EQ(label->image, pageImage) << "drawn into the same image";
    EXPECT_EQ(IMP::getFrame(label->image, 0), canvas);
    EXPECT_EQ(drawnCells(*label), firstShown(3, 20));

    play(*label, 800);
    EXPECT_EQ(label->revealedCount, 16) << "one second";
    EXPECT_EQ(drawnCells(*label), firstShown(16, 20));
    EXPECT_EQ(label->image, pageImage);

    play(*label, 400);
    EXPECT_EQ(label->revealedCount, 20);
    EXPECT_TRUE(label->finished);
}

TEST_F(TalkLabelRevealTest, RevealAllShowsThePageOnceAndTheImageIsDrawnAtTheLabel)
{
    auto label = makeLabel();
    label->setLines(pageOf(label, 20));
    play(*label, 100);
    label->revealAll();
    EXPECT_TRUE(label->finished);
    EXPECT_EQ(label->revealedCount, 20);
    EXPECT_EQ(drawnCells(*label), firstShown(20, 20));
    const IMPImagePtr image = label->image;
    label->revealAll();
    EXPECT_EQ(label->image, image) << "a finished page changes nothing";
    EXPECT_EQ(label->drawnCount, 20);

    // Item draws the page image at the label: glyph 16 (column 0, row 1) shows there.
    beginFrame();
    label->draw();
    const ImagePixels screen = readScreen(100, 100 + label->lineHeight(), 20, label->lineHeight());
    EXPECT_TRUE(screen.anyOpaqueIn(0, 0, screen.width, screen.height));

    // Fewer characters than drawn start the image again.
    label->renderGlyphs(2);
    EXPECT_NE(label->image, image);
    EXPECT_EQ(drawnCells(*label), firstShown(2, 20));
}

TEST_F(TalkLabelRevealTest, AnEmptyPageIsFinishedWithoutAnImage)
{
    auto label = makeLabel();
    label->setLines(pageOf(label, 5));
    label->setLines({});
    EXPECT_TRUE(label->finished);
    EXPECT_EQ(label->image, nullptr);
    play(*label, 200);
    EXPECT_EQ(label->revealedCount, 0);
    label->setText("ignored");
    EXPECT_EQ(label->text, "");
}

TEST_F(TalkLabelRevealTest, RestoringTheRevealTakesTheIntervalAndClampsTheCount)
{
    auto previous = makeLabel();
    previous->revealInterval = 30;
    auto label = makeLabel();
    label->setLines(pageOf(label, 10));

    label->restoreReveal(*previous, 4);
    EXPECT_EQ(label->revealInterval, 30);
    EXPECT_EQ(label->revealedCount, 4);
    EXPECT_FALSE(label->finished);
    EXPECT_EQ(drawnCells(*label), firstShown(4, 10));
    play(*label, 60);
    EXPECT_EQ(label->revealedCount, 6) << "at the restored interval";

    label->restoreReveal(*previous, 1000);
    EXPECT_EQ(label->revealedCount, 10);
    EXPECT_TRUE(label->finished);
    label->restoreReveal(*previous, -3);
    EXPECT_EQ(label->revealedCount, 0);
    EXPECT_FALSE(label->finished);
}

TEST_F(TalkLabelRevealTest, ALabelLargerThanAnyPictureGetsNoCanvas)
{
    auto label = makeLabel(10000, 10000);
    label->setLines(pageOf(label, 5));
    EXPECT_EQ(label->image, nullptr);
    play(*label, 400);
    EXPECT_EQ(label->revealedCount, 5);
    EXPECT_EQ(label->drawnCount, 0) << "nothing drawn, tried again at each step";
    EXPECT_EQ(label->image, nullptr);
}

TEST_F(TalkLabelRevealTest, AnOpenTalkDrawingElsewhereLeavesTheCountForTheNextStep)
{
    auto label = makeLabel();
    label->setLines(pageOf(label, 5));
    ASSERT_TRUE(engine.beginDrawTalkCanvas(4, 4));
    play(*label, 60);
    engine.endDrawTalk();
    EXPECT_EQ(label->revealedCount, 1);
    EXPECT_EQ(label->drawnCount, 0);
    play(*label, 60);
    EXPECT_EQ(label->drawnCount, 2);
    EXPECT_EQ(drawnCells(*label), firstShown(2, 5));
}

}  // namespace
