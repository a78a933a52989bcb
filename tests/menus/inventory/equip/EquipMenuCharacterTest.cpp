// Which character the equipment window shows: the partner check, the
// selector's cycle and caption, the portraits and their buttons.
#include "EquipWorld.h"
#include "SamplePartners.h"

#include "ui/components/buttons/Button.h"
#include "ui/components/buttons/TextButton.h"
#include "ui/components/containers/ImageContainer.h"
#include "ui/components/labels/Label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace EquipTest {
namespace {

TEST_F(EquipWindowTest, APartnerThatLeavesThePartyGivesThePlayerBackInTheNextFrame)
{
    EquipWorld w(EquipWorld::partnerOptions([](Global& global) { global.equipPlayerNameImages = true; }));
    w.player().Name = "Hero";
    w.global().playerCharacterIndex = 0;
    // The blade goes to the player, so the hand slot has something to show again once the partner
    // is gone. Its amount of 1 is the text expected at the end.
    w.put(w.handSlot(), kBlade, 1);
    const auto partner = w.addPartner(SampleGen::kSamplePartnerName);  // portrait 1 in the sample's partneridx.ini
    w.open();
    ASSERT_TRUE(w.equip().selectCharacter(partner, true));
    ASSERT_EQ(w.equip().selectedPartner(), partner);
    // A slot's drag kind tells whose equipment it holds. It changes with the selected character
    // and is checked before and after the partner leaves.
    EXPECT_EQ(w.slotItem(kHand)->dragSourceKind, EquipMenu::kPartnerPartKind);

    std::string caption;
    std::string shownText;
    // These start with values the test does not expect, so a frame function that never runs makes
    // the checks fail.
    std::int32_t playerFrame = -1;
    std::int32_t partnerFrame = -1;
    std::int32_t handKind = -1;
    bool stillSelected = true;
    // The partner is removed in the first frame and the window is read at the end of the second.
    // Nothing calls the window in between, so it has to notice the loss during its own frame work.
    w.world.runFrames({
        {[&w, partner] { w.removePartner(partner); }, {}},
        {{}, [&] {
             caption = w.equip().characterSelector->caption.text;
             shownText = w.slotItem(kHand)->text;
             handKind = w.slotItem(kHand)->dragSourceKind;
             playerFrame = w.equip().nameImages[0]->frameIndex;
             partnerFrame = w.equip().nameImages[1]->frameIndex;
             stillSelected = w.equip().partnerSelected;
         }},
    });
    EXPECT_FALSE(stillSelected);
    EXPECT_EQ(caption, "Hero");  // no partner left to select
    EXPECT_EQ(handKind, EquipMenu::kPlayerGoodsKind);
    EXPECT_EQ(shownText, "1");  // the player's blade
    // The name images are indexed by character: 0 is the player here and 1 the partner. The shown
    // player's image stands at frame 2 and the departed partner's at frame 0.
    EXPECT_EQ(playerFrame, 2);
    EXPECT_EQ(partnerFrame, 0);
}

TEST_F(EquipWindowTest, TheSelectorCyclesThroughTheSelectablePartnersAndBackToThePlayer)
{
    EquipWorld w(EquipWorld::partnerOptions());
    w.player().Name = "Hero";
    const auto a = w.addPartner("A");
    const auto b = w.addPartner("B");
    w.addPartner("C", false);  // cannot be equipped: not in the equipment cycle
    w.open();
    const TextButton& selector = *w.equip().characterSelector;
    std::vector<std::shared_ptr<NPC>> shown;
    std::vector<Frame> frames;
    // A reading frame follows every click, so each recorded selection belongs to exactly one
    // click: the first gives A, the second B, and the third gives null, which is the player.
    for (int i = 0; i < 3; ++i) {
        for (Frame& frame : EquipWorld::click(selector))
            frames.push_back(frame);
        frames.push_back({{}, [&w, &shown] { shown.push_back(w.equip().selectedPartner()); }});
    }
    w.world.runFrames(frames);
    EXPECT_EQ(shown, (std::vector<std::shared_ptr<NPC>>{a, b, nullptr}));
}

TEST_F(EquipWindowTest, TheCaptionEndsInAnArrowOnlyWhileTheSelectorIsInteractive)
{
    EquipWorld w(EquipWorld::partnerOptions());
    w.player().Name = "Hero";
    w.open();
    TextButton& selector = *w.equip().characterSelector;
    // Refreshed by hand because no frame runs here.
    w.equip().refreshNameLabels();
    EXPECT_EQ(selector.caption.text, "Hero");
    EXPECT_FALSE(selector.inputEnabled);
    EXPECT_FALSE(selector.visible);  // nobody to select, no theme

    const auto partner = w.addPartner("A");
    // Adding the partner does not touch the caption by itself; this refresh turns "Hero" into
    // "Hero  >", with two spaces before the arrow.
    w.equip().refreshNameLabels();
    EXPECT_EQ(selector.caption.text, "Hero  >");
    EXPECT_TRUE(selector.inputEnabled);
    EXPECT_TRUE(selector.visible);

    // No refresh is needed after a selection: selectCharacter brings the caption and the name
    // label up to date itself.
    ASSERT_TRUE(w.equip().selectCharacter(partner, true));
    EXPECT_EQ(selector.caption.text, "A  >");
    EXPECT_EQ(w.component<Label>("playerName")->text, "A");
}

TEST_F(EquipWindowTest, ThePortraitOfThePlayersIndexShowsThePlayer)
{
    EquipWorld w(EquipWorld::partnerOptions([](Global& global) { global.equipPlayerNameImages = true; }));
    // The portrait with this index stands for the player, so clicking it selects null instead of
    // looking for a partner.
    w.global().playerCharacterIndex = 0;
    const auto partner = w.addPartner(SampleGen::kSamplePartnerName);  // portrait 1
    w.open();
    ASSERT_EQ(w.equip().nameButtons.size(), 4u);
    ASSERT_TRUE(w.equip().nameButtons[1]);
    std::shared_ptr<NPC> afterPartnerClick;
    std::shared_ptr<NPC> afterPlayerClick;
    // The partner's portrait is clicked first, so that the later click on portrait 0 has a partner
    // to replace.
    std::vector<Frame> frames = EquipWorld::click(*w.equip().nameButtons[1]);
    frames.push_back({{}, [&] { afterPartnerClick = w.equip().selectedPartner(); }});
    for (Frame& frame : EquipWorld::click(*w.equip().nameButtons[0]))
        frames.push_back(frame);
    frames.push_back({{}, [&] { afterPlayerClick = w.equip().selectedPartner(); }});
    w.world.runFrames(frames);
    EXPECT_EQ(afterPartnerClick, partner);
    EXPECT_EQ(afterPlayerClick, nullptr);
}

TEST_F(EquipWindowTest, PortraitButtonsFollowTheNameImagesAndThePartnerSystem)
{
    // The two switches act apart: the name images decide whether the buttons are made, and the
    // partner system decides whether made buttons show.
    struct Case {
        bool nameImages;
        bool partnerSystem;
        bool buttonsMade;
        bool buttonsShown;
    };
    for (const Case& c : {Case{false, true, false, false}, Case{true, false, true, false}, Case{true, true, true, true}}) {
        SCOPED_TRACE(std::to_string(c.nameImages) + "/" + std::to_string(c.partnerSystem));
        MenuWorld::Options options;
        options.configure = [c](Global& global) {
            global.equipPlayerNameImages = c.nameImages;
            global.restorePartnerAttributes = c.partnerSystem;
        };
        EquipWorld w(options);
        w.global().playerCharacterIndex = 0;
        w.open();
        w.equip().refreshNameLabels();
        const auto& buttons = w.equip().nameButtons;
        // The list has four places even when no button is made; the places are then null.
        ASSERT_EQ(buttons.size(), 4u);
        for (const auto& button : buttons) {
            ASSERT_EQ(button != nullptr, c.buttonsMade);
            if (button) {
                // Visibility is the same for all four buttons, including those of characters who
                // are not present. Those differ only in taking no input, as button 2 shows below.
                EXPECT_EQ(button->visible != 0, c.buttonsShown);
            }
        }
        if (c.buttonsMade) {
            EXPECT_EQ(buttons[0]->inputEnabled != 0, c.partnerSystem);  // the player's own portrait
            EXPECT_FALSE(buttons[2]->inputEnabled);                     // nobody there
        }
    }
}

TEST_F(EquipWindowTest, CharacterNamesComeFromThePartnerIndexThenThePlayerNames)
{
    EquipWorld w;
    // The sample's partneridx.ini names character 1 only; it has no playername.ini.
    EXPECT_EQ(w.equip().characterNames, (std::vector<std::string>{"", SampleGen::kSamplePartnerName, "", ""}));
    EXPECT_EQ(w.equip().characterNameIndex(SampleGen::kSamplePartnerName), 1);
    // Three places hold an empty name, yet searching for an empty name must find none of them.
    // Otherwise a nameless character would be taken for character 0.
    EXPECT_EQ(w.equip().characterNameIndex(""), -1);
    EXPECT_EQ(w.equip().characterNameIndex("sample scout"), -1);  // byte for byte
}

}  // namespace
}  // namespace EquipTest
