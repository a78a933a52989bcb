/*
 * Follows touches from the skills panel's buttons to the host that receives its reports. A
 * button's report first reaches the panel, which stores the code in touchedButton and, for a
 * finished drag, a pair of numbers in dragVector; the host then records those with the sender and
 * flags. The tests compare codes for taps, check what drags deliver, and cover a button of another
 * class, a host that wants no reports, and a reset during a press. Recorded reports pile up in the
 * host, so tests clear them between gestures.
 */
#include "TouchPanelFixture.h"

#include "game/controller/touch/MedicineTouchButton.h"
#include "game/controller/touch/MinimapToggleButton.h"
#include "game/controller/touch/TouchButtonCode.h"
#include "ui/components/buttons/DragRoundButton.h"
#include "ui/components/buttons/TextButton.h"
#include "ui/components/items/Item.h"
#include "ui/element/ElementFlags.h"

#include <array>
#include <string>

namespace TouchPanelTest {
namespace {

class SkillsPanelReportTest : public TouchPanelFixture {
protected:
    // Shows the buttons the game controller shows: the medicine buttons at
    // free places of the screen's upper half, and the fast buttons.
    static void showEverything(SkillsPanel& panel)
    {
        for (std::size_t n = 0; n < panel.medicineButtons.size(); ++n) {
            MedicineTouchButton& button = *panel.medicineButtons[n];
            button.placeInRect({40 + 70 * static_cast<int>(n), 40, 50, 50}, true);
            button.visible = 1;
        }
        // Each fast button is dereferenced without a check, so this helper needs a panel built
        // from a menu that defines them.
        for (const auto& button : panel.fastButtons)
            button->visible = 1;
    }

    // One tap at the element's centre: down in one frame, up in the next.
    void tap(const Element& element)
    {
        // The centre is read once, before the frames run, so press and release land on the same
        // point.
        const int x = centreX(element);
        const int y = centreY(element);
        runFrames(host, {{[=] { fingerDown(x, y); }, {}}, {[=] { fingerUp(x, y); }, {}}});
    }
};

TEST_F(SkillsPanelReportTest, EveryButtonReportsItsCodeWhenTapped)
{
    const auto panel = addSkillsPanel();
    showEverything(*panel);
    struct Case {
        const char* button;
        const Element* element;
        std::int32_t code;
    };
    // The codes are written as plain numbers on purpose of comparison: skills 0 to 4, then 5 to 8,
    // medicine 9 to 11 and fast buttons 20 to 23. Renumbering the named constants would therefore
    // fail here. The raw pointers stay valid because the panel owns the buttons throughout.
    std::vector<Case> cases;
    for (std::size_t n = 0; n < 5; ++n)
        cases.push_back({"skill", panel->skillButtons[n].get(), static_cast<std::int32_t>(n)});
    cases.push_back({"attack", panel->attackButton.get(), 5});
    cases.push_back({"sit", panel->sitButton.get(), 6});
    cases.push_back({"jump", panel->jumpButton.get(), 7});
    cases.push_back({"minimap", panel->minimapButton.get(), 8});
    for (std::size_t n = 0; n < 3; ++n)
        cases.push_back({"medicine", panel->medicineButtons[n].get(), 9 + static_cast<std::int32_t>(n)});
    for (std::size_t n = 0; n < 4; ++n)
        cases.push_back({"fast", panel->fastButtons[n].get(), 20 + static_cast<std::int32_t>(n)});

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.code));
        ASSERT_NE(c.element, nullptr);
        host->reports.clear();
        // Clearing the code as well as the reports keeps one case from passing on the result of
        // the case before it.
        panel->touchedButton = TouchButtonCode::none;
        tap(*c.element);
        ASSERT_FALSE(host->reports.empty());
        // The code must already be right in the earlier reports of the tap, not just in the final
        // click.
        for (const TouchHost::Report& report : host->reports) {
            EXPECT_EQ(report.sender, panel.get());
            EXPECT_EQ(report.touchedButton, c.code);
        }
        EXPECT_NE(host->reports.back().flags & ElementFlags::kClicked, 0u) << "the tap ends in a click";
    }
}

