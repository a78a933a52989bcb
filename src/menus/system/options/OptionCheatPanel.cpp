// The cheat panel of the settings: a page of the panel that switches the
// game manager's cheat state and runs its one-shot cheats. The switches live
// in the game manager for the current run; nothing here touches the
// settings file. While the page is open every other child of the panel is
// hidden and the focus scope holds only the cheat entries.
#include "menus/system/options/Option.h"

#include "engine/Engine.h"
#include "menus/system/options/OptionCheatLayout.h"
#include "menus/system/options/OptionComponentTable.h"
#include "ui/components/containers/ImageContainer.h"
#include "ui/components/labels/Label.h"
#include "world/LiveWorld.h"
#include "world/state/CheatResult.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>
#include <vector>

namespace OptionCheatParts {

// The result label's text when the page opens. openCheatPanel picks one of the two from the
// world's cheat mode, and the messages of later cheats replace it.
constexpr const char* kCheatModeOpenOn = "作弊模式当前已开启";
constexpr const char* kCheatModeOpenOff = "作弊模式当前未开启";
// The focus entry to return to when neither the caller nor the focus scope names one. It must
// match the name configureFocus gives the cheat settings button, or closing the page falls through
// to restoreFocus.
constexpr const char* kReturnFocus = "cheat-settings";
// Lower limits handed to the labels together with autoShrink. The table starts the title at 18 and
// the result at 16, so they have 4 pixels of room each before these limits are reached.
constexpr std::int32_t kTitleMinimumFont = 14;
constexpr std::int32_t kResultMinimumFont = 12;

// The look of an action button while cheat mode is off.
FlatTextButtonStyle greyedStyle()
{
    // Hover and press keep colours of their own because a greyed button still takes input: only
    // its look changes while cheat mode is off.
    FlatTextButtonStyle style;
    style.normalBorder = {92, 92, 92, 155};
    style.normalBackground = {35, 35, 35, 225};
    style.normalText = 0xFFAAAAAAu;
    style.hoverBorder = {140, 120, 88, 185};
    style.hoverBackground = {50, 45, 40, 230};
    style.hoverText = 0xFFD8C9B0u;
    style.pressedBorder = {165, 135, 92, 210};
    style.pressedBackground = {64, 52, 42, 230};
    style.pressedText = 0xFFFFFFFFu;
    style.borderWidth = 1;
    style.textInset = 4;
    return style;
}

// Finds a component's defaults by name with a linear search. The pointer leads into the constant
// table, so it stays valid for the whole run. An unknown name gives null, on which
// ensureCheatLabel and ensureCheatButton create nothing.
const OptionComponentDefault* row(std::string_view componentName)
{
    for (const OptionComponentDefault& entry : kOptionComponentDefaults)
        if (entry.name == componentName)
            return &entry;
    return nullptr;
}

// Moves and sizes an element. positionChanged comes last so that whatever reacts to it sees the
// complete new rectangle and not a mix of old and new fields.
void place(Element& element, const Rect& rect)
{
    element.x = rect.x;
    element.y = rect.y;
    element.w = rect.w;
    element.h = rect.h;
    element.positionChanged();
}

// Switches drawing and input together, so a hidden part cannot be pressed. Null is accepted
// because a part of the page may not have been made.
void show(Element* element, bool shown)
{
    if (!element)
        return;
    element->visible = shown ? 1 : 0;
    element->inputEnabled = shown ? 1 : 0;
}

}  // namespace OptionCheatParts

// ---- Building ----

