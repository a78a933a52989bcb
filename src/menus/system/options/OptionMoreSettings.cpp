// The more-settings pages of the settings panel: three pages of settings
// rows (caption left, control right), paged when a page holds more rows
// than the panel's height allows. This file builds the rows from the menu
// file (making the four rows the panel supplies itself) and places them.
#include "menus/system/options/Option.h"
#include "menus/system/options/OptionMoreSettingsRows.h"

#include "platform/routing/ResourceExistence.h"
#include "ui/components/buttons/DragButton.h"
#include "ui/components/containers/ImageContainer.h"
#include "ui/components/labels/Label.h"
#include "ui/components/scroll/Scrollbar.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>
#include <string>

namespace OptionMoreSettingsParts {

// Font size for the row captions and their controls; the page tabs and the return button use it as
// well.
constexpr std::int32_t kRowFont = 18;
// Distance from one row's top to the next. Controls are 36 high, so 8 stays free between rows;
// moreSettingsRowsPerScreen divides by the same number, which keeps the row count and the placing
// in step.
constexpr std::int32_t kRowPitch = 44;

// Writes all four numbers before calling positionChanged, so the element is told once and with its
// complete new rectangle. Assigning the fields directly elsewhere would skip that call.
void place(Element& element, std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height)
{
    element.x = left;
    element.y = top;
    element.w = width;
    element.h = height;
    element.positionChanged();
}

// Visibility and input go together here, so a hidden control takes no clicks and drops out of the
// focus entries. A null component is accepted because rows may lack a part.
void show(const std::shared_ptr<BaseComponent>& component, bool shown)
{
    if (!component)
        return;
    component->visible = shown ? 1 : 0;
    component->inputEnabled = shown ? 1 : 0;
}

// Buttons take the size through their setter, labels through the field. A null pointer or another
// kind of component fails both casts and is left as it is.
void setFont(const std::shared_ptr<BaseComponent>& component, std::int32_t size)
{
    if (const auto button = std::dynamic_pointer_cast<FlatTextButton>(component))
        button->setFontSize(size);
    else if (const auto label = std::dynamic_pointer_cast<Label>(component))
        label->fontSize = size;
}

// The naming rule that ties a row to its label: "themeButton" has its caption in
// "themeButtonCaption". Building, availability and layout all look labels up this way.
std::string captionName(std::string_view row)
{
    return std::string(row) + "Caption";
}

}  // namespace OptionMoreSettingsParts

// ---- Building ----

