// The game controller's touch panels: building and laying them out,
// showing and hiding them, claiming the pointers held when they change,
// the touch joystick's walking and the quick item buttons.
#include "game/GameController.h"

#include "actors/actions/NPCActionKind.h"
#include "engine/Engine.h"
#include "game/GameManager.h"
#include "game/controller/touch/JoystickPanel.h"
#include "game/controller/touch/MedicineTouchButton.h"
#include "game/controller/touch/MinimapToggleButton.h"
#include "game/controller/touch/SkillsPanel.h"
#include "menus/control/MenuController.h"
#include "menus/hud/bars/BottomMenu.h"
#include "menus/hud/bars/TopMenu.h"
#include "npc/core/NPC.h"
#include "platform/config/Config.h"
#include "player/core/NextAction.h"
#include "player/core/Player.h"
#include "player/goods/Goods.h"
#include "player/inventory/GoodsManager.h"
#include "player/inventory/GoodsSlot.h"
#include "ui/components/buttons/DragRoundButton.h"
#include "ui/components/buttons/TextButton.h"
#include "ui/components/input/Joystick.h"
#include "world/geometry/MapGeometry.h"
#include "world/map/Map.h"

#include <SDL3/SDL_mouse.h>

#include <algorithm>

namespace game_controller_touch {

constexpr std::size_t kControlCount = static_cast<std::size_t>(touchControlCount);
// Movement kinds the joystick queues for single steps, apart from the ordinary walk and run.
// isQueuedMovement must know all four, or a held joystick could not replace its own last step.
constexpr std::int32_t kStepWalk = 21;
constexpr std::int32_t kStepRun = 22;
// Limits the medicine buttons in use even when the bottom bar has more slots, and bounds the
// indexes into the panel's button array.
constexpr std::int32_t kQuickItemButtons = 3;

bool isLeftButtonHeld(Engine* engine)
{
    return engine && engine->isMouseButtonPressed(SDL_BUTTON_LEFT);
}

Rect rectOf(const Element& element)
{
    return {element.x, element.y, element.w, element.h};
}

// The children of a shown bar that input can reach, as layout obstacles.
void addBarObstacles(const Element* bar, std::vector<Rect>& obstacles)
{
    if (!bar || !bar->visible)
        return;
    for (const std::shared_ptr<Element>& child : bar->children)
        if (child && child->visible && child->inputEnabled && child->enabled && child->hitTestable && child->w > 0
            && child->h > 0)
            obstacles.push_back(rectOf(*child));
}

// Nothing queued, or a movement the joystick may replace.
bool isQueuedMovement(const Player& player)
{
    if (!player.nextAction)
        return true;
    // A queued approach from the attack button also has the kind walk or run, so moving the
    // joystick replaces it as well. Magic, jumps and other kinds are left to run.
    const std::int32_t kind = player.nextAction->kind;
    return kind == NPCActionKind::Walk || kind == NPCActionKind::Run || kind == kStepWalk || kind == kStepRun;
}

}  // namespace game_controller_touch

namespace touchDetail = game_controller_touch;

// Gives the live button behind a layout id, or null when its panel is not built or the id is
// unknown. The layout code loops over ids and indexes its arrays with them, so each caller must
// expect null.
std::shared_ptr<RoundButton> GameController::touchControl(std::int32_t id) const
{
    // Handled before the skills panel is tested, since the joystick belongs to a panel of its own.
    if (id == TouchControlId::joystick)
        return joystickPanel ? joystickPanel->joystick : nullptr;
    if (!skillsPanel)
        return nullptr;
    const SkillsPanel& panel = *skillsPanel;
    if (id == TouchControlId::attackButton)
        return panel.attackButton;
    // Ids in a block map to array places by subtraction: firstSkillButton + 2 is skillButtons[2].
    if (id >= TouchControlId::firstSkillButton && id < TouchControlId::firstSkillButton + 5)
        return panel.skillButtons[static_cast<std::size_t>(id - TouchControlId::firstSkillButton)];
    if (id == TouchControlId::jumpButton)
        return panel.jumpButton;
    if (id == TouchControlId::sitButton)
        return panel.sitButton;
    if (id >= TouchControlId::firstMedicineButton && id < TouchControlId::firstMedicineButton + 3)
        return panel.medicineButtons[static_cast<std::size_t>(id - TouchControlId::firstMedicineButton)];
    if (id == TouchControlId::minimapButton)
        return panel.minimapButton;
    return nullptr;
}

