// The bottom bar's quick slots: counts, the goods cooldown overlay and the
// magic seconds, the emptying of a used-up stack (and the keeping of one
// that cannot be shown), the per-frame countdown and the drawing.
#include "BarsWorld.h"

#include "SampleBottomBar.h"
#include "SampleGoodsMenu.h"
#include "ui/components/items/Item.h"

#include <gtest/gtest.h>

#include <cmath>

namespace BarsTest {
namespace {

class BottomMenuSlotsTest : public BarsTestBase {
protected:
    // GoogleTest makes a new fixture object for each TEST_F, so every test here starts with its
    // own world and none of the slot contents of the test before.
    BarsWorld bars;
};

TEST_F(BottomMenuSlotsTest, TheGoodsSlotsShowCountAndCooldown)
{
    const struct {
        const char* name;
        const char* file;
        // Time left, measured against cooldownTime as the whole. The overlay rounds it up to full
        // seconds: 1500 gives "2", 1000 gives "1" and 700 gives "1".
        std::uint64_t cooldown;
        std::int64_t cooldownTime;
        bool script;
        const char* overlay;
        // Share of the cooldown still to run, 1500 / 3000 = 0.5. Nothing can be divided by a whole
        // of 0, so 700 over 0 is expected as a full shade of 1. Scripted goods and equipment show
        // neither shade nor seconds, even with 1500 in the record.
        float shade;
    } cases[] = {
        {"half cooled", kHerb, 1500, 3000, false, "2", 0.5f},
        {"a second left", kHerb, 1000, 3000, false, "1", 1000.0f / 3000.0f},
        {"ready", kHerb, 0, 3000, false, "", 0.0f},
        {"above a cooldown time of 0", kHerb, 700, 0, false, "1", 1.0f},
        {"scripted goods", kHerb, 1500, 3000, true, "", 0.0f},
        {"equipment", kBlade, 1500, 3000, false, "", 0.0f},
    };
    // Fetched once for all rows: a refresh has to rewrite this same Item and clear what the row
    // before left, as "ready" must after "a second left".
    const std::shared_ptr<Item> item = bars.bar()->goodsItem(1);
    ASSERT_TRUE(item);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int32_t index = bars.goodsIndex(1);
        bars.put(index, c.file, 4);
        GoodsSlot& record = bars.record(index);
        record.cooldown = c.cooldown;
        record.goods->coldMilliSeconds = c.cooldownTime;
        // The loop never takes a script away again; the one row after the scripted goods puts
        // another file, kBlade.
        if (c.script)
            record.goods->script = "herb.txt";
        bars.bar()->refreshGoodsSlot(1);
        EXPECT_EQ(item->text, "4");
        EXPECT_EQ(item->overlayText, c.overlay);
        EXPECT_FLOAT_EQ(item->overlayFraction, c.shade);
        EXPECT_TRUE(item->draggable);
        EXPECT_TRUE(item->image) << "the icon";
    }
}

TEST_F(BottomMenuSlotsTest, TheMagicSlotsShowSecondsAsTextAndAShade)
{
    const std::shared_ptr<Item> item = bars.bar()->magicItem(2);
    ASSERT_TRUE(item);
    const std::int32_t index = bars.magicIndex(2);
    // Refreshed while the slot is still empty, so that the icon and the dragging checked further
    // down must come from the fireball.
    bars.bar()->refreshMagicSlot(2);
    EXPECT_FALSE(item->draggable) << "empty";
    EXPECT_FALSE(item->image);
    bars.putFireball(index);
    bars.magicRecord(index).magic->ColdMilliSeconds = 4000;
    bars.magicRecord(index).cooldownMs = 2500;
    bars.bar()->refreshMagicSlot(2);
    // A magic slot writes its seconds into text, where a goods slot has its count, and leaves
    // overlayText empty. 2500 ms round up to "3"; the shade is 2500 / 4000 = 0.625.
    EXPECT_EQ(item->text, "3");
    EXPECT_EQ(item->overlayText, "");
    EXPECT_FLOAT_EQ(item->overlayFraction, 2500.0f / 4000.0f);
    EXPECT_TRUE(item->draggable);
    EXPECT_TRUE(item->image);
    bars.magicRecord(index).cooldownMs = 0;
    bars.bar()->refreshMagicSlot(2);
    // Ready magic shows no text at all, not "0".
    EXPECT_EQ(item->text, "");
    EXPECT_FLOAT_EQ(item->overlayFraction, 0.0f);
}

TEST_F(BottomMenuSlotsTest, SlotsFollowTheLayoutsIndexesAndUnknownPositionsChangeNothing)
{
    const std::shared_ptr<BottomMenu> bar = bars.bar();
    for (std::int32_t p = 0; p < BottomMenu::kGoodsSlots; ++p) {
        ASSERT_TRUE(bar->goodsItem(p));
        EXPECT_EQ(bar->goodsItem(p)->dragSourceIndex, bars.goodsIndex(p));
        EXPECT_EQ(bar->goodsItem(p)->dragSourceKind, BottomMenu::kInventoryKind);
        EXPECT_TRUE(bar->goodsItem(p)->pressGestures);
    }
    for (std::int32_t p = 0; p < BottomMenu::kMagicSlots; ++p) {
        ASSERT_TRUE(bar->magicItem(p));
        EXPECT_EQ(bar->magicItem(p)->dragSourceIndex, bars.magicIndex(p));
        EXPECT_EQ(bar->magicItem(p)->dragSourceKind, BottomMenu::kMagicKind);
    }
    // Positions count from 0, so 3 and 5 lie just past the last goods slot and the last magic
    // slot; both give a null pointer.
    EXPECT_FALSE(bar->goodsItem(3));
    EXPECT_FALSE(bar->magicItem(5));
    // A copy, so its size still tells the old number of records should a refresh with a bad
    // position add one.
    const std::vector<GoodsSlot> before = bars.inventory().slots();
    bar->refreshGoodsSlot(3);
    bar->refreshMagicSlot(5);
    bar->refreshGoodsSlot(-1);
    EXPECT_EQ(bars.inventory().slots().size(), before.size());
}

TEST_F(BottomMenuSlotsTest, TheLastHerbUsedLeavesTheSlotAndItsRecordEmpty)
{
    const std::int32_t index = bars.goodsIndex(0);
    bars.put(index, kHerb, 1);
    bars.bar()->refreshGoodsSlots();
    // Makes sure the herb was shown first; otherwise the empty slot below would prove nothing
    // about its use.
    ASSERT_EQ(bars.bar()->goodsItem(0)->text, "1");
    ASSERT_TRUE(bars.inventory().useGoods(index));
    bars.bar()->refreshGoodsSlots();
    // Looked up after the use and the second refresh, when file name, count and Goods must all be
    // cleared together.
    const GoodsSlot& record = bars.record(index);
    EXPECT_EQ(record.iniFile, "");
    EXPECT_EQ(record.count, 0);
    EXPECT_FALSE(record.goods);
    EXPECT_EQ(bars.bar()->goodsItem(0)->text, "");
    EXPECT_FALSE(bars.bar()->goodsItem(0)->draggable);
    EXPECT_FALSE(bars.bar()->goodsItem(0)->image);
}

TEST_F(BottomMenuSlotsTest, PiecesWhoseFileDoesNotLoadStayInTheRecord)
{
    const std::int32_t index = bars.goodsIndex(2);
    GoodsSlot& record = bars.record(index);
    record.iniFile = "renamed-by-an-update.ini";
    record.count = 3;
    // Leaves a file name and a count without a Goods object: there is nothing to show, yet the
    // pieces must not be lost.
    record.goods.reset();
    testing::internal::CaptureStderr();
    bars.bar()->refreshGoodsSlots();
    // The second refresh meets the same failure and must not report it again.
    bars.bar()->refreshGoodsSlots();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(record.iniFile, "renamed-by-an-update.ini");
    EXPECT_EQ(record.count, 3);
    const std::shared_ptr<Item> item = bars.bar()->goodsItem(2);
    EXPECT_EQ(item->text, "");
    EXPECT_FALSE(item->draggable);
    EXPECT_FALSE(item->inputEnabled) << "inert";
    std::size_t lines = 0;
    // Counts how often the file name occurs in the log, searching on from one character past each
    // hit until find returns npos.
    for (std::size_t at = log.find("renamed-by-an-update.ini"); at != std::string::npos;
         at = log.find("renamed-by-an-update.ini", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << log;
}

TEST_F(BottomMenuSlotsTest, TheUpdateCountsTheSecondsDownOnlyWhileShown)
{
    const std::int32_t index = bars.goodsIndex(0);
    bars.put(index, kHerb, 2);
    bars.record(index).cooldown = 1500;
    bars.bar()->refreshGoodsSlots();
    const std::shared_ptr<Item> item = bars.bar()->goodsItem(0);
    ASSERT_EQ(item->overlayText, "2");
    // Changed in the record only, with no refresh after it, so a new overlay text has to come from
    // update().
    bars.record(index).cooldown = 900;
    bars.bar()->visible = 0;
    bars.bar()->update();
    EXPECT_EQ(item->overlayText, "2") << "hidden: nothing";
    bars.bar()->visible = 1;
    bars.bar()->update();
    EXPECT_EQ(item->overlayText, "1");
    // The test sets no cooldown time itself, so 1500 is the herb's own: 900 / 1500 = 0.6. A sample
    // herb with another time needs another number here.
    EXPECT_FLOAT_EQ(item->overlayFraction, 900.0f / 1500.0f);
    // Read back: the seconds are drawn over the slot.
    const TestSupport::Picture shaded = bars.picture(bars.bar());
    bars.record(index).cooldown = 0;
    bars.bar()->update();
    const TestSupport::Picture ready = bars.picture(bars.bar());
    int differing = 0;
    for (int y = item->y; y < item->y + item->h; ++y)
        for (int x = item->x; x < item->x + item->w; ++x)
            differing += shaded.rgb(x, y) != ready.rgb(x, y) ? 1 : 0;
    // More pixels than one row of the slot holds must differ, so a few changed dots are not enough
    // to pass.
    EXPECT_GT(differing, item->w) << "the shade and its seconds";
}

TEST_F(BottomMenuSlotsTest, TheBarDrawsItsPictureTheHerbAndTheMagic)
{
    bars.put(bars.goodsIndex(0), kHerb, 7);
    bars.putFireball(bars.magicIndex(0));
    bars.bar()->refreshGoodsSlots();
    bars.bar()->refreshMagicSlots();
    const TestSupport::Picture picture = bars.picture(bars.bar());
    ASSERT_TRUE(bars.bar()->image) << "the bar's picture";
    const std::shared_ptr<Item> herb = bars.bar()->goodsItem(0);
    const std::shared_ptr<Item> magic = bars.bar()->magicItem(0);
    // Left without magic on purpose: its centre shows what a slot looks like with no icon.
    const std::shared_ptr<Item> empty = bars.bar()->magicItem(4);
    // Between the slots, right of the columns: the bar's own picture.
    EXPECT_EQ(picture.rgb(herb->x - 3, herb->y + 2), SampleGen::kSampleBottomGround) << herb->x << "," << herb->y;
    EXPECT_EQ(picture.rgb(herb->x + herb->w / 2, herb->y + herb->h / 2), SampleGen::kSampleHerbIconColour);
    // The fireball's icon has no fixed sample colour to compare with, unlike the herb's, so it
    // only has to differ from the empty slot.
    const std::uint32_t magicCentre = picture.rgb(magic->x + magic->w / 2, magic->y + magic->h / 2);
    EXPECT_NE(magicCentre, picture.rgb(empty->x + empty->w / 2, empty->y + empty->h / 2)) << "the fire ball's icon";
    EXPECT_EQ(herb->text, "7");
}

}  // namespace
}  // namespace BarsTest
