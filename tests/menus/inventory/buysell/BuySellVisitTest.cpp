// Shop visits as the script commands open them: the kinds of visit a list
// gives, the stock written back at the end, the refusals, and the windows
// around the visit.
#include "BuySellWorld.h"

#include "npc/core/NPC.h"
#include "player/goodslist/Base64.h"
#include "ui/components/items/Item.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace BuySellTest {
namespace {

using TestSupport::isToolbarPressed;

// What a visit looked like from inside its first frame.
struct Seen {
    // This stays false when the frame is not reached, so a default Seen stands for a visit that
    // did not open.
    bool visited = false;
    std::int32_t mode = 0;
    bool sellAllowed = false;
    bool limitedStock = false;
    // 0 is a real reading, as in a sell visit without goods, so -1 marks a value that was not
    // filled in.
    std::int32_t usedSlots = -1;
    std::int32_t buyPercent = 0;
    std::int32_t recyclePercent = 0;
    std::vector<std::int32_t> counts;  // slots 0 to 2
    std::vector<std::string> cellTexts;  // cells 0 to 2
};

Seen lookAt(ShopWorld& w)
{
    BuySellMenu& shop = w.shop();
    // The values are matched to the fields by position, here and in the table of cases, so
    // reordering the fields of Seen means reordering both.
    Seen seen{true, shop.mode, shop.sellAllowed, shop.limitedStock, shop.usedSlots, shop.buyPercent,
              shop.recyclePercent};
    // Three slots cover the longest list in the table; a longer list would need a wider look.
    for (std::size_t n = 0; n < 3; ++n) {
        seen.counts.push_back(shop.shopSlots[n].count);
        seen.cellTexts.push_back(shop.items.at(n)->text);
    }
    return seen;
}

TEST_F(ShopWindowTest, EachListOpensItsKindOfVisit)
{
    struct Case {
        const char* label;
        std::optional<std::string> list;  // ini/buy/stall.ini; none: no file
        bool sellCommand;                 // sell, else buy with selling allowed
        const char* name;
        Seen expected;
        bool written;
    };
    // An unlimited list raises the herb's 0 to 1 and keeps the blade's 4. Its nameless third entry
    // ends with count 0 but still counts as one of the 3 used slots. A limited list keeps 0 as it
    // is and draws it. The sell command with Count 0 makes the stock limited even though the list
    // says otherwise, yet nothing is written for it. Without a name both percents are 100. An
    // empty name opens a sell visit, while a name whose file is absent opens none.
    const std::vector<Case> cases{
        {"unlimited file list: counts of at least 1, none drawn",
         listText(3, false, 110, 90, {{kHerb, 0}, {kBlade, 4}, {"", 2}}), false, "stall.ini",
         {true, BuySellMenu::kBuyVisit, true, false, 3, 110, 90, {1, 4, 0}, {"", "", ""}}, false},
        {"limited file list: counts drawn",
         listText(2, true, 120, 80, {{kHerb, 5}, {kBlade, 0}}), false, "stall.ini",
         {true, BuySellMenu::kBuyVisit, true, true, 2, 120, 80, {5, 0, 0}, {"5", "0", ""}}, true},
        {"sell command, Count 0: a sell visit with the list's percents",
         listText(0, false, 130, 70, {}), true, "stall.ini",
         {true, BuySellMenu::kSellVisit, true, true, 0, 130, 70, {0, 0, 0}, {"", "", ""}}, false},
        {"sell command, Count 3 without NumberValid: a buy visit that allows selling",
         listText(3, false, 100, 100, {{kHerb, 2}, {kBlade, 1}, {kHerb, 1}}), true, "stall.ini",
         {true, BuySellMenu::kBuyVisit, true, false, 3, 100, 100, {2, 1, 1}, {"", "", ""}}, false},
        {"sell command without a name: an empty sell visit", std::nullopt, true, "",
         {true, BuySellMenu::kSellVisit, true, false, 0, 100, 100, {0, 0, 0}, {"", "", ""}}, false},
        {"no such list: no visit", std::nullopt, false, "stall.ini", {}, false},
        {"an empty list file: no visit", std::string(), false, "stall.ini", {}, false},
        {"sell command, no such list: no visit", std::nullopt, true, "stall.ini", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ShopWorld w;
        // No list leaves the file absent, while an empty string writes an empty file; the two are
        // separate cases with the same outcome.
        if (c.list)
            w.writeList("stall.ini", *c.list);
        Seen seen;
        const std::string name = c.name;
        w.visit(
            [&](BuySellMenu& shop) {
                if (c.sellCommand)
                    shop.sell(name);
                else
                    shop.buy(name, nullptr, true);
            },
            {{.check = [&] { seen = lookAt(w); }}});
        EXPECT_EQ(seen.visited, c.expected.visited);
        // Without a visit there is nothing to compare, since the other fields still hold their
        // defaults.
        if (c.expected.visited) {
            EXPECT_EQ(seen.mode, c.expected.mode);
            EXPECT_EQ(seen.sellAllowed, c.expected.sellAllowed);
            EXPECT_EQ(seen.limitedStock, c.expected.limitedStock);
            EXPECT_EQ(seen.usedSlots, c.expected.usedSlots);
            EXPECT_EQ(seen.buyPercent, c.expected.buyPercent);
            EXPECT_EQ(seen.recyclePercent, c.expected.recyclePercent);
            EXPECT_EQ(seen.counts, c.expected.counts);
            EXPECT_EQ(seen.cellTexts, c.expected.cellTexts);
        }
        EXPECT_EQ(w.saveHolds("stall.ini"), c.written);
        if (!c.written) {
            // The whole folder is checked, so a stock saved under another name would be noticed
            // too.
            EXPECT_TRUE(w.saveFolderFiles().empty());
        }
        EXPECT_TRUE(w.messages().empty());
    }
}

TEST_F(ShopWindowTest, ALimitedStockIsSavedAndTheNextVisitReadsTheSavedCopy)
{
    ShopWorld w;
    w.writeList("stall.ini", listText(3, true, 120, 80, {{kHerb, 5}, {kBlade, 2}, {kHerb, 1}}));
    std::string log = capturedLog([&] {
        w.visit([](BuySellMenu& shop) { shop.buy("stall.ini", nullptr, false); },
                {{.check = [&] {
                    // Two herbs sold, the blade sold out and its slot emptied.
                    w.shop().shopSlots[0].count = 3;
                    w.shop().shopSlots[1] = GoodsSlot{};
                }}});
    });
    // The emptied slot is written as a nameless entry with 0 and Count stays 3, so the last herb
    // keeps its third place instead of moving up.
    const std::string expected = listText(3, true, 120, 80, {{kHerb, 3}, {"", 0}, {kHerb, 1}});
    EXPECT_EQ(w.savedList("stall.ini"), expected);
    // The saved text equals this one, so finding CRLF here shows that the saved file uses CRLF
    // line ends as well.
    EXPECT_NE(expected.find("\r\n"), std::string::npos);
    GoodsList parsed;
    ASSERT_TRUE(GoodsList::parse(w.savedList("stall.ini"), parsed));
    EXPECT_EQ(parsed.count, 3);
    EXPECT_EQ(parsed.entries.at(1), (GoodsListEntry{"", 0}));
    // Start, over and free, in that order, once each.
    const auto start = log.find("BuySellMenu::buy start");
    const auto over = log.find("BuySellMenu::buy over");
    const auto freed = log.find("BuySellMenu::buy free");
    // npos is the largest possible position, so the order checks alone are not enough. A missing
    // "over" fails the second comparison, but a missing "free" would pass it, which is why that
    // one is checked by itself.
    ASSERT_NE(start, std::string::npos);
    EXPECT_LT(start, over);
    EXPECT_LT(over, freed);
    EXPECT_NE(freed, std::string::npos);

    std::vector<std::int32_t> counts;
    w.visit([](BuySellMenu& shop) { shop.buy("stall.ini", nullptr, false); },
            {{.check = [&] {
                for (std::size_t n = 0; n < 3; ++n)
                    counts.push_back(w.shop().shopSlots[n].count);
            }}});
    // The original list still says 5, 2 and 1, so 3, 0 and 1 can come from the saved copy alone.
    // The emptied slot stays empty between its neighbours.
    EXPECT_EQ(counts, (std::vector<std::int32_t>{3, 0, 1}));
    EXPECT_TRUE(w.messages().empty());
}

TEST_F(ShopWindowTest, ACharactersListIsLimitedAndWrittenBackIntoTheCharacter)
{
    ShopWorld w;
    auto merchant = std::make_shared<NPC>();
    // The list is marked as unlimited on purpose: a character's list is treated as limited all the
    // same, and the text written back below says so.
    merchant->BuyIniString = base64Encode(listText(2, false, 150, 50, {{kHerb, 4}, {kBlade, 1}}));
    bool limited = false;
    w.visit([&](BuySellMenu& shop) { shop.buy("", merchant, true); },
            {{.check = [&] {
                limited = w.shop().limitedStock;
                w.shop().shopSlots[0].count = 1;
            }}});
    EXPECT_TRUE(limited);
    std::string text;
    ASSERT_TRUE(base64Decode(merchant->BuyIniString, text));
    EXPECT_EQ(text, listText(2, true, 150, 50, {{kHerb, 1}, {kBlade, 1}}));
    // The stock goes back into the character's own string, so no file appears in the save folder.
    EXPECT_TRUE(w.saveFolderFiles().empty());
    EXPECT_TRUE(w.messages().empty());

    // The character's list goes before the named file.
    w.writeList("stall.ini", listText(1, true, 100, 100, {{kBlade, 9}}));
    std::int32_t first = 0;
    w.visit([&](BuySellMenu& shop) { shop.buy("stall.ini", merchant, true); },
            {{.check = [&] { first = w.shop().shopSlots[0].count; }}});
    // The character holds 1 herb after the first visit and the file offers 9 blades, so 1 shows
    // which list was taken.
    EXPECT_EQ(first, 1);
}

TEST_F(ShopWindowTest, ACharacterGoneBeforeTheEndLosesTheStockWithANotice)
{
    ShopWorld w;
    auto merchant = std::make_shared<NPC>();
    merchant->BuyIniString = base64Encode(listText(1, true, 100, 100, {{kHerb, 4}}));
    // The lambda captures the pointer by reference and so adds no owner. Resetting it destroys the
    // character unless the shop itself keeps it alive, and in that case the expected notice would
    // not appear.
    w.visit([&](BuySellMenu& shop) { shop.buy("", merchant, true); }, {{.check = [&] { merchant.reset(); }}});
    EXPECT_EQ(w.messages(), (std::vector<std::string>{BuySellMenu::kStockSaveFailed}));
}

// A character's list that cannot be read gives way to the named file; with an empty name there is
// nothing to fall back to and the visit is skipped.
TEST_F(ShopWindowTest, BadCharacterListsFallBackToTheNamedFileOrSkipTheVisit)
{
    struct Case {
        const char* label;
        std::string buyIniString;
        const char* name;
        bool visited;
        const char* logged;
    };
    // This list is valid, so the oversized case fails for its length alone. Its blade also differs
    // from the herb in the file, so the first slot tells which list was used.
    const std::string good = base64Encode(listText(1, true, 100, 100, {{kBlade, 7}}));
    const std::vector<Case> cases{
        {"bad Base64, no name", "@@not base64@@", "", false, "BuySellMenu::buy skipped: inventory load failed: \n"},
        {"bad Base64, a named file", "@@not base64@@", "stall.ini", true, nullptr},
        // White space is skipped by the decoder: only the size check refuses it.
        {"above 64 KiB, no name", good + std::string(64 * 1024, ' '), "", false, "above the 65536 allowed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ShopWorld w;
        w.writeList("stall.ini", listText(1, true, 100, 100, {{kHerb, 2}}));
        auto merchant = std::make_shared<NPC>();
        merchant->BuyIniString = c.buyIniString;
        bool visited = false;
        const std::string name = c.name;
        const std::string log = capturedLog([&] {
            w.visit([&](BuySellMenu& shop) { shop.buy(name, merchant, true); },
                    {{.check = [&] {
                        visited = true;
                        // These checks run in the fallback case alone, as the other two cases do
                        // not reach a frame. The stock then belongs to the file and not to the
                        // character.
                        EXPECT_EQ(w.shop().shopSlots[0].iniFile, kHerb);
                        EXPECT_FALSE(w.shop().listFromOwner);
                    }}});
        });
        EXPECT_EQ(visited, c.visited);
        if (c.logged) {
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        }
        // The unreadable string is left as it was, even after a visit to the file's limited shop
        // has ended.
        EXPECT_EQ(merchant->BuyIniString, c.buyIniString);
    }
}

TEST_F(ShopWindowTest, ListNamesThatAreNoPlainSaveFileAreReadFromThePackAndNeverWritten)
{
    for (const std::string name : {"../x.ini", "game.ini", "player0.ini"}) {
        SCOPED_TRACE(name);
        ShopWorld w;
        // Lists are looked up under ini/buy, so "../x.ini" leads one folder up, to this place.
        w.writePack("ini/x.ini", listText(1, true, 100, 100, {{kHerb, 3}}));
        w.writeList("game.ini", listText(1, true, 100, 100, {{kHerb, 3}}));
        w.writeList("player0.ini", listText(1, true, 100, 100, {{kHerb, 3}}));
        // A save file of that name is never taken for a shop list.
        w.writeSaved("player0.ini", listText(1, true, 100, 100, {{kBlade, 9}}));
        std::string shown;
        w.visit([&](BuySellMenu& shop) { shop.buy(name, nullptr, true); },
                {{.check = [&] {
                    shown = w.shop().shopSlots[0].iniFile;
                    // The count is changed so that a stock written by mistake would differ from
                    // the list.
                    w.shop().shopSlots[0].count = 1;
                }}});
        // An empty name means that no visit opened, which is accepted here; the checks on the save
        // folder below apply either way.
        if (!shown.empty()) {
            // The pack offers herbs and the save file blades, so a herb shows that the list came
            // from the pack.
            EXPECT_EQ(shown, kHerb);
            EXPECT_EQ(w.messages(), (std::vector<std::string>{BuySellMenu::kStockSaveFailed}));
        }
        // The one file allowed here is the one placed before the visit, and the next check shows
        // that its content is unchanged.
        EXPECT_EQ(w.saveFolderFiles(), (std::vector<std::string>{"save/test/game/player0.ini"}));
        EXPECT_EQ(w.savedList("player0.ini"), listText(1, true, 100, 100, {{kBlade, 9}}));
    }
}

TEST_F(ShopWindowTest, AVisitAskedForDuringAVisitIsRefusedAndTheFirstKeepsItsStock)
{
    ShopWorld w;
    w.writeList("stall.ini", listText(2, true, 100, 100, {{kHerb, 5}, {kBlade, 1}}));
    w.writeList("other.ini", listText(1, true, 100, 100, {{kBlade, 8}}));
    std::string inner;
    const std::string log = capturedLog([&] {
        w.visit([](BuySellMenu& shop) { shop.buy("stall.ini", nullptr, true); },
                {{.check =
                      [&] {
                          // The list starts with 5 herbs, so lowering the count to 2 makes a
                          // reload visible: it would bring back 5, or the 8 blades of the other
                          // shop.
                          w.shop().shopSlots[0].count = 2;
                          // A timer script asks for other shops meanwhile.
                          w.shop().buy("other.ini", nullptr, true);
                          w.shop().sell("");
                          inner = w.shop().shopSlots[0].iniFile + ":" + std::to_string(w.shop().shopSlots[0].count);
                      }},
                 {}});
    });
    EXPECT_EQ(inner, std::string(kHerb) + ":2");
    EXPECT_NE(log.find("BuySellMenu::buy refused: a shop visit is already open"), std::string::npos) << log;
    EXPECT_NE(log.find("BuySellMenu::sell refused: a shop visit is already open"), std::string::npos) << log;
    // The first visit saves its own changed stock at the end, as if the refused calls had not
    // happened.
    EXPECT_EQ(w.savedList("stall.ini"), listText(2, true, 100, 100, {{kHerb, 2}, {kBlade, 1}}));
    EXPECT_FALSE(w.saveHolds("other.ini"));
    // The refused visits are not queued either; nothing is open once the first one ends.
    EXPECT_FALSE(w.shop().visitOpen());
}

TEST_F(ShopWindowTest, TheVisitTakesTheGoodsWindowInAndGivesItBack)
{
    ShopWorld w;
    w.writeList("stall.ini", listText(1, false, 100, 100, {{kHerb, 1}}));
    MenuController& menus = w.world.controller();
    // The windows are shown beforehand so that finding them hidden during the visit proves the
    // visit hid them. The casts give the list one common element type, which the loop needs.
    for (Element* window : {static_cast<Element*>(w.world.state().get()), static_cast<Element*>(w.world.memo().get()),
                            static_cast<Element*>(w.world.equip().get()),
                            static_cast<Element*>(w.world.practice().get()),
                            static_cast<Element*>(w.world.magic().get())})
        window->visible = 1;
    // Buttons are pressed beforehand for the same reason: the released states checked during the
    // visit have to come from the visit.
    menus.setToolbarButtonStates(true, true, true);
    menus.setRightToolbarButtonStates(false, true, true);
    // Both flags guard against a callback that does not run, since its expectations would then be
    // skipped without a failure.
    bool checked = false;
    bool givenBack = false;
    w.visit([](BuySellMenu& shop) { shop.buy("stall.ini", nullptr, true); },
            {{.check = [&] {
                checked = true;
                EXPECT_TRUE(w.shop().visible);
                // The goods window becomes a child of the shop for the visit and must return to
                // the UI root afterwards, or it would stay tied to a hidden window.
                EXPECT_EQ(w.goods().parent, &w.shop());
                EXPECT_TRUE(w.goods().visible);
                EXPECT_FALSE(w.world.state()->visible);
                EXPECT_FALSE(w.world.memo()->visible);
                EXPECT_FALSE(w.world.equip()->visible);
                EXPECT_FALSE(w.world.practice()->visible);
                EXPECT_FALSE(w.world.magic()->visible);
                EXPECT_TRUE(isToolbarPressed(menus.bottomMenu.get(), "goodsBtn"));
                // The top menu may be absent, so it is checked only when there is one.
                if (menus.topMenu) {
                    EXPECT_TRUE(isToolbarPressed(menus.topMenu.get(), "goodsBtn"));
                }
                for (const char* button : {"equipBtn", "magicBtn", "notesBtn", "stateBtn", "xiulianBtn"})
                    EXPECT_FALSE(isToolbarPressed(menus.bottomMenu.get(), button)) << button;
            }}},
            [&] {
                givenBack = true;
                EXPECT_FALSE(w.shop().visible);
                EXPECT_FALSE(w.goods().visible);
                EXPECT_EQ(w.goods().parent, menus.uiRoot.get());
                // The tooltip has to end up under the UI root as well, hidden, so that none from
                // the shop stays on screen.
                EXPECT_EQ(menus.toolTip->parent, menus.uiRoot.get());
                EXPECT_FALSE(menus.toolTip->visible);
                EXPECT_FALSE(isToolbarPressed(menus.bottomMenu.get(), "goodsBtn"));
            });
    EXPECT_TRUE(checked);
    EXPECT_TRUE(givenBack);
}

TEST_F(ShopWindowTest, TheCurrentWindowIsClearedOnlyByItself)
{
    ShopWorld w;
    // This extra owner keeps the old window alive while the new one is made, so the old one is
    // destroyed last.
    std::shared_ptr<BuySellMenu> old = w.world.controller().buySellMenu;
    EXPECT_EQ(BuySellMenu::current(), old.get());
    w.world.recreateMenus();
    const std::shared_ptr<BuySellMenu> made = w.world.controller().buySellMenu;
    ASSERT_NE(made, old);
    EXPECT_EQ(BuySellMenu::current(), made.get());
    // Dropping the old window now runs its cleanup after the new one has become current. If that
    // cleanup reset the current window without comparing it to itself, current() would no longer
    // give the new one.
    old.reset();
    EXPECT_EQ(BuySellMenu::current(), made.get());
}

}  // namespace
}  // namespace BuySellTest
