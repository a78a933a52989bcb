// The player drawn on an offscreen renderer and read back: shadow under
// the body at the rounded anchor, the see-through copy, the hidden state,
// and a player held by a transport that is still drawn.
#include "PlayerFixture.h"

#include "effects/Effect.h"
#include "engine/Engine.h"
#include "engine/sprites/IMPImageTextures.h"
#include "magic/definition/Magic.h"
#include "world/sprites/WorldSpriteDraw.h"

#include <cstring>

namespace PlayerCoreTest {
namespace {

namespace Act = NPCActionKind;

// Paints the player into a small render target and compares single pixels with known colours.
// SetUp starts the engine, selects the target and installs an action state with fixed pictures;
// drawnBy then clears the canvas, runs one paint call and reads the pixels back as 32-bit words.
// Body and shadow have different colours and overlap only in part, so a sampled pixel tells which
// of them was painted there. Textures and target have to be released before the engine shuts down.
constexpr int kCanvas = 200;
constexpr PointI kAnchor{100, 100};
// Must match the fill colour in drawnBy, since tests take this value to mean that nothing was
// painted.
constexpr std::uint32_t kBackground = 0xFF646464u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kBlue = 0xFF0000FFu;

// Shows fixed body and shadow frames.
class PlayerSpriteState : public TestSupport::TestActionState {
public:
    PlayerSpriteState(NPC* owner, IMPImagePtr bodyImage, IMPImagePtr shadowImage)
        : TestActionState(owner, NPCActionKind::Stand), body_(std::move(bodyImage)), shadow_(std::move(shadowImage))
    {
    }
    // Constant arguments and one-frame images give the same picture on each call, so two separate
    // draws can be compared.
    ActionFrame draw(std::int32_t& fx, std::int32_t& fy) override
    {
        return ActionFrame::atTime(body_, 0, 0, fx, fy, false);
    }
    ActionFrame drawShadow(std::int32_t& fx, std::int32_t& fy) override
    {
        return ActionFrame::atTime(shadow_, 0, 0, fx, fy, false);
    }

private:
    IMPImagePtr body_;
    IMPImagePtr shadow_;
};

// A 20 x 20 frame of one colour anchored at (anchorX, 20).
IMPImagePtr playerSprite(std::uint32_t colour, std::int32_t anchorX)
{
    auto image = std::make_shared<IMPImage>();
    image->interval = 100;
    IMPFrame made;
    made.width = 20;
    made.height = 20;
    made.offsetX = anchorX;
    // The vertical anchor lies just below the last row: with the anchor at y 100 the sprite fills
    // rows 80 to 99.
    made.offsetY = 20;
    // 400 is 20 x 20 and has to follow the width and height above.
    made.pixels.assign(400, colour);
    image->frames.push_back(std::move(made));
    return image;
}

class PlayerDrawTest : public PlayerFixture {
protected:
    void SetUp() override
    {
        ASSERT_EQ(engine.init("player draw test", 640, 480, FullScreenMode::Windowed,
                              FullScreenSolutionMode::FixedResolution, 0),
                  0);
        target = engine.createRenderTargetImage(kCanvas, kCanvas);
        ASSERT_TRUE(target);
        ASSERT_TRUE(engine.setRenderTarget(target));
        player->moveToTile({20, 40}, true, false);
        // The shadow stands 10 px right of the body.
        player->actionController->installAction(std::make_shared<PlayerSpriteState>(player.get(), body, shadow),
                                                false);
    }
    void TearDown() override
    {
        // The two images are fixture members and outlive TearDown. Dropping their textures here
        // keeps them from being released after the engine has shut down.
        for (const IMPImagePtr& image : {body, shadow})
            for (IMPFrame& made : image->frames)
                made.image.reset();
        target.reset();
        engine.shutdown();
    }

    std::vector<std::uint32_t> drawnBy(const std::function<void()>& paint)
    {
        // Clearing before each paint keeps one picture from showing through in the next, as some
        // tests draw more than once.
        engine.fillRect(0, 0, kCanvas, kCanvas, 0x64, 0x64, 0x64, 255);
        paint();
        std::vector<std::uint8_t> bytes;
        EXPECT_EQ(engine.saveImageToPixels(target, kCanvas, kCanvas, bytes), kCanvas * kCanvas * 4);
        std::vector<std::uint32_t> words(bytes.size() / 4);
        // Copying the bytes avoids reading them through a pointer of another type. The words come
        // out in the byte order of the host.
        std::memcpy(words.data(), bytes.data(), words.size() * 4);
        return words;
    }
    std::vector<std::uint32_t> drawn()
    {
        return drawnBy([this] { player->draw(player->tile(), kAnchor, 0xFFFFFF, {0.0f, 0.0f}); });
    }
    std::vector<std::uint32_t> drawnTranslucent()
    {
        return drawnBy([this] { player->drawTranslucent(player->tile(), kAnchor, 0xFFFFFF, {0.0f, 0.0f}); });
    }
    static std::uint32_t at(const std::vector<std::uint32_t>& pixels, int x, int y)
    {
        // Rows follow each other without padding. There is no range check, so x and y must lie
        // inside the canvas.
        return pixels[static_cast<std::size_t>(y * kCanvas + x)];
    }

