// The touch layout editor's working copy: the layout of its side panel and
// preview, the refresh of the computed layout and the buttons, the buttons'
// actions, resizing and placing a control, and applying the copy to the
// settings file.
#include "menus/system/options/touch/TouchLayoutEditor.h"

#include "engine/Engine.h"
#include "menus/system/options/OptionButtonLooks.h"
#include "platform/config/Config.h"
#include "player/inventory/GoodsManager.h"
#include "ui/element/ElementFlags.h"
#include "world/LiveWorld.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr std::int32_t kButtonFont = 16;

// The limit is applied as a double, which holds both 32-bit bounds exactly, before the narrowing
// cast.
std::int32_t roundedToInt(double value)
{
    return static_cast<std::int32_t>(std::clamp<double>(std::llround(value), INT32_MIN, INT32_MAX));
}

}  // namespace

// Copies the touch layout out of the settings, so edits stay in `working` until apply. The buttons
// are made in ButtonIndex order, and the first three captions are empty because refresh fills them
// in.
TouchLayoutEditor::TouchLayoutEditor(LiveWorld& liveWorld, const FlatTextButtonStyle& buttonStyle)
    : world(liveWorld), working(Config::settings().touchLayout), enabledStyle(buttonStyle)
{
    name = kElementName;
    const GoodsManager* goods = world.goodsManager();
    // Without a goods manager there are no medicine slots, and refresh then keeps the medicine
    // button disabled.
    medicineSlots = goods ? std::clamp(goods->bottomSlotCount(), 0, 3) : 0;
    coversScreen = 1;  // takes pointer hits anywhere
    eventBarrier = 1;
    setPriority(0);
    setPointerListener(true);
    clickReport = true;  // the buttons report their clicks here
    const char* captions[kButtonCount] = {"", "", "", "缩小", "放大", "恢复位置", "取消", "应用"};
    for (std::size_t i = 0; i < kButtonCount; ++i) {
        auto button = std::make_shared<FlatTextButton>();
        button->setFontSize(kButtonFont);
        button->setStyle(enabledStyle);
        button->setText(captions[i]);
        button->clickReport = true;
        addChild(button);
        buttons[i] = std::move(button);
    }
    // The size must be known and the buttons made before rebuildLayout, which places the buttons
    // and may fall back on this element's own rectangle.
    engine->getLogicalSize(w, h);
    rebuildLayout();
}

TouchLayoutEditor::~TouchLayoutEditor() = default;

TouchLayoutSettings TouchLayoutEditor::shownSettings() const
{
    TouchLayoutSettings shown = working;
    shown.medicineCount = shownMedicineCount();
    return shown;
}

// The limit applies to the view alone: `working` keeps its own count, so a stored 3 is not lowered
// by a game with fewer slots unless the player presses the count button.
std::int32_t TouchLayoutEditor::shownMedicineCount() const
{
    return std::min(medicineSlots, working.medicineCount);
}

