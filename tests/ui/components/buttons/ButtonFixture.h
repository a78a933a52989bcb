#pragma once

// The button tests: the element loop with scripted events and a fake clock
// (the element tests' fixture), a temporary pack for sprites, INI files and
// sounds, the sample font, and read-back of the drawn screen.
#include "components/TextFixture.h"
#include "element/ElementLoopFixture.h"

#include "SavedRouting.h"
#include "SpriteFixtures.h"
#include "TempDir.h"
#include "engine/sound/SoundChannel.h"
#include "platform/routing/RoutingState.h"
#include "ui/components/buttons/Button.h"

#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace ButtonTest {

using namespace ElementTest;
using ComponentTest::colourNear;
using ComponentTest::iniOf;
using ComponentTest::Picture;

// A component that records the sounds it plays: the index and the path
// (empty when nothing was to be played) and the channel the engine gave.
template <class Base>
class Recording : public Base {
public:
    SoundChannel playStateSound(int index) override
    {
        const bool valid = index >= 0 && index <= Button::kReleaseSound;
        played.emplace_back(index, valid ? this->sounds[static_cast<std::size_t>(index)] : std::string());
        lastChannel = Base::playStateSound(index);
        return lastChannel;
    }
    // The paths that were really played (non-empty), in order.
    std::vector<int> audibleIndices() const
    {
        std::vector<int> indices;
        for (const auto& [index, path] : played)
            if (!path.empty())
                indices.push_back(index);
        return indices;
    }

    std::vector<std::pair<int, std::string>> played;
    SoundChannel lastChannel;
};

// `front` at `alpha` over an opaque `back`, as the renderer blends.
inline std::uint32_t blend(std::uint32_t front, std::uint32_t back, int alpha)
{
    std::uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const int f = int((front >> shift) & 0xFFu);
        const int b = int((back >> shift) & 0xFFu);
        out |= std::uint32_t((f * alpha + b * (255 - alpha) + 127) / 255) << shift;
    }
    return out;
}

// A parent that records the flags word of every child that reports to it.
class ReportingParent : public Element {
public:
    void onChildClick(std::shared_ptr<Element> sender) override { reported.push_back(sender->flags); }
    std::vector<std::uint32_t> reported;
};

class ButtonLoopTest : public ElementLoopTest {
protected:
    void SetUp() override
    {
        ElementLoopTest::SetUp();
        std::filesystem::create_directories(folder / "collection/pack");
        File::setCollectionRoot((folder / "collection").string());
        File::setActivePackRoot((folder / "collection/pack").string());
        engine.setFontFile(ComponentTest::kSampleFont);
        scene = makeProbe("scene", &log);
    }

    void TearDown() override
    {
        scene.reset();
        BaseComponent::purgeImageCache();
        saved_.restore();
        ElementLoopTest::TearDown();
    }

    void writePackFile(const std::string& relative, const std::vector<std::uint8_t>& bytes)
    {
        folder.writeFile("collection/pack/" + relative,
                         std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    // Three 10 x 10 frames, red, green and blue, that do not animate in a
    // test's time unless given a short interval.
    void writeSprite(const std::string& path, std::int32_t interval = 1000000)
    {
        std::vector<SpriteFixtures::ImpFrame> frames;
        for (std::uint32_t colour : {ComponentTest::kRed, ComponentTest::kGreen, ComponentTest::kBlue})
            frames.push_back({3, 4, 0, Picture(10, 10, colour).png()});
        writePackFile(path, SpriteFixtures::encodeImp(1, interval, {}, frames));
    }

    void writePackText(const std::string& relative, const std::string& text)
    {
        folder.writeFile("collection/pack/" + relative, text);
    }

    void writePicture(const std::string& path, int width, int height, std::uint32_t colour)
    {
        writePackFile(path, Picture(width, height, colour).png());
    }

    // Buttons are made recording their sounds.
    template <class Component>
    using Made = std::conditional_t<std::is_base_of_v<Button, Component>, Recording<Component>, Component>;

    template <class Component>
    std::shared_ptr<Made<Component>> make(const std::string& ini, int left = 20, int top = 20, int width = 10,
                                          int height = 10)
    {
        auto component = std::make_shared<Made<Component>>();
        component->x = left;
        component->y = top;
        component->w = width;
        component->h = height;
        component->initFromIni(iniOf(ini));
        return component;
    }

    // Draws the element alone on a cleared screen; the screen can then be read.
    void drawAlone(Element& element)
    {
        ASSERT_TRUE(engine.prepareFrame());
        background_ = pixel(639, 479);
        element.draw();
    }
    static std::uint32_t pixel(int px, int py) { return ComponentTest::readScreen(px, py, 1, 1).at(0, 0); }
    testing::AssertionResult drawnAt(int px, int py, std::uint32_t colour, int tolerance = 2)
    {
        return colourNear(pixel(px, py), colour, tolerance);
    }
    testing::AssertionResult emptyAt(int px, int py) { return colourNear(pixel(px, py), background_, 0); }
    // What the cleared screen reads as.
    std::uint32_t background() const { return background_; }

    TestSupport::TempDir folder;
    CallLog log;
    std::shared_ptr<Probe> scene;

private:
    SavedRouting saved_;
    std::uint32_t background_ = 0;
};

}  // namespace ButtonTest