// ---- Building and laying out ----

void GameController::createTouchPanels()
{
    // A press on the old panels must not land anywhere once they are gone.
    claimActivePointers();
    // Frees the old panels only after their presses have been claimed; the state kept for them is
    // reset next, before new ones are added.
    freeResource();
    rememberedTarget.reset();
    gamepadFrameSeen = false;
    lastWorldInputAllowed = false;
    ignoreHeldMouse = !acceptsPointer(kMousePointer);

    joystickPanel = std::make_shared<JoystickPanel>();
    addChild(joystickPanel);
    skillsPanel = std::make_shared<SkillsPanel>();
    addChild(skillsPanel);

    // Records the controls as the panels built them, before any layout moves them. Later layouts
    // start from these rectangles and not from current positions, so repeated layouts do not add
    // up. Invisible controls keep an empty rectangle.
    touchLayoutInput = {};
    for (std::int32_t id = 0; id < touchControlCount; ++id)
        if (const std::shared_ptr<RoundButton> control = touchControl(id); control && control->visible)
            touchLayoutInput.defaultRects[static_cast<std::size_t>(id)] = touchDetail::rectOf(*control);
    for (std::size_t n = 0; n < touchFastButtonCount; ++n) {
        const std::shared_ptr<TextButton>& button = skillsPanel->fastButtons[n];
        if (!button)
            continue;
        // The original rectangle, stretch flag and font size are kept together, because
        // layoutTouchControls overwrites them on the button.
        touchLayoutInput.fastButtonRects[n] = touchDetail::rectOf(*button);
        fastButtonFitFlags[n] = button->stretch;
        fastButtonFontSizes[n] = button->fontSize();
    }

    GameManager* world = GameManager::getInstance();
    const std::shared_ptr<MenuController> menus = world ? world->menuController() : nullptr;
    if (menus && menus->bottomMenu)
        for (std::size_t n = 0; n < SkillsPanel::kSkillCount; ++n)
            if (const std::shared_ptr<DragRoundButton>& button = skillsPanel->skillButtons[n])
                button->attachedItem = menus->bottomMenu->magicItem(static_cast<std::int32_t>(n));

    // Passing the current value applies the stored state to the new panels without counting as a
    // change. When the controls are hidden, this also releases their presses.
    setTouchControlsVisible(touchControlsVisible);
    layoutTouchControls();
}

// Completes the recorded rectangles with what can change between layouts: the logical screen size
// and the bar buttons now in the way. Without an engine the area is 0 by 0.
TouchLayoutInput GameController::touchLayoutInputFor()
{
    // Works on a copy, so the rectangles recorded at building stay untouched.
    TouchLayoutInput input = touchLayoutInput;
    int width = 0;
    int height = 0;
    if (engine)
        engine->getLogicalSize(width, height);
    input.area = {0, 0, width, height};
    input.obstacles.clear();
    GameManager* world = GameManager::getInstance();
    if (const std::shared_ptr<MenuController> menus = world ? world->menuController() : nullptr) {
        touchDetail::addBarObstacles(menus->topMenu.get(), input.obstacles);
        touchDetail::addBarObstacles(menus->bottomMenu.get(), input.obstacles);
    }
    return input;
}