void Option::ensureCheatLabel(std::shared_ptr<Label>& label, const std::string& componentName)
{
    // A label that already exists is left untouched, so one made earlier keeps its font, colour
    // and text, and repeated calls add no second child.
    const OptionComponentDefault* entry = OptionCheatParts::row(componentName);
    if (label || !entry)
        return;
    label = std::make_shared<Label>();
    label->name = componentName;
    label->fontSize = entry->fontSize;
    label->minimumFont = componentName == "cheatPanelTitle" ? OptionCheatParts::kTitleMinimumFont
                                                            : OptionCheatParts::kResultMinimumFont;
    // The explicit flags travel with their values: minimumFontSet marks the minimum font as given
    // and autoShrinkSet does the same for autoShrink.
    label->minimumFontSet = true;
    label->autoShrink = true;
    label->autoShrinkSet = true;
    // Only the result line may be cut short with an ellipsis; the title relies on shrinking alone.
    label->elideOverflow = componentName == "cheatResultLabel";
    label->horizontalAlignment = Label::kAlignCentre;
    label->verticalAlignment = Label::kAlignCentre;
    // Packs the row's colour as opaque 0xAARRGGBB. The title's 255, 231, 176 becomes 0xFFFFE7B0.
    label->color = 0xFF000000u | (std::uint32_t{entry->red} << 16) | (std::uint32_t{entry->green} << 8) | entry->blue;
    // A row marked stateText starts empty, as the result label does, because its text comes from
    // the world when the page opens. The title is not marked and takes the table's text.
    label->setText(entry->stateText ? std::string() : std::string(entry->text));
    addChild(label);
}

void Option::ensureCheatButton(std::shared_ptr<FlatTextButton>& button, const std::string& componentName)
{
    // As with the labels, an existing button keeps its own text and font. A new one takes the
    // table's text even when its row is marked stateText; refreshCheatPanel puts the real state in
    // when the page opens.
    const OptionComponentDefault* entry = OptionCheatParts::row(componentName);
    if (button || !entry)
        return;
    button = createButton(componentName, entry->fontSize);
    button->setText(std::string(entry->text));
}

// Makes whatever parts of the page do not exist yet, records the look of the action buttons, lays
// the page out and leaves it hidden until openCheatPanel. The parts are members of the panel and
// its children at the same time.
void Option::buildCheatPanel()
{
    // The page is inset by 8 pixels on each side, so a panel of 16 pixels or less in either
    // direction has no room for it. Without a world there is no cheat state to show.
    if (!LiveWorld::current() || w <= 16 || h <= 16)
        return;
    ensureCheatLabel(cheatPanelTitle, "cheatPanelTitle");
    ensureCheatLabel(cheatResultLabel, "cheatResultLabel");
    // Holds pointers to the members, not copies, so that ensureCheatButton can fill in the ones
    // that are still null.
    const std::array<std::pair<std::shared_ptr<FlatTextButton>*, const char*>, 8> buttons{{
        {&cheatModeButton, "cheatModeButton"},
        {&invincibilityButton, "invincibilityButton"},
        {&runWithoutThewCostButton, "runWithoutThewCostButton"},
        {&restoreResourcesButton, "restoreResourcesButton"},
        {&increaseMagicLevelButton, "increaseMagicLevelButton"},
        {&increasePlayerLevelButton, "increasePlayerLevelButton"},
        {&addMoneyButton, "addMoneyButton"},
        {&cheatPanelBackButton, "cheatPanelBackButton"},
    }};
    for (const auto& [member, componentName] : buttons)
        ensureCheatButton(*member, componentName);

    // In the paged settings the cheat buttons take the fallback style and, if there is a cheat
    // settings button, its state pictures too. This has to happen before the styles are recorded
    // below, or the recorded look would be the wrong one.
    if (moreSettingsMode_) {
        // The paged settings draw the page in the panel's own window picture.
        if (!cheatPanelBackground) {
            cheatPanelBackground = std::make_shared<ImageContainer>();
            cheatPanelBackground->name = "cheatPanelBackground";
            // Shares the panel's picture and its nine-slice settings, so the backdrop stretches
            // with the same borders as the panel itself.
            cheatPanelBackground->image = image;
            cheatPanelBackground->stretch = true;
            cheatPanelBackground->nineSlice = nineSlice;
            cheatPanelBackground->nineSliceWidth = nineSliceWidth;
            addChild(cheatPanelBackground);
        }
        for (const auto& [member, componentName] : buttons) {
            (*member)->setStyle(fallbackButtonStyle);
            if (cheatSettingsButton)
                (*member)->stateImages = cheatSettingsButton->stateImages;
        }
    }
    // Never drawn as a child: only as the backdrop while the page is open.
    OptionCheatParts::show(cheatPanelBackground.get(), false);

    // Remembers the normal look by component name before refreshCheatPanel can grey the buttons;
    // it puts this look back once cheat mode is on. The mode button and the back button are left
    // out because they are not greyed.
    for (const auto* action : {&invincibilityButton, &restoreResourcesButton, &runWithoutThewCostButton,
                               &increaseMagicLevelButton, &increasePlayerLevelButton, &addMoneyButton})
        if (*action)
            cheatButtonStyles[(*action)->name] = (*action)->style();

    layoutCheatPanel();
    setCheatPanelVisible(false);
}