// Fetches the game's current layout input, places the side panel's buttons, fits the preview
// beside them and ends in refresh. It runs from the constructor and, after a relayout, from
// update.
void TouchLayoutEditor::rebuildLayout()
{
    layoutDirty = false;
    input = TouchLayoutInput{};
    world.touchLayoutInput(input);
    // An empty area from the game is replaced by the editor's own rectangle, since everything
    // below is measured from it.
    area = input.area.w > 0 && input.area.h > 0 ? input.area : Rect{x, y, w, h};
    const std::int64_t aw = area.w;
    const std::int64_t ah = area.h;
    // Two half-width buttons and a gap of 4 fill one full row: 108 + 4 + 108 = 220. For an area
    // 800 wide the row is 200 and each half 98.
    std::int64_t sideWidth = 220;  // E
    std::int64_t halfWidth = 108;  // F
    if (aw < 576) {
        sideWidth = 144;
        halfWidth = 70;
    } else if (aw < 884) {
        sideWidth = aw / 4;
        halfWidth = (sideWidth - 4) / 2;
    }
    // Row distance, at most 42. The rows start at 44, and five of them end above the cancel and
    // apply row at ah - 44: a height of 300 gives 182 / 5 = 36, so they end by 224, with that row
    // at 256.
    const std::int64_t pitch = ah < 128 ? 1 : std::clamp<std::int64_t>((ah - 118) / 5, 1, 42);
    const std::int64_t height = std::max<std::int64_t>(1, pitch - 4);
    const std::int64_t left = area.x + aw - sideWidth - 10;
    const std::int64_t top = area.y + 44;
    const auto rect = [](std::int64_t rx, std::int64_t ry, std::int64_t rw, std::int64_t rh) {
        const auto narrow = [](std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); };
        return Rect{narrow(rx), narrow(ry), narrow(rw), narrow(rh)};
    };
    // The order must match ButtonIndex, as the loop below pairs places and buttons by index.
    const Rect places[kButtonCount] = {
        rect(left, top, sideWidth, height),
        rect(left, top + pitch, sideWidth, height),
        rect(left, top + 2 * pitch, sideWidth, height),
        rect(left, top + 3 * pitch, halfWidth, height),
        rect(left + halfWidth + 4, top + 3 * pitch, halfWidth, height),
        rect(left, top + 4 * pitch, sideWidth, height),
        rect(left, area.y + ah - 44, halfWidth, 34),
        rect(left + halfWidth + 4, area.y + ah - 44, halfWidth, 34),
    };
    for (std::size_t i = 0; i < kButtonCount; ++i) {
        buttons[i]->x = places[i].x;
        buttons[i]->y = places[i].y;
        buttons[i]->w = places[i].w;
        buttons[i]->h = places[i].h;
    }
    // The preview: the area scaled into what the side panel leaves.
    const std::int64_t availableHeight = ah >= 107 ? ah - 106 : 1;
    const std::int64_t availableWidth = std::max<std::int64_t>(1, left - area.x - 20);
    // The smaller ratio keeps the area's shape and fits both ways. An area of 1280 x 720 leaves
    // 1030 x 614, so the width decides with about 0.805 and the preview becomes 1030 x 579.
    const double scale = std::min(static_cast<double>(availableHeight) / static_cast<double>(std::max<std::int64_t>(ah, 1)),
                                  static_cast<double>(availableWidth) / static_cast<double>(std::max<std::int64_t>(aw, 1)));
    const std::int64_t pw = std::max<std::int64_t>(1, std::llround(static_cast<double>(aw) * scale));
    const std::int64_t ph = std::max<std::int64_t>(1, std::llround(static_cast<double>(ah) * scale));
    preview = rect(area.x + 10 + (availableWidth - pw) / 2, area.y + 46 + (availableHeight - ph) / 2, pw, ph);
    refresh();
}

// Must follow each change to `working` or `selected`: it recomputes the layout, marks the snapshot
// for redrawing and brings captions and enabled states into line.
void TouchLayoutEditor::refresh()
{
    last = computeTouchLayout(input, shownSettings());
    snapshotDirty = true;
    buttons[SkillCountButton]->setText("武功键数量 · " + std::to_string(working.skillCount));
    buttons[MedicineCountButton]->setText("药键数量 · " + std::to_string(shownMedicineCount()));
    setButtonEnabled(MedicineCountButton, medicineSlots > 0);
    // Comes after `last` is computed and before the shrink and enlarge buttons are set, because it
    // reads the former and may clear the selection the latter depend on.
    refreshSelectionButton();
    setButtonEnabled(ShrinkButton, selected >= 0);
    setButtonEnabled(EnlargeButton, selected >= 0);
    // A layout with conflicts, or one still being dragged, cannot be applied.
    setButtonEnabled(ApplyButton, last.valid && !dragActive());
    setButtonEnabled(SkillCountButton, true);
    setButtonEnabled(ResetButton, true);
    setButtonEnabled(CancelButton, true);
}

// A default rectangle without width marks a key that is not shown. From skill 3 of five the search
// tries 4, 0, 1 and 2, and never answers with the skill itself.
std::int32_t TouchLayoutEditor::nextShownSkill(std::int32_t skill) const
{
    for (std::int32_t step = 1; step <= 4; ++step) {
        const std::int32_t other = (skill + step) % skillSlotCount;
        if (input.defaultRects[static_cast<std::size_t>(TouchControlId::firstSkillButton + other)].w > 0)
            return other;
    }
    return -1;
}