// Places the controls from the settings and the current screen. Call it again after either
// changes; it does nothing until both panels exist.
void GameController::layoutTouchControls()
{
    if (!joystickPanel || !skillsPanel)
        return;
    // Controls are about to move under fingers that are already down, so those presses are claimed
    // first and cannot act on whatever lands beneath them.
    claimActivePointers();
    TouchLayoutSettings settings = Config::settings().touchLayout;
    GameManager* world = GameManager::getInstance();
    const GoodsManager* goods = world ? world->goodsManager() : nullptr;
    // Caps the medicine buttons by the slots that exist: a setting of 3 with 2 bottom slots gives
    // 2, and without a goods manager none are placed. The settings are a copy, so the saved value
    // stays as it is.
    const std::int32_t quickSlots = goods ? std::clamp(goods->bottomSlotCount(), 0, touchDetail::kQuickItemButtons) : 0;
    settings.medicineCount = std::max(0, std::min(settings.medicineCount, quickSlots));
    const TouchLayoutResult result = computeTouchLayoutWithFallback(touchLayoutInputFor(), settings);

    for (std::int32_t id = 0; id < touchControlCount; ++id) {
        const std::shared_ptr<RoundButton> control = touchControl(id);
        if (!control)
            continue;
        const auto at = static_cast<std::size_t>(id);
        const Rect& placed = result.controlRects[at];
        // An empty rectangle is the layout's way of leaving a control out.
        if (placed.w <= 0 || placed.h < 1) {
            control->visible = 0;
            continue;
        }
        // Compared with the size as built, not the current one, so a control that returns to its
        // first size is drawn unfitted again unless a custom placement applies.
        const Rect& built = touchLayoutInput.defaultRects[at];
        // Another size than the panel drew it for: the picture is fitted.
        const bool fit = result.customApplied[at] || placed.w != built.w || placed.h != built.h;
        control->visible = 1;
        control->placeInRect(placed, fit);
    }
    // Read after the loop, which has just decided whether these two buttons are visible.
    jumpButtonAvailable = skillsPanel->jumpButton && skillsPanel->jumpButton->visible;
    minimapButtonAvailable = skillsPanel->minimapButton && skillsPanel->minimapButton->visible;

    shortenFastLabels = false;
    for (std::size_t n = 0; n < touchFastButtonCount; ++n) {
        const std::shared_ptr<TextButton>& button = skillsPanel->fastButtons[n];
        if (!button)
            continue;
        const Rect& placed = result.fastButtonRects[n];
        const Rect& built = touchLayoutInput.fastButtonRects[n];
        button->x = placed.x;
        button->y = placed.y;
        button->w = placed.w;
        button->h = placed.h;
        // One resized button is enough to turn on short labels for the whole group.
        if (placed.w == built.w && placed.h == built.h) {
            button->stretch = fastButtonFitFlags[n];
        } else {
            shortenFastLabels = true;
            button->stretch = 1;
            // The text shrinks with the button but never grows past its first size. From a size of
            // 20, a height of 30 keeps 20 and a height of 12 gives 8.
            button->setFontSize(std::min(fastButtonFontSizes[n], std::max(8, placed.h - 6)));
        }
        button->inputEnabled = placed.w >= 1 && placed.h > 0 ? 1 : 0;
        // Shown again once the fast interaction list fills it.
        button->visible = 0;
    }
    // Must come after the placing, because it skips medicine buttons that are not visible.
    refreshQuickItemButtons();
}

// Draws the controls at the given places without moving them, and reports for each id whether it
// was drawn. The live layout stays as it is until endTouchLayoutEditing.
TouchControlFlags GameController::previewTouchLayout(const TouchLayoutResult& result)
{
    TouchControlFlags drawn{};
    for (std::int32_t id = 0; id < touchControlCount; ++id) {
        const std::shared_ptr<RoundButton> control = touchControl(id);
        const auto at = static_cast<std::size_t>(id);
        const Rect& rect = result.controlRects[at];
        if (!control || rect.w <= 0 || rect.h <= 0)
            continue;
        const Rect& built = touchLayoutInput.defaultRects[at];
        // The same test as in layoutTouchControls; keep the two alike, or the preview will differ
        // from the final picture.
        const bool fit = result.customApplied[at] || rect.w != built.w || rect.h != built.h;
        drawn[at] = control->drawInRect(rect, fit);
    }
    return drawn;
}

void GameController::beginTouchLayoutEditing()
{
    // Set before setTouchControlsVisible, which reads it to keep the real panels hidden while
    // editing.
    layoutEditing = true;
    claimActivePointers();
    setTouchControlsVisible(touchControlsVisible);
}

