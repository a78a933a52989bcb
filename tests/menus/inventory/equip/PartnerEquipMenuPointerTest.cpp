// The partner equipment window under the pointer: goods dragged from the
// goods window onto the parts, right clicks taking parts off, the tooltip
// of a long press and of a click with detail pages, and closing.
#include "PartnerEquipWorld.h"

#include "SdlInput.h"

#include "ui/components/buttons/TextButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace PartnerEquipTest {
namespace {

using EquipTest::EquipWorld;

// A press held for `heldFrames` frames of 20 ms, released, and the pointer
// taken away (the end of the long press).
std::vector<Frame> longPress(const Element& element, int heldFrames)
{
    // The centre is copied into the lambdas as plain numbers, because the frames run after this
    // function has returned.
    const int px = EquipWorld::centreX(element);
    const int py = EquipWorld::centreY(element);
    std::vector<Frame> frames{{[=] { TestSupport::restMouseAt(px, py); }, {}},
                              {[=] { TestSupport::pushMouseButton(true, px, py); }, {}}};
    // Empty frames keep the button down: 18 of them at 20 ms make 360 ms.
    for (int i = 0; i < heldFrames; ++i)
        frames.push_back({{}, {}});
    frames.push_back({[=] { TestSupport::pushMouseButton(false, px, py); }, {}});
    // The point lies outside the window, which in the code-built layout covers x 130 to 430 and y
    // 60 to 420.
    frames.push_back({[] { TestSupport::restMouseAt(5, 470); }, {}});
    // One more empty frame, so that a check on the last frame sees the state after the pointer has
    // left.
    frames.push_back({{}, {}});
    return frames;
}

// One row of the table below: the state before the gesture, the gesture itself, and what hand, bag
// and message box must hold afterwards. With rightClick set, the bag cell is not dragged and kind
// plays no part.
struct DropCase {
    const char* name;
    const char* file;      // put in the bag cell dragged from; empty: none
    std::int32_t part;     // dragged onto
    bool rightClick;       // a right click on the part instead of a drag
    bool wornBlade;        // the partner wears the blade in the hand
    bool fullBag;          // every bag and quick-use slot taken
    std::int32_t kind;     // the bag cell's drag kind
    const char* message;   // the refusal shown; empty: none
    bool handHasBlade;     // afterwards
    bool bagHasBlade;
};

TEST_F(PartnerEquipWindowTest, DropsAndRightClicksOnTheParts)
{
    const std::vector<DropCase> cases{
        {"the blade on the hand", kBlade, kHand, false, false, false, 1, "", true, false},
        {"the herb on the head", kHerb, 0, false, false, false, 1, "只能装备武器防具！", false, false},
        {"armour on the hand", kArmour, kHand, false, false, false, 1, "装备位置不符", false, false},
        {"a drop of another kind", kBlade, kHand, false, false, false, 3, "", false, true},
        {"a right click takes the blade off", "", kHand, true, true, false, 1, "", false, true},
        {"a right click on an empty part", "", 0, true, false, false, 1, "同伴装备已不存在", false, false},
        {"a right click with a full bag", "", kHand, true, true, true, 1, "物品栏位置已满！", true, false},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::SamplePackCopy pack;
        pack.write(std::string("ini/goods/") + kArmour, kArmourIni);
        PartnerEquipWorld w({{}, &pack});
        const auto hero = w.addPartner();
        if (c.wornBlade) {
            ASSERT_TRUE(hero->setEquipment(kHand, kBlade));
        }
        // Fills the store and quick-use slots only, leaving the worn equipment alone, so a part
        // taken off finds no free place and must stay on.
        if (c.fullBag) {
            GoodsManager& inventory = w.inventory();
            for (std::int32_t i = 0; i < inventory.slotCount(); ++i)
                if (inventory.isStoreIndex(i) || inventory.isBottomIndex(i)) {
                    Goods herb;
                    herb.loadFromIni(kHerb);
                    ASSERT_TRUE(inventory.slots()[static_cast<std::size_t>(i)].assignGoods(kHerb, herb, 1));
                }
        }
        if (*c.file)
            w.putInBag(kFreeColumn, c.file);
        // The goods window must be open before its cell is used as the start of a drag.
        w.open(hero);
        const auto cell = w.bagCell(kFreeColumn);
        // Sets the kind by hand, so that a drop of kind 3 can come from the same cell; it must
        // leave the blade in the bag and show no message.
        cell->dragSourceKind = c.kind;
        const auto target = w.part(c.part);
        // Neither "1" nor the empty text, so the test fails if the reading frame never runs.
        std::string handText = "?";
        std::vector<Frame> frames = c.rightClick ? EquipWorld::click(*target, SDL_BUTTON_RIGHT)
                                                 : EquipWorld::drag(*cell, *target);
        // An added frame after the gesture reads the slot while the window still exists; after the
        // run it is gone.
        frames.push_back({{}, [&] { handText = w.part(kHand)->text; }});
        w.run(frames);
        EXPECT_EQ(hero->equipmentInSlot(kHand) == kBlade, c.handHasBlade);
        EXPECT_EQ(handText, c.handHasBlade ? "1" : "");
        bool inBag = false;
        // The whole store range is searched, since a part taken off need not land in the cell used
        // for dragging.
        for (std::int32_t i = w.inventory().storeIndexBegin(); i < w.inventory().storeIndexEnd(); ++i)
            inBag = inBag || w.inventory().slots()[static_cast<std::size_t>(i)].iniFile == kBlade;
        EXPECT_EQ(inBag, c.bagHasBlade);
        if (*c.message) {
            // Compares the whole list, so a second message in the box would fail as well as a
            // wrong one.
            EXPECT_EQ(w.shownMessages, std::vector<std::string>{c.message});
        } else {
            EXPECT_TRUE(w.shownMessages.empty());
        }
    }
}

TEST_F(PartnerEquipWindowTest, ALongPressShowsTheWornPartsTooltipAndItsEndHidesIt)
{
    PartnerEquipWorld w;
    const auto hero = w.addPartner();
    ASSERT_TRUE(hero->setEquipment(kHand, kBlade));
    w.open(hero);
    const auto hand = w.part(kHand);
    // Each flag starts at the opposite of what is expected, so a check that never runs cannot
    // pass.
    bool shownDuringPress = false;
    std::shared_ptr<Element> anchor;
    bool shownAfter = true;
    std::vector<Frame> frames = longPress(*hand, 18);
    // The last four frames are the final held one, the release, the move away and the empty one.
    // With 18 held frames there are 23 in all, and index 19 is the last with the button still
    // down.
    frames[frames.size() - 4].check = [&] {
        shownDuringPress = w.world.toolTip()->visible;
        anchor = w.world.toolTip()->anchor;
    };
    frames.back().check = [&] { shownAfter = w.world.toolTip()->visible; };
    w.run(frames);
    EXPECT_TRUE(shownDuringPress);
    EXPECT_EQ(anchor, hand);
    EXPECT_FALSE(shownAfter);
}

TEST_F(PartnerEquipWindowTest, ALongPressOnAnEmptyPartHidesTheTooltip)
{
    PartnerEquipWorld w;
    const auto hero = w.addPartner();
    w.open(hero);
    bool shown = true;
    std::vector<Frame> frames = longPress(*w.part(0), 18);
    // The tooltip is made visible before the press starts, so its absence later proves that the
    // press hid it. The first frame's own input is copied into the lambda, as the assignment
    // replaces it and the pointer must still move.
    frames.front().input = [&w, first = frames.front().input] {
        w.world.toolTip()->visible = 1;
        first();
    };
    frames[frames.size() - 4].check = [&] { shown = w.world.toolTip()->visible; };
    w.run(frames);
    EXPECT_FALSE(shown);
}

TEST_F(PartnerEquipWindowTest, AClickOnAWornPartWithDetailPagesOpensThePinnedView)
{
    PartnerEquipWorld w;
    const auto hero = w.addPartner();
    ASSERT_TRUE(hero->setEquipment(kHand, kBlade));
    w.open(hero);
    // Set on the tooltip double after opening; the click must then reach its detail pages, which
    // the log counts.
    w.world.toolTip()->detailPages = true;
    w.run(EquipWorld::click(*w.part(kHand)));
    EXPECT_EQ(w.world.log.count("toolTip.openDetailPages"), 1);
}

TEST_F(PartnerEquipWindowTest, TheCloseButtonClosesThroughTheMenuController)
{
    PartnerEquipWorld w;
    const auto hero = w.addPartner();
    w.open(hero);
    bool shown = true;
    std::vector<Frame> frames = EquipWorld::click(*w.window().closeButton);
    // Put on the last frame before run is called, because run wraps that frame's check with its
    // own.
    frames.back().check = [&] { shown = w.window().visible; };
    w.run(frames);
    EXPECT_FALSE(shown);
}

TEST_F(PartnerEquipWindowTest, APartnerLeavingThePartyClosesTheWindowInTheNextUpdate)
{
    PartnerEquipWorld w;
    const auto hero = w.addPartner();
    w.open(hero);
    bool shown = true;
    // The partner is removed in the frame's input and the window is read in the same frame's
    // check, so a single update has to notice the loss.
    w.run({{[&w, hero] { w.world.world->npcs->remove(hero); }, [&] { shown = w.window().visible; }}});
    EXPECT_FALSE(shown);
}

TEST_F(PartnerEquipWindowTest, WithoutAMenuControllerTheWindowOnlyHides)
{
    // Made on its own, with no world around it, so closeWindow has no controller to go through and
    // must hide the window by itself.
    const auto window = std::make_shared<PartnerEquipMenu>();
    window->visible = 1;
    window->closeWindow(true);
    EXPECT_FALSE(window->visible);
}

TEST_F(PartnerEquipWindowTest, TheWorldMayGoWithTheWindowOpen)
{
    // Declared outside the block so that this share keeps the window alive past the end of the
    // world, whose destructor frees the controller's resources.
    std::shared_ptr<PartnerEquipMenu> kept;
    {
        PartnerEquipWorld w;
        const auto hero = w.addPartner();
        ASSERT_TRUE(hero->setEquipment(kHand, kBlade));
        w.open(hero);
        kept = w.world.controller().partnerEquipMenu;
        ASSERT_TRUE(kept->visible);
    }
    // Destroyed after the world: it reaches for nothing that went.
    kept.reset();
}

}  // namespace
}  // namespace PartnerEquipTest