void TouchLayoutEditor::refreshSelectionButton()
{
    if (selected >= 0 && last.controlRects[static_cast<std::size_t>(selected)].w <= 0)
        selected = -1;  // the counts hide it now
    const std::shared_ptr<FlatTextButton>& slot = buttons[SlotButton];
    // Both differences are bare offsets; the range checks below decide which kind of control is
    // selected.
    const std::int32_t skill = selected - TouchControlId::firstSkillButton;
    const std::int32_t medicine = selected - TouchControlId::firstMedicineButton;
    if (selected < 0) {
        slot->setText("请选择按键");
        setButtonEnabled(SlotButton, false);
    } else if (skill >= 0 && skill < skillSlotCount) {
        slot->setText("武功键 · 底栏 " + std::to_string(skill + 1));
        setButtonEnabled(SlotButton, nextShownSkill(skill) >= 0);
    } else if (medicine >= 0 && medicine < shownMedicineCount()) {
        // A medicine key is tied to the goods slot of its own number, so there is nothing to
        // switch and the button stays disabled.
        slot->setText("药键 " + std::to_string(medicine + 1) + " · 物品格 " + std::to_string(medicine + 1));
        setButtonEnabled(SlotButton, false);
    } else {
        slot->setText(kKeyCaptions[static_cast<std::size_t>(selected)]);
        setButtonEnabled(SlotButton, false);
    }
}

// Both looks start from enabledStyle, so greying a button repeatedly does not darken it further.
void TouchLayoutEditor::setButtonEnabled(std::size_t index, bool on)
{
    const std::shared_ptr<FlatTextButton>& button = buttons[index];
    button->inputEnabled = on ? 1 : 0;
    button->setStyle(on ? enabledStyle : OptionMoreSettingsWork::greyed(enabledStyle));
}

void TouchLayoutEditor::onChildClick(std::shared_ptr<Element> sender)
{
    if (!sender || !(sender->takeFlags() & ElementFlags::kClicked))
        return;
    // The click flag has already been taken, so a click during a drag or before a pending rebuild
    // is dropped, not delayed.
    if (layoutDirty || dragActive())
        return;
    for (std::size_t i = 0; i < kButtonCount; ++i)
        if (buttons[i] == sender) {
            // A save failure message stays up until the next accepted button click.
            message.clear();
            clickButton(i);
            return;
        }
}

// Cases that break have edited the copy or the selection and go on to refresh; cancel and apply
// return without it.
void TouchLayoutEditor::clickButton(std::size_t index)
{
    switch (index) {
    case SkillCountButton:
        // Steps 3, 4, 5 and back to 3.
        working.skillCount = working.skillCount < 5 ? working.skillCount + 1 : 3;
        break;
    case MedicineCountButton:
        // Steps from the shown count through 0 to medicineSlots: with 2 slots a stored 3 shows as
        // 2, and the next click gives (2 + 1) % 3 = 0.
        if (medicineSlots > 0)
            working.medicineCount = (shownMedicineCount() + 1) % (medicineSlots + 1);
        break;
    case SlotButton:
        swapSkillSlot();
        break;
    case ShrinkButton:
    case EnlargeButton:
        resizeSelected(index == ShrinkButton ? -1 : 1);
        break;
    case ResetButton:
        // Clears the custom places alone; the key counts and the skill slot order stay as edited.
        working.controls.fill(std::nullopt);
        break;
    case CancelButton:
        // The settings were never touched, so leaving is enough to discard the copy.
        exitLoop(2);
        return;
    case ApplyButton:
        apply();
        return;
    default:
        return;
    }
    refresh();
}