void GameController::endTouchLayoutEditing()
{
    layoutEditing = false;
    // Old claims are dropped, but the layout call that follows claims again whatever is still held
    // down, so the press that closed the editor does not reach the controls.
    claimedPointers.clear();
    layoutTouchControls();
    setTouchControlsVisible(touchControlsVisible);
}

// ---- Showing, hiding and the pointers ----

void GameController::setTouchControlsVisible(bool shown)
{
    // Compared before the new value is stored; afterwards the difference would be lost.
    const bool changed = touchControlsVisible != shown;
    touchControlsVisible = shown;
    // The held button began under the other state: no held walking from it.
    if (changed && touchDetail::isLeftButtonHeld(engine)) {
        mouseWalkLatch = false;
        ignoreHeldMouse = true;
    }
    if (shown) {
        // The layout editor shows its own picture of the controls.
        const std::uint8_t panelsShown = layoutEditing ? 0 : 1;
        if (joystickPanel)
            joystickPanel->visible = panelsShown;
        if (skillsPanel)
            skillsPanel->visible = panelsShown;
        // Showing leaves current touch presses alone. Only hiding goes on to release them.
        return;
    }
    releaseTouchPointers();
    if (joystickPanel)
        joystickPanel->visible = 0;
    if (skillsPanel)
        skillsPanel->visible = 0;
}

void GameController::releaseTouchPointers()
{
    // Asked before the reset, which lets go of the panels' presses.
    const bool mouseOnPanel = hudPointers.contains(kMousePointer) || isOnTouchPanel(kMousePointer);
    resetTouchState();
    hudPointers.clear();
    // The mouse button may still be down although its panel press is gone. Ignoring it keeps the
    // character from walking to the pointer.
    if (mouseOnPanel) {
        mouseWalkLatch = false;
        ignoreHeldMouse = true;
    }
}

void GameController::claimActivePointers()
{
    // Gathers each pointer in use before releaseTouchPointers below clears the HUD set; in the
    // other order those presses would go unclaimed.
    claimedPointers.insert(hudPointers.begin(), hudPointers.end());
    if (pressId != kNoPointer)
        claimedPointers.insert(pressId);
    if (engine) {
        // The engine is asked as well, so fingers that were never on a control are claimed too.
        for (const AEvent& finger : engine->getTouchFingers())
            claimedPointers.insert(static_cast<std::int64_t>(finger.id));
        if (touchDetail::isLeftButtonHeld(engine))
            claimedPointers.insert(kMousePointer);
    }
    mouseWalkLatch = false;
    releaseTouchPointers();
    cancelPointers();
    // Decided last, because releaseTouchPointers may have set the flag to true on its own. The
    // final value follows from the claims just made.
    ignoreHeldMouse = !acceptsPointer(kMousePointer);
}

// Forgets half-finished presses and aims. The HUD pointers and claims are not touched here, and
// the chosen support target survives.
void GameController::resetTouchState()
{
    for (MedicinePress& press : medicinePresses)
        press = {};
    aimTarget.reset();
    aimSlot = -1;
    for (FastInteractionPress& press : fastInteractionPresses)
        press = {};
    if (joystickPanel) {
        joystickPanel->cancelPointers();
        if (joystickPanel->joystick)
            joystickPanel->joystick->onPointersReset();
    }
    if (skillsPanel)
        skillsPanel->resetTouchState();
    // The fast interactions on offer are emptied together with the presses recorded for them.
    if (GameManager* world = GameManager::getInstance())
        world->fastInteractionList.clear();
}

// ---- Quick item buttons ----

void GameController::refreshQuickItemButtons()
{
    if (!skillsPanel)
        return;
    GameManager* world = GameManager::getInstance();
    const std::shared_ptr<MenuController> menus = world ? world->menuController() : nullptr;
    for (std::int32_t n = 0; n < touchDetail::kQuickItemButtons; ++n) {
        const std::shared_ptr<MedicineTouchButton>& button = skillsPanel->medicineButtons[static_cast<std::size_t>(n)];
        // Hidden buttons keep their old contents until a layout shows them and refreshes again.
        if (!button || !button->visible)
            continue;
        const GoodsSlot* slot = usableQuickItemSlot(n);
        if (!slot) {
            skillsPanel->setMedicineSlot(n, nullptr, 0, 0);
            continue;
        }
        std::shared_ptr<Item> icon;
        if (menus && menus->bottomMenu)
            icon = menus->bottomMenu->goodsItem(n);
        // A negative duration becomes 0 before the conversion; as an unsigned number, -1 would
        // turn into an enormous total.
        const auto total = static_cast<std::uint64_t>(std::max<std::int64_t>(0, slot->goods->coldMilliSeconds));
        skillsPanel->setMedicineSlot(n, std::move(icon), slot->cooldown, total);
    }
}

