/*
 * Checks how remaining cooldowns turn into captions, fractions and shading on the skill and
 * medicine buttons. For skills, the cooldown is set in the world and the panel's update carries it
 * into the item attached to each button; for medicine, setMedicineSlot hands the item and times to
 * the button directly. Tests call update alone where only values matter, and run frames where
 * textures or pixels must exist.
 */
#include "TouchPanelFixture.h"

#include "game/controller/touch/MedicineTouchButton.h"
#include "ui/components/buttons/DragRoundButton.h"
#include "ui/components/items/Item.h"

#include <array>
#include <string>

namespace TouchPanelTest {
namespace {

class SkillsPanelCooldownTest : public TouchPanelFixture {
protected:
    // A quick magic item on each skill button, as the game controller attaches them.
    std::array<std::shared_ptr<Item>, 5> attachItems(SkillsPanel& panel)
    {
        // The buttons and the returned array share the same items, so a test reads here what the
        // panel writes there. An item is made even where a skill button is null, which keeps the
        // indexes equal.
        std::array<std::shared_ptr<Item>, 5> items;
        for (std::size_t n = 0; n < items.size(); ++n) {
            items[n] = std::make_shared<Item>();
            if (panel.skillButtons[n])
                panel.skillButtons[n]->attachedItem = items[n];
        }
        return items;
    }
};

TEST_F(SkillsPanelCooldownTest, SkillButtonsShowTheSecondsLeftAndTheShareOfTheCooldown)
{
    makeWorld();
    const auto panel = addSkillsPanel();
    const auto items = attachItems(*panel);
    // Remaining 1, 1000 and 1001 ms of 5000; 3000 ms left of a cooldown
    // shortened to 1000; position 4 ready.
    setSkillCooldown(0, 1, 5000);
    setSkillCooldown(1, 1000, 5000);
    setSkillCooldown(2, 1001, 5000);
    setSkillCooldown(3, 3000, 1000);
    setSkillCooldown(4, 0, 5000);
    // Old values are planted on the ready position, so the update has to clear them actively; an
    // untouched item would fail.
    items[4]->setText("9");
    items[4]->overlayFraction = 0.5f;
    panel->update();
    const struct {
        const char* text;
        // Seconds are rounded up: 1 ms and 1000 ms both show 1, while 1001 ms shows 2. The
        // fraction is remaining over total, capped at 1, so 3000 of 1000 gives 1.0 and not 3.0.
        float fraction;
    } expected[] = {{"1", 1.0f / 5000}, {"1", 0.2f}, {"2", 1001.0f / 5000}, {"3", 1.0f}, {"", 0.0f}};
    for (std::size_t n = 0; n < items.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(items[n]->text, expected[n].text);
        EXPECT_FLOAT_EQ(items[n]->overlayFraction, expected[n].fraction);
    }
}

TEST_F(SkillsPanelCooldownTest, HiddenOrWithoutAWorldOnlyTheJumpLatchMoves)
{
    makeWorld();
    const auto panel = addSkillsPanel();
    const auto items = attachItems(*panel);
    setSkillCooldown(0, 2500, 5000);
    panel->update();
    ASSERT_EQ(items[0]->text, "3");

    // The cooldown is over in the world, so an update that still ran while hidden would empty the
    // caption. The kept values come from the earlier update: 2500 ms rounds up to 3, and 2500 /
    // 5000 is 0.5.
    setSkillCooldown(0, 0, 5000);
    panel->visible = 0;
    panel->update();
    EXPECT_EQ(items[0]->text, "3") << "hidden: the last values stay";
    EXPECT_FLOAT_EQ(items[0]->overlayFraction, 0.5f);
    panel->visible = 1;

    // With the world gone there is no cooldown to read, yet the jump button's drag must still
    // latch on the move and unlatch on release.
    world.reset();
    const int x = centreX(*panel->jumpButton);
    const int y = centreY(*panel->jumpButton);
    runFrames(host, {{[=] { fingerDown(x, y); }, {}},
                     {[] { fingerMove(200, 150); },
                      [&] {
                          EXPECT_TRUE(panel->jumpDragLatched);
                          EXPECT_EQ(items[0]->text, "3") << "without a world: the last values stay";
                      }},
                     {[] { fingerUp(200, 150); }, [&] { EXPECT_FALSE(panel->jumpDragLatched); }}});
}

TEST_F(SkillsPanelCooldownTest, MedicineCaptionsFollowTheButtonSize)
{
    const auto panel = addSkillsPanel();
    struct Case {
        int width;
        int height;
        int fontSize;
    };
    for (const Case c : {Case{27, 40, 10}, Case{60, 80, 24}}) {
        SCOPED_TRACE(c.width);
        for (std::size_t n = 0; n < panel->medicineButtons.size(); ++n) {
            MedicineTouchButton& button = *panel->medicineButtons[n];
            button.placeInRect({20 + 90 * static_cast<int>(n), 20, c.width, c.height}, true);
            button.visible = 1;
        }
        // One empty frame is run before the captions are read, so that text, font size and texture
        // belong to the size just set. The second case reuses the same buttons, which shows that a
        // resize renews the captions.
        runFrames(host, {{{}, {}}});
        for (std::size_t n = 0; n < panel->medicineButtons.size(); ++n) {
            const MedicineTouchButton& button = *panel->medicineButtons[n];
            EXPECT_EQ(button.captionImage.text, "药" + std::to_string(n + 1));
            EXPECT_EQ(button.captionImage.fontSize, c.fontSize);
            EXPECT_NE(button.captionImage.texture, nullptr);
        }
    }
}

TEST_F(SkillsPanelCooldownTest, MedicineCooldownShadesTheInnerRectangleWhileTimeRemains)
{
    const auto panel = addSkillsPanel();
    MedicineTouchButton& button = *panel->medicineButtons[0];
    button.placeInRect({100, 100, 60, 80}, true);
    button.visible = 1;
    auto item = std::make_shared<Item>();
    // The picture is one flat light grey, so a darker pixel can only come from something drawn
    // over it.
    item->image = solidPicture(0xFFE0E0E0u);
    // Inner rectangle (106, 108, 48, 64): the left edge of its lower and
    // upper quarters, clear of the centred seconds.
    const int lowX = 108;
    const int lowY = 165;
    const int highY = 112;
    panel->setMedicineSlot(0, item, 2500, 5000);
    // Indexes -1 and 3 lie just outside the three buttons and must be ignored. Their times of 1
    // and 1 would show up if either call reached button 0.
    panel->setMedicineSlot(-1, item, 1, 1);
    panel->setMedicineSlot(3, item, 1, 1);
    EXPECT_EQ(panel->medicineButtons[1]->attachedItem, nullptr) << "no other button changes";
    EXPECT_EQ(button.remainingCooldown, 2500u);
    EXPECT_EQ(button.totalCooldown, 5000u);
    runFrames(host, {{{},
                      [&] {
                          // Half the time is left, so the shade fills the lower half of the inner
                          // rectangle: 32 of 64 rows, from y 140. Row 112 lies above it and row
                          // 165 inside it.
                          EXPECT_EQ(pixelAt(lowX, highY), 0xE0E0E0u) << "the upper half is clear";
                          const std::uint32_t shaded = pixelAt(lowX, lowY);
                          EXPECT_LT(shaded & 0xFF, 0x60u) << std::hex << shaded;
                          EXPECT_EQ(button.secondsImage.text, "3");
                          EXPECT_NE(button.secondsImage.texture, nullptr);
                          // The slot is changed after this frame was drawn, so the following frame
                          // shows the button with no time left.
                          panel->setMedicineSlot(0, item, 0, 5000);
                      }},
                     {{}, [&] { EXPECT_EQ(pixelAt(lowX, lowY), 0xE0E0E0u) << "no time left, no shade"; }}});
}

}  // namespace
}  // namespace TouchPanelTest
