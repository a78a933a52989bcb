/*
 * Builds the choice window from its menu file and carries one question from a script's call to its
 * answer. The run entries differ in which request fields they fill; they meet in runRequest, which
 * opens the question and, if there is something to show, runs the modal loop. Opening copies the
 * request into question_, and each later pick, page turn or clearing changes that record and then
 * lays the components out again from it. An answer ends the loop by way of closeQuestion, which
 * leaves the record in place for the caller to read. A screen change rebuilds everything through
 * init, so relayout carries the record around it.
 */
#include "menus/dialogs/choose/ChooseMenu.h"

#include "platform/files/reading/WholeFileRead.h"
#include "platform/ini/INIReader.h"
#include "ui/components/buttons/ChooseTextButton.h"
#include "ui/components/containers/ImageContainer.h"
#include "ui/components/core/ComponentIni.h"
#include "ui/components/labels/Label.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>
#include <utility>

namespace {

// The live world's theme switch; off without a world.
bool chooseThemeOn()
{
    const LiveWorld* game = LiveWorld::current();
    return game && game->global() && game->global()->varneoThemeActive;
}

// The component's place measured from the panel's corner, its size unchanged. A component at x 120
// in a panel at x 100 gives 20. The subtraction runs in 64 bits because the difference of two
// int32 values may not fit in one.
Rect chooseRelativeRect(const Element& component, const Element& panel)
{
    return {ComponentIni::clampToInt32(std::int64_t{component.x} - panel.x),
            ComponentIni::clampToInt32(std::int64_t{component.y} - panel.y), component.w, component.h};
}

}  // namespace

std::shared_ptr<ChooseMenu> ChooseMenu::createDefault()
{
    return std::make_shared<ChooseMenu>();
}

ChooseMenu::ChooseMenu()
{
    name = "ChooseMenu";
    visible = 0;
    // In front of the other windows of the interface root.
    setPriority(0);
    focusScope.setFollowsInputMode(true);
    ChooseMenu::init();
}

ChooseMenu::~ChooseMenu()
{
    ChooseMenu::freeResource();
}

// ---- Building ----

void ChooseMenu::init()
{
    // Starts from nothing, also on a rebuild. This empties most of question_ as well, so a caller
    // with a question to keep must take it out first.
    ChooseMenu::freeResource();
    loadMenu(kMenuFile);
    applyChildLayout(-1);

    // A component that is missing or of another type gives null here, so later uses check for it.
    messageLabel = std::dynamic_pointer_cast<Label>(getComponent("messageLabel"));
    selectA = std::dynamic_pointer_cast<ChooseTextButton>(getComponent("selectA"));
    selectB = std::dynamic_pointer_cast<ChooseTextButton>(getComponent("selectB"));
    loadButtonStyle();
    if (messageLabel) {
        messageLabel->autoNextLine = true;
        messageLabel->hitTestable = 0;
    }
    // Must come before updateChoiceButtons, which moves the components: the reference is where the
    // menu file put them.
    takeReferenceRects();
    makeSpeakerParts();
    // The background picture fills whatever size the layout gives the panel.
    stretch = true;
    updateChoiceButtons();
}

std::string ChooseMenu::styleFilePath() const
{
    // The theme decides just the fallback. A file named in selectA's own record wins with the
    // theme on or off.
    std::string path = chooseThemeOn() ? kThemeStyleFile : kStyleFile;
    for (const ComponentRecord& record : componentRecords) {
        if (record.type == "ChooseTextButton" && record.name == "selectA" && !record.file.empty()) {
            path = record.file;
            break;
        }
    }
    return path;
}

void ChooseMenu::loadButtonStyle()
{
    // Read with a cap: the style comes from the pack, and a huge file is no style.
    FileBuffer buffer;
    std::int32_t size = 0;
    // On a failed read or an empty file buttonStyle_ stays null, and applyButtonStyle then leaves
    // components as they are.
    if (File::readFileWithLimit(styleFilePath(), buffer, size, kStyleFileLimit) && buffer && size > 0)
        buttonStyle_ = std::make_shared<INIReader>(INIReader::fromText(buffer.get()));
}

void ChooseMenu::takeReferenceRects()
{
    // A menu file without a window of its own leaves the panel without a
    // size; the previous reference then stays.
    if (w > 0 && h > 0)
        panelRect_ = {x, y, w, h};
    // A missing component leaves its rectangle as it was, at first the value from
    // ChooseMenuDefaults.
    if (messageLabel)
        messageRect_ = chooseRelativeRect(*messageLabel, *this);
    if (selectA) {
        buttonRect_ = chooseRelativeRect(*selectA, *this);
        if (selectB) {
            // The free space between the two buttons: selectA at y 100 with height 30 and selectB
            // at y 140 give 10. Overlapping buttons would give a negative gap, which becomes 0.
            const std::int64_t gap = std::int64_t{selectB->y} - selectA->y - selectA->h;
            buttonGap_ = ComponentIni::clampToInt32(std::max<std::int64_t>(0, gap));
        }
    }
}

