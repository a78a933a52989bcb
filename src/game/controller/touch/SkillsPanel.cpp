// SkillsPanel's building, reports, touch state and cooldowns.
#include "game/controller/touch/SkillsPanel.h"

#include "engine/sprites/IMPImageEditing.h"
#include "game/GameManager.h"
#include "menus/hud/touch/CooldownText.h"
#include "game/controller/touch/MedicineTouchButton.h"
#include "game/controller/touch/MinimapToggleButton.h"
#include "game/controller/touch/TouchButtonCode.h"
#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "platform/ini/INIReader.h"
#include "ui/components/buttons/DragRoundButton.h"
#include "ui/components/buttons/TextButton.h"
#include "ui/components/core/ComponentIni.h"
#include "ui/components/items/Item.h"
#include "ui/element/ElementFlags.h"

#include <algorithm>
#include <string>

SkillsPanel::SkillsPanel()
{
    name = "SkillsPanel";
    hitTestable = 0;
    setPriority(kPriority);
    clickReport = true;
    SkillsPanel::init();
}

SkillsPanel::~SkillsPanel()
{
    releaseButtons();
}

// The order matters: the menu must be loaded before bindComponents can look its buttons up, and
// the layout comes last so that the minimap and medicine buttons added here are already children
// when it runs.
void SkillsPanel::init()
{
    SkillsPanel::freeResource();
    loadMenu(kMenuPath);
    bindComponents();
    minimapButton = std::make_shared<MinimapToggleButton>();
    addChild(minimapButton);
    createMedicineButtons();
    applyChildLayout(-1);
}

void SkillsPanel::bindComponents()
{
    attackButton = std::dynamic_pointer_cast<RoundButton>(getComponent("attackBtn"));
    sitButton = std::dynamic_pointer_cast<RoundButton>(getComponent("sitBtn"));
    // Component names count from 1 and the array from 0, so "skillBtn1" lands in skillButtons[0].
    // The fast buttons follow the same rule.
    for (std::size_t n = 0; n < kSkillCount; ++n)
        skillButtons[n] = std::dynamic_pointer_cast<DragRoundButton>(getComponent("skillBtn" + std::to_string(n + 1)));
    for (std::size_t n = 0; n < kFastCount; ++n) {
        fastButtons[n] = std::dynamic_pointer_cast<TextButton>(getComponent("fastBtn" + std::to_string(n + 1)));
        // The game controller shows them with the interaction candidates.
        if (fastButtons[n])
            fastButtons[n]->visible = 0;
    }
    jumpButton = std::dynamic_pointer_cast<DragRoundButton>(getComponent("rightJumpBtn"));
    if (jumpButton)
        jumpButton->setIndicateImage(kJumpIndicatePath);
}

void SkillsPanel::createMedicineButtons()
{
    // Loaded once, as all medicine buttons share the same two frames: 0 for normal, 1 for pressed.
    const IMPImagePtr sprite = loadImage(kButtonSpritePath);
    const IMPImagePtr normal = IMP::extractFrame(sprite, 0);
    const IMPImagePtr pressed = IMP::extractFrame(sprite, 1);
    for (std::size_t n = 0; n < kMedicineCount; ++n) {
        auto button = std::make_shared<MedicineTouchButton>();
        const std::string number = std::to_string(n + 1);
        button->name = "medicineBtn" + number;
        button->stateImages[RoundButton::kNormalState] = normal;
        button->stateImages[RoundButton::kPressedState] = pressed;
        button->caption = "药" + number;
        button->clickReport = true;
        // Shown by the game controller as far as the touch layout allows.
        button->visible = 0;
        addChild(button);
        // The move empties the local pointer, so it has to stay the last use of button.
        medicineButtons[n] = std::move(button);
    }
}

void SkillsPanel::releaseButtons()
{
    attackButton.reset();
    sitButton.reset();
    medicineButtons = {};
    skillButtons = {};
    fastButtons = {};
    jumpButton.reset();
    minimapButton.reset();
}

void SkillsPanel::freeResource()
{
    releaseButtons();
    ConfigDrivenPanel::freeResource();
}

void SkillsPanel::initFromIni(const INIReader& ini)
{
    ConfigDrivenPanel::initFromIni(ini);
    indicateImage = loadImage(ini.getString(ComponentIni::kInitSection, "indicate", ""));
}

// Works by address, so a renamed button keeps its code. Each group adds the array index to its
// first code: skillButtons[2] gives 2, medicineButtons[1] gives 10 and fastButtons[3] gives 23.
std::int32_t SkillsPanel::codeOf(const Element* child) const
{
    // Must come first: a missing button is null too, so a null child would otherwise match it and
    // return, for instance, the attack code.
    if (!child)
        return TouchButtonCode::none;
    if (child == attackButton.get())
        return TouchButtonCode::attack;
    if (child == sitButton.get())
        return TouchButtonCode::sit;
    for (std::size_t n = 0; n < kSkillCount; ++n)
        if (child == skillButtons[n].get())
            return TouchButtonCode::firstSkill + static_cast<std::int32_t>(n);
    if (child == jumpButton.get())
        return TouchButtonCode::jump;
    if (child == minimapButton.get())
        return TouchButtonCode::minimap;
    for (std::size_t n = 0; n < kMedicineCount; ++n)
        if (child == medicineButtons[n].get())
            return TouchButtonCode::firstMedicine + static_cast<std::int32_t>(n);
    for (std::size_t n = 0; n < kFastCount; ++n)
        if (child == fastButtons[n].get())
            return TouchButtonCode::firstFast + static_cast<std::int32_t>(n);
    return TouchButtonCode::none;
}

