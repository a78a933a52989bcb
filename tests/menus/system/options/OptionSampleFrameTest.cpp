// The sample settings page as a player sees it, on the two screen sizes the
// game runs at most: every control, the option buttons the panel makes
// included, lies inside the panel's drawn frame (the window picture, which
// keeps its size), and each toggle has its name drawn on its background
// beside the box.
#include "OptionFixture.h"
#include "RenderedPicture.h"

#include "ui/components/containers/ImageContainer.h"
#include "ui/components/labels/Label.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace OptionSampleFrameTests {
namespace {

using namespace OptionTest;

// The label text's colour in the sample menu.
constexpr std::uint32_t kSampleLabelColour = 0xF0E8C8u;

bool inside(const Rect& inner, const Rect& outer)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// Pixels of the picture inside `area` within a few steps of the colour.
int pixelsNear(const TestSupport::Picture& picture, const Rect& area, std::uint32_t colour)
{
    int count = 0;
    for (int y = area.y; y < area.y + area.h; ++y)
        for (int x = area.x; x < area.x + area.w; ++x) {
            const std::uint32_t pixel = picture.rgb(x, y);
            bool near = true;
            for (int shift = 0; shift < 24; shift += 8)
                near = near && std::abs(static_cast<int>((pixel >> shift) & 0xFF) -
                                        static_cast<int>((colour >> shift) & 0xFF)) <= 24;
            count += near ? 1 : 0;
        }
    return count;
}

class OptionSampleFrameTest : public OptionFixture {
protected:
    // Every option button the panel can make (a game controller, the theme
    // files and a world that offers automatic saving), on a logical screen
    // of that size.
    void startFullWorld(int width, int height)
    {
        TestSupport::MenuWorld::Options options;
        options.configure = [](Global& global) { global.automaticSave = true; };
        options.screenWidth = width;
        options.screenHeight = height;
        world = std::make_unique<TestSupport::MenuWorld>(options);
        usePack({{"ini/ui/varneo/theme.ini", "[Theme]\r\nName=varneo\r\n"}, {"asf/ui/varneo/panel.png", "png"}});
        int logicalWidth = 0;
        int logicalHeight = 0;
        engine.getLogicalSize(logicalWidth, logicalHeight);
        ASSERT_EQ(logicalWidth, width);
        ASSERT_EQ(logicalHeight, height);
    }

    void expectEverythingInsideTheFrame(const Option& option)
    {
        const Rect panel = rectOf(option);
        EXPECT_EQ(panel.w, SampleGen::kSampleOptionWidth);
        EXPECT_EQ(panel.h, SampleGen::kSampleOptionHeight) << "the panel grew past its picture";
        int controls = 0;
        for (const auto& child : option.children) {
            if (!child || !child->visible)
                continue;
            ++controls;
            EXPECT_TRUE(inside(rectOf(*child), panel))
                << child->name << " at " << child->x << ", " << child->y << " size " << child->w << " x " << child->h;
        }
        // The classic controls, their labels and the five option buttons.
        EXPECT_GE(controls, SampleGen::kSampleOptionComponents + 5);
        for (const auto& button : {option.touchControlsButton, option.cheatSettingsButton,
                                   option.experienceMultiplierButton, option.themeButton, option.automaticSaveButton})
            EXPECT_TRUE(button && button->visible);
    }

    // The toggle's label: a visible label of the panel with text, on the
    // toggle's background right of its box, its text drawn.
    void expectLabelledToggle(const Option& option, const TestSupport::Picture& picture, const char* toggle,
                              const std::string& background)
    {
        SCOPED_TRACE(toggle);
        const auto box = option.getComponent(toggle);
        const auto ground = option.getComponent(background);
        ASSERT_TRUE(box && ground);
        int labels = 0;
        for (const auto& child : option.children) {
            const auto* label = dynamic_cast<const Label*>(child.get());
            if (!label || !label->visible || !inside(rectOf(*label), rectOf(*ground)) || label->x < box->x + box->w)
                continue;
            ++labels;
            EXPECT_FALSE(label->text.empty()) << label->name;
            EXPECT_GT(pixelsNear(picture, rectOf(*label), kSampleLabelColour), 20) << label->name << " shows no text";
        }
        EXPECT_EQ(labels, 1);
    }
};

TEST_F(OptionSampleFrameTest, AtEachScreenSizeTheControlsStayInsideTheFrameAndTheTogglesAreLabelled)
{
    struct Screen {
        int width;
        int height;
    };
    for (const Screen screen : {Screen{640, 480}, Screen{1280, 720}}) {
        SCOPED_TRACE(std::to_string(screen.width) + " x " + std::to_string(screen.height));
        world.reset();
        startFullWorld(screen.width, screen.height);
        const auto option = std::make_shared<Option>(false);
        EXPECT_EQ(option->x, (screen.width - SampleGen::kSampleOptionWidth) / 2);
        EXPECT_EQ(option->y, (screen.height - SampleGen::kSampleOptionHeight) / 2);
        const TestSupport::Picture picture = TestSupport::renderPicture(engine, [&] { option->drawFrame(); });
        ASSERT_EQ(picture.width, screen.width);
        expectEverythingInsideTheFrame(*option);
        expectLabelledToggle(*option, picture, "playerAlpha", "playerBg");
        expectLabelledToggle(*option, picture, "shadow", "shadowBg");
        expectLabelledToggle(*option, picture, "dyLoad", "dyLoadBg");
    }
}

}  // namespace
}  // namespace OptionSampleFrameTests