void ChooseMenu::makeSpeakerParts()
{
    speakerLabel = std::make_shared<Label>();
    speakerLabel->name = "choosePlusSpeaker";
    speakerLabel->autoNextLine = false;
    speakerLabel->hitTestable = 0;
    // The name takes the message's font size and colour, so messageLabel has to be looked up
    // before this runs.
    if (messageLabel) {
        speakerLabel->fontSize = messageLabel->fontSize;
        speakerLabel->color = messageLabel->color;
    }
    addChild(speakerLabel);

    portraitImage = std::make_shared<ImageContainer>();
    portraitImage->name = "choosePlusPortrait";
    portraitImage->stretch = true;
    portraitImage->keepAspect = true;
    portraitImage->hitTestable = 0;
    addChild(portraitImage);
}

void ChooseMenu::applyButtonStyle(BaseComponent& component)
{
    if (buttonStyle_)
        component.initFromIni(*buttonStyle_);
}

void ChooseMenu::freeResource()
{
    // Done while the buttons still exist, since switching off takes the look from them. It is also
    // why relayout saves the highlight before the rebuild.
    setKeyboardHighlight(false);
    focusScope.clear();
    messageLabel.reset();
    speakerLabel.reset();
    portraitImage.reset();
    selectA.reset();
    selectB.reset();
    buttonStyle_.reset();
    previousPageButton.reset();
    nextPageButton.reset();
    confirmButton.reset();
    clearButton.reset();
    optionButtons.clear();
    // The question's texts and picks go, but the reference rectangles stay, so that
    // takeReferenceRects has earlier values to fall back on.
    question_.message.clear();
    question_.firstOptionText.clear();
    question_.secondOptionText.clear();
    question_.options.clear();
    question_.optionVisible.clear();
    question_.speakerName.clear();
    question_.portraitFile.clear();
    question_.page = 0;
    pageCount_ = 1;
    question_.speakerDisplay = 2;
    question_.speakerChoice = false;
    question_.twoChoice = false;
    question_.selection.reset(0);
    ConfigDrivenPanel::freeResource();
}

void ChooseMenu::relayout(int, int)
{
    // The question outlives the rebuild whole; the build empties it.
    ChooseQuestion kept = std::move(question_);
    const bool highlight = keyboardHighlight_;
    // Kept by name, not by pointer, because the rebuild replaces the buttons.
    const std::string focused = focusScope.focusedName();
    const std::uint8_t wasVisible = visible;
    const std::uint8_t wasRunning = running;

    init();

    question_ = std::move(kept);
    keyboardHighlight_ = highlight;
    visible = wasVisible;
    running = wasRunning;

    // init already laid the menu out, but for an emptied question; this pass uses the restored
    // one.
    updateChoiceButtons();
    if (!focused.empty())
        focusScope.focusByName(focused);
    // Repeated once the focus is back, because the highlighted look belongs to the focused button.
    setKeyboardHighlight(highlight);
}

// ---- Run entries ----

void ChooseMenu::runRequest(const ChooseMenuRequest& request)
{
    // When open refuses, the loop never starts and selectedIndex stays at the -1 that open set.
    if (open(request))
        run();
    // Also after a loop ended from outside: the question is over.
    if (question_.isOpen)
        closeQuestion();
    visible = 0;
}

void ChooseMenu::runChoice(const std::string& message, const std::vector<std::string>& options,
                           const std::vector<bool>& optionVisible, bool twoChoice)
{
    ChooseMenuRequest request;
    request.message = message;
    request.options = options;
    request.optionVisible = optionVisible;
    request.twoChoice = twoChoice;
    runRequest(request);
}

void ChooseMenu::runTwoChoice(const std::string& message, const std::string& textA, const std::string& textB)
{
    // Both flags are true, yet an empty text still hides its answer: with an empty textA the
    // player sees textB alone, and picking it gives index 1.
    runChoice(message, {textA, textB}, {true, true}, true);
}

void ChooseMenu::runChoiceList(const std::string& message, const std::vector<std::string>& options,
                               const std::vector<bool>& optionVisible)
{
    runChoice(message, options, optionVisible, false);
}

void ChooseMenu::runSpeakerChoice(const std::string& speakerName, const std::string& portraitFile,
                                  std::int32_t speakerDisplay, const std::string& message,
                                  const std::vector<std::string>& options, const std::vector<bool>& optionVisible)
{
    ChooseMenuRequest request;
    request.message = message;
    request.options = options;
    request.optionVisible = optionVisible;
    request.speakerChoice = true;
    request.speakerName = speakerName;
    request.portraitFile = portraitFile;
    request.speakerDisplay = speakerDisplay;
    runRequest(request);
}

