#include "menus/inventory/points/AttributePointMenu.h"

#include "engine/Engine.h"
#include "menus/control/MenuController.h"
#include "menus/control/owners/ControllerFocusParticipant.h"
#include "player/core/Player.h"
#include "ui/components/buttons/FlatTextButton.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>
#include <climits>

namespace {

constexpr const char* kPointAllocated = "分配成功";
// Without a logical screen (no engine) the window lays out for 800 x 600.
constexpr std::int32_t kPointFallbackWidth = 800;
constexpr std::int32_t kPointFallbackHeight = 600;

std::shared_ptr<FlatTextButton> makePointButton(Element& owner, const std::string& buttonName, const char* caption)
{
    auto button = std::make_shared<FlatTextButton>();
    button->name = buttonName;
    button->setText(caption);
    button->setFontSize(AttributePointMenu::kButtonFontSize);
    owner.addChild(button);
    return button;
}

void placePointButton(Element& button, std::int32_t left, std::int32_t top, std::int32_t width)
{
    button.x = left;
    button.y = top;
    button.w = std::max(0, width);
    button.h = AttributePointMenu::kButtonSize;
}

}  // namespace

std::shared_ptr<AttributePointMenu> AttributePointMenu::createDefault()
{
    return std::make_shared<AttributePointMenu>();
}

AttributePointMenu::AttributePointMenu()
{
    name = "AttributePointMenu";
    visible = 0;
    eventBarrier = 1;
    // The buttons report their clicks to onChildClick.
    clickReport = true;
    setPriority(kPointMenuPriority);
    labelTexts.resize(kAttributePointRowCount);
    valueTexts.resize(kAttributePointRowCount);
    for (std::int32_t row = 0; row < kAttributePointRowCount; ++row) {
        plusButtons.push_back(makePointButton(*this, "plus" + std::to_string(row), "+"));
        minusButtons.push_back(makePointButton(*this, "minus" + std::to_string(row), "\u2212"));
    }
    confirmButton = makePointButton(*this, "confirm", "确认分配");
    undoButton = makePointButton(*this, "undo", "撤销");
    backButton = makePointButton(*this, "back", "返回");
    previousPageButton = makePointButton(*this, "previousPage", "\u2039");
    nextPageButton = makePointButton(*this, "nextPage", "\u203A");
}

AttributePointMenu::~AttributePointMenu() = default;

bool AttributePointMenu::open(const std::shared_ptr<Element>& openerWindow,
                              const std::shared_ptr<Element>& focusOnClose)
{
    const LiveWorld* game = LiveWorld::current();
    if (visible || !game || !game->player() || !game->global() || !game->global()->attributePointRules.enabled)
        return false;
    opener = openerWindow;
    returnFocus = focusOnClose;
    playerIndexAtOpen = game->global()->playerCharacterIndex;
    pending.fill(0);
    statusText.clear();
    selected = 0;
    firstRow = 0;
    visible = 1;
    std::int32_t width = kPointFallbackWidth;
    std::int32_t height = kPointFallbackHeight;
    if (engine)
        engine->getLogicalSize(width, height);
    layout(width, height);
    return true;
}

void AttributePointMenu::layout(std::int32_t width, std::int32_t height)
{
    width = std::max(0, width);
    height = std::max(0, height);
    x = 0;
    y = 0;
    w = width;
    h = height;
    const std::int32_t shorter = std::min(width, height);
    const std::int32_t margin = shorter >= 288 ? 12 : shorter / 24;
    const std::int32_t margins = 2 * margin;
    if (width - margins < kMaxPanelSize) {
        panelWidth = width - margins;
        panelX = margin;
    } else {
        panelWidth = kMaxPanelSize;
        panelX = (width - kMaxPanelSize) / 2;
    }
    if (height - margins < kMaxPanelSize) {
        panelHeight = height - margins;
        panelY = margin;
        if (panelHeight < 272)
            rowsPerPage = 1;
        else if (panelHeight >= 720)
            rowsPerPage = kAttributePointRowCount;
        else
            rowsPerPage = (panelHeight - 216) / kRowPitch;
    } else {
        panelHeight = kMaxPanelSize;
        panelY = (height - kMaxPanelSize) / 2;
        rowsPerPage = kAttributePointRowCount;
    }
    placePointButton(*previousPageButton, panelX + 12, panelY + 66, kButtonSize);
    placePointButton(*nextPageButton, panelX + 64, panelY + 66, kButtonSize);
    // A panel narrower than the gaps leaves the command buttons empty, never negative.
    const std::int32_t commandWidth = std::max(0, (panelWidth - 40) / 3);
    const std::int32_t commandTop = panelY + panelHeight - 76;
    placePointButton(*confirmButton, panelX + 12, commandTop, commandWidth);
    placePointButton(*undoButton, panelX + commandWidth + 20, commandTop, commandWidth);
    placePointButton(*backButton, panelX + 2 * commandWidth + 28, commandTop, commandWidth);
    cancelPointers();
    select(selected);
}