void Option::buildMoreSettingsPages()
{
    using namespace OptionMoreSettingsParts;
    // The rows created below borrow their looks from a button and a caption the menu already has.
    // If either is absent, the new objects keep their default look.
    const auto pageLook = findFlatTextButton("soundPageButton");
    const auto captionLook = std::dynamic_pointer_cast<Label>(getComponent("themeButtonCaption"));
    const auto enlist = [this](const std::string& componentName, const char* type,
                               const std::shared_ptr<BaseComponent>& component) {
        // Only where the menu has nothing of the name; otherwise the object is dropped.
        if (getComponent(componentName))
            return;
        // A created component needs the record, the map entry and the child link alike: the later
        // loops and the focus list walk componentRecords, getComponent finds it by name, and
        // addChild puts it in the panel.
        ComponentRecord record;
        record.type = type;
        record.name = componentName;
        componentRecords.push_back(record);
        components[componentName] = component;
        component->name = componentName;
        addChild(component);
    };
    for (const std::string_view row : kMoreSettingsCreatedRows) {
        auto button = std::make_shared<FlatTextButton>();
        if (pageLook)
            button->setStyle(pageLook->style());
        enlist(std::string(row), "FlatTextButton", button);

        auto caption = std::make_shared<Label>();
        if (captionLook) {
            caption->color = captionLook->color;
            caption->autoShrink = captionLook->autoShrink;
            caption->minimumFont = captionLook->minimumFont;
            caption->horizontalAlignment = captionLook->horizontalAlignment;
            caption->verticalAlignment = captionLook->verticalAlignment;
        }
        // Set after the copied look, which could otherwise switch it off again for this one
        // caption.
        if (row == "touchLayoutButton")
            caption->autoShrink = true;
        enlist(captionName(row), "Label", caption);
    }

    // Clicks and focus entries go by the menu names.
    for (const ComponentRecord& record : componentRecords) {
        // This runs after the created rows are enlisted, so they get their style recorded too.
        // Records for which no component exists are passed over.
        const std::shared_ptr<BaseComponent> component = getComponent(record.name);
        if (!component)
            continue;
        component->name = record.name;
        // Keeps each button's unmarked look under its name. refreshMoreSettings starts from these
        // copies whenever it marks or greys a button, so the recording has to happen before the
        // first refresh.
        if (const auto button = std::dynamic_pointer_cast<FlatTextButton>(component))
            moreSettingsStyles[record.name] = button->style();
    }

    // The position in this array carries meaning: 0 to 2 are the page tabs, 3 to 5 the move modes.
    // Layout, refresh and click handling all rely on that order; a name that is not found leaves a
    // null entry.
    for (std::size_t i = 0; i < kMoreSettingsButtonNames.size(); ++i)
        moreSettingsButtons[i] = findFlatTextButton(std::string(kMoreSettingsButtonNames[i]));
    settingsHelp = std::dynamic_pointer_cast<Label>(getComponent("settingsHelp"));
    if (settingsHelp)
        settingsHelp->fontSize = 14;
    if (moreSettingsButtons[0])
        fallbackButtonStyle = moreSettingsButtons[0]->style();

    // Follows the order of moreSettingsButtons: three page titles, then walk, run and by stamina.
    // The loop below indexes it by that array's size, so the two must grow together.
    constexpr std::array<const char*, 6> kButtonCaptions{"声音画面", "操作体验", "游戏设置",
                                                          "默认走",   "默认跑",   "按体力"};
    for (std::size_t i = 0; i < moreSettingsButtons.size(); ++i)
        setCaption(moreSettingsButtons[i], kButtonCaptions[i]);
    for (const MoreSettingsRow& row : kMoreSettingsRows)
        if (const auto caption = std::dynamic_pointer_cast<Label>(getComponent(captionName(row.name))))
            caption->setText(std::string(row.caption));
    if (const auto heading = std::dynamic_pointer_cast<Label>(getComponent("heading"))) {
        heading->setText("更多设置");
        heading->fontSize = 22;
        heading->horizontalAlignment = Label::kAlignCentre;
        heading->verticalAlignment = Label::kAlignCentre;
    }
    setButtonCaption("rtnBtn", "返回");
    setButtonCaption("previousSettingsButton", "上一页");
    setButtonCaption("nextSettingsButton", "下一页");
}

// ---- Availability ----

bool Option::isMoreSettingsRowAvailable(std::size_t row) const
{
    // The bounds-checked lookup throws for an index past the table instead of reading beyond it.
    const MoreSettingsRow& entry = kMoreSettingsRows.at(row);
    const std::string rowName(entry.name);
    if (!getComponent(OptionMoreSettingsParts::captionName(entry.name)))
        return false;
    // A Choice row is exempt because its controls are the three move-mode buttons, not a component
    // with the row's own name.
    if (entry.kind != MoreSettingsRowKind::Choice && !getComponent(rowName))
        return false;
    // Automatic saving needs a running world whose global part holds an automaticSave object;
    // before a game is loaded the row is left out and the rows below move up.
    if (rowName == "automaticSaveButton") {
        const LiveWorld* world = LiveWorld::current();
        return world && world->global() && world->global()->automaticSave;
    }
    // Tests whether the touch state is known, not whether it is on: an optional holding false
    // still makes the row available, so touch controls that are off can be switched on here.
    if (rowName == "touchControlsButton" || rowName == "combatEnemyTargetsButton" ||
        rowName == "hideNpcQuickSelectDigitsButton")
        return LiveWorld::current() && liveTouchControls().has_value();
    if (rowName == "themeButton")
        return File::exists(kThemeIniPath);
    return true;
}

std::int32_t Option::moreSettingsRowsPerScreen() const
{
    // 150 is the 88 above the first row plus the 62 from the help line down. A height of 238 gives
    // 88 / 44 = 2 rows; anything lower yields 1, so the result is never 0 and callers can divide
    // by it.
    return h > 237 ? (h - 150) / OptionMoreSettingsParts::kRowPitch : 1;
}

// ---- Layout ----

