// The partner equipment window's two layouts, its texts and its opening:
// the code-built window (geometry, captions, fills read back), the theme's
// panel without and with the theme's menu file, the attribute texts, and
// which partners setPartner shows.
#include "PartnerEquipWorld.h"

#include "SdlInput.h"

#include "ui/components/buttons/FlatTextButton.h"
#include "ui/components/buttons/TextButton.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace PartnerEquipTest {
namespace {

// The code-built window is placed from the screen size, so these must match the menu world's
// screen: x becomes 640 - 510 = 130 and y becomes 480 / 2 - 180 = 60.
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
// Label colours carry the alpha in the top byte, here 0xFF; the pixels read back from the screen
// further down are compared without one.
constexpr std::uint32_t kThemeText = 0xFF234F43u;  // 35, 79, 67

// Builds the text expected in the single attribute label: four lines parted by <enter>, with the
// maxima and the attack, defend and evade values taken from the partner's own methods. It reads
// the partner at the moment of the call, so call it again after any change instead of keeping an
// earlier result.
std::string attributeText(NPC& partner)
{
    return "等级 " + std::to_string(partner.Level) + "<enter>生命 " + std::to_string(partner.Life) + "/" +
           std::to_string(partner.lifeMax()) + "  内力 " + std::to_string(partner.Mana) + "/" +
           std::to_string(partner.manaMax()) + "<enter>体力 " + std::to_string(partner.Thew) + "/" +
           std::to_string(partner.thewMax()) + "<enter>攻击 " + std::to_string(partner.attack()) + "  防御 " +
           std::to_string(partner.defend()) + "  闪避 " + std::to_string(partner.evade());
}

TEST_F(PartnerEquipWindowTest, TheCodeBuiltWindowStandsRightOfCentreWithSevenSlots)
{
    PartnerEquipWorld w;
    PartnerEquipMenu& window = w.window();
    // Building the world makes the window but does not show it; that takes setPartner.
    EXPECT_FALSE(window.visible);
    EXPECT_EQ(window.x, kScreenWidth - 510);
    EXPECT_EQ(window.y, kScreenHeight / 2 - 180);
    EXPECT_EQ(window.w, 300);
    EXPECT_EQ(window.h, 360);
    const std::array<const char*, 7> captions{"头", "颈", "身", "背", "手", "腕", "脚"};
    for (std::int32_t i = 0; i < PartnerEquipMenu::kPartCount; ++i) {
        SCOPED_TRACE(i);
        const auto item = w.part(i);
        ASSERT_TRUE(item);
        // Four parts to a row, 54 apart across and 66 down. Part 5 falls in column 1 of row 1, at
        // window.x + 84 and window.y + 228; the second row holds only three parts.
        EXPECT_EQ(item->x, window.x + 30 + 54 * (i % 4));
        EXPECT_EQ(item->y, window.y + 162 + 66 * (i / 4));
        EXPECT_EQ(item->w, 42);
        EXPECT_EQ(item->h, 42);
        EXPECT_FALSE(item->draggable);
        EXPECT_TRUE(item->dropTarget);
        const auto caption = window.slotCaptions.at(static_cast<std::size_t>(i));
        ASSERT_TRUE(caption);
        EXPECT_EQ(caption->text, captions.at(static_cast<std::size_t>(i)));
        // The slot is 42 high, so a caption 45 below its top leaves a gap of 3 pixels.
        EXPECT_EQ(caption->y, item->y + 45);
    }
    ASSERT_TRUE(window.closeButton);
    EXPECT_EQ(window.closeButton->caption.text, "关闭");
    EXPECT_EQ(window.closeButton->x, window.x + 200);
    EXPECT_EQ(window.closeButton->y, window.y + 304);
    EXPECT_EQ(window.closeButton->w, 70);
    EXPECT_EQ(window.closeButton->h, 30);
    // Without the theme the button is a plain TextButton; with the theme active the same cast
    // succeeds, as a later test checks.
    EXPECT_FALSE(std::dynamic_pointer_cast<FlatTextButton>(window.closeButton));
}

TEST_F(PartnerEquipWindowTest, TheCodeBuiltWindowPaintsItsLinesAndSlots)
{
    PartnerEquipWorld w;
    const auto hero = w.addPartner();
    // A hidden window paints nothing, so it must be open before the frame whose pixels are read.
    w.open(hero);
    const PartnerEquipMenu& window = w.window();
    // The positions are copied out as numbers before the frames run, because the windows go when
    // runFrames ends.
    const int left = window.x;
    const int top = window.y;
    const auto hand = w.part(kHand);
    const int slotX = hand->x;
    const int slotY = hand->y;
    std::uint32_t topLine = 0;
    std::uint32_t bottomLine = 0;
    std::uint32_t slotLine = 0;
    w.world.runFrames({{{}, [&] {
                            topLine = TestSupport::readScreenPixel(left + 10, top + 2);
                            // The last row of the window is top + 359, so this samples the row
                            // three above it, within the bottom line.
                            bottomLine = TestSupport::readScreenPixel(left + 10, top + 360 - 4);
                            slotLine = TestSupport::readScreenPixel(slotX + 2, slotY + 1);
                        }}});
    // The streamed value prints the pixel in hex on failure, where the assertion itself prints
    // decimal.
    EXPECT_EQ(topLine, 0xD7A64Eu) << std::hex << topLine;     // 215, 166, 78
    EXPECT_EQ(bottomLine, 0x4C3424u) << std::hex << bottomLine;  // 76, 52, 36
    EXPECT_EQ(slotLine, 0x806842u) << std::hex << slotLine;  // 128, 104, 66
}

TEST_F(PartnerEquipWindowTest, TheThemeWithoutItsMenuFileKeepsTheCodeBuiltLayoutInItsColours)
{
    // Only the theme flag is set and no pack copy is given, so the window finds no menu file for
    // itself and falls back to the layout built in code.
    PartnerEquipWorld w({[](Global& global) { global.varneoThemeActive = true; }});
    PartnerEquipMenu& window = w.window();
    EXPECT_TRUE(window.stretch);
    EXPECT_EQ(window.nineSlice, 128);
    EXPECT_EQ(window.nineSliceWidth, 20);
    ASSERT_TRUE(window.titleLabel);
    EXPECT_EQ(window.titleLabel->color, kThemeText);
    EXPECT_EQ(window.attributeLabel->color, kThemeText);
    EXPECT_EQ(window.slotCaptions[0]->color, kThemeText);
    EXPECT_TRUE(w.part(0)->drawSlot);
    EXPECT_TRUE(std::dynamic_pointer_cast<FlatTextButton>(window.closeButton));
}

// The theme's menu file with the seven items, and the seven labels when asked.
void writeThemeMenu(const TestSupport::SamplePackCopy& pack, bool sevenLabels)
{
    // The text is gathered here while the components are added, and goes to the pack only at the
    // end, once every section is in it.
    std::string menu = "[menu]\r\nname=PartnerEquipMenu\r\nwindow=ini\\ui\\varneo\\partner\\window.ini\r\n";
    int number = 0;
    // Does two things for each component: appends its numbered section to the menu text, and
    // writes the geometry file which that section names. The counter goes up before use, so
    // sections start at component1.
    const auto component = [&menu, &number, &pack](const std::string& type, const std::string& componentName,
                                                 int left, int top, int width, int height) {
        const std::string file = componentName + ".ini";
        menu += "[component" + std::to_string(++number) + "]\r\ntype=" + type + "\r\nname=" + componentName +
                "\r\nfile=ini\\ui\\varneo\\partner\\" + file + "\r\n";
        pack.write("ini/ui/varneo/partner/" + file, "[Init]\r\nLeft=" + std::to_string(left) + "\r\nTop=" +
                                                        std::to_string(top) + "\r\nWidth=" + std::to_string(width) +
                                                        "\r\nHeight=" + std::to_string(height) + "\r\n");
    };
    pack.write("ini/ui/varneo/partner/window.ini", "[Init]\r\nLeft=20\r\nTop=20\r\nWidth=400\r\nHeight=300\r\n");
    component("Label", "titleLabel", 10, 10, 200, 20);
    component("Label", "attributeLabel", 10, 40, 200, 80);
    component("TextButton", "closeButton", 300, 260, 60, 24);
    // Item names count from 1 while the window's parts count from 0. The items are 40 wide at a
    // step of 44, so item1 starts at 10 and item7 at 274.
    for (int i = 1; i <= 7; ++i)
        component("Item", "item" + std::to_string(i), 10 + 44 * (i - 1), 200, 40, 40);
    // The argument is worked out before the call raises the counter. Ten components come before,
    // so the first of these labels has its top at 10 + 20 * 10 = 210, the next at 230.
    if (sevenLabels)
        for (const char* key : {"level", "life", "thew", "mana", "attack", "defend", "evade"})
            component("Label", std::string("partner") + key, 230, 10 + 20 * number, 150, 18);
    pack.write("ini/ui/varneo/partner/partner.menu.ini", menu);
}

TEST_F(PartnerEquipWindowTest, TheThemesMenuFileBuildsTheWindow)
{
    // The menu must be written before the world is made from the pack. The pack is also declared
    // first so that it is destroyed last, after the world that uses its root.
    TestSupport::SamplePackCopy pack;
    writeThemeMenu(pack, false);
    PartnerEquipWorld w({[](Global& global) { global.varneoThemeActive = true; }, &pack});
    const auto hero = w.addPartner();
    w.open(hero);
    PartnerEquipMenu& window = w.window();
    EXPECT_EQ(window.x, 20);
    EXPECT_EQ(window.w, 400);
    ASSERT_TRUE(window.titleLabel);
    ASSERT_TRUE(window.attributeLabel);
    ASSERT_TRUE(window.closeButton);
    for (std::int32_t i = 0; i < PartnerEquipMenu::kPartCount; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(w.part(i));
        // The file's positions are relative to the window, whose left edge is 20: part 0 stands at
        // 30 and part 6 at 294.
        EXPECT_EQ(w.part(i)->x, 20 + 10 + 44 * i);
        EXPECT_TRUE(w.part(i)->dropTarget);
        // The menu file names no captions, and the window adds none of its own as it does in the
        // code-built layout.
        EXPECT_FALSE(window.slotCaptions.at(static_cast<std::size_t>(i)));
    }
    EXPECT_EQ(window.titleLabel->text, SampleGen::kSamplePlayerName);
    EXPECT_EQ(window.attributeLabel->text, attributeText(*hero));
}

TEST_F(PartnerEquipWindowTest, TheSevenLabelFormFillsEachLine)
{
    TestSupport::SamplePackCopy pack;
    writeThemeMenu(pack, true);
    PartnerEquipWorld w({[](Global& global) { global.varneoThemeActive = true; }, &pack});
    const auto hero = w.addPartner();
    // The level must be set before opening: no frame runs between open and the checks, so the
    // labels hold what open filled in.
    hero->Level = 6;
    w.open(hero);
    // A label that is absent or of another type yields "<missing>", so the comparison fails with a
    // readable text instead of following a null pointer.
    const auto label = [&w](const std::string& labelName) {
        const auto found = std::dynamic_pointer_cast<Label>(w.window().getComponent(labelName));
        return found ? found->text : "<missing>";
    };
    EXPECT_EQ(label("partnerlevel"), "等级 6");
    EXPECT_EQ(label("partnerlife"), "生命 " + std::to_string(hero->Life) + "/" + std::to_string(hero->lifeMax()));
    EXPECT_EQ(label("partnerthew"), "体力 " + std::to_string(hero->Thew) + "/" + std::to_string(hero->thewMax()));
    EXPECT_EQ(label("partnermana"), "内力 " + std::to_string(hero->Mana) + "/" + std::to_string(hero->manaMax()));
    EXPECT_EQ(label("partnerattack"), "攻击 " + std::to_string(hero->attack()));
    EXPECT_EQ(label("partnerdefend"), "防御 " + std::to_string(hero->defend()));
    // This form words evade differently from the single label, which uses 闪避, so the two expected
    // texts cannot share one helper.
    EXPECT_EQ(label("partnerevade"), "身法 " + std::to_string(hero->evade()));
}

TEST_F(PartnerEquipWindowTest, TheTextsWithoutAndWithAPartnerIncludeTheEquipmentBonus)
{
    PartnerEquipWorld w;
    EXPECT_EQ(w.window().titleLabel->text, "伙伴装备");
    EXPECT_EQ(w.window().attributeLabel->text, "");
    const auto hero = w.addPartner();
    w.putInBag(kFreeColumn, kBlade);
    w.open(hero);
    const std::string before = w.window().attributeLabel->text;
    EXPECT_EQ(before, attributeText(*hero));
    // Taken before equipping, since attack() answers with the equipment counted in.
    const std::int32_t attackBefore = hero->attack();
    // equipFromBag takes an inventory index, not a cell position, hence bagIndex: cell 8 becomes
    // storeIndexBegin() + 8.
    ASSERT_TRUE(w.window().equipFromBag(w.bagIndex(kFreeColumn), kHand));
    EXPECT_GT(hero->attack(), attackBefore);
    // The expected text is built afresh and now has the higher attack, so this holds only if
    // equipping refreshed the label.
    EXPECT_EQ(w.window().attributeLabel->text, attributeText(*hero));
    EXPECT_EQ(w.part(kHand)->text, "1");
    EXPECT_TRUE(w.part(kHand)->image);
}

TEST_F(PartnerEquipWindowTest, SetPartnerShowsOnlyAPartnerThatMayChangeEquipment)
{
    PartnerEquipWorld w;
    const auto hero = w.addPartner();
    const auto other = w.addPartner("Other");
    w.window().setPartner(hero);
    EXPECT_TRUE(w.window().visible);
    EXPECT_EQ(w.window().partner(), hero);
    // Clears what the first setPartner logged, so that the count below belongs to the change of
    // partner alone.
    w.world.log.clear();
    w.window().setPartner(other);  // another partner: the transfer state goes
    EXPECT_TRUE(w.window().visible);
    EXPECT_GE(w.world.log.count("toolTip.hideUnlessPinned"), 1);
    // The same partner is passed again with only the flag changed: setPartner checks it on each
    // call and hides a window that was already open.
    other->CanEquip = 0;
    w.window().setPartner(other);
    EXPECT_FALSE(w.window().visible);
    w.window().setPartner(nullptr);
    EXPECT_FALSE(w.window().visible);
    EXPECT_EQ(w.window().titleLabel->text, "伙伴装备");
}

TEST_F(PartnerEquipWindowTest, ARelayoutKeepsThePartnerAndTheTextsInBothLayouts)
{
    // The pack has the menu file in both rounds, so the theme flag alone decides the layout: a
    // menu file without the active theme leaves the window code-built.
    for (const bool theme : {false, true}) {
        SCOPED_TRACE(theme ? "theme file" : "code-built");
        TestSupport::SamplePackCopy pack;
        writeThemeMenu(pack, false);
        PartnerEquipWorld w({[theme](Global& global) { global.varneoThemeActive = theme; }, &pack});
        const auto hero = w.addPartner();
        w.open(hero);
        w.window().relayout(800, 600);
        EXPECT_EQ(w.window().partner(), hero);
        EXPECT_EQ(w.window().titleLabel->text, SampleGen::kSamplePlayerName);
        EXPECT_EQ(w.window().attributeLabel->text, attributeText(*hero));
        // Only the code-built layout takes its x from the new screen width, here 290; the theme's
        // window file gives its own Left.
        if (!theme) {
            EXPECT_EQ(w.window().x, 800 - 510);
        }
    }
}

TEST_F(PartnerEquipWindowTest, AGoodsFileThatDoesNotLoadShowsAnEmptyIconWithOne)
{
    PartnerEquipWorld w;
    const auto hero = w.addPartner();
    // setEquipment accepts the name although no such goods file exists, which is how a part comes
    // to be worn without an icon.
    ASSERT_TRUE(hero->setEquipment(kHand, "missing-goods.ini"));
    w.open(hero);
    EXPECT_EQ(w.part(kHand)->text, "1");
    EXPECT_FALSE(w.part(kHand)->image);
    // The part still keeps a goods entry, so it counts as occupied even with nothing to draw.
    EXPECT_TRUE(w.window().slotGoods[kHand]);
}

}  // namespace
}  // namespace PartnerEquipTest
