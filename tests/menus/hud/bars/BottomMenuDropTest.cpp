// What a real mouse drag drops on a quick slot does: goods from the bag,
// another quick slot, the equipment window (the player's or a shown
// partner's part) exchange with a goods slot unless a rule refuses them,
// magics from the magic list, another quick slot or the practice slot swap
// with a magic slot, and the windows they came from show the change.
#include "BarsWorld.h"

#include "SamplePlayerSave.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "player/partners/PartnerManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace BarsTest {
namespace {

// The same part number indexes the window's equipItems, the player's records through
// equipIndexOfPart, a partner's setEquipment and an item's dragSourceIndex, so all four have to
// number the parts alike.
constexpr std::int32_t kHand = 4;

class BottomMenuDropTest : public BarsTestBase {};

// The bar's world with the real windows and the partner system on; the
// player is the sample hero, for whom the blade is made.
class DropWorld : public BarsWorld {
public:
    // The partner switch goes in through the configure callback because the base constructor sets
    // up the world with its windows; setting it in this body would come after they are made.
    DropWorld()
        : BarsWorld(withRealWindows([](Global& global) { global.restorePartnerAttributes = true; }))
    {
        world.game().player()->Name = SampleGen::kSamplePlayerName;
    }

    MenuController& menus() { return world.controller(); }
    // First slot of the bag's range in the goods records. The cases expect the goods window's
    // items.at(0) to show this slot.
    std::int32_t bag() { return inventory().storeIndexBegin(); }
    // Always the player's own hand record, even while the equipment window shows a partner.
    std::int32_t hand() { return inventory().equipIndexOfPart(kHand); }
    // Returns a reference into the live record, so its text changes with the next exchange; an
    // empty name means the slot holds no goods.
    const std::string& fileAt(std::int32_t index) { return record(index).iniFile; }
    // One and the same window cell serves the player and a shown partner; selectCharacter decides
    // whose hand it stands for, and the cell's dragSourceKind tells the two apart.
    std::shared_ptr<Item> handItem() { return menus().equipMenu->equipItems.at(kHand); }
    std::shared_ptr<NPC> addPartner(bool equippable)
    {
        auto partner = world.world->addNpc({5, 5}, 3);
        // The partner bears the hero's name as well, so that the blade made for that name fits it
        // too.
        partner->Name = SampleGen::kSamplePlayerName;
        partner->CanEquip = equippable ? 1 : 0;
        return partner;
    }
    // A failed ASSERT leaves only this helper, not the test: the calling case carries on and its
    // later expectations fail as well.
    void openEquip() { ASSERT_TRUE(menus().toggleMenu(MenuController::kEquipMenuId)); }
    std::vector<std::string> messages()
    {
        // Copies the texts out and drops the durations, so the result can still be read once the
        // message box is gone.
        std::vector<std::string> texts;
        for (const auto& [text, duration] : world.messageBox()->shown)
            texts.push_back(text);
        return texts;
    }

