// The raw events the controller sees: pointers pressed over the menus are
// captured until they are lifted (the game controller ignores them), presses
// over the menus are taken from the world, and the menu keys open and close
// windows.
#include "menus/control/MenuController.h"

#include "menus/control/focus/KeyActions.h"
#include "menus/hud/map/MapThumbnailMenu.h"
#include "menus/hud/partners/PartnerHeadMenu.h"
#include "menus/inventory/equip/PartnerEquipMenu.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

namespace {

constexpr std::uint64_t kRawLeftButton = 1;
constexpr std::uint64_t kRawRightButton = 3;

// The menu keys, by scancode.
constexpr std::uint64_t kKeyM = 16;
constexpr std::uint64_t kKeyTab = 43;
constexpr std::uint64_t kKeyEscape = 41;
constexpr std::uint64_t kKeyF1 = 58;
constexpr std::uint64_t kKeyF2 = 59;
constexpr std::uint64_t kKeyF3 = 60;
constexpr std::uint64_t kKeyF4 = 61;
constexpr std::uint64_t kKeyF5 = 62;
constexpr std::uint64_t kKeyF6 = 63;
constexpr std::uint64_t kKeyF7 = 64;
constexpr std::uint64_t kKeyF8 = 65;

constexpr std::int32_t kLorunMenuStyle = 2;

// The finger's id, or "no pointer" for a finger event that carries that value.
std::int64_t fingerIdOf(const AEvent& event)
{
    return static_cast<std::int64_t>(event.id);
}

}  // namespace

void MenuController::onPointersReset()
{
    capturedPointers_.clear();
}

void MenuController::onPointerEvent(const AEvent& event)
{
    checkInputResetSerial();
    if (event.type == AEventType::MouseButtonUp && event.id == kRawLeftButton)
        capturedPointers_.erase(kMousePointer);
    if ((event.type == AEventType::FingerUp || event.type == AEventType::FingerCanceled) &&
        fingerIdOf(event) != kNoPointer)
        capturedPointers_.erase(fingerIdOf(event));

    followPointerFocus(event);

    std::int64_t pressed = kNoPointer;
    if (event.type == AEventType::MouseButtonDown && event.id == kRawLeftButton)
        pressed = kMousePointer;
    else if (event.type == AEventType::FingerDown)
        pressed = fingerIdOf(event);
    if (pressed != kNoPointer && (isPressedInTree(pressed) || isAnyMenuOpen()))
        capturedPointers_.insert(pressed);
}

bool MenuController::onEvent(AEvent& event)
{
    checkInputResetSerial();
    if (event.type == AEventType::MouseButtonDown || event.type == AEventType::FingerDown) {
        bool taken = false;
        if (event.type == AEventType::MouseButtonDown && event.id == kRawRightButton)
            taken = hitTestTree(event.x, event.y) != nullptr;
        else if (event.type == AEventType::MouseButtonDown && event.id == kRawLeftButton)
            taken = isPressedInTree(kMousePointer);
        else if (event.type == AEventType::FingerDown && fingerIdOf(event) != kNoPointer)
            taken = isPressedInTree(fingerIdOf(event));
        return taken || isAnyMenuOpen();
    }
    if (event.type != AEventType::KeyDown)
        return false;
    // A window that takes over interaction handles its keys itself.
    if (isModalMenuActive())
        return true;

    switch (event.id) {
    case kKeyM:
    case kKeyTab:
    case kKeyF8:
        showMapThumbnail(mapThumbnailMenu ? !mapThumbnailMenu->visible : false);
        return true;
    case kKeyEscape:
        return handleEscapeKey();
    case kKeyF1:
        toggleStateMenu();
        return true;
    case kKeyF2:
        toggleMenu(kEquipMenuId);
        return true;
    case kKeyF3: {
        const LiveWorld* game = LiveWorld::current();
        const Global* global = game ? game->global() : nullptr;
        if (global && global->menuStyle == kLorunMenuStyle && global->practiceMenuDisabled)
            toggleMenu(kGoodsMenuId);
        else
            togglePracticeMenu();
        return true;
    }
    case kKeyF4:
        return partnerHeadMenu ? partnerHeadMenu->openFirstPartnerEquipment() : false;
    case kKeyF5:
        toggleMenu(kGoodsMenuId);
        return true;
    case kKeyF6:
        toggleMenu(kMagicListId);
        return true;
    case kKeyF7:
        toggleMenu(kMemoMenuId);
        return true;
    default:
        break;
    }
    // Other keys move the focus as arrows, Return and Space, while a panel
    // is open; the letters belong to the world.
    if (isAnyPanelOpen() && resolveControllerFocus())
        return dispatchKeyAsUIAction(event, *this, true);
    return false;
}

bool MenuController::handleEscapeKey()
{
    if (isShown(partnerEquipMenu.get()))
        return closePartnerEquipment(true);
    const std::shared_ptr<Element> focused = focusElement_.lock();
    if (focusDescriptorId_ == kPartnerHeadsId && partnerHeadMenu &&
        focused == std::static_pointer_cast<Element>(partnerHeadMenu))
        return closeFocusedMenu(focused);
    if (isAnyPanelOpen()) {
        closeAllMenus();
        return true;
    }
    openSystemMenu(0);
    return true;
}
