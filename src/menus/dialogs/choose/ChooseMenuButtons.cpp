// The layout of a question applied to the menu's components: the panel, the
// message, the speaker's name and portrait, the option buttons of the page,
// the page buttons and the multi-select buttons.
#include "menus/dialogs/choose/ChooseMenu.h"

#include "engine/Engine.h"
#include "engine/sprites/IMPImageFiles.h"
#include "ui/components/buttons/ChooseTextButton.h"
#include "ui/components/containers/ImageContainer.h"
#include "ui/components/core/ComponentIni.h"
#include "ui/components/labels/Label.h"
#include "ui/components/text/TextCharacters.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>
#include <string>

namespace {

// The trailing space parts the label from the page numbers that choosePageCaption appends; the
// clear and confirm captions are used as they are.
constexpr const char* kChoosePreviousPageCaption = "上一页 ";
constexpr const char* kChooseNextPageCaption = "下一页 ";
constexpr const char* kChooseClearCaption = "清空";
constexpr const char* kChooseConfirmCaption = "确定";

// Overwrites the whole rectangle, so nothing of the element's previous layout survives in its
// position or size.
void placeChooseElement(Element& element, const Rect& rect)
{
    element.x = rect.x;
    element.y = rect.y;
    element.w = rect.w;
    element.h = rect.h;
}

// Sets both flags together, so a hidden element takes no input either. The page and multi-select
// buttons set them separately, because they can be shown while disabled.
void showChooseElement(Element& element, bool shown)
{
    element.visible = shown ? 1 : 0;
    element.inputEnabled = shown ? 1 : 0;
}

// Text measured with the engine's font; the layout estimates heights from
// the font size when no font can measure at all.
ChooseTextMeasure engineTextMeasure(Engine* engine, std::int32_t buttonFontSize)
{
    int width = 0;
    int height = 0;
    // One probe at the button font size decides for the whole layout. The empty function returned
    // on failure is what measureWrappedTextHeight tests before it estimates from the font size.
    if (!engine || !engine->getTextSize("", buttonFontSize, width, height) || height < 1)
        return {};
    // The raw engine pointer is captured, so the callable must not outlive the engine. A text that
    // fails to measure counts as 0 by 0.
    return [engine](std::string_view text, std::int32_t fontSize) -> ChooseTextExtent {
        int textWidth = 0;
        int textHeight = 0;
        if (!engine->getTextSize(text, fontSize, textWidth, textHeight))
            return {};
        return {textWidth, textHeight};
    };
}

// The width of the speaker's name at the label's font size.
std::int64_t speakerNameWidth(Engine* engine, const std::string& speakerName, std::int32_t fontSize)
{
    int width = 0;
    int height = 0;
    if (engine && engine->getTextSize(speakerName, fontSize, width, height))
        return width;
    // Without a measurement each character counts as one font size wide: 3 characters at size 14
    // give 42. A font size of 0 or less counts as 1.
    return std::int64_t{countUtf8Characters(speakerName)} * std::max<std::int32_t>(1, fontSize);
}

// Pages are counted from 0 but shown from 1, so page 0 of 3 ends in "1/3". The addition runs in 64
// bits so that the largest page number cannot overflow.
std::string choosePageCaption(const char* label, std::int32_t page, std::int32_t pageCount)
{
    return std::string(label) + std::to_string(std::int64_t{page} + 1) + "/" + std::to_string(pageCount);
}

}  // namespace

// The page and multi-select buttons stay null until a question first needs them, so null ones are
// left out and callers can dereference each entry.
std::vector<std::shared_ptr<ChooseTextButton>> ChooseMenu::fixedButtons() const
{
    std::vector<std::shared_ptr<ChooseTextButton>> buttons;
    for (const auto& button : {selectA, selectB, previousPageButton, nextPageButton, confirmButton, clearButton})
        if (button)
            buttons.push_back(button);
    return buttons;
}

// Hides and deselects without removing, so the buttons can be reused. updateChoiceButtons runs
// this first and then shows again just what the new layout uses.
void ChooseMenu::hideFixedButtons()
{
    for (const auto& button : fixedButtons()) {
        showChooseElement(*button, false);
        button->setSelected(false);
    }
}

// The new button becomes a child of the menu at once. Its tag of -1 stands for no option until
// updateChoiceButtons stores an option index there.
std::shared_ptr<ChooseTextButton> ChooseMenu::makeStyledButton(const char* buttonName)
{
    auto button = std::make_shared<ChooseTextButton>();
    applyButtonStyle(*button);
    button->name = buttonName;
    button->tag = -1;
    addChild(button);
    return button;
}

