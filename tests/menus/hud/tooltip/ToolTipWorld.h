#pragma once

// The tooltip in the menu world: the real tooltip (the menu world keeps a
// double of it otherwise) built from the sample pack's universal layout, or
// from a layout a test writes into a temporary pack, goods and magics made
// in code, a test shop, and the picture of the tooltip drawn alone.
// Header-only.
#include "MenuPackFixture.h"
#include "MenuWorld.h"
#include "RenderedPicture.h"

#include "magic/definition/Magic.h"
#include "menus/hud/tooltip/ToolTip.h"
#include "player/goods/Goods.h"
#include "ui/components/core/BaseComponent.h"
#include "ui/components/labels/Label.h"
#include "ui/components/lists/MemoText.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace ToolTipTest {

using MenuTest::IniKeys;
using TestSupport::MenuWorld;

// The menu world with the real tooltip; `configure` sets the world's
// switches before the windows are made.
inline MenuWorld::Options realToolTip(std::function<void(Global&)> configure = {})
{
    MenuWorld::Options options;
    options.adjust = [](MenuController::WindowFactories& factories) { factories.toolTip = &ToolTip::createDefault; };
    options.configure = std::move(configure);
    return options;
}

// Every test starts and ends with an empty picture cache: a picture drawn
// under an earlier test's engine holds textures of a renderer that is gone.
class ToolTipWindowTest : public testing::Test {
protected:
    void SetUp() override { BaseComponent::purgeImageCache(); }
    void TearDown() override { BaseComponent::purgeImageCache(); }
};

inline std::shared_ptr<Goods> makeGoods(std::function<void(Goods&)> fill = {})
{
    auto goods = std::make_shared<Goods>();
    goods->valid = true;
    goods->name = "Test herb";
    if (fill)
        fill(*goods);
    return goods;
}

inline std::shared_ptr<Magic> makeMagic(const std::string& name, const std::string& intro)
{
    auto magic = std::make_shared<Magic>();
    magic->Name = name;
    magic->Intro = intro;
    return magic;
}

inline std::string textOf(const std::shared_ptr<Label>& label)
{
    return label ? label->text : std::string("<no label>");
}

// The texts the body shows now, line by line.
inline std::vector<std::string> bodyTexts(const ToolTip& tip)
{
    std::vector<std::string> texts;
    if (tip.body)
        for (const auto& line : tip.body->lineLabels)
            texts.push_back(line ? line->text : std::string());
    return texts;
}

// A tooltip layout of a temporary pack: the labels at fixed places (name
// 10,8 200x20; cost 10,34 200x16; intro1 10,56 200x30; intro2 10,94
// 200x30; magicIntro 10,130 200x30) in a 220-pixel wide window, an
// optional body (10,56 200x100, five 20-pixel lines, font 14), optional
// page buttons and window picture, and further [Init] keys per component.
struct ToolTipLayout {
    bool body = false;
    bool buttons = false;
    std::string windowPicture;  // a picture file of the pack; empty: none
    std::map<std::string, IniKeys> keys;  // by component name
    std::map<std::string, std::string> types;  // a component of another type
    int windowHeight = 200;
    int fontName = 16;
    int fontCost = 14;
    int fontText = 14;

    void write(MenuTest::MenuPack& pack) const
    {
        std::vector<MenuTest::IniSection> menu{{"menu", {{"name", "ToolTipMenu"}, {"window", "ini\\ui\\tooltip\\window.ini"}}}};
        int number = 1;
        const auto component = [&](const std::string& type, const std::string& name, int left, int top, int width,
                                   int height, IniKeys own) {
            const auto replaced = types.find(name);
            const std::string file = "ini\\ui\\tooltip\\" + name + ".ini";
            menu.push_back(MenuTest::menuComponent(number++, replaced != types.end() ? replaced->second : type, name,
                                                   file));
            const auto extra = keys.find(name);
            if (extra != keys.end())
                own.insert(own.end(), extra->second.begin(), extra->second.end());
            pack.writeBounds(file, left, top, width, height, own);
        };
        const auto font = [](int size) { return IniKeys{{"Font", std::to_string(size)}}; };
        component("ImageContainer", "image", 150, 8, 40, 40, {});
        component("Label", "name", 10, 8, 200, 20, font(fontName));
        component("Label", "cost", 10, 34, 200, 16, font(fontCost));
        component("Label", "intro1", 10, 56, 200, 30, font(fontText));
        component("Label", "intro2", 10, 94, 200, 30, font(fontText));
        component("Label", "magicIntro", 10, 130, 200, 30, font(fontText));
        if (body)
            component("MemoText", "body", 10, 56, 200, 100, {{"Font", "14"}, {"LineSize", "20"}});
        if (buttons) {
            component("Label", "page", 10, 160, 60, 16, font(12));
            component("FlatTextButton", "previous", 80, 160, 40, 20, {{"Text", "<"}});
            component("FlatTextButton", "next", 125, 160, 40, 20, {{"Text", ">"}});
            component("FlatTextButton", "back", 170, 160, 40, 20, {{"Text", "x"}});
            component("Label", "hint", 10, 182, 200, 16, font(12));
        }
        IniKeys window;
        if (!windowPicture.empty())
            window.emplace_back("Image", windowPicture);
        pack.writeBounds("ini\\ui\\tooltip\\window.ini", 0, 0, 220, windowHeight, window);
        pack.writeIni(ToolTip::kMenuPath, menu);
    }
};

// The world's switches that choose the look.
inline void chooseStyle(Global& global, ToolTipStyle style)
{
    global.varneoThemeActive = style == ToolTipStyle::Varneo;
    global.menuStyle = style == ToolTipStyle::Tolm ? 1 : style == ToolTipStyle::Lorun ? 2 : 0;
}

// A world without its windows on a temporary pack whose tooltip layout the
// test writes; the tests make their tooltips themselves, in a chosen look.
class ToolTipPackTest : public ToolTipWindowTest {
protected:
    // The windows, the real tooltip among them, are made only when a test
    // asks (world.recreateMenus) from the layout it wrote.
    static MenuWorld::Options withoutWindows()
    {
        MenuWorld::Options options = realToolTip();
        options.createMenus = false;
        return options;
    }

    std::shared_ptr<ToolTip> makeToolTip(ToolTipStyle style)
    {
        chooseStyle(world.global(), style);
        return std::make_shared<ToolTip>();
    }

    MenuWorld world{withoutWindows()};
    MenuTest::MenuPack pack;
};

}  // namespace ToolTipTest
