// The tooltip on broken packs, and the sample pack's layout: a missing
// menu file leaves a tooltip that shows nothing, a body of another type
// turns the detail pages off, and the game goes on.
#include "ToolTipWorld.h"

#include "ui/components/buttons/FlatTextButton.h"
#include "ui/components/containers/ImageContainer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ToolTipTest {
namespace {

// Builds tooltips from temporary packs that lack the menu file or give a part another type, then
// checks which parts stay null and what the setters still write. A test on this fixture writes its
// layout before it makes the tooltip, since the tooltip takes its parts from the pack. The last
// test goes the other way and checks that the sample pack gives a tooltip with its parts in place.
class ToolTipBadPackTest : public ToolTipPackTest {};

TEST_F(ToolTipBadPackTest, WithoutAMenuFileTheSettersShowNothing)
{
    // The capture has to start before the tooltip is made, because the message about the missing
    // file is written while it is built.
    testing::internal::CaptureStderr();
    const std::shared_ptr<ToolTip> tip = makeToolTip(ToolTipStyle::Lorun);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("no menu definition file: ini\\ui\\tooltip\\tooltip.menu.ini\n"), std::string::npos) << log;
    EXPECT_TRUE(tip->children.empty());
    EXPECT_FALSE(tip->hasDetailPages());
    // With no labels and no body, both setters and the refresh must add no lines or parts and must
    // leave the tooltip hidden.
    tip->setGoods(makeGoods([](Goods& g) { g.effect = "E"; }), true);
    tip->setMagic(makeMagic("Fire", "Hot"), 2);
    tip->refreshDetailPage();
    EXPECT_TRUE(tip->pageLines.empty());
    EXPECT_TRUE(tip->children.empty());
    EXPECT_FALSE(tip->visible);
}

TEST_F(ToolTipBadPackTest, ABodyOfAnotherTypeTurnsTheDetailPagesOff)
{
    ToolTipLayout layout;
    layout.body = true;
    layout.buttons = true;
    // getComponent finds this Label by its name, but tip->body stays null, so the page buttons
    // alone do not make detail pages.
    layout.types["body"] = "Label";
    layout.write(pack);
    const std::shared_ptr<ToolTip> tip = makeToolTip(ToolTipStyle::Universal);
    ASSERT_NE(tip->getComponent("body"), nullptr) << "made, but not a detail area";
    EXPECT_FALSE(tip->body);
    EXPECT_FALSE(tip->hasDetailPages());
    EXPECT_FALSE(tip->enabled) << "nothing of it takes the pointer";
    tip->setGoods(makeGoods([](Goods& g) { g.effect = "E"; }), false);
    EXPECT_TRUE(tip->pageLines.empty());
    EXPECT_EQ(textOf(tip->intro1Label), "E");
    EXPECT_TRUE(tip->intro1Label->visible) << "the detail shows in its label";
}

TEST_F(ToolTipBadPackTest, MissingPartsAreSkipped)
{
    ToolTipLayout layout;
    layout.body = true;
    // An Item is no label, so nameLabel stays null and setGoods has to get past it to the image
    // and the pages.
    layout.types["name"] = "Item";
    layout.types["image"] = "Label";
    layout.write(pack);
    const std::shared_ptr<ToolTip> tip = makeToolTip(ToolTipStyle::Lorun);
    EXPECT_FALSE(tip->nameLabel);
    EXPECT_TRUE(tip->image) << "a label is a picture holder too";
    tip->setGoods(makeGoods([](Goods& g) {
        g.image = "not-there.asf";
        g.effect = "E";
    }), false);
    EXPECT_FALSE(tip->image->image) << "a missing picture leaves none";
    EXPECT_TRUE(tip->hasDetailPages());
    // One line is the effect "E"; the other is the description, which counts although these goods
    // set no intro.
    EXPECT_EQ(tip->pageLines.size(), 2u) << "the price is no detail; the effect and description are";
}

// The sample pack's universal layout has every part the tooltip knows.
TEST_F(ToolTipWindowTest, TheSamplePackHasTheUniversalLayout)
{
    testing::internal::CaptureStderr();
    MenuWorld world(realToolTip());
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("tooltip"), std::string::npos) << log;
    const std::shared_ptr<ToolTip> tip = world.controller().toolTip;
    EXPECT_EQ(tip->name, "ToolTipMenu");
    EXPECT_EQ(tip->style, ToolTipStyle::Universal);
    EXPECT_EQ(tip->parent, world.controller().uiRoot.get());
    EXPECT_EQ(tip->priority, 0);
    EXPECT_FALSE(tip->visible);
    EXPECT_FALSE(tip->hitTestable);
    EXPECT_TRUE(tip->enabled) << "its body's parts take the pointer";
    EXPECT_TRUE(tip->image);
    EXPECT_TRUE(tip->nameLabel);
    EXPECT_TRUE(tip->costLabel);
    EXPECT_TRUE(tip->intro1Label);
    EXPECT_TRUE(tip->intro2Label);
    EXPECT_TRUE(tip->magicIntroLabel);
    // Stops the test here on a null body, since the next check reads through it.
    ASSERT_TRUE(tip->body);
    // Five lines a page is what spreads twelve detail lines over three pages: 5, 5 and 2.
    EXPECT_EQ(tip->body->lineLabels.size(), 5u);
    // The cast gives null both for a missing part and for one of another type, so one check covers
    // both.
    EXPECT_TRUE(std::dynamic_pointer_cast<Label>(tip->getComponent("page")));
    EXPECT_TRUE(std::dynamic_pointer_cast<Label>(tip->getComponent("hint")));
    for (const char* button : {"previous", "next", "back"})
        EXPECT_TRUE(std::dynamic_pointer_cast<FlatTextButton>(tip->getComponent(button))) << button;
    EXPECT_EQ(tip->w, 240);
    EXPECT_EQ(tip->h, 220);
}

}  // namespace
}  // namespace ToolTipTest
