// The practice window's life cycle and what its slot shows: the build from
// the menu file, the refresh of the slot and its labels, and the cooldown
// kept current every frame while the window shows.
#include "menus/inventory/magic/PracticeMenu.h"

#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "magic/manager/MagicSlot.h"
#include "menus/hud/touch/CooldownText.h"
#include "ui/components/containers/ImageContainer.h"
#include "ui/components/items/Item.h"
#include "ui/components/labels/Label.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

// Shows the one magic in the practice slot together with its level, experience and cooldown. init
// loads the menu file, looks up the components by name and prepares the slot for dragging; refresh
// fills in everything after a change of magic, while update renews only the values that move with
// time. All of them fetch the slot anew through practicedSlot and keep no pointer to it. The
// component pointers may be null, since a lookup that finds nothing or another type yields null,
// and the code tests for that before use.
template <typename Component>
std::shared_ptr<Component> practiceComponent(const PracticeMenu& window, const char* componentName)
{
    return std::dynamic_pointer_cast<Component>(window.getComponent(componentName));
}

void setLabelText(const std::shared_ptr<Label>& label, const std::string& text)
{
    if (label)
        label->setText(text);
}

// The experience the slot's level needs for the next one; 0 past the table.
std::int32_t levelupExpOf(const MagicSlot& slot)
{
    const auto& levels = std::as_const(slot.magic->levels);
    // A negative level turns into a huge unsigned number here, so the single comparison below
    // rejects it along with levels past the end. slot.magic must be set, as it is read without a
    // test.
    const auto level = static_cast<std::size_t>(slot.Level);
    return level < levels.size() ? levels[level].LevelupExp : 0;
}

}  // namespace

std::shared_ptr<PracticeMenu> PracticeMenu::createDefault()
{
    return std::make_shared<PracticeMenu>();
}

PracticeMenu::PracticeMenu()
{
    name = "PracticeMenu";
    visible = 0;
    // Named with its class because virtual calls in a constructor do not reach a derived class;
    // this init is the one that runs.
    PracticeMenu::init();
}

PracticeMenu::~PracticeMenu()
{
    // The binding's hooks point into this window: they go first.
    slotController.unbind();
}

// Can run again on a built window: freeResource drops the old binding and components first, and
// loadMenu has to come before the lookups that search its result.
void PracticeMenu::init()
{
    PracticeMenu::freeResource();
    loadMenu(kMenuPath);
    title = practiceComponent<ImageContainer>(*this, "title");
    image = practiceComponent<ImageContainer>(*this, "image");
    nameLabel = practiceComponent<Label>(*this, "name");
    introLabel = practiceComponent<Label>(*this, "intro");
    levelLabel = practiceComponent<Label>(*this, "level");
    expLabel = practiceComponent<Label>(*this, "exp");
    magicItem = practiceComponent<Item>(*this, "magic");
    // A Label is an Item too: a "magic" label is not a slot.
    if (std::dynamic_pointer_cast<Label>(magicItem))
        magicItem.reset();
    if (introLabel) {
        introLabel->autoNextLine = true;
        introLabel->autoShrink = true;
        introLabel->setRichText(true);
    }
    for (const std::shared_ptr<Label>& label : {levelLabel, expLabel})
        if (label)
            label->autoShrink = true;
    if (magicItem) {
        const LiveWorld* game = LiveWorld::current();
        const MagicManager* magics = game ? game->magicManager() : nullptr;
        magicItem->dragSourceKind = kMagicDragKind;
        // Without a world the slot has no index yet and gets -1; refresh reads the index again
        // once a manager exists.
        magicItem->dragSourceIndex = magics ? magics->xiuLianIndex() : -1;
        magicItem->centerImageByDefault();
        magicItem->pressGestures = true;  // the long press and the finger's tap radius
    }
    applyChildLayout(-1);
    configureControllerFocus();
}

void PracticeMenu::freeResource()
{
    // Unbound before the components are reset, so the binding's hooks cannot meet half-released
    // fields. The base class releases its part last.
    slotController.unbind();
    image.reset();
    title.reset();
    nameLabel.reset();
    introLabel.reset();
    levelLabel.reset();
    expLabel.reset();
    magicItem.reset();
    ConfigDrivenPanel::freeResource();
}

