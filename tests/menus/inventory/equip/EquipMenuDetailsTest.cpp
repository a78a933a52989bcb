// The equipment window's attribute side: what it draws on each tab, the
// detail lines, the bound labels of a partner and the allocation button.
#include "EquipWorld.h"

#include "menus/control/MenuController.h"
#include "ui/components/buttons/CheckBox.h"
#include "ui/components/buttons/FlatTextButton.h"
#include "ui/components/labels/Label.h"
#include "platform/text/StringUtils.h"
#include "ui/components/panels/MenuWorldAccess.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace EquipTest {
namespace {

// Compares the three 8-bit channels in bits 0 to 23 and ignores the bits above them. The tolerance
// is inclusive and applies to each channel alone: with 6, a channel of 0x80 matches 0x86 but not
// 0x87.
bool nearColour(std::uint32_t actual, std::uint32_t expected, int tolerance = 6)
{
    for (int shift : {0, 8, 16}) {
        // Converted to int so that a difference may be negative; unsigned values would wrap round
        // to a huge number.
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (a - e > tolerance || e - a > tolerance)
            return false;
    }
    return true;
}

// The texts of "detail0" to "detail13".
std::vector<std::string> detailTexts(EquipWorld& w)
{
    // Every label from 0 up to the line count must exist, because each is read without a null
    // check.
    std::vector<std::string> texts;
    for (int k = 0; k < EquipMenu::kDetailLineCount; ++k)
        texts.push_back(w.component<Label>("detail" + std::to_string(k))->text);
    return texts;
}

TEST_F(EquipWindowTest, TheTabsSwapTheSlotsForTheDetailLinesOnScreen)
{
    EquipWorld w;
    w.put(w.handSlot(), kBlade, 1);
    w.open();
    const Item& hand = *w.slotItem(kHand);
    // The slot's centre is worked out once, before the frames, so all three reads look at the same
    // screen point on either tab.
    const int hx = EquipWorld::centreX(hand);
    const int hy = EquipWorld::centreY(hand);
    const CheckBox& attributes = *w.equip().attributesTab;
    const CheckBox& equipment = *w.equip().equipmentTab;
    std::uint32_t wornPixel = 0;
    std::uint32_t attributesPixel = 0;
    std::uint32_t backPixel = 0;
    // Both flags start opposite to what is expected, so they pass only if the reading frame has
    // run.
    bool slotShownOnAttributes = true;
    bool detailShownOnAttributes = false;
    std::string firstDetail;
    // The first frame only reads, which records the worn blade before any tab is clicked.
    std::vector<Frame> frames{{{}, [&] { wornPixel = TestSupport::readScreenPixel(hx, hy); }}};
    for (Frame& frame : EquipWorld::click(attributes))
        frames.push_back(frame);
    frames.push_back({{}, [&] {
                          attributesPixel = TestSupport::readScreenPixel(hx, hy);
                          slotShownOnAttributes = w.slotItem(kHand)->visible;
                          detailShownOnAttributes = w.component<Label>("detail0")->visible;
                          firstDetail = w.component<Label>("detail0")->text;
                      }});
    for (Frame& frame : EquipWorld::click(equipment))
        frames.push_back(frame);
    frames.push_back({{}, [&] { backPixel = TestSupport::readScreenPixel(hx, hy); }});
    w.world.runFrames(frames);

    EXPECT_TRUE(nearColour(wornPixel, SampleGen::kSampleBladeIconColour)) << std::hex << wornPixel;
    EXPECT_FALSE(nearColour(attributesPixel, SampleGen::kSampleBladeIconColour)) << std::hex << attributesPixel;
    EXPECT_FALSE(slotShownOnAttributes);
    EXPECT_TRUE(detailShownOnAttributes);
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix. The value after it is left open.
    EXPECT_EQ(firstDetail.rfind("攻击  ", 0), 0u) << firstDetail;
    EXPECT_TRUE(nearColour(backPixel, SampleGen::kSampleBladeIconColour)) << std::hex << backPixel;
}

TEST_F(EquipWindowTest, TheTabPrefixesShowAndHideComponentsByName)
{
    EquipWorld w;
    // The tab goes by the component's name and not by its kind, so plain labels under these names
    // are hidden like the real parts.
    w.equip().components["labLife"] = std::make_shared<Label>();
    w.equip().components["partFrame"] = std::make_shared<Label>();
    // Set visible first, so the check after the tab change can tell that this component was not
    // touched.
    w.equip().components["magic01"]->visible = 1;
    w.equip().selectTab(EquipMenu::kAttributesTab);
    EXPECT_TRUE(w.equip().attributesTab->ticked);
    EXPECT_FALSE(w.equip().equipmentTab->ticked);
    for (const char* hidden : {"item1", "item7", "labLife", "partFrame"})
        EXPECT_FALSE(w.equip().getComponent(hidden)->visible) << hidden;
    EXPECT_TRUE(w.equip().getComponent("detail13")->visible);
    EXPECT_TRUE(w.equip().getComponent("magic01")->visible);  // left alone
    // Going back brings the named parts into view again and hides the detail lines.
    w.equip().selectTab(EquipMenu::kEquipmentTab);
    EXPECT_TRUE(w.equip().getComponent("labLife")->visible);
    EXPECT_FALSE(w.equip().getComponent("detail0")->visible);
}

TEST_F(EquipWindowTest, DetailLinesForThePlayerAndAPartner)
{
    struct Case {
        const char* what;
        bool rage;
        bool partner;
        bool rageLines;
    };
    for (const Case& c : {Case{"player with rage", true, false, true}, Case{"player without rage", false, false, false},
                          Case{"partner with rage", true, true, false}}) {
        SCOPED_TRACE(c.what);
        EquipWorld w(EquipWorld::partnerOptions([c](Global& global) { global.rageSystem = c.rage; }));
        Player& player = w.player();
        player.Money = 1234;
        player.Rage = 12;
        player.RageMax = 80;
        auto partner = w.addPartner("A");
        // A reference to the character itself and not a copy, so the values written next reach the
        // one the window will show.
        NPC& shown = c.partner ? *partner : static_cast<NPC&>(player);
        shown.Leechcraft = 7;
        shown.JumpRadius = 3;
        w.open();
        if (c.partner) {
            ASSERT_TRUE(w.equip().selectCharacter(partner, false));
        }
        w.equip().selectTab(EquipMenu::kAttributesTab);
        // The order is that of the labels, "detail0" first. These eleven lines are the same for
        // every character; three more follow, which makes the fourteen labels.
        std::vector<std::string> expected{
            "攻击  " + std::to_string(shown.attack()),
            "防御  " + std::to_string(shown.defend()),
            "附加攻击一  " + std::to_string(shown.attack2()),
            "附加防御一  " + std::to_string(shown.defend2()),
            "附加攻击二  " + std::to_string(shown.attack3()),
            "附加防御二  " + std::to_string(shown.defend3()),
            "身法  " + std::to_string(shown.evade()),
            "医术  7",
            "跳跃距离  3",
            formatString("移速倍率  %.2f", static_cast<double>(shown.moveSpeedFactor())),
            "银两  1234",  // the player's money, whoever shows
        };
        if (c.rageLines) {
            // The rage lines need both the rage system and the player; a partner gets none even
            // with the system on.
            expected.push_back("怒气  12 / 80");
            expected.push_back(formatString("暴击概率  %.1f%%", static_cast<double>(player.criticalChancePercent())));
            expected.push_back("暴击增伤  " + std::to_string(player.criticalDamagePercent()) + "%");
        } else {
            // Without rage the last three labels stay in place with empty texts, so the list still
            // has fourteen entries to compare.
            expected.insert(expected.end(), 3, std::string());
        }
        EXPECT_EQ(detailTexts(w), expected);
    }
}

TEST_F(EquipWindowTest, TheFractionLinesRoundAsTheirFormatsSay)
{
    EquipWorld w(EquipWorld::partnerOptions([](Global& global) { global.rageSystem = true; }));
    // A bonus with two decimals, while the line shows one, so the format has to round it.
    w.player().attributePoints.critChanceBonus = 12.25f;
    w.open();
    w.equip().selectTab(EquipMenu::kAttributesTab);
    const std::string chance = w.component<Label>("detail12")->text;
    EXPECT_EQ(chance, formatString("暴击概率  %.1f%%", static_cast<double>(w.player().criticalChancePercent())));
    EXPECT_NE(chance.find('.'), std::string::npos);
    EXPECT_EQ(chance.back(), '%');
    const std::string speed = w.component<Label>("detail9")->text;
    // The third character from the end is the point, as in "1.25", so exactly two digits follow
    // it.
    EXPECT_EQ(speed.substr(speed.size() - 3, 1), ".");  // two decimals
}

TEST_F(EquipWindowTest, APartnersBoundLabelsTakeItsValuesAndThePlayersForOtherKeys)
{
    EquipWorld w(EquipWorld::partnerOptions());
    auto partner = w.addPartner("A");
    partner->Level = 4;
    partner->Exp = 50;
    partner->LevelUpExp = 90;
    partner->Life = 300;
    partner->Thew = 70;
    partner->Mana = 40;
    // A binding key and the number its label must show while the partner is selected.
    struct Row {
        std::string key;
        std::int32_t expected;
    };
    const std::vector<Row> rows{
        {"player.level", 4},
        {"player.exp", 50},
        {"player.levelUpExp", 90},
        {"player.info.attack", partner->attack()},
        {"player.effectiveAttack", partner->attack()},
        {"player.info.defend", partner->defend()},
        {"player.effectiveDefend", partner->defend()},
        {"player.info.evade", partner->evade()},
        {"player.effectiveEvade", partner->evade()},
        {"player.life", 300},
        {"player.info.lifeMax", partner->lifeMax()},
        {"player.thew", 70},
        {"player.info.thewMax", partner->thewMax()},
        {"player.mana", 40},
        {"player.info.manaMax", partner->manaMax()},
        {"player.money", 777},  // not a partner key: the player's binding function
    };
    // The player's binding function answers 777 for every key.
    MenuWorldAccess access = *MenuWorldAccess::current();
    // 777 differs from every value set on the partner above, so "v=777" marks a label filled by
    // the player's function.
    access.bindingValue = [](const std::string&) { return 777; };
    MenuWorldAccess::install(access);

    EquipMenu& equip = w.equip();
    // Each row gets a label and a binding of its own, so a wrong key shows up alone, and the key
    // is printed with the failure.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string labelName = "bound" + std::to_string(i);
        auto label = std::make_shared<Label>();
        equip.components[labelName] = label;
        equip.bindings.push_back({labelName, {rows[i].key}, "v=%d"});
    }
    // A format formatIntegers rejects: the label keeps its text.
    auto rejected = std::make_shared<Label>();
    rejected->setText("kept");
    equip.components["rejected"] = rejected;
    // The key itself is one the partner can answer; only the format is wrong. This shows that a
    // refused format leaves the old text and does not clear it.
    equip.bindings.push_back({"rejected", {"player.level"}, "%s"});