// ---- Layout ----

bool Option::isCheatPanelComponent(const std::shared_ptr<Element>& element) const
{
    // Null must be turned away first: members not yet made are null in the list below and would
    // otherwise match it.
    if (!element)
        return false;
    const std::array<const Element*, 11> parts{
        cheatPanelBackground.get(),     cheatPanelTitle.get(),          cheatResultLabel.get(),
        cheatModeButton.get(),          invincibilityButton.get(),      runWithoutThewCostButton.get(),
        restoreResourcesButton.get(),   increaseMagicLevelButton.get(), increasePlayerLevelButton.get(),
        addMoneyButton.get(),           cheatPanelBackButton.get()};
    return std::find(parts.begin(), parts.end(), element.get()) != parts.end();
}

// The rectangle of the page, used for both the layout and the backdrop so that the two agree. A
// placement the menu gives for the background wins over the computed one.
Rect Option::cheatPanelArea() const
{
    const auto placement = iniPlacements.find("cheatPanelBackground");
    if (placement != iniPlacements.end() && isExplicitlyPlaced("cheatPanelBackground"))
        return placement->second.rect;
    // Insets the panel by 8 pixels on each side and never returns less than 1 pixel. A panel 640
    // wide gives 624; one 10 wide gives 1 instead of -6.
    return {x + 8, y + 8, w < 17 ? 1 : w - 16, h < 17 ? 1 : h - 16};
}

void Option::layoutCheatPanel()
{
    // The title and the mode button stand for the whole page: without them it has not been built
    // and there is nothing to place.
    if (!cheatPanelTitle || !cheatModeButton)
        return;
    const std::array<std::pair<Element*, const char*>, 10> parts{{
        {cheatPanelTitle.get(), "cheatPanelTitle"},
        {cheatResultLabel.get(), "cheatResultLabel"},
        {cheatModeButton.get(), "cheatModeButton"},
        {invincibilityButton.get(), "invincibilityButton"},
        {runWithoutThewCostButton.get(), "runWithoutThewCostButton"},
        {restoreResourcesButton.get(), "restoreResourcesButton"},
        {increaseMagicLevelButton.get(), "increaseMagicLevelButton"},
        {increasePlayerLevelButton.get(), "increasePlayerLevelButton"},
        {addMoneyButton.get(), "addMoneyButton"},
        {cheatPanelBackButton.get(), "cheatPanelBackButton"},
    }};
    // Only rectangles that the menu sets explicitly are passed on as fixed. A remembered placement
    // that is not explicit is ignored, and the part gets a computed place.
    CheatPanelLayout explicitEntries;
    for (const auto& [element, componentName] : parts) {
        const auto placement = iniPlacements.find(componentName);
        if (placement != iniPlacements.end() && isExplicitlyPlaced(componentName))
            explicitEntries[componentName] = placement->second;
    }
    // The result must hold an entry for each existing part, under exactly these names, because
    // at() throws on a missing key.
    const CheatPanelLayout layout = computeCheatPanelLayout(cheatPanelArea(), explicitEntries);
    for (const auto& [element, componentName] : parts)
        if (element)
            OptionCheatParts::place(*element, layout.at(componentName).rect);
}

// Shows or hides the ten parts as one. The backdrop is missing on purpose: drawCheatPanelBackdrop
// paints it, and as a visible child it would be drawn a second time.
void Option::setCheatPanelVisible(bool shown)
{
    for (Element* part : {static_cast<Element*>(cheatPanelTitle.get()), static_cast<Element*>(cheatResultLabel.get()),
                          static_cast<Element*>(cheatModeButton.get()),
                          static_cast<Element*>(invincibilityButton.get()),
                          static_cast<Element*>(runWithoutThewCostButton.get()),
                          static_cast<Element*>(restoreResourcesButton.get()),
                          static_cast<Element*>(increaseMagicLevelButton.get()),
                          static_cast<Element*>(increasePlayerLevelButton.get()),
                          static_cast<Element*>(addMoneyButton.get()),
                          static_cast<Element*>(cheatPanelBackButton.get())})
        OptionCheatParts::show(part, shown);
}