// Null without a world or with an empty practice slot. The pointer leads into the manager's
// activeSlots, so ask again after a change instead of storing it; hasMagicAt is the only gate
// before callers read slot->magic.
const MagicSlot* PracticeMenu::practicedSlot()
{
    const LiveWorld* game = LiveWorld::current();
    const MagicManager* magics = game ? game->magicManager() : nullptr;
    if (!magics)
        return nullptr;
    const std::int32_t index = magics->xiuLianIndex();
    return magics->hasMagicAt(index) ? &magics->activeSlots[static_cast<std::size_t>(index)] : nullptr;
}

// Runs from refresh and from update, so the overlay follows the remaining time without a full
// refresh.
void PracticeMenu::applyCooldown()
{
    if (!magicItem)
        return;
    const MagicSlot* slot = practicedSlot();
    if (!slot || slot->cooldownMs == 0) {
        // Both are reset once the cooldown ends or the slot empties; otherwise the last overlay
        // and number would stay on the icon.
        magicItem->overlayFraction = 0.0f;
        magicItem->setText("");
        return;
    }
    // Raised to at least 0 before the unsigned cast, as a cooldown of -1 would otherwise become an
    // enormous total and distort the fraction.
    const auto total = static_cast<std::uint64_t>(std::max<std::int64_t>(slot->magic->ColdMilliSeconds, 0));
    magicItem->overlayFraction = cooldownFraction(slot->cooldownMs, total);
    magicItem->setText(cooldownSecondsText(slot->cooldownMs));
}

// Labels are filled only when the window has a magic slot component; without one, just the
// transfer selection is renewed.
void PracticeMenu::refresh()
{
    if (magicItem) {
        // Dropped up front, so an emptied slot shows no picture of the magic that was there.
        magicItem->image.reset();
        // The layout of the slots may have changed with the world.
        if (const LiveWorld* game = LiveWorld::current(); game && game->magicManager())
            magicItem->dragSourceIndex = game->magicManager()->xiuLianIndex();
        applyCooldown();
        const MagicSlot* slot = practicedSlot();
        if (slot) {
            setLabelText(nameLabel, slot->magic->Name.str());
            setLabelText(introLabel, slot->magic->Intro.str());
            refreshLevelLabel();
            refreshProgressLabel();
            const LiveWorld* game = LiveWorld::current();
            const bool large = game && game->global() && game->global()->largeMenuImages;
            IMPImagePtr picture = large ? slot->magic->loadImage() : nullptr;
            // The large picture is used only when the world asks for it and it loads; in every
            // other case the icon is shown.
            magicItem->image = picture ? std::move(picture) : slot->magic->loadIcon();
        } else {
            // An empty slot clears all four labels, so no text of the former magic remains.
            for (const std::shared_ptr<Label>& label : {nameLabel, introLabel, levelLabel, expLabel})
                setLabelText(label, "");
        }
    }
    refreshTransferSelection();
}

// Fetches the slot itself because update also calls it, outside any refresh.
void PracticeMenu::refreshLevelLabel()
{
    const MagicSlot* slot = practicedSlot();
    setLabelText(levelLabel, slot ? std::to_string(slot->Level) : std::string());
}

// Experience gained, a slash, then what the level needs: 120 of 500 reads 120/500. A level outside
// the table reads 120/0.
void PracticeMenu::refreshProgressLabel()
{
    const MagicSlot* slot = practicedSlot();
    setLabelText(expLabel,
                 slot ? std::to_string(slot->Exp) + "/" + std::to_string(levelupExpOf(*slot)) : std::string());
}

// Leaves name, description and picture alone: a different magic in the slot needs refresh. A
// hidden window is skipped, so its values stand still until it is shown.
void PracticeMenu::update()
{
    if (!visible || !LiveWorld::current())
        return;
    // Experience and cooldown change without a refresh call: a fight, time.
    refreshProgressLabel();
    refreshLevelLabel();
    applyCooldown();
}