    w.open();
    ASSERT_TRUE(equip.selectCharacter(partner, true));
    equip.refreshCharacterBindings();
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(std::dynamic_pointer_cast<Label>(equip.getComponent("bound" + std::to_string(i)))->text,
                  "v=" + std::to_string(rows[i].expected))
            << rows[i].key;
    EXPECT_EQ(rejected->text, "kept");

    // The player shown: every key from the player's binding function.
    ASSERT_TRUE(equip.selectCharacter(nullptr, true));
    equip.refreshCharacterBindings();
    EXPECT_EQ(std::dynamic_pointer_cast<Label>(equip.getComponent("bound0"))->text, "v=777");
}

// The switches are captured by value because the function is stored in the options and runs after
// this call has returned.
MenuWorld::Options allocationOptions(bool rules, bool integrated)
{
    return EquipWorld::partnerOptions([rules, integrated](Global& global) {
        global.attributePointRules.enabled = rules;
        global.stateEquipIntegratedLayout = integrated;
    });
}

TEST_F(EquipWindowTest, TheAllocationButtonShowsOnlyWhereTheRulesAllowIt)
{
    struct Case {
        const char* what;
        bool rules;
        bool integrated;
        std::uint8_t tab;
        bool partner;
        bool shown;
    };
    // The first case meets every condition, and each of the others breaks just one. A hidden
    // button can therefore be put down to that condition alone.
    for (const Case& c : {Case{"all", true, true, EquipMenu::kAttributesTab, false, true},
                          Case{"equipment tab", true, true, EquipMenu::kEquipmentTab, false, false},
                          Case{"no rules", false, true, EquipMenu::kAttributesTab, false, false},
                          Case{"not integrated", true, false, EquipMenu::kAttributesTab, false, false},
                          Case{"partner", true, true, EquipMenu::kAttributesTab, true, false}}) {
        SCOPED_TRACE(c.what);
        EquipWorld w(allocationOptions(c.rules, c.integrated));
        const auto partner = w.addPartner("A");
        w.open();
        if (c.partner) {
            ASSERT_TRUE(w.equip().selectCharacter(partner, false));
        }
        w.equip().selectTab(c.tab);
        // Called directly because no frame runs here; it follows the tab change, since the tab is
        // one of the conditions.
        w.equip().placeAttributeButton();
        const auto& button = w.equip().attributeButton;
        // A null button counts as not shown, so this holds both for a button that was never made
        // and for one that was made and hidden.
        EXPECT_EQ(button && button->visible, c.shown);
        if (c.partner) {
            EXPECT_EQ(button, nullptr);
        }  // never made while a partner shows
    }
}