TEST_F(SkillsPanelReportTest, ASkillPositionOfAnotherClassStaysUnbound)
{
    // "skillBtn3" made a plain round button.
    const std::string menuPath(SampleGen::kSampleSkillsMenu);
    std::string menu = pack.folder.readFile("pack/" + menuPath);
    const std::string from = "type=DragRoundButton\r\nname=skillBtn3";
    // If the text were not found, find would give npos and replace would throw std::out_of_range,
    // so the test cannot go on with an unchanged menu.
    menu.replace(menu.find(from), from.size(), "type=RoundButton\r\nname=skillBtn3");
    writePackFile(menuPath, menu);
    makeWorld();

    const auto panel = addSkillsPanel();
    // The names count from 1 and the array from 0, so skillBtn3 belongs to index 2. The button
    // still exists in the panel under its name, but the skill position stays null.
    EXPECT_EQ(panel->skillButtons[2], nullptr);
    const auto plain = std::dynamic_pointer_cast<RoundButton>(panel->getComponent("skillBtn3"));
    ASSERT_NE(plain, nullptr);
    // Its magic cools down, but it shows no cooldown.
    plain->attachedItem = std::make_shared<Item>();
    setSkillCooldown(2, 1500, 3000);
    panel->update();
    EXPECT_EQ(plain->attachedItem->text, "");
    EXPECT_EQ(plain->attachedItem->overlayFraction, 0.0f);
    // A tap on it passes on without a code; a drag of it aims nothing.
    tap(*plain);
    // This holds with or without reports: whatever arrives must carry no code.
    for (const TouchHost::Report& report : host->reports)
        EXPECT_EQ(report.touchedButton, TouchButtonCode::none);
    std::int32_t dx = 5;
    std::int32_t dy = 5;
    const int x = centreX(*plain);
    const int y = centreY(*plain);
    runFrames(host, {{[=] { fingerDown(x, y); }, {}},
                     {[=] { fingerMove(x, y + 50); },
                      [&] {
                          EXPECT_EQ(panel->draggedSkillButton(dx, dy), -1);
                          const PointI player = playerPoint();
                          // The spot is 24 below the arrow's foot, halfway along an arrow for this
                          // downward drag.
                          EXPECT_FALSE(isIndicatorPixel(pixelAt(player.x, player.y - 16 + 24))) << "no aim";
                      }},
                     {[=] { fingerUp(x, y + 50); }, {}}});
    EXPECT_EQ(panel->touchedButton, TouchButtonCode::none);
}

TEST_F(SkillsPanelReportTest, NothingReachesAParentThatAskedForNoReports)
{
    // The switch is on the host, so the buttons still report to the panel and only the last step
    // of the path is closed.
    host->clickReport = false;
    const auto panel = addSkillsPanel();
    showEverything(*panel);
    tap(*panel->attackButton);
    tap(*panel->minimapButton);
    tap(*panel->medicineButtons[0]);
    EXPECT_TRUE(host->reports.empty());
    // The medicine button was tapped last, so its code replaces those left by the attack and
    // minimap taps.
    EXPECT_EQ(panel->touchedButton, TouchButtonCode::firstMedicine) << "the panel still takes its buttons' reports";
}