    Engine& engine = Engine::getInstance();
    Image target;
    // At kAnchor without an offset the body covers columns 90 to 109 and the shadow 100 to 119, so
    // columns 110 to 119 show the shadow alone.
    IMPImagePtr body = playerSprite(kWhite, 10);
    IMPImagePtr shadow = playerSprite(kBlue, 0);
};

TEST_F(PlayerDrawTest, ShadowThenBodyAtTheOffsetRoundedHalfAwayFromZero)
{
    player->setOffset({2.5f, -1.5f}, true);  // rounds to (3, -2)
    const auto pixels = drawn();
    // This gives left 93 and top 78. The pixels one to the left and one above must still be
    // background, which pins the rounding to the exact pixel.
    const int left = kAnchor.x + 3 - 10;
    const int top = kAnchor.y - 2 - 20;
    EXPECT_EQ(at(pixels, left, top), kWhite);
    EXPECT_EQ(at(pixels, left - 1, top), kBackground);
    EXPECT_EQ(at(pixels, left, top - 1), kBackground);
    // Column 112 is the last one of the body and also lies in the shadow, which starts at 103.
    // White there proves that the body is painted second.
    EXPECT_EQ(at(pixels, left + 19, top + 5), kWhite) << "the body covers the shadow";
    EXPECT_EQ(at(pixels, left + 25, top + 5), kBlue) << "the shadow alone";
}

TEST_F(PlayerDrawTest, TheSeeThroughCopyIsTheBodyAloneAtHalfAlpha)
{
    const auto got = drawnTranslucent();
    // The expected picture comes from the same renderer with alpha 128, so the test needs no
    // blended colour written by hand.
    const auto want = drawnBy([this] {
        drawWorldSprite(&engine, IMP::getFrame(body, 0), kAnchor.x - 10, kAnchor.y - 20, 0xFFFFFF, 128);
    });
    EXPECT_EQ(at(got, kAnchor.x - 5, kAnchor.y - 5), at(want, kAnchor.x - 5, kAnchor.y - 5));
    EXPECT_NE(at(got, kAnchor.x - 5, kAnchor.y - 5), kWhite);
    EXPECT_NE(at(got, kAnchor.x - 5, kAnchor.y - 5), kBackground);
    EXPECT_EQ(at(got, kAnchor.x + 15, kAnchor.y - 5), kBackground) << "no shadow";
    // A normal draw afterwards shows that the half alpha does not stick to the shared body
    // texture.
    EXPECT_EQ(at(drawn(), kAnchor.x - 5, kAnchor.y - 5), kWhite) << "the frame is opaque again";
}

TEST_F(PlayerDrawTest, TheHiddenStateOfASelfMagicDrawsNothing)
{
    player->specialStateRemaining = 500;
    const auto hidden = drawn();
    const auto hiddenCopy = drawnTranslucent();
    // The first two points lie in the body and in the shadow, so neither may appear in the normal
    // draw. The third checks the translucent path.
    EXPECT_EQ(at(hidden, kAnchor.x - 5, kAnchor.y - 5), kBackground);
    EXPECT_EQ(at(hidden, kAnchor.x + 15, kAnchor.y - 5), kBackground);
    EXPECT_EQ(at(hiddenCopy, kAnchor.x - 5, kAnchor.y - 5), kBackground);
}

TEST_F(PlayerDrawTest, APlayerInATransportIsStillDrawn)
{
    auto transport = std::make_shared<Magic>();
    // The move kind is set on all levels before the magic is handed to the effect, so the chosen
    // level is a transport.
    for (MagicLevelData& level : transport->levels)
        level.MoveKind = Effect::kTransportMoveKind;
    auto effect = std::make_shared<Effect>();
    effect->Level = 1;
    effect->setMagic(transport, nullptr);
    player->holderEffect = effect;
    ASSERT_TRUE(player->isInTransport());
    // Without this condition the pixel check would prove nothing: the query has to say suppressed
    // while the player's own draw paints anyway.
    ASSERT_TRUE(player->isDrawSuppressed()) << "another character would not be drawn";
    EXPECT_EQ(at(drawn(), kAnchor.x - 5, kAnchor.y - 5), kWhite);
}

}  // namespace
}  // namespace PlayerCoreTest
