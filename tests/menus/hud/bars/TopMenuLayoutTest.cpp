// The top bar on packs the test writes: a scaled bar stretching the boxes'
// pictures unless a box decides, and broken layouts with which the game
// goes on (no menu file, a button of another type, a box without its
// picture).
#include "TopBarWorld.h"

#include "MenuPackFixture.h"
#include "SpriteFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TopBarTest {
namespace {

using MenuTest::IniKeys;
using MenuTest::menuComponent;

constexpr const char* kWindowFile = "ini\\ui\\top\\window.ini";
constexpr std::uint32_t kPictureColour = 0x40C0E0u;

// The menu world on a temporary pack that the test fills before the
// windows are made.
class TopBarPackTest : public TopBarTest {
protected:
    // A bar of `scale` with the listed boxes: {type, name, extra [Init] keys}.
    struct Box {
        std::string type;
        std::string name;
        IniKeys more;
    };
    void writeBar(const std::string& scale, const std::vector<Box>& boxes)
    {
        std::vector<MenuTest::IniSection> sections{{"menu", {{"name", "top"}, {"window", kWindowFile}}}};
        int number = 1;
        int left = 10;
        for (const Box& box : boxes) {
            const std::string file = "ini\\ui\\top\\" + box.name + ".ini";
            sections.push_back(menuComponent(number++, box.type, box.name, file));
            IniKeys keys{{"Image", "asf\\ui\\top\\box.asf"}, {"Up", "0"}, {"Down", "0"}};
            keys.insert(keys.end(), box.more.begin(), box.more.end());
            pack.writeBounds(file, left, 10, 20, 20, keys);
            left += 30;
        }
        pack.writeIni(TopMenu::kMenuPath, sections);
        pack.writeBounds(kWindowFile, 0, 0, 200, 40, {{"Align", "alTopCenter"}, {"Scale", scale}});
        const SpriteFixtures::SpriteFrame frame{
            20, 20, SpriteFixtures::Pixels(20 * 20, 0xFF000000u | kPictureColour)};
        const SpriteFixtures::Bytes bytes = SpriteFixtures::encodeAsf(20, 20, {frame}).bytes;
        pack.folder.writeFile("pack/asf/ui/top/box.asf", std::string(bytes.begin(), bytes.end()));
    }

    // Makes the windows and tells what that logged.
    std::string makeWindows()
    {
        testing::internal::CaptureStderr();
        w.world.recreateMenus();
        return testing::internal::GetCapturedStderr();
    }