// Flags, touched button and drag vector are all set before the parent is called, since it gets the
// panel as sender and reads the result from there.
void SkillsPanel::onChildClick(std::shared_ptr<Element> sender)
{
    if (!sender)
        return;
    flags = sender->takeFlags();
    constexpr std::uint32_t kReported = ElementFlags::kClicked | ElementFlags::kPressed | ElementFlags::kDragEnded;
    if ((flags & kReported) != 0) {
        // An unknown child leaves the earlier code in place instead of overwriting it with none. A
        // report without any of the three flags does the same.
        if (const std::int32_t code = codeOf(sender.get()); code != TouchButtonCode::none)
            touchedButton = code;
    }
    if ((flags & ElementFlags::kDragEnded) != 0) {
        // The two cases use different coordinates. Jump keeps the pointer's position as it is,
        // while a skill button at (500, 400) dragged to (530, 380) yields the offset (30, -20).
        // Any other child leaves dragVector unchanged.
        if (sender == jumpButton) {
            dragVector = jumpButton->dragPointer;
        } else if (const auto dragged = std::dynamic_pointer_cast<DragRoundButton>(sender);
                   dragged && std::find(skillButtons.begin(), skillButtons.end(), dragged) != skillButtons.end()) {
            dragVector = {ComponentIni::clampToInt32(std::int64_t{dragged->dragPosition[0]} - dragged->x),
                          ComponentIni::clampToInt32(std::int64_t{dragged->dragPosition[1]} - dragged->y)};
        }
    }
    if (parent && parent->clickReport)
        parent->onChildClick(sharedFromThis());
}

void SkillsPanel::resetTouchState()
{
    cancelPointers();
    touchedButton = TouchButtonCode::none;
    dragVector = {0, 0};
    // With the latch cleared, a later drag takes a fresh start time in updateJumpLatch.
    jumpDragLatched = false;
    jumpDragStartTime = 0;
}

// A null item is stored like any other and makes the button show its caption again. The cooldown
// is a snapshot that does not count down here, so the caller must pass new values as time goes on.
void SkillsPanel::setMedicineSlot(int index, std::shared_ptr<Item> item, std::uint64_t remainingMs,
                                  std::uint64_t totalMs)
{
    if (index < 0 || static_cast<std::size_t>(index) >= kMedicineCount)
        return;
    const std::shared_ptr<MedicineTouchButton>& button = medicineButtons[static_cast<std::size_t>(index)];
    if (!button)
        return;
    button->attachedItem = std::move(item);
    button->remainingCooldown = remainingMs;
    button->totalCooldown = totalMs;
}

// The lowest index wins when several are dragged: with the second and fourth buttons held, the
// result is 1. The offset is computed as in onChildClick, so the aim drawn during the drag matches
// the vector reported at its release.
int SkillsPanel::draggedSkillButton(std::int32_t& dx, std::int32_t& dy) const
{
    for (std::size_t n = 0; n < kSkillCount; ++n) {
        const std::shared_ptr<DragRoundButton>& button = skillButtons[n];
        if (!button || !button->isDragged())
            continue;
        dx = ComponentIni::clampToInt32(std::int64_t{button->dragPosition[0]} - button->x);
        dy = ComponentIni::clampToInt32(std::int64_t{button->dragPosition[1]} - button->y);
        return static_cast<int>(n);
    }
    return -1;
}

void SkillsPanel::update()
{
    if (visible && GameManager::getInstance())
        updateSkillCooldowns();
    // Runs even when the panel is hidden or no game exists, so that the end of a drag still clears
    // the latch.
    updateJumpLatch();
}

void SkillsPanel::updateSkillCooldowns()
{
    const MagicManager* magics = GameManager::getInstance()->magicManager();
    if (!magics)
        return;
    for (std::size_t n = 0; n < kSkillCount; ++n) {
        const std::shared_ptr<DragRoundButton>& button = skillButtons[n];
        if (!button || !button->attachedItem)
            continue;
        Item& item = *button->attachedItem;
        // A button's position is not its place in the magic list; bottomSlotToIndex translates it,
        // and hasMagicAt must accept the result before activeSlots is indexed with it.
        const std::int32_t index = magics->bottomSlotToIndex(static_cast<std::int32_t>(n));
        const MagicSlot* slot =
            magics->hasMagicAt(index) ? &magics->activeSlots[static_cast<std::size_t>(index)] : nullptr;
        // Shade and text stay on the item until changed, so they are wiped once the cooldown is
        // over or the slot has no magic.
        if (!slot || slot->cooldownMs == 0) {
            item.overlayFraction = 0.0f;
            item.setText("");
            continue;
        }
        // A negative duration is raised to 0 before the cast, which would otherwise turn -1 into
        // an enormous unsigned total.
        const auto full = static_cast<std::uint64_t>(std::max<std::int64_t>(0, slot->magic->ColdMilliSeconds));
        item.overlayFraction = cooldownFraction(slot->cooldownMs, full);
        item.setText(cooldownSecondsText(slot->cooldownMs));
    }
}

// Records when the drag began, for the jump preview's clock. If updates at 1000, 1016 and 1033 ms
// all see the button dragged, the start stays 1000, and a draw at 1250 counts 250 ms elapsed.
void SkillsPanel::updateJumpLatch()
{
    if (!jumpButton || !jumpButton->isDragged()) {
        jumpDragLatched = false;
        return;
    }
    // Tested before the latch is set below; in the reverse order the start time would never be
    // taken.
    if (!jumpDragLatched)
        jumpDragStartTime = time();
    jumpDragLatched = true;
}