// ---- Opening and closing ----

void Option::openCheatPanel(const std::string& focusName, const std::string& returnFocus)
{
    // A second opening must do nothing. It would record the children as hidden, and closing could
    // then no longer bring them back.
    if (cheatPanelOpen_ || !cheatModeButton)
        return;
    // Read before configureCheatPanelFocus clears the scope, since the focused name is lost after
    // that. The order is the caller's name, then the focused entry, then the cheat settings
    // button.
    cheatReturnFocus = !returnFocus.empty() ? returnFocus : focusScope.focusedName();
    if (cheatReturnFocus.empty())
        cheatReturnFocus = OptionCheatParts::kReturnFocus;

    hiddenElements.clear();
    for (const std::shared_ptr<Element>& child : children) {
        if (!child || isCheatPanelComponent(child))
            continue;
        // Keeps each child's own two flags instead of assuming it was shown, so a child that was
        // hidden or disabled before is so again after closing.
        hiddenElements.push_back({child, child->visible, child->inputEnabled});
        OptionCheatParts::show(child.get(), false);
    }

    cheatPanelOpen_ = true;
    // Laid out again on each opening because the panel's position, size or placements may have
    // changed since the page was built.
    layoutCheatPanel();
    setCheatPanelVisible(true);
    refreshCheatPanel();
    const LiveWorld* world = LiveWorld::current();
    if (cheatResultLabel)
        cheatResultLabel->setText(world && world->isCheatModeOn() ? OptionCheatParts::kCheatModeOpenOn
                                                                  : OptionCheatParts::kCheatModeOpenOff);
    // Comes last, when the parts are shown and carry their current captions.
    configureCheatPanelFocus(focusName);
}

// Leaves the page and rebuilds the focus of the page beneath it. Both the back button and the
// cancel action end here.
void Option::closeCheatPanel()
{
    if (!cheatPanelOpen_)
        return;
    focusScope.clear();
    setCheatPanelVisible(false);
    // Restores only elements that are still children, since one may have been removed while the
    // page was open. The list holds shared pointers, so the comparison is made against a live
    // element.
    for (const HiddenElement& hidden : hiddenElements)
        if (hidden.element && std::find(children.begin(), children.end(), hidden.element) != children.end()) {
            hidden.element->visible = hidden.visible;
            hidden.element->inputEnabled = hidden.inputEnabled;
        }
    hiddenElements.clear();
    // Takes the name out and empties the member in one step, so the next opening starts without an
    // old return target.
    const std::string focusName = std::exchange(cheatReturnFocus, std::string());
    cheatPanelOpen_ = false;
    // Must follow the restoring above: addFocusSpec skips elements that are hidden or disabled, so
    // an earlier call would leave the main page's entries out.
    configureFocus(focusName);
}

// Replaces the focus scope's content with the cheat buttons, in the order of the column. A missing
// button is skipped, and cancel closes the page, not the whole panel.
void Option::configureCheatPanelFocus(const std::string& focusName)
{
    focusScope.clear();
    std::vector<UIFocusEntrySpec> specs;
    const auto add = [&specs](const char* entryName, const std::shared_ptr<FlatTextButton>& button,
                              std::function<void()> confirm) {
        if (button)
            specs.push_back({entryName, button, std::move(confirm), {}, {}, {}});
    };
    add("cheat-mode", cheatModeButton, [this] { toggleCheatMode(); });
    add("invincibility", invincibilityButton, [this] { toggleInvincibility(); });
    add("run-without-thew-cost", runWithoutThewCostButton, [this] { toggleRunWithoutThewCost(); });
    // The numbers are the cheat kinds passed to the world. 2 to 5 are the one-shot cheats; 0 and 1
    // are the two switches, which have methods of their own because their captions must be
    // refreshed.
    add("restore-resources", restoreResourcesButton, [this] { runCheatAction(2); });
    add("increase-magic-level", increaseMagicLevelButton, [this] { runCheatAction(3); });
    add("increase-player-level", increasePlayerLevelButton, [this] { runCheatAction(4); });
    add("add-money", addMoneyButton, [this] { runCheatAction(5); });
    add("cheat-back", cheatPanelBackButton, [this] { closeCheatPanel(); });
    const std::vector<std::string> added = focusScope.addList("cheat-actions", true, specs, false);
    if (!added.empty())
        focusScope.setPreferredFocus(added.front());
    focusScope.setOnCancel([this] { closeCheatPanel(); });
    // An empty or unknown name falls back to the scope's own choice, with the first added entry
    // set as the preferred one.
    if (focusName.empty() || !focusScope.focusByName(focusName))
        focusScope.restoreFocus();
}