TEST_F(SkillsPanelReportTest, ReleasedDragsStoreTheOffsetOrTheReleasePoint)
{
    const auto panel = addSkillsPanel();
    const DragRoundButton& skill = *panel->skillButtons[3];
    const int x = centreX(skill);
    const int y = centreY(skill);
    // The value 77 is a marker: when draggedSkillButton returns -1 it must leave both outputs as
    // they were.
    std::int32_t dx = 77;
    std::int32_t dy = 77;
    runFrames(host, {{[=] { fingerDown(x, y); },
                      [&] {
                          EXPECT_EQ(panel->draggedSkillButton(dx, dy), -1) << "pressed, not dragged";
                          EXPECT_EQ(dx, 77);
                          EXPECT_EQ(dy, 77);
                      }},
                     {[=] { fingerMove(x + 30, y + 10); },
                      [&] {
                          EXPECT_EQ(panel->draggedSkillButton(dx, dy), 3);
                          // While dragging, the outputs hold the finger's offset from the press
                          // point, here (30, 10), and not a screen position.
                          EXPECT_EQ(dx, 30);
                          EXPECT_EQ(dy, 10);
                      }},
                     {[=] { fingerUp(x + 30, y + 10); }, {}}});
    ASSERT_FALSE(host->reports.empty());
    const TouchHost::Report& release = host->reports.back();
    EXPECT_NE(release.flags & ElementFlags::kDragEnded, 0u);
    EXPECT_EQ(release.touchedButton, 3);
    EXPECT_EQ(release.dragVector, (std::array<std::int32_t, 2>{30, 10}));
    // The markers are set again because the drag overwrote them. Once the finger is up the query
    // finds no dragged button, although the released offset remains in the report.
    dx = dy = 77;
    EXPECT_EQ(panel->draggedSkillButton(dx, dy), -1);
    EXPECT_EQ(dx, 77);

    // The jump button's drag ends at a point of the screen.
    host->reports.clear();
    const int jumpX = centreX(*panel->jumpButton);
    const int jumpY = centreY(*panel->jumpButton);
    runFrames(host, {{[=] { fingerDown(jumpX, jumpY); }, {}},
                     {[] { fingerMove(200, 150); }, {}},
                     {[] { fingerUp(200, 150); }, {}}});
    ASSERT_FALSE(host->reports.empty());
    EXPECT_NE(host->reports.back().flags & ElementFlags::kDragEnded, 0u);
    EXPECT_EQ(host->reports.back().touchedButton, TouchButtonCode::jump);
    // A skill would store the distance moved, but jump stores the release point itself, so the
    // result does not depend on where the button stands.
    EXPECT_EQ(host->reports.back().dragVector, (std::array<std::int32_t, 2>{200, 150}));
}

TEST_F(SkillsPanelReportTest, ResettingTheTouchStateCancelsThePressInProgress)
{
    const auto panel = addSkillsPanel();
    const DragRoundButton& jump = *panel->jumpButton;
    const int x = centreX(jump);
    const int y = centreY(jump);
    // A non-zero vector is planted so that the reset has something to clear.
    panel->dragVector = {4, 5};
    runFrames(host, {{[=] { fingerDown(x, y); }, {}},
                     {[] { fingerMove(200, 150); },
                      [&] {
                          EXPECT_TRUE(panel->jumpDragLatched);
                          EXPECT_EQ(panel->touchedButton, TouchButtonCode::jump);
                          // The reset comes while the finger is still down. It clears the panel's
                          // own fields and also the button's drag and pointer, because a button
                          // that kept its pointer could still end the drag on release.
                          panel->resetTouchState();
                          EXPECT_EQ(panel->touchedButton, TouchButtonCode::none);
                          EXPECT_EQ(panel->dragVector, (std::array<std::int32_t, 2>{0, 0}));
                          EXPECT_FALSE(panel->jumpDragLatched);
                          EXPECT_EQ(panel->jumpDragStartTime, 0u);
                          EXPECT_FALSE(jump.isDragged());
                          EXPECT_EQ(jump.pressId, Element::kNoPointer);
                      }},
                     {[] { fingerUp(200, 150); }, {}}});
    // The lifted finger ends nothing: no drag end, no click.
    for (const TouchHost::Report& report : host->reports)
        EXPECT_EQ(report.flags & (ElementFlags::kDragEnded | ElementFlags::kClicked), 0u);
    EXPECT_EQ(panel->touchedButton, TouchButtonCode::none);
}

}  // namespace
}  // namespace TouchPanelTest
