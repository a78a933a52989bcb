#include "menus/dialogs/message/MsgBox.h"

#include "menus/control/MenuController.h"
#include "menus/hud/bars/BottomMenu.h"
#include "menus/hud/timer/TimerMenu.h"
#include "save/gameini/TimerState.h"
#include "ui/components/core/ComponentIni.h"
#include "ui/components/labels/Label.h"
#include "ui/components/text/TextWrap.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>

namespace {

// Overlap with some area on both axes; touching edges do not count.
bool overlaps(const Element& a, const Element& b)
{
    return std::int64_t{a.x} < std::int64_t{b.x} + b.w && std::int64_t{b.x} < std::int64_t{a.x} + a.w &&
           std::int64_t{a.y} < std::int64_t{b.y} + b.h && std::int64_t{b.y} < std::int64_t{a.y} + a.h;
}

}  // namespace

std::shared_ptr<MsgBox> MsgBox::createDefault()
{
    return std::make_shared<MsgBox>();
}

MsgBox::MsgBox()
{
    name = kElementName;
    visible = 0;
    // Clicks and touches go to whatever lies below the box.
    hitTestable = 0;
    enabled = 0;
    MsgBox::init();
}

MsgBox::~MsgBox()
{
    messageLabel.reset();
}

void MsgBox::init()
{
    MsgBox::freeResource();
    loadMenu(kMenuPath);
    // A component of another type counts as missing.
    messageLabel = std::dynamic_pointer_cast<Label>(getComponent("label"));
    if (messageLabel) {
        messageLabel->hitTestable = 0;
        // Any text must fit the box, whatever the layout says.
        messageLabel->autoNextLine = true;
        messageLabel->autoShrink = true;
    }
    applyChildLayout(-1);
}

void MsgBox::freeResource()
{
    messageLabel.reset();
    message.clear();
    ConfigDrivenPanel::freeResource();
}

std::uint64_t MsgBox::displayTimeFor(const std::string& text)
{
    // Counted, not laid out: a layout at an unlimited width has nothing to
    // add but width sums that could overflow.
    const std::uint64_t characters = countRichTextCharacters(text);
    return std::clamp(characters, kFewestCountedCharacters, kMostCountedCharacters) * kMsPerCharacter;
}

void MsgBox::setMessage(const std::string& text, std::int32_t durationMs)
{
    message = text;
    // A negative time would keep the box up for ever; it is taken as "none given".
    displayTime = durationMs > 0 ? static_cast<std::uint64_t>(durationMs) : displayTimeFor(text);
    if (messageLabel)
        showMessageInLabel(true);
    shownSince = time();
    showing = true;
    visible = 1;
    update();
}

void MsgBox::showMessageInLabel(bool shown)
{
    messageLabel->visible = shown ? 1 : 0;
    messageLabel->inputEnabled = shown ? 1 : 0;
    messageLabel->setText(message);
}

void MsgBox::update()
{
    followThemedLayout();
    if (!showing)
        return;
    const std::uint64_t now = time();
    if (shownSince > now) {
        // The clock went back: the text's time starts again from here.
        shownSince = now;
    } else if (now - shownSince > displayTime) {
        visible = 0;
        showing = false;
    }
}

void MsgBox::followThemedLayout()
{
    LiveWorld* game = LiveWorld::current();
    if (!game || !game->global() || !game->global()->varneoThemeActive || !game->menuController())
        return;
    const std::int32_t before = y;
    applyAlignment();
    const TimerState& countdown = game->timerState();
    const MenuController& menus = *game->menuController();
    if (countdown.isOn && !countdown.isHidden && menus.timerMenu && menus.bottomMenu &&
        overlaps(*this, *menus.timerMenu))
        y = ComponentIni::clampToInt32(std::int64_t{menus.bottomMenu->y} - h - kBottomBarGap);
    if (messageLabel && y != before)
        messageLabel->offsetTree(0, ComponentIni::clampToInt32(std::int64_t{y} - before));
}

void MsgBox::relayout(int, int)
{
    const std::string keptMessage = message;
    const bool keptShowing = showing;
    const std::uint64_t keptSince = shownSince;
    const std::uint8_t wasVisible = visible;
    MsgBox::init();
    message = keptMessage;
    showing = keptShowing;
    shownSince = keptSince;
    visible = wasVisible;
    if (messageLabel)
        showMessageInLabel(wasVisible != 0);
}