// ---- The cheat state ----

void Option::refreshCheatPanel()
{
    const LiveWorld* world = LiveWorld::current();
    if (!world || !cheatModeButton)
        return;
    const bool cheatMode = world->isCheatModeOn();
    setCaption(cheatModeButton, cheatMode ? "作弊模式：开" : "作弊模式：关");
    // Shows the switch itself, which can be on or off independently of the cheat mode shown above
    // it.
    setCaption(invincibilityButton, world->cheatInvincibleSwitch() ? "无敌模式：开" : "无敌模式：关");
    setCaption(runWithoutThewCostButton,
               world->isCheatRunWithoutStamina() ? "跑步不消耗体力：开" : "跑步不消耗体力：关");
    for (const auto* action : {&invincibilityButton, &restoreResourcesButton, &runWithoutThewCostButton,
                               &increaseMagicLevelButton, &increasePlayerLevelButton, &addMoneyButton}) {
        const std::shared_ptr<FlatTextButton>& button = *action;
        if (!button)
            continue;
        // With cheat mode off the button gets the grey style but keeps its input, so a press still
        // reaches applyCheat and its message is shown. With the mode on the recorded style
        // returns; a button without a record keeps the style it has.
        const auto recorded = cheatButtonStyles.find(button->name);
        if (!cheatMode)
            button->setStyle(OptionCheatParts::greyedStyle());
        else if (recorded != cheatButtonStyles.end())
            button->setStyle(recorded->second);
    }
}

void Option::showCheatResult(const std::string& message)
{
    if (cheatResultLabel)
        cheatResultLabel->setText(message);
}

// The world decides and words the outcome. The page shows that message and then reads the state
// back, so the captions follow the world even if a request changes nothing.
void Option::toggleCheatMode()
{
    LiveWorld* world = LiveWorld::current();
    if (!world)
        return;
    showCheatResult(world->toggleCheatMode().message);
    refreshCheatPanel();
}

void Option::toggleInvincibility()
{
    LiveWorld* world = LiveWorld::current();
    if (!world)
        return;
    showCheatResult(world->applyCheat(0).message);
    refreshCheatPanel();
}

void Option::toggleRunWithoutThewCost()
{
    LiveWorld* world = LiveWorld::current();
    if (!world)
        return;
    showCheatResult(world->applyCheat(1).message);
    refreshCheatPanel();
}

void Option::runCheatAction(std::int32_t kind)
{
    // Kinds outside 2 to 5 are ignored. That keeps the switches 0 and 1 out of here, where no
    // refresh would follow, and makes the conversion to an unsigned number below exact.
    LiveWorld* world = LiveWorld::current();
    if (!world || kind < 2 || kind > 5)
        return;
    // The one-shot cheats leave the captions as they are.
    showCheatResult(world->applyCheat(static_cast<std::uint32_t>(kind)).message);
}

// ---- Drawing ----

void Option::drawCheatPanelBackdrop()
{
    if (!engine)
        return;
    const Rect area = cheatPanelArea();
    if (cheatPanelBackground && cheatPanelBackground->drawImage(area, cheatPanelBackground->stretch))
        return;
    const auto edge = [this](const Rect& rect, ByteColor colour) { fillColorRect(engine, rect, colour); };
    edge(area, {18, 15, 13, 238});
    // The top and left strips are lighter than the bottom and right ones, which gives a raised
    // look. The side strips are painted last and so cover the corners.
    edge({area.x, area.y, area.w, 2}, {196, 154, 83, 255});
    edge({area.x, area.y + area.h - 2, area.w, 2}, {88, 58, 34, 255});
    edge({area.x, area.y, 2, area.h}, {158, 116, 66, 255});
    edge({area.x + area.w - 2, area.y, 2, area.h}, {88, 58, 34, 255});
}