// An item is used on release, and only if the same pointer pressed the same goods. The position
// must be 0 to 2, as it indexes the arrays unchecked; the caller makes sure by testing the button
// code first.
void GameController::onQuickItemButton(std::int32_t position, bool press)
{
    MedicinePress& record = medicinePresses[static_cast<std::size_t>(position)];
    const std::shared_ptr<MedicineTouchButton>& button =
        skillsPanel ? skillsPanel->medicineButtons[static_cast<std::size_t>(position)] : nullptr;
    // A release also needs this id, so its report has to arrive while the button still holds its
    // pointer.
    const std::int64_t pointer = button ? button->pressId : kNoPointer;
    if (pointer != kNoPointer && isWorldInputAllowed() && !layoutEditing && acceptsPointer(pointer)) {
        const GoodsSlot* slot = usableQuickItemSlot(position);
        if (slot && slot->cooldown == 0) {
            if (press) {
                record = {pointer, slot->goods};
                return;
            }
            if (record.pointerId == pointer) {
                // If the goods were swapped or removed during the press, the pointers differ and
                // nothing is used, though the press is still consumed.
                const std::shared_ptr<Goods> pressed = record.goods.lock();
                record = {};
                if (pressed == slot->goods) {
                    useQuickItem(position);
                    // Shows the result at once. The slot found above is not read again, since
                    // using the item can change the slots.
                    refreshQuickItemButtons();
                }
                return;
            }
        }
    }
    // Reached whenever a press or release is refused. Forgetting the record keeps a later release
    // from completing an old press.
    record = {};
}

// ---- The joystick ----

void GameController::applyTouchJoystick()
{
    GameManager* world = GameManager::getInstance();
    if (!world || !world->player() || !world->map())
        return;
    Player& player = *world->player();
    std::int32_t kind = 0;
    // The joystick panel must exist when this is called. A full push becomes a walking step when
    // running is disabled.
    if (joystickPanel->isRunning())
        kind = player.isRunDisabled() ? touchDetail::kStepWalk : touchDetail::kStepRun;
    else if (joystickPanel->isWalking())
        kind = touchDetail::kStepWalk;
    // Zero means the stick asks for no movement. A queued action of another kind is not
    // overwritten, so a skill or jump still gets its turn.
    if (kind == 0 || !touchDetail::isQueuedMovement(player))
        return;
    const std::shared_ptr<NPC> character = player.controlledNpcOrSelf();
    const std::vector<int> candidates = joystickPanel->directionCandidates();
    if (!character || candidates.empty())
        return;
    const Map& map = *world->map();
    const TileCoord from = character->tile();
    // Candidates are tried in the panel's order and the first open one is queued, which lets the
    // character slide past an obstacle. Each break ends the search and leaves at most a turn.
    for (const int direction : candidates) {
        const TileCoord tile = neighborTile(from, direction);
        // A neighbour equal to the start means the direction leads nowhere.
        if (tile == from)
            break;
        const bool inside = map.isInside(tile);
        // Already stepping there: the running step goes on.
        if (inside && map.occupancy().isNpcNextTile(character.get(), tile))
            break;
        // The inside test comes first, so canStep is not asked about a tile off the map.
        if (inside && map.canStep(from, direction)) {
            auto record = std::make_shared<NextAction>();
            record->kind = kind;
            record->tile = tile;
            queuePlayerAction(record, false);
            return;
        }
    }
    // No step was queued: a character that is idle or being moved by force at least turns to the
    // preferred direction, for example when facing a wall.
    if (character->isIdleOrForcedMoving())
        character->direction = candidates.front();
}