void Option::layoutMoreSettingsPage()
{
    using namespace OptionMoreSettingsParts;
    // Width between the side margins of 28, held at 1 or more for very narrow panels.
    const std::int32_t inner = w - 56 < 2 ? 1 : w - 56;
    // Three tabs and two gaps of 6 fill the inner width: w - 56 - 12 = w - 68. With w = 476 each
    // tab is 136 wide.
    const std::int32_t tabWidth = inner >= 18 ? (w - 68) / 3 : 1;
    if (const auto heading = getComponent("heading"); std::dynamic_pointer_cast<Label>(heading))
        place(*heading, x + 28, y + 12, inner, 30);
    if (const auto frame = getComponent("headingFrame"); std::dynamic_pointer_cast<ImageContainer>(frame))
        place(*frame, x + (w - 180) / 2, y + 5, 180, 42);
    if (rtnBtn) {
        // Leaves 100 on each side: margin 28, paging button 64 and a gap of 8. At w = 300 the
        // button is 100 wide and starts at x + 100, while the previous button ends at x + 92.
        const std::int32_t width = std::clamp(w - 200, 1, 120);
        place(*rtnBtn, x + (w - width) / 2, y + h - 38, width, 28);
        setFont(rtnBtn, kRowFont);
    }
    if (settingsHelp)
        place(*settingsHelp, x + 28, y + h - 62, inner, 20);
    for (std::int32_t i = 0; i < 3; ++i)
        if (const auto& button = moreSettingsButtons[static_cast<std::size_t>(i)]) {
            place(*button, x + 28 + i * (tabWidth + 6), y + 48, tabWidth, 32);
            button->setFontSize(kRowFont);
        }

    // The available rows are counted before any is placed, because both the starting row and the
    // paging buttons depend on the total.
    const std::int32_t perScreen = moreSettingsRowsPerScreen();
    std::int32_t available = 0;
    for (std::size_t row = 0; row < kMoreSettingsRows.size(); ++row)
        if (kMoreSettingsRows[row].page == moreSettingsPage && isMoreSettingsRowAvailable(row))
            ++available;
    std::int32_t& first = moreSettingsFirstRow[static_cast<std::size_t>(moreSettingsPage)];
    // Snaps the stored start to a whole screenful and pulls it back to the last one that has rows.
    // With 10 rows, 4 per screen and a start of 12: min(3, 9 / 4 = 2) * 4 = 8. Since first is a
    // reference, the corrected value is kept for the page; an empty page gives 0.
    first = std::min(first / perScreen, (std::max(available, 1) - 1) / perScreen) * perScreen;

    // With w = 476, inner is 420, the caption takes 140 and the control gets 420 - 140 - 8 = 272.
    // Narrower panels give the caption a third.
    const std::int32_t captionWidth = inner >= 420 ? 140 : inner / 3;
    const std::int32_t controlLeft = x + 28 + captionWidth + 8;
    const std::int32_t controlWidth = std::max(1, inner - captionWidth - 8);
    // index counts the page's available rows, shownRows those already placed. With first = 4 and 4
    // per screen, indices 4 to 7 are shown at the tops 88, 132, 176 and 220 below y.
    std::int32_t index = 0;
    std::int32_t shownRows = 0;
    for (std::size_t row = 0; row < kMoreSettingsRows.size(); ++row) {
        const MoreSettingsRow& entry = kMoreSettingsRows[row];
        const auto caption = getComponent(captionName(entry.name));
        const auto main = getComponent(std::string(entry.name));
        const auto secondary = entry.secondary.empty() ? nullptr : getComponent(std::string(entry.secondary));
        bool shown = false;
        if (entry.page == moreSettingsPage && isMoreSettingsRowAvailable(row)) {
            shown = index >= first && index < first + perScreen;
            ++index;
        }
        // Runs for rows of the other pages too; this is what clears the old page's controls after
        // a switch.
        for (const auto& part : {caption, main, secondary})
            show(part, shown);
        if (entry.kind == MoreSettingsRowKind::Choice)
            for (std::size_t i = 3; i < 6; ++i)
                show(moreSettingsButtons[i], shown);
        if (!shown)
            continue;

        const std::int32_t top = y + 88 + kRowPitch * shownRows++;
        place(*caption, x + 28, top, captionWidth, 36);
        setFont(caption, kRowFont);
        switch (entry.kind) {
        case MoreSettingsRowKind::Slider: {
            // The side button is 64 wide when there is room, otherwise a third of the control. A
            // control of 272 leaves the bar 272 - 64 - 8 = 200, and the slide button a travel of
            // 182.
            const std::int32_t buttonWidth = inner - captionWidth >= 200 ? 64 : controlWidth / 3;
            const std::int32_t barWidth = std::max(1, controlWidth - buttonWidth - 8);
            if (main) {
                place(*main, controlLeft, top + 10, barWidth, 16);
                if (const auto bar = std::dynamic_pointer_cast<Scrollbar>(main); bar && bar->slider) {
                    // The slide button spans the row; it travels the bar's length less its own width.
                    place(*bar->slider, controlLeft, top, 18, 36);
                    const std::int32_t travel = std::max(0, barWidth - 18);
                    bar->trackBeginOffset = 0;
                    bar->trackEndOffset = travel;
                    bar->slideBegin = controlLeft;
                    bar->slideEnd = controlLeft + travel;
                    bar->sliderRest = Rect{controlLeft, top, 18, 36};
                    bar->sliderLast = bar->sliderRest;
                    // Applies the unchanged value once more after the new track limits are in
                    // place, since the slide button was just put at the left end.
                    bar->setPosition(bar->position);
                } else {
                    setFont(main, kRowFont);
                }
            }
            if (secondary) {
                place(*secondary, controlLeft + controlWidth - buttonWidth, top, buttonWidth, 36);
                setFont(secondary, kRowFont);
            }
            break;
        }
        case MoreSettingsRowKind::Choice: {
            // Three buttons with two gaps of 4: a control width of 272 gives 264 / 3 = 88 each.
            const std::int32_t choiceWidth = inner - captionWidth > 21 ? (controlWidth - 8) / 3 : 1;
            for (std::int32_t i = 0; i < 3; ++i)
                if (const auto& button = moreSettingsButtons[static_cast<std::size_t>(3 + i)]) {
                    place(*button, controlLeft + i * (choiceWidth + 4), top, choiceWidth, 36);
                    button->setFontSize(kRowFont);
                }
            break;
        }
        default:
            if (main) {
                place(*main, controlLeft, top, controlWidth, 36);
                setFont(main, kRowFont);
            }
            break;
        }
        // Has to follow show(), which enabled the button along with its row. The row stays visible
        // without touch controls, but its button takes no input.
        if (entry.name == "touchLayoutButton" && main) {
            const std::optional<bool> touch = LiveWorld::current() ? liveTouchControls() : std::nullopt;
            main->inputEnabled = touch.value_or(false) ? 1 : 0;
        }
    }

    // Both paging buttons appear together once the rows overflow, and the one at its end is
    // disabled. With 10 rows, 4 per screen and first = 8, 8 + 4 < 10 fails, so there is no next.
    const bool paged = available > perScreen;
    if (const auto previous = findFlatTextButton("previousSettingsButton")) {
        place(*previous, x + 28, y + h - 38, 64, 28);
        previous->visible = paged ? 1 : 0;
        previous->inputEnabled = paged && first > 0 ? 1 : 0;
    }
    if (const auto next = findFlatTextButton("nextSettingsButton")) {
        place(*next, x + w - 92, y + h - 38, 64, 28);
        next->visible = paged ? 1 : 0;
        next->inputEnabled = paged && first + perScreen < available ? 1 : 0;
    }
}

void Option::showMoreSettingsPage(std::int32_t page)
{
    if (!moreSettingsMode_ || cheatPanelOpen_)
        return;
    // Clamping keeps the page a valid index for moreSettingsFirstRow and the tabs.
    moreSettingsPage = std::clamp(page, 0, 2);
    moreSettingsNotice.clear();
    // Layout comes first because it decides what is visible and enabled, which the refresh reads
    // and the focus entries are filtered by. Focus then goes to the tab of the new page.
    layoutMoreSettingsPage();
    refreshMoreSettings();
    const auto& button = moreSettingsButtons[static_cast<std::size_t>(moreSettingsPage)];
    configureFocus(button ? button->name : std::string());
}

// ---- The main page's way in ----

void Option::openMoreSettings()
{
    // The pages are a second Option object, attached as a child while it runs. After run returns
    // it is detached, and the main page is refreshed because settings may have changed there.
    auto pages = std::make_shared<Option>(true);
    pages->priority = 0;
    addChild(pages);
    pages->run();
    removeChild(pages);
    refreshMainPage();
    configureFocus("more-settings");
}