    // Drags the source onto the target; `during` runs in the frame after
    // the drop (the windows go with the loop's end).
    void drop(const std::shared_ptr<Element>& source, const std::shared_ptr<Element>& target,
              std::function<void()> during = {})
    {
        // The centres of both elements are worked out here, before any frame runs, so the source's
        // window has to be open and laid out by the time drop is called.
        std::vector<Frame> frames = mouseDrag(*source, *target);
        frames.push_back({{}, [this, during] {
                              if (during)
                                  during();
                              // Taken after `during` and in the same frame, while the message box
                              // still exists; the `after` step reads this copy once the loop has
                              // ended.
                              shownMessages = messages();
                          }});
        world.runFrames(std::move(frames));
    }
    // Texts shown by the last drop. Empty until drop has run its final frame.
    std::vector<std::string> shownMessages;
};

TEST_F(BottomMenuDropTest, GoodsDroppedOnAQuickSlot)
{
    // Each case drops its element on quick goods slot 0 in a world of its own. Window contents are
    // checked in `during`, while the windows live; the goods records outlast the loop and are
    // checked in `after`.
    const struct {
        const char* name;
        // Fills the records, shows the windows; returns the element dragged.
        std::function<std::shared_ptr<Element>(DropWorld&)> prepare;
        // In the frame after the drop, then after the loop.
        std::function<void(DropWorld&)> during;
        // Required in each case, as it is called without a test for emptiness; `during` may be
        // left empty.
        std::function<void(DropWorld&)> after;
    } cases[] = {
        {"a bag cell exchanges and both windows show it",
         [](DropWorld& w) -> std::shared_ptr<Element> {
             // The record is filled before the window opens, so the cell shows the herbs when the
             // drag begins. The five pieces then move to quick slot 0, which reads "5", and the
             // bag cell gets the empty slot's content.
             w.put(w.bag(), kHerb, 5);
             w.menus().toggleGoodsMenu();
             return w.menus().goodsMenu->items.at(0);
         },
         [](DropWorld& w) {
             EXPECT_EQ(w.bar()->goodsItem(0)->text, "5");
             EXPECT_EQ(w.menus().goodsMenu->items.at(0)->text, "") << "the goods window refreshed";
         },
         [](DropWorld& w) {
             EXPECT_EQ(w.record(w.goodsIndex(0)).count, 5);
             EXPECT_TRUE(w.fileAt(w.bag()).empty());
         }},
        {"another quick slot exchanges and all three show it",
         [](DropWorld& w) -> std::shared_ptr<Element> {
             w.put(w.goodsIndex(0), kBlade, 1);
             w.put(w.goodsIndex(1), kHerb, 2);
             // put writes only the record; without this refresh the bar's items would not yet show
             // the goods about to be dragged.
             w.bar()->refreshGoodsSlots();
             return w.bar()->goodsItem(1);
         },
         [](DropWorld& w) {
             // The counts differ so that the texts prove the exchange: slot 0 held 1 blade and
             // slot 1 held 2 herbs, so afterwards they read "2" and "1".
             EXPECT_EQ(w.bar()->goodsItem(0)->text, "2");
             EXPECT_EQ(w.bar()->goodsItem(1)->text, "1");
         },
         [](DropWorld& w) {
             EXPECT_EQ(w.fileAt(w.goodsIndex(0)), kHerb);
             EXPECT_EQ(w.fileAt(w.goodsIndex(1)), kBlade);
         }},
        {"the worn blade moves to an empty slot and the hand empties",
         [](DropWorld& w) -> std::shared_ptr<Element> {
             w.put(w.hand(), kBlade, 1);
             w.openEquip();
             return w.handItem();
         },
         [](DropWorld& w) {
             EXPECT_EQ(w.bar()->goodsItem(0)->text, "1");
             EXPECT_FALSE(w.handItem()->image) << "the hand slot refreshed";
         },
         [](DropWorld& w) {
             EXPECT_EQ(w.fileAt(w.goodsIndex(0)), kBlade);
             EXPECT_TRUE(w.fileAt(w.hand()).empty());
             EXPECT_TRUE(w.shownMessages.empty());
         }},
        {"the blade onto a herb is refused in the message box",
         [](DropWorld& w) -> std::shared_ptr<Element> {
             w.put(w.hand(), kBlade, 1);
             // An exchange would have to put this herb into the hand in return for the blade,
             // which is what gets refused.
             w.put(w.goodsIndex(0), kHerb, 2);
             w.bar()->refreshGoodsSlots();
             w.openEquip();
             return w.handItem();
         },
         {},
         [](DropWorld& w) {
             EXPECT_EQ(w.fileAt(w.hand()), kBlade);
             EXPECT_EQ(w.fileAt(w.goodsIndex(0)), kHerb);
             // Only the number of messages is checked, not the wording.
             EXPECT_EQ(w.shownMessages.size(), 1u);
         }},
        {"a definition without pieces in the slot changes nothing",
         [](DropWorld& w) -> std::shared_ptr<Element> {
             w.put(w.hand(), kBlade, 1);
             w.put(w.goodsIndex(0), kHerb, 2);
             // Clearing the count alone leaves the file name in the record, which makes a slot
             // that names a herb but holds none. The drop must neither overwrite it nor report
             // anything.
             w.record(w.goodsIndex(0)).count = 0;
             w.openEquip();
             return w.handItem();
         },
         {},
         [](DropWorld& w) {
             EXPECT_EQ(w.fileAt(w.hand()), kBlade);
             EXPECT_EQ(w.fileAt(w.goodsIndex(0)), kHerb);
             EXPECT_TRUE(w.shownMessages.empty());
         }},
        {"a shown partner's part exchanges with the partner",
         [](DropWorld& w) -> std::shared_ptr<Element> {
             const auto partner = w.addPartner(true);
             // EXPECT rather than ASSERT, since an ASSERT cannot be used in a function that
             // returns a value.
             EXPECT_TRUE(partner->setEquipment(kHand, kBlade));
             w.openEquip();
             EXPECT_TRUE(w.menus().equipMenu->selectCharacter(partner, true));
             // Checks the precondition of the case: selecting the partner must have switched the
             // cell's kind, or the drag would count as one from the player's hand.
             EXPECT_EQ(w.handItem()->dragSourceKind, BottomMenu::kPartnerPartKind);
             return w.handItem();
         },
         {},
         [](DropWorld& w) {
             EXPECT_EQ(w.fileAt(w.goodsIndex(0)), kBlade);
             EXPECT_TRUE(w.fileAt(w.hand()).empty()) << "not the player's hand";
             EXPECT_TRUE(w.shownMessages.empty());
         }},
        {"a shown partner's refusal is shown",
         [](DropWorld& w) -> std::shared_ptr<Element> {
             const auto partner = w.addPartner(true);
             EXPECT_TRUE(partner->setEquipment(kHand, kBlade));
             w.put(w.goodsIndex(0), kHerb, 2);
             w.bar()->refreshGoodsSlots();
             w.openEquip();
             EXPECT_TRUE(w.menus().equipMenu->selectCharacter(partner, true));
             return w.handItem();
         },
         {},
         [](DropWorld& w) {
             EXPECT_EQ(w.fileAt(w.goodsIndex(0)), kHerb);
             // The partner's refusal reaches the same message box as the player's, again as a
             // single message.
             EXPECT_EQ(w.shownMessages.size(), 1u);
         }},
        {"a partner's part without a shown partner changes nothing",
         [](DropWorld& w) -> std::shared_ptr<Element> {
             const auto partner = w.addPartner(true);
             EXPECT_TRUE(partner->setEquipment(kHand, kBlade));
             w.openEquip();  // showing the player
             // The partner equipment double's slot plays that partner's hand.
             w.menus().partnerEquipMenu->visible = 1;
             // The kind and index are set by hand, so the drop claims to come from a partner's
             // hand while the equipment window has no partner selected.
             const std::shared_ptr<Item> part = w.world.partnerEquip()->slots.at(0).item;
             part->draggable = 1;
             part->dragSourceKind = BottomMenu::kPartnerPartKind;
             part->dragSourceIndex = kHand;
             return part;
         },
         {},
         [](DropWorld& w) {
             EXPECT_TRUE(w.record(w.goodsIndex(0)).isEmpty());
             EXPECT_TRUE(w.shownMessages.empty());
         }},
        {"a magic changes nothing",
         [](DropWorld& w) -> std::shared_ptr<Element> {
             w.putFireball(w.magicIndex(0));
             w.bar()->refreshMagicSlots();
             return w.bar()->magicItem(0);
         },
         // The loop's end lets the magics go: read them in the frame.
         [](DropWorld& w) { EXPECT_TRUE(w.magics().hasMagicAt(w.magicIndex(0))); },
         [](DropWorld& w) { EXPECT_TRUE(w.record(w.goodsIndex(0)).isEmpty()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so no records, open windows or messages carry over to the
        // next.
        DropWorld w;
        const std::shared_ptr<Element> source = c.prepare(w);
        // A missing source ends the whole test here, including the cases still to come.
        ASSERT_TRUE(source);
        const std::shared_ptr<Item> target = w.bar()->goodsItem(0);
        w.drop(source, target, [&w, &c] {
            // Calling an empty std::function throws, and several cases leave this step out.
            if (c.during)
                c.during(w);
        });
        c.after(w);
    }
}

TEST_F(BottomMenuDropTest, MagicsDroppedOnAQuickSlotSwap)
{
    const struct {
        const char* name;
        std::function<std::shared_ptr<Element>(DropWorld&)> prepare;  // returns the dragged element
        // A function rather than a number, because the indices come from the magic manager of a
        // world that does not exist yet when the table is built.
        std::int32_t (*sourceIndex)(DropWorld&);  // the slot the magic came from; -1: not a magic
        const char* refreshedWindow;  // logged by the window double that shows the source; empty: none
        bool listEmptied;             // the magic window's first cell shows its slot emptied
        bool swapped;
    } cases[] = {
        {"from the magic list",
         [](DropWorld& w) -> std::shared_ptr<Element> {
             w.putFireball(w.magics().storeIndexBegin());
             w.menus().toggleMagicMenu();
             // Finds the cell by the record it drags from, not by its position in the window.
             for (const std::shared_ptr<Item>& cell : w.menus().magicMenu->cells)
                 if (cell && cell->dragSourceIndex == w.magics().storeIndexBegin())
                     return cell;
             // Reached when no cell stands for the slot; the ASSERT on the source then reports it.
             return nullptr;
         },
         [](DropWorld& w) { return w.magics().storeIndexBegin(); }, "", true, true},
        {"from another quick slot",
         [](DropWorld& w) -> std::shared_ptr<Element> {
             w.putFireball(w.magicIndex(4));
             w.bar()->refreshMagicSlots();
             return w.bar()->magicItem(4);
         },
         [](DropWorld& w) { return w.magicIndex(4); }, "", false, true},
        {"from the practice slot",
         [](DropWorld& w) -> std::shared_ptr<Element> {
             w.putFireball(w.magics().xiuLianIndex());
             // The practice double's slot plays the practice window's.
             w.menus().practiceMenu->visible = 1;
             const std::shared_ptr<Item> slot = w.world.practice()->slots.at(0).item;
             slot->draggable = 1;
             slot->dragSourceKind = BottomMenu::kMagicKind;
             slot->dragSourceIndex = w.magics().xiuLianIndex();
             return slot;
         },
         [](DropWorld& w) { return w.magics().xiuLianIndex(); }, "practice.refresh", false, true},
        {"a goods cell changes nothing",
         [](DropWorld& w) -> std::shared_ptr<Element> {
             w.put(w.bag(), kHerb, 5);
             w.menus().toggleGoodsMenu();
             return w.menus().goodsMenu->items.at(0);
         },
         [](DropWorld&) { return -1; }, "", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DropWorld w;
        const std::shared_ptr<Element> source = c.prepare(w);
        ASSERT_TRUE(source);
        // A magic put in quick slot 3 behind the bar's back: only a refresh
        // of all five shows it.
        w.putFireball(w.magicIndex(3));
        // Both indices are fixed before the drag, so the checks in the frame look at the same two
        // slots whatever the drop does.
        const std::int32_t from = c.sourceIndex(w);
        const std::int32_t target = w.magicIndex(1);
        // Drops what the preparation logged, so a refresh counted below must come from the drop
        // itself.
        w.world.log.clear();
        // The loop's end lets the magics go: everything is read in the frame.
        bool inTarget = false;
        bool sourceEmptied = false;
        bool targetShown = false;
        bool allRefreshed = false;
        bool listRefreshed = false;
        w.drop(source, w.bar()->magicItem(1), [&] {
            inTarget = w.magics().hasMagicAt(target);
            // The goods case passes -1, which is no slot; the guard keeps it from being looked up
            // and leaves the result false, as expected without a swap.
            sourceEmptied = from >= 0 && !w.magics().hasMagicAt(from);
            targetShown = w.bar()->magicItem(1)->image != nullptr;
            // Works both ways: slot 3 must show its picture after a swap, and must still lack it
            // when the drop was refused, since then nothing refreshed the bar.
            allRefreshed = w.bar()->magicItem(3)->image != nullptr;
            const auto& cells = w.menus().magicMenu->cells;
            // Also true when the list never held a magic, so it means something only for the case
            // that dragged from the list.
            listRefreshed = !cells.empty() && cells.front() && !cells.front()->image;
        });
        EXPECT_EQ(inTarget, c.swapped);
        // Quick slot 1 starts out empty, so a swap hands that emptiness back to the source.
        EXPECT_EQ(sourceEmptied, c.swapped);
        EXPECT_EQ(targetShown, c.swapped);
        EXPECT_EQ(allRefreshed, c.swapped);
        if (c.listEmptied) {
            EXPECT_TRUE(listRefreshed) << "the magic window shows the emptied cell";
        }
        if (*c.refreshedWindow) {
            // At least once, since repeated refreshes of the window do no harm to the result.
            EXPECT_GE(w.world.log.count(c.refreshedWindow), 1);
        }
    }
}

}  // namespace
}  // namespace BarsTest