void ChooseMenu::runMultipleChoice(const std::string& message, const std::vector<std::string>& options,
                                   const std::vector<bool>& optionVisible, std::int32_t columns, std::int32_t limit)
{
    ChooseMenuRequest request;
    request.message = message;
    request.options = options;
    request.optionVisible = optionVisible;
    request.multiSelect = true;
    request.columns = columns;
    request.limit = limit;
    runRequest(request);
}

// ---- The question ----

bool ChooseMenu::open(const ChooseMenuRequest& request)
{
    question_.isOpen = true;
    question_.multiSelect = request.multiSelect;
    // Has to precede the assignments below, as it resets speakerChoice, twoChoice and the speaker
    // fields.
    resetSpeaker();
    question_.speakerChoice = request.speakerChoice;
    question_.twoChoice = request.twoChoice;
    // Wipes the previous question's answer, so a question that is not shown cannot return an old
    // one.
    question_.selectedOption = -1;
    question_.selection.reset(request.multiSelect ? request.limit : 0);
    question_.page = 0;
    visible = 1;
    question_.columns = std::max<std::int32_t>(1, request.columns);
    question_.message = request.message;
    question_.firstOptionText = request.options.empty() ? std::string() : request.options[0];
    question_.secondOptionText = request.options.size() < 2 ? std::string() : request.options[1];
    question_.options = request.options;
    question_.optionVisible = request.optionVisible;
    question_.speakerName = request.speakerName;
    question_.portraitFile = request.portraitFile;
    question_.speakerDisplay = request.speakerDisplay;

    updateChoiceButtons();

    const std::int32_t shown = visibleOptionCount();
    // A multi-select question must be answerable: a limit of 3 with 2 visible options is refused.
    // A single-answer question needs one visible option.
    const bool showable = question_.multiSelect ? question_.selection.canOpen(shown) : shown > 0;
    if (!showable) {
        question_.isOpen = false;
        visible = 0;
    }
    setKeyboardHighlight(showable);
    return showable;
}

void ChooseMenu::resetSpeaker()
{
    setKeyboardHighlight(false);
    question_.speakerName.clear();
    question_.portraitFile.clear();
    question_.speakerChoice = false;
    question_.twoChoice = false;
    question_.speakerDisplay = 2;
}

bool ChooseMenu::isOptionVisible(std::int32_t optionIndex) const
{
    if (optionIndex < 0 || static_cast<std::size_t>(optionIndex) >= question_.options.size())
        return false;
    if (question_.options[static_cast<std::size_t>(optionIndex)].empty())
        return false;
    const auto flag = static_cast<std::size_t>(optionIndex);
    // Missing flags mean visible: with three options and the flags true, false, option 1 is hidden
    // and option 2 is shown.
    return flag >= question_.optionVisible.size() || question_.optionVisible[flag];
}

std::int32_t ChooseMenu::visibleOptionCount() const
{
    std::int32_t count = 0;
    for (std::size_t i = 0; i < question_.options.size(); ++i)
        if (isOptionVisible(static_cast<std::int32_t>(i)))
            ++count;
    return count;
}

void ChooseMenu::closeQuestion()
{
    // Stops the loop and hides the menu but leaves selectedOption and the picks alone, because the
    // caller reads them after the run entry returns.
    focusScope.clear();
    running = 0;
    question_.isOpen = false;
    visible = 0;
}

void ChooseMenu::selectOption(std::int32_t optionIndex)
{
    if (question_.multiSelect) {
        // A pick does not end a multi-select question; the loop goes on until confirmSelection
        // succeeds.
        question_.selection.toggle(optionIndex);
        updateChoiceButtons();
        return;
    }
    // The index is stored as given, without a check of range or visibility, so callers must pass
    // an option that is on show.
    question_.selectedOption = optionIndex;
    // The loop ends without a result word: the caller reads the answer.
    closeQuestion();
}

void ChooseMenu::confirmSelection()
{
    // With an incomplete selection nothing changes and the question stays open.
    if (!question_.selection.tryConfirm())
        return;
    setKeyboardHighlight(false);
    closeQuestion();
}

void ChooseMenu::clearSelection()
{
    question_.selection.clear();
    updateChoiceButtons();
}

void ChooseMenu::changePage(std::int32_t delta)
{
    // Summed in 64 bits so that a large delta cannot overflow, then held within the pages. On page
    // 1 of 3, a delta of 5 gives 6 and ends at 2, and a delta of -4 gives -3 and ends at 0. The
    // lower bound comes last, so the result is never negative.
    std::int64_t target = std::int64_t{question_.page} + delta;
    target = std::min<std::int64_t>(target, std::int64_t{pageCount_} - 1);
    target = std::max<std::int64_t>(target, 0);
    // At the first or last page a further turn ends here, without cancelling pointers or a new
    // layout.
    if (target == question_.page)
        return;
    // The buttons under the pointer are about to change.
    cancelPointers();
    question_.page = static_cast<std::int32_t>(target);
    updateChoiceButtons();
}