TEST_F(EquipWindowTest, TheAllocationButtonStandsAtTheRightOrAtTheLeftOfANarrowWindow)
{
    EquipWorld w(allocationOptions(true, true));
    w.open();
    EquipMenu& equip = w.equip();
    equip.selectTab(EquipMenu::kAttributesTab);
    equip.placeAttributeButton();
    ASSERT_TRUE(equip.attributeButton);
    // The button is 88 wide, so an offset of 100 leaves 12 pixels between it and the window's
    // right edge.
    EXPECT_EQ(equip.attributeButton->x, equip.x + equip.w - 100);
    EXPECT_EQ(equip.attributeButton->y, equip.y + 8);
    EXPECT_EQ(equip.attributeButton->w, 88);
    EXPECT_EQ(equip.attributeButton->h, 44);
    // At width 90 the usual place would be 10 pixels left of the window, so the left edge is used
    // instead. The existing button moves at the next placing call, not when the width changes.
    equip.w = 90;
    equip.placeAttributeButton();
    EXPECT_EQ(equip.attributeButton->x, equip.x);
}

TEST_F(EquipWindowTest, AClickOnTheAllocationButtonOpensThePointWindowForTheWindow)
{
    EquipWorld w(allocationOptions(true, true));
    w.open();
    w.equip().selectTab(EquipMenu::kAttributesTab);
    // The button must exist and have its place before the click is built, because the click aims
    // at its present centre.
    w.equip().placeAttributeButton();
    ASSERT_TRUE(w.equip().attributeButton);
    // Keeps the window alive for the comparison after runFrames, which ends the windows.
    const std::shared_ptr<Element> window = w.world.controller().equipMenu;
    std::shared_ptr<Element> opener;
    std::vector<Frame> frames = EquipWorld::click(*w.equip().attributeButton);
    // An extra frame after the click, so the opener is read when the click is complete and while
    // the point window still exists.
    frames.push_back({{}, [&] { opener = w.world.attributePoints()->opener; }});
    w.world.runFrames(frames);
    EXPECT_EQ(w.world.log.count("attributePoints.open"), 1);
    EXPECT_EQ(opener, window);
}

}  // namespace
}  // namespace EquipTest
