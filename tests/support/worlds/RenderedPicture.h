#pragma once

// A picture of what a draw puts on the screen, for the drawing tests: the
// draw rendered into an offscreen target of the logical size and read back
// as ARGB words.
#include "engine/Engine.h"
#include "ui/element/Element.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace TestSupport {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // ARGB, rows from the top

    // A point outside the picture reads as a colour no draw makes.
    std::uint32_t at(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height || pixels.empty())
            return 0xDEADBEEFu;
        return pixels[static_cast<std::size_t>(y) * width + x];
    }
    std::uint32_t rgb(int x, int y) const { return at(x, y) & 0xFFFFFFu; }
};

// Runs `draw` inside a frame onto a black target of the logical size and
// reads the target back.
inline Picture renderPicture(Engine& engine, const std::function<void()>& draw)
{
    Picture picture;
    engine.getLogicalSize(picture.width, picture.height);
    EXPECT_TRUE(engine.prepareFrame());
    Image target = engine.createRenderTargetImage(picture.width, picture.height);
    EXPECT_TRUE(target);
    SDL_Texture* previous = engine.getRenderTarget();
    EXPECT_TRUE(engine.setRenderTarget(target));
    engine.renderClear(0, 0, 0, 255);
    draw();
    EXPECT_EQ(engine.getRenderTarget(), target.get()) << "the draw left another target current";
    engine.restoreRenderTarget(previous, target);
    std::vector<std::uint8_t> bytes;
    const int expected = picture.width * picture.height * 4;
    EXPECT_EQ(engine.saveImageToPixels(target, picture.width, picture.height, bytes), expected);
    picture.pixels.resize(bytes.size() / 4);
    std::memcpy(picture.pixels.data(), bytes.data(), picture.pixels.size() * 4);
    return picture;
}

// The element alone drawn onto black (or over what `under` draws first):
// for the draw it stands under a host that covers the screen, then goes
// back where it was, at its priority.
inline Picture renderAlone(Engine& engine, const std::shared_ptr<Element>& element,
                           const std::function<void()>& under = {})
{
    const auto host = std::make_shared<Element>();
    host->coversScreen = 1;
    Element* holder = element->parent;
    const std::uint8_t priority = element->priority;
    host->addChild(element);
    Picture picture = renderPicture(engine, [&host, &under] {
        if (under)
            under();
        host->drawFrame();
    });
    host->removeChild(element);
    if (holder) {
        holder->addChild(element);
        element->setPriority(priority);
    }
    return picture;
}

}  // namespace TestSupport