// Takes the member by reference and fills it once; later layouts find it set and reuse the same
// button.
void ChooseMenu::ensurePageButton(std::shared_ptr<ChooseTextButton>& button, const char* buttonName)
{
    if (!button)
        button = makeStyledButton(buttonName);
}

void ChooseMenu::ensureActionButton(std::shared_ptr<ChooseTextButton>& button, const char* buttonName)
{
    if (!button)
        button = makeStyledButton(buttonName);
}

// Slots 0 and 1 reuse the two permanent buttons and may give null. Every later slot creates
// another child on each call, so ask once per slot in a layout; the next layout removes those
// extras.
std::shared_ptr<ChooseTextButton> ChooseMenu::optionButtonFor(std::size_t slot)
{
    if (slot == 0)
        return selectA;
    if (slot == 1)
        return selectB;
    return makeStyledButton("chooseOption");
}

// Rebuilds the buttons from the question's current state. The old layout is taken down first, then
// the input is gathered, the layout computed and its result applied, and the focus entries are
// built last.
void ChooseMenu::updateChoiceButtons()
{
    // The name has to be read before the scope is cleared. configureFocus gets it at the end and
    // returns to that entry if it still exists.
    const std::string focused = focusScope.focusedName();
    focusScope.clear();

    // The buttons past the first two belong to the last layout only.
    std::vector<std::shared_ptr<Element>> leaving;
    for (const auto& button : optionButtons)
        if (button && button != selectA && button != selectB)
            leaving.push_back(button);
    removeChildren(leaving);
    optionButtons.clear();
    hideFixedButtons();

    ChooseMenuLayoutInput input;
    engine->getLogicalSize(input.screenWidth, input.screenHeight);
    input.panelRect = panelRect_;
    input.messageRect = messageRect_;
    input.buttonRect = buttonRect_;
    // Font sizes come from the live components, with the default for a missing one; a missing
    // speaker label falls back to the message's size.
    input.messageFontSize = messageLabel ? messageLabel->fontSize : ChooseMenuDefaults::kFontSize;
    input.buttonFontSize = selectA ? selectA->fontSize() : ChooseMenuDefaults::kFontSize;
    input.speakerFontSize = speakerLabel ? speakerLabel->fontSize : input.messageFontSize;
    input.measureText = engineTextMeasure(engine, input.buttonFontSize);
    input.rowGap = buttonGap_;
    input.columnGap = ChooseMenuDefaults::kColumnGap;
    input.columns = question_.multiSelect ? question_.columns : 1;
    input.page = question_.page;
    const LiveWorld* game = LiveWorld::current();
    // Other questions, or a two-choice one without global data, keep the input's defaults: no
    // fixed layout, and the panel anchored above the reserve.
    if (question_.twoChoice && game && game->global()) {
        const ChooseMenuLayoutModes modes =
            chooseMenuLayoutModes(game->global()->menuStyle, game->global()->varneoThemeActive, align);
        input.fixedLayout = modes.fixedLayout;
        input.fixedLayoutGrow = modes.fixedLayoutGrow;
        input.anchorMode = modes.anchorMode;
    }
    input.multiSelect = question_.multiSelect;
    const ChooseSpeakerFlags speaker = chooseSpeakerFlags(question_.speakerChoice, question_.speakerDisplay,
                                                          question_.speakerName, question_.portraitFile);
    input.showSpeaker = speaker.showSpeaker;
    input.fitSpeaker = speaker.fitSpeaker;
    input.showPortrait = speaker.showPortrait;
    input.message = question_.message;
    input.speakerName = question_.speakerName;
    // The index kept is the position among all options, not among the visible ones: with option 1
    // of 0, 1, 2 hidden, the list carries 0 and 2. It ends up in the button's tag, which
    // selectOption receives.
    for (std::size_t i = 0; i < question_.options.size(); ++i) {
        const auto index = static_cast<std::int32_t>(i);
        if (isOptionVisible(index))
            input.visibleOptions.push_back({index, question_.options[i]});
    }
    const ChooseMenuLayout layout = computeChooseMenuLayout(input);

    stretch = true;
    // The page actually laid out replaces the requested one, so the captions and the page buttons'
    // states below agree with the placements.
    question_.page = layout.page;
    pageCount_ = layout.pageCount;
    placeChooseElement(*this, layout.panelRect);

    if (messageLabel) {
        placeChooseElement(*messageLabel, layout.messageRect);
        showChooseElement(*messageLabel, !question_.message.empty() && !isRectEmpty(layout.messageRect));
        messageLabel->setText(question_.message);
    }
    if (speakerLabel) {
        placeChooseElement(*speakerLabel, layout.speakerRect);
        const bool shown = input.showSpeaker && !isRectEmpty(layout.speakerRect);
        showChooseElement(*speakerLabel, shown);
        // For a row at x 100, 200 wide, a name 60 wide moves to x 240 with width 60. The clamp
        // keeps a longer name within the row and needs a row width of at least 1, hence the test
        // for an empty rectangle first.
        if (shown && layout.fitSpeaker) {
            // The name ends at the right edge of its row.
            const std::int64_t width = std::clamp<std::int64_t>(
                speakerNameWidth(engine, question_.speakerName, speakerLabel->fontSize), 1, layout.speakerRect.w);
            speakerLabel->x = ComponentIni::clampToInt32(std::int64_t{layout.speakerRect.x} + layout.speakerRect.w - width);
            speakerLabel->w = static_cast<std::int32_t>(width);
        }
        speakerLabel->setText(question_.speakerName);
    }
    if (portraitImage) {
        placeChooseElement(*portraitImage, layout.portraitRect);
        const bool shown = input.showPortrait && !isRectEmpty(layout.portraitRect);
        showChooseElement(*portraitImage, shown);
        // The image is made anew on each layout, and dropped when the portrait is hidden.
        portraitImage->image =
            shown ? IMP::createIMPImage(std::string(kPortraitFolder) + question_.portraitFile, false) : nullptr;
    }

    // Placements cover the current page only, so a slot is a position on the page while the tag
    // holds the option's index in the question. The order of optionButtons matters, since digit
    // keys pick by position in it.
    for (std::size_t slot = 0; slot < layout.placements.size(); ++slot) {
        const ChoicePlacement& placement = layout.placements[slot];
        const std::shared_ptr<ChooseTextButton> button = optionButtonFor(slot);
        if (!button)
            continue;
        placeChooseElement(*button, placement.rect);
        button->tag = placement.optionIndex;
        button->setText(placement.text);
        showChooseElement(*button, true);
        button->setSelected(question_.multiSelect && question_.selection.contains(placement.optionIndex));
        optionButtons.push_back(button);
    }

    // With a single page this is skipped, and the page buttons stay hidden by hideFixedButtons.
    if (pageCount_ >= 2) {
        ensurePageButton(previousPageButton, "choosePreviousPage");
        ensurePageButton(nextPageButton, "chooseNextPage");
        placeChooseElement(*previousPageButton, layout.previousPageRect);
        placeChooseElement(*nextPageButton, layout.nextPageRect);
        previousPageButton->setText(choosePageCaption(kChoosePreviousPageCaption, question_.page, pageCount_));
        nextPageButton->setText(choosePageCaption(kChooseNextPageCaption, question_.page, pageCount_));
        previousPageButton->visible = isRectEmpty(layout.previousPageRect) ? 0 : 1;
        nextPageButton->visible = isRectEmpty(layout.nextPageRect) ? 0 : 1;
        // At either end the button stays visible but takes no input: with 3 pages, page 0 disables
        // the previous button and page 2 the next one, as 2 + 1 is not below 3.
        previousPageButton->inputEnabled = question_.page > 0 ? 1 : 0;
        nextPageButton->inputEnabled = std::int64_t{question_.page} + 1 < pageCount_ ? 1 : 0;
    }

    if (question_.multiSelect) {
        ensureActionButton(clearButton, "chooseClear");
        ensureActionButton(confirmButton, "chooseConfirm");
        placeChooseElement(*clearButton, layout.clearRect);
        placeChooseElement(*confirmButton, layout.confirmRect);
        clearButton->setText(kChooseClearCaption);
        confirmButton->setText(kChooseConfirmCaption);
        clearButton->visible = isRectEmpty(layout.clearRect) ? 0 : 1;
        confirmButton->visible = isRectEmpty(layout.confirmRect) ? 0 : 1;
        // Clearing needs at least one picked option, while confirming waits until the selection is
        // complete; the confirm button is then also drawn as selected.
        clearButton->inputEnabled = question_.selection.selected().empty() ? 0 : 1;
        const bool complete = question_.selection.isComplete();
        confirmButton->inputEnabled = complete ? 1 : 0;
        confirmButton->setSelected(complete);
    }

    // Must come last: it skips buttons that are hidden or disabled and reads their tags, all of
    // which were set above.
    configureFocus(focused);
}