    TopBarWorld w{{}, false};
    MenuTest::MenuPack pack;
};

// The picture's colour at the box's inner point (dx, dy), read in one frame.
std::vector<bool> pictureAt(TopBarWorld& w, const std::vector<std::string>& names, int dx, int dy)
{
    std::vector<bool> seen;
    w.world.runFrames({{{}, [&] {
                            for (const std::string& name : names) {
                                const auto box = w.bar().getComponent(name);
                                seen.push_back(box && TopBarWorld::pixel(box->x + dx, box->y + dy) == kPictureColour);
                            }
                        }}});
    return seen;
}

TEST_F(TopBarPackTest, AScaledBarStretchesTheBoxesThatDoNotDecide)
{
    writeBar("1.5", {{"CheckBox", "goodsBtn", {}}, {"CheckBox", "magicBtn", {{"Stretch", "0"}}}});
    makeWindows();
    TopMenu& bar = w.bar();
    ASSERT_TRUE(bar.goodsButton && bar.magicButton);
    EXPECT_EQ(bar.goodsButton->w, 30);
    EXPECT_EQ(bar.goodsButton->h, 30);
    EXPECT_TRUE(bar.goodsButton->stretch);
    EXPECT_FALSE(bar.magicButton->stretch) << "its own file decided";
    // Near the scaled box's far corner only the stretched picture reaches.
    EXPECT_EQ(pictureAt(w, {"goodsBtn", "magicBtn"}, 26, 26), (std::vector<bool>{true, false}));
    w.world.recreateMenus();
    EXPECT_EQ(pictureAt(w, {"goodsBtn", "magicBtn"}, 4, 4), (std::vector<bool>{true, true}));
}

TEST_F(TopBarPackTest, AnUnscaledBarLeavesTheBoxesAlone)
{
    writeBar("1", {{"CheckBox", "goodsBtn", {}}});
    makeWindows();
    ASSERT_TRUE(w.bar().goodsButton);
    EXPECT_FALSE(w.bar().goodsButton->stretch);
}

TEST_F(TopBarPackTest, AButtonOfAnotherTypeIsLeftOut)
{
    writeBar("1", {{"CheckBox", "stateBtn", {}}, {"Button", "goodsBtn", {}}, {"CheckBox", "magicBtn", {}}});
    makeWindows();
    TopMenu& bar = w.bar();
    EXPECT_TRUE(bar.getComponent("goodsBtn")) << "made, but not a check box";
    EXPECT_FALSE(bar.goodsButton);
    std::vector<std::string> entries;
    for (const UIFocusEntry& entry : bar.focusScope.entries())
        entries.push_back(entry.name);
    EXPECT_EQ(entries, (std::vector<std::string>{"top-state", "top-magic"}));

    // Its click does nothing; the check boxes act.
    const auto goods = bar.getComponent("goodsBtn");
    const auto magic = bar.magicButton;
    const int gx = goods->x + 5, gy = goods->y + 5;
    const int mx = magic->x + 5, my = magic->y + 5;
    bool goodsOpen = true, magicOpen = false;
    std::vector<MenuWorld::Frame> frames = TopBarWorld::clickFrames(gx, gy);
    std::vector<MenuWorld::Frame> second = TopBarWorld::clickFrames(mx, my);
    frames.back().check = [&] { goodsOpen = w.menus().goodsMenu->visible != 0; };
    second.back().check = [&] { magicOpen = w.menus().magicMenu->visible != 0; };
    frames.insert(frames.end(), second.begin(), second.end());
    w.world.runFrames(std::move(frames));
    EXPECT_FALSE(goodsOpen);
    EXPECT_TRUE(magicOpen);
}

TEST_F(TopBarPackTest, WithoutAMenuFileTheBarIsEmptyAndTakesNoFocus)
{
    const std::string log = makeWindows();
    EXPECT_NE(log.find("no menu definition file: ini\\ui\\top\\top.menu.ini"), std::string::npos) << log;
    ASSERT_TRUE(w.menus().topMenu) << "the bar is there, without buttons";
    TopMenu& bar = w.bar();
    for (const TopMenu::ButtonSpec& spec : TopMenu::buttonSpecs())
        EXPECT_FALSE(bar.button(spec.id)) << spec.componentName;
    EXPECT_FALSE(bar.enterControllerFocus(0));
    EXPECT_FALSE(bar.controllerFocusActive);
    EXPECT_TRUE(bar.focusableElements().empty());
    EXPECT_FALSE(bar.onHandleUIAction(UIAction::Confirm));
    // The game goes on, its frames drawn.
    int frames = 0;
    w.world.runFrames({{{}, [&] { ++frames; }}, {{}, [&] { ++frames; }}});
    EXPECT_EQ(frames, 2);
}

TEST_F(TopBarPackTest, ABoxWithoutItsPictureStillActs)
{
    writeBar("1", {{"CheckBox", "goodsBtn", {{"Image", "asf\\ui\\top\\not-there.asf"}}}});
    const std::string log = makeWindows();
    EXPECT_NE(log.find("image file error"), std::string::npos) << log;
    TopMenu& bar = w.bar();
    ASSERT_TRUE(bar.goodsButton);
    const int x = bar.goodsButton->x + 5, y = bar.goodsButton->y + 5;
    bool opened = false;
    std::vector<MenuWorld::Frame> frames = TopBarWorld::clickFrames(x, y);
    frames.back().check = [&] { opened = w.menus().goodsMenu->visible != 0; };
    w.world.runFrames(std::move(frames));
    EXPECT_TRUE(opened);
}

}  // namespace
}  // namespace TopBarTest