void TouchLayoutEditor::swapSkillSlot()
{
    const std::int32_t skill = selected - TouchControlId::firstSkillButton;
    if (skill < 0 || skill >= skillSlotCount)
        return;
    const std::int32_t other = nextShownSkill(skill);
    if (other < 0)
        return;
    // Both skills are looked up before anything changes, so a list lacking either one is left
    // whole.
    auto& slots = working.skillSlots;
    const auto own = std::find(slots.begin(), slots.end(), skill);
    const auto next = std::find(slots.begin(), slots.end(), other);
    if (own == slots.end() || next == slots.end())
        return;
    std::iter_swap(own, next);
    // The custom places change hands together with the slots, and the selection moves to the other
    // skill, so it stays with the place it had.
    std::swap(working.controls[static_cast<std::size_t>(TouchControlId::firstSkillButton + skill)],
              working.controls[static_cast<std::size_t>(TouchControlId::firstSkillButton + other)]);
    selected = TouchControlId::firstSkillButton + other;
}

Rect TouchLayoutEditor::clampIntoArea(std::int64_t left, std::int64_t top, std::int32_t width, std::int32_t height) const
{
    // An oversized control starts at the area's edge, because std::clamp must not get an upper
    // bound below its lower one. In an area 800 wide from 0, a control 100 wide at 750 moves to
    // 700.
    const auto into = [](std::int64_t start, std::int64_t size, std::int64_t from, std::int64_t span) {
        if (size > span)
            return from;
        return std::clamp<std::int64_t>(start, from, from + span - size);
    };
    return Rect{static_cast<int>(into(left, width, area.x, area.w)), static_cast<int>(into(top, height, area.y, area.h)),
                width, height};
}

// Stores the rectangle relative to the area, not in pixels. It does not recompute the layout;
// resizeSelected calls refresh afterwards.
void TouchLayoutEditor::place(std::int32_t control, const Rect& rect)
{
    working.controls[static_cast<std::size_t>(control)] = normalizeTouchPlacement(rect, area);
}

void TouchLayoutEditor::resizeSelected(std::int32_t step)
{
    if (selected < 0)
        return;
    // The natural size, with all custom places removed, is the base for step and limits, so
    // repeated resizing cannot shift the limits.
    TouchLayoutSettings plain = shownSettings();
    plain.controls.fill(std::nullopt);
    const TouchLayoutResult natural = computeTouchLayout(input, plain);
    const auto index = static_cast<std::size_t>(selected);
    const std::int64_t d = natural.controlRects[index].w;
    const std::int64_t e = natural.controlRects[index].h;
    if (d < 1)
        return;
    const Rect& current = last.controlRects[index];
    const std::int64_t stepSize = d > 39 ? step * (d / 20) : step;
    // Keeps the width between three quarters of natural, rounded up, and five quarters, rounded
    // down. A natural 50 steps by 2 within 38 to 62, so 61 grows to 62.
    const std::int64_t width = std::clamp<std::int64_t>(current.w + stepSize, (3 * d + 3) / 4, 5 * d / 4);
    // The interaction group keeps its natural proportions; any other control becomes a square.
    const std::int64_t height =
        selected == kInteractionGroup ? std::max<std::int64_t>(1, roundedToInt(static_cast<double>(e) * width / d)) : width;
    // Half of the size change goes to each side, so the control grows about its centre until the
    // area's edge pushes it back.
    place(selected, clampIntoArea(current.x + (current.w - width) / 2, current.y + (current.h - height) / 2,
                                  static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)));
    refresh();
}

void TouchLayoutEditor::apply()
{
    if (!last.valid || layoutDirty || dragActive())
        return;
    // Config::save takes no layout, so the copy has to go into the settings first; the old one is
    // kept to put back if saving fails.
    const TouchLayoutSettings kept = Config::settings().touchLayout;
    Config::settings().touchLayout = working;
    if (Config::save()) {
        exitLoop(1);
        return;
    }
    // The settings stay exactly as they were; the player may try again.
    Config::settings().touchLayout = kept;
    message = kSaveFailed;
}

void TouchLayoutEditor::update()
{
    if (layoutDirty)
        rebuildLayout();
}

// Only records the new size; update rebuilds later, and until then layoutDirty holds back clicks
// and apply. The snapshot is dropped because it was made for the old size.
void TouchLayoutEditor::relayout(int width, int height)
{
    cancelPointers();
    x = 0;
    y = 0;
    w = width;
    h = height;
    snapshot.reset();
    layoutDirty = true;
}
