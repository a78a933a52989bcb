#pragma once

// A character drawn on an offscreen software renderer and read back: white
// test sprites of a known opaque shape, shown by an action state of a chosen
// kind, on a grey screen.
#include "../update/UpdateFixture.h"

#include "actors/actions/NPCActionKind.h"
#include "engine/Engine.h"
#include "engine/sprites/IMPImageTextures.h"
#include "game/GameManager.h"
#include "npc/core/NPCKinds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace NpcDrawTest {

namespace Act = NPCActionKind;

constexpr int kSide = 200;
constexpr PointI kView{100, 100};
constexpr std::uint32_t kGrey = 0xFF646464u;

// A state of a chosen kind that shows fixed body and shadow frames.
class SpriteState : public TestSupport::TestActionState {
public:
    SpriteState(NPC* owner, std::int32_t kindValue, IMPImagePtr bodyImage, IMPImagePtr shadowImage)
        : TestActionState(owner, kindValue), body_(std::move(bodyImage)), shadow_(std::move(shadowImage))
    {
    }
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

// A 20 x 20 frame anchored at (10, 20), opaque in `colour` except its right
// five columns, which are transparent.
inline IMPImagePtr shapedSprite(std::uint32_t colour)
{
    auto image = std::make_shared<IMPImage>();
    image->interval = 100;
    IMPFrame frame;
    frame.width = 20;
    frame.height = 20;
    frame.offsetX = 10;
    frame.offsetY = 20;
    frame.pixels.assign(400, colour);
    for (int row = 0; row < 20; ++row)
        for (int column = 15; column < 20; ++column)
            frame.pixels[static_cast<std::size_t>(row * 20 + column)] = 0x00000000u;
    image->frames.push_back(std::move(frame));
    return image;
}

class DrawFixture : public NpcUpdateTest::UpdateFixture {
protected:
    void SetUp() override
    {
        ASSERT_EQ(engine.init("npc draw test", 640, 480, FullScreenMode::Windowed,
                              FullScreenSolutionMode::FixedResolution, 0),
                  0);
        target = engine.createRenderTargetImage(kSide, kSide);
        ASSERT_TRUE(target);
        ASSERT_TRUE(engine.setRenderTarget(target));
        npc = addNpc({20, 40}, NPCKind::Fighter);
        npc->Relation = NPCRelation::Friend;
        npc->LifeMax = 100;
        npc->Life = 100;
        showKind(Act::Stand);
    }
    void TearDown() override
    {
        for (const IMPImagePtr& image : {body, shadow})
            for (IMPFrame& made : image->frames)
                made.image.reset();
        npc->floatingTextImage.reset();
        target.reset();
        engine.shutdown();
    }

    void showKind(std::int32_t kind)
    {
        npc->actionController->installAction(std::make_shared<SpriteState>(npc.get(), kind, body, shadow), false);
    }
    void clear()
    {
        engine.fillRect(0, 0, kSide, kSide, 0x64, 0x64, 0x64, 255);
    }
    std::vector<std::uint32_t> readBack()
    {
        std::vector<std::uint8_t> bytes;
        EXPECT_EQ(engine.saveImageToPixels(target, kSide, kSide, bytes), kSide * kSide * 4);
        std::vector<std::uint32_t> words(bytes.size() / 4);
        std::memcpy(words.data(), bytes.data(), words.size() * 4);
        return words;
    }
    // The pixels after drawing the character on a grey screen.
    std::vector<std::uint32_t> drawn()
    {
        clear();
        npc->draw(npc->tile(), kView, 0xFFFFFF, {0.0f, 0.0f});
        return readBack();
    }
    // The pixels after `paint` on a grey screen: the reference drawing.
    std::vector<std::uint32_t> painted(const std::function<void()>& paint)
    {
        clear();
        paint();
        return readBack();
    }
    static std::uint32_t at(const std::vector<std::uint32_t>& pixels, int x, int y)
    {
        return pixels[static_cast<std::size_t>(y * kSide + x)];
    }
    Image bodyFrame() { return IMP::getFrame(body, 0); }

    Engine& engine = Engine::getInstance();
    Image target;
    IMPImagePtr body = shapedSprite(0xFFFFFFFFu);
    IMPImagePtr shadow = shapedSprite(0xFF0000FFu);
    std::shared_ptr<NpcUpdateTest::UpdateNpc> npc;
};

}  // namespace NpcDrawTest