void AttributePointMenu::relayout(int width, int height)
{
    if (visible)
        layout(width, height);
}

void AttributePointMenu::select(std::int32_t row)
{
    selected = std::clamp(row, 0, kAttributePointRowCount - 1);
    firstRow = rowsPerPage * (selected / rowsPerPage);
    updateRows();
}

std::int32_t AttributePointMenu::pendingTotal() const
{
    std::int64_t total = 0;
    for (const std::int32_t points : pending)
        total += points;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(total, 0, INT_MAX));
}

std::int32_t AttributePointMenu::availablePoints() const
{
    const LiveWorld* game = LiveWorld::current();
    return game && game->player() ? game->player()->attributePoints.totalPoint : 0;
}

void AttributePointMenu::updateRows()
{
    const std::int32_t available = availablePoints();
    const bool canAdd = pendingTotal() < available;
    for (std::int32_t row = 0; row < kAttributePointRowCount; ++row) {
        FlatTextButton& plus = *plusButtons[static_cast<std::size_t>(row)];
        FlatTextButton& minus = *minusButtons[static_cast<std::size_t>(row)];
        const std::int32_t top = panelY + (row - firstRow) * kRowPitch + 120;
        placePointButton(plus, panelX + panelWidth - 56, top, kButtonSize);
        placePointButton(minus, panelX + panelWidth - 108, top, kButtonSize);
        const bool shown = row >= firstRow && row < firstRow + rowsPerPage;
        plus.visible = shown ? 1 : 0;
        minus.visible = shown ? 1 : 0;
        const std::int32_t rowPending = pending[static_cast<std::size_t>(row)];
        plus.inputEnabled = shown && canAdd && rowPending != INT_MAX ? 1 : 0;
        minus.inputEnabled = shown && rowPending > 0 ? 1 : 0;
    }
    previousPageButton->inputEnabled = firstRow > 0 ? 1 : 0;
    nextPageButton->inputEnabled = firstRow + rowsPerPage < kAttributePointRowCount ? 1 : 0;
}

void AttributePointMenu::adjust(std::int32_t row, std::int32_t delta)
{
    select(row);
    std::int32_t& points = pending[static_cast<std::size_t>(selected)];
    if (delta > 0) {
        if (pendingTotal() < availablePoints() && points != INT_MAX)
            points = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{points} + delta, INT_MAX));
    } else if (delta < 0 && points > 0) {
        points = static_cast<std::int32_t>(std::max<std::int64_t>(std::int64_t{points} + delta, 0));
    }
    statusText.clear();
    updateRows();
}

bool AttributePointMenu::playStateHolds() const
{
    const LiveWorld* game = LiveWorld::current();
    const Global* global = game ? game->global() : nullptr;
    return global && global->playerCharacterIndex == playerIndexAtOpen && !game->isScriptRunning() &&
           global->canInput;
}

void AttributePointMenu::confirm()
{
    if (!playStateHolds()) {
        close(false);
        return;
    }
    const std::shared_ptr<Player>& player = LiveWorld::current()->player();
    if (!player) {
        close(false);
        return;
    }
    if (player->allocateAttributePoints(pending, statusText)) {
        pending.fill(0);
        statusText = kPointAllocated;
    }
    updateRows();
}

void AttributePointMenu::undo()
{
    pending.fill(0);
    statusText.clear();
    updateRows();
}

void AttributePointMenu::close(bool restoreFocus)
{
    if (!visible)
        return;
    cancelPointers();
    visible = 0;
    // The status line keeps its text until the next opening.
    pending.fill(0);
    // The button that closed the window must not act again in the one below.
    if (engine)
        engine->resetActionStates();
    if (!restoreFocus)
        return;
    const std::shared_ptr<Element> openerWindow = opener.lock();
    const std::shared_ptr<Element> target = returnFocus.lock();
    const LiveWorld* game = LiveWorld::current();
    MenuController* menus = game ? game->menuController().get() : nullptr;
    if (!openerWindow || !target || !openerWindow->visible || !menus)
        return;
    auto* participant = dynamic_cast<ControllerFocusParticipant*>(openerWindow.get());
    if (participant && participant->focusElement(target))
        menus->focusMenuElement(openerWindow, target);
}

void AttributePointMenu::update()
{
    if (!visible)
        return;
    const LiveWorld* game = LiveWorld::current();
    const bool rulesOn = game && game->global() && game->global()->attributePointRules.enabled;
    if (rulesOn && playStateHolds())
        updateRows();  // the buttons follow changes of the available points
    else
        close(false);
}
