/*
 * Runs the skills panel with damaged resource packs and expects it to keep working with what is
 * left. Each test removes or replaces a pack file first, then builds the panel, since the panel
 * takes its buttons and pictures from those files. Sweeps of presses and drags, or two aimed
 * drags, then pass through the panel's input and drawing, and the tests check the codes reported
 * or the pixels around the player.
 */
#include "TouchPanelFixture.h"

#include "game/controller/touch/MedicineTouchButton.h"
#include "game/controller/touch/MinimapToggleButton.h"
#include "game/controller/touch/TouchButtonCode.h"
#include "npc/records/NPCActionResource.h"
#include "player/core/Player.h"
#include "ui/components/buttons/DragRoundButton.h"
#include "ui/components/items/Item.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace TouchPanelTest {
namespace {

class SkillsPanelBadPackTest : public TouchPanelFixture {
protected:
    // std::filesystem::remove returns false for a path that does not exist instead of throwing, so
    // a misspelt path would leave the pack whole without a message.
    void removePackFile(const std::string& path) { std::filesystem::remove(pack.folder / "pack" / path); }

    // Taps and drags over the whole right half while the panel is shown
    // with its medicine buttons, and returns the codes that were reported.
    std::vector<std::int32_t> playOver(SkillsPanel& panel)
    {
        for (std::size_t n = 0; n < panel.medicineButtons.size(); ++n) {
            // The buttons stand side by side at x 300, 360 and 420 and span y 20 to 70, so the
            // sweep's first row at y 45 crosses them. Half of each cooldown is left, which brings
            // the cooldown into the drawing too.
            panel.medicineButtons[n]->placeInRect({300 + 60 * static_cast<int>(n), 20, 50, 50}, true);
            panel.medicineButtons[n]->visible = 1;
            panel.setMedicineSlot(static_cast<int>(n), std::make_shared<Item>(), 1500, 3000);
        }
        std::vector<std::int32_t> codes;
        host->onReport = [&](const TouchHost::Report& report) { codes.push_back(report.touchedButton); };
        std::vector<Frame> frames;
        for (int y = 45; y < kScreenHeight; y += 60) {
            for (int x = kScreenWidth / 2 + 25; x < kScreenWidth; x += 60) {
                // The frames run after both loops have ended, so x and y must be captured by copy.
                // Each grid point gives a press, a move by (-40, 30) and a release there, which
                // acts as a drag on some buttons.
                frames.push_back({[=] { fingerDown(x, y); }, {}});
                frames.push_back({[=] { fingerMove(x - 40, y + 30); }, {}});
                frames.push_back({[=] { fingerUp(x - 40, y + 30); }, {}});
            }
        }
        runFrames(host, frames);
        // The callback refers to the local codes, so it is dropped before they are returned.
        host->onReport = {};
        return codes;
    }
};

TEST_F(SkillsPanelBadPackTest, WithoutItsMenuOnlyTheMinimapAndMedicineButtonsStand)
{
    removePackFile(SampleGen::kSampleSkillsMenu);
    makeWorld();
    const auto panel = addSkillsPanel();
    EXPECT_EQ(panel->attackButton, nullptr);
    EXPECT_EQ(panel->sitButton, nullptr);
    EXPECT_EQ(panel->jumpButton, nullptr);
    for (std::size_t n = 0; n < 5; ++n)
        EXPECT_EQ(panel->skillButtons[n], nullptr);
    for (std::size_t n = 0; n < 4; ++n)
        EXPECT_EQ(panel->fastButtons[n], nullptr);
    ASSERT_NE(panel->minimapButton, nullptr);
    EXPECT_EQ(panel->children.size(), 4u) << "the minimap button and three medicine buttons";
    // These calls meet a panel whose skill buttons are null: a running cooldown at position 0, a
    // query for the dragged button and a reset must each cope with that.
    setSkillCooldown(0, 500, 1000);
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    EXPECT_EQ(panel->draggedSkillButton(dx, dy), -1);
    panel->resetTouchState();

    const std::vector<std::int32_t> codes = playOver(*panel);
    // The medicine range is half open: three codes starting at firstMedicine, one for each button.
    for (const std::int32_t code : codes)
        EXPECT_TRUE(code == TouchButtonCode::none || code == TouchButtonCode::minimap ||
                    (code >= TouchButtonCode::firstMedicine && code < TouchButtonCode::firstMedicine + 3))
            << code;
    // The loop above would also pass on an empty list, so this shows that the sweep really reached
    // a working button.
    EXPECT_NE(std::find(codes.begin(), codes.end(), TouchButtonCode::firstMedicine), codes.end());
}

TEST_F(SkillsPanelBadPackTest, AOneFrameButtonSpriteLeavesThePressedLookEmpty)
{
    // The one-frame indicator sprite stands in for the two-frame button sprite.
    writePackFile(SampleGen::kSampleSkillButtonSprite,
                  pack.folder.readFile(std::string("pack/") + SampleGen::kSampleIndicatorSprite));
    makeWorld();
    const auto panel = addSkillsPanel();
    const MedicineTouchButton& medicine = *panel->medicineButtons[0];
    // The single frame serves the normal look, and the pressed look has no frame to take, so it
    // stays null. The sweep then presses buttons in that condition, and attack and the first
    // medicine button must still report.
    EXPECT_NE(medicine.stateImages[RoundButton::kNormalState], nullptr);
    EXPECT_EQ(medicine.stateImages[RoundButton::kPressedState], nullptr);
    const std::vector<std::int32_t> codes = playOver(*panel);
    EXPECT_NE(std::find(codes.begin(), codes.end(), TouchButtonCode::attack), codes.end());
    EXPECT_NE(std::find(codes.begin(), codes.end(), TouchButtonCode::firstMedicine), codes.end());
}

TEST_F(SkillsPanelBadPackTest, AMissingIndicatorOrJumpSpriteDrawsNothing)
{
    removePackFile(SampleGen::kSampleIndicatorSprite);
    makeWorld();
    // The sample jump sprite is not installed here, so the player has no jump picture. The
    // assertion keeps the jump half of the test from passing for another reason.
    ASSERT_EQ(world->player->actionResources[ActionResourceIndex::Jump].image, nullptr);
    const auto panel = addSkillsPanel();
    EXPECT_EQ(panel->indicateImage, nullptr);
    const PointI player = playerPoint();
    // A skill drag, then a jump drag: the screen around the player stays bare.
    const auto bare = [&] {
        // The grid crosses both places where something could appear. A downward arrow would run
        // from 16 above the player's point to 32 below it, covering (0, 0) and (0, 20); a jumping
        // figure would cover (0, -40) and (0, -20).
        for (const int dy : {-40, -20, -12, 0, 20, 40})
            for (const int dx : {-40, -20, 0, 20, 40})
                EXPECT_EQ(pixelAt(player.x + dx, player.y + dy), TouchHost::kBackdrop) << dx << "," << dy;
    };
    const int skillX = centreX(*panel->skillButtons[0]);
    const int skillY = centreY(*panel->skillButtons[0]);
    const int jumpX = centreX(*panel->jumpButton);
    const int jumpY = centreY(*panel->jumpButton);
    runFrames(host, {{[=] { fingerDown(skillX, skillY); }, {}},
                     {[=] { fingerMove(skillX, skillY + 40); }, bare},
                     {[=] { fingerUp(skillX, skillY + 40); }, {}},
                     {[=] { fingerDown(jumpX, jumpY); }, {}},
                     {[] { fingerMove(200, 150); }, [&] {
                          // The drag itself is recognised, so the empty screen comes from the
                          // missing picture and not from a missed gesture.
                          EXPECT_TRUE(panel->jumpDragLatched);
                          bare();
                      }},
                     {[] { fingerUp(200, 150); }, {}}});
}

}  // namespace
}  // namespace TouchPanelTest
