#pragma once

#include "engine/core/Rect.h"
#include "menus/control/focus/UIFocusScope.h"
#include "menus/dialogs/choose/ChoiceSelection.h"
#include "menus/dialogs/choose/ChooseMenuLayout.h"
#include "ui/components/panels/ConfigDrivenPanel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BaseComponent;
class ChooseTextButton;
class ImageContainer;
class INIReader;
class Label;

// One question as a script command hands it over.
struct ChooseMenuRequest {
    std::string message;
    std::vector<std::string> options;
    // One flag per option; options past its end count as visible.
    std::vector<bool> optionVisible;
    bool multiSelect = false;
    std::int32_t columns = 1;  // option columns of a multi-select question
    std::int32_t limit = 0;    // options to pick in a multi-select question
    bool speakerChoice = false;  // show the speaker's name and portrait
    bool twoChoice = false;      // asked by the two-answer command
    std::string speakerName;
    std::string portraitFile;  // below "asf\portrait\"
    // 0 the name at full width, 1 fitted and right-aligned, anything else no name.
    std::int32_t speakerDisplay = 2;
};

// The question a script asked and where the player stands in it: one
// record, so that rebuilding the menu for a new screen keeps all of it.
struct ChooseQuestion {
    bool isOpen = false;
    bool multiSelect = false;
    bool speakerChoice = false;
    bool twoChoice = false;
    std::int32_t selectedOption = -1;
    std::int32_t columns = 1;
    std::int32_t page = 0;
    ChoiceSelection selection;
    std::string message;
    std::string firstOptionText;
    std::string secondOptionText;
    std::vector<std::string> options;
    std::vector<bool> optionVisible;
    std::string speakerName;
    std::string portraitFile;
    std::int32_t speakerDisplay = 2;
};

// The window in which a running script asks the player a question and waits
// for the answer. The menu controller makes one for the life of the world
// and keeps it hidden; a script command asks through one of the run
// entries, which shows the menu, runs it as a nested modal loop and returns
// once the player has answered, then reads selectedIndex (or, for a
// multi-select question, selectedIndices).
//
// Hidden and empty options keep their index, so the answer is always the
// option's place in the list the script gave. A question cannot be
// dismissed: Escape and the Cancel action are swallowed. Options that do
// not fit the screen are split into pages.
//
// Every update (open, page turn, pick, screen size change) lays the menu
// out again: selectA and selectB show the first two options of the page,
// further option buttons are made anew, and the focus entries are rebuilt
// keeping the focused name. An option button carries its option index in
// its tag; focus entry "choice-N" is option N, so the focus stays on an
// option across picks.
//
// Main thread only.
//
// ChooseMenu.cpp         construction, init, the run entries, answers and paging
// ChooseMenuInput.cpp    clicks, keys, wheel, pointers and UI actions
// ChooseMenuButtons.cpp  the layout applied to the components
// ChooseMenuFocus.cpp    the focus entries and the keyboard highlight
class ChooseMenu : public ConfigDrivenPanel {
public:
    static constexpr const char* kMenuFile = "ini\\ui\\choose\\choose.menu.ini";
    // The option-button style when the menu file names none for selectA.
    static constexpr const char* kStyleFile = "ini\\ui\\choose\\btnA.ini";
    static constexpr const char* kThemeStyleFile = "ini\\ui\\varneo\\choose\\selectA.ini";
    static constexpr const char* kPortraitFolder = "asf\\portrait\\";
    // A style file larger than this counts as unreadable.
    static constexpr std::int32_t kStyleFileLimit = 1024 * 1024;

    static std::shared_ptr<ChooseMenu> createDefault();

    ChooseMenu();
    ~ChooseMenu() override;

    // ---- Run entries: each returns once the question is answered (or the
    // loop ended from outside) with the menu hidden ----

    // Two answers (Choose).
    void runTwoChoice(const std::string& message, const std::string& textA, const std::string& textB);
    // A list of answers (ChooseEx, ShowStealWin).
    void runChoiceList(const std::string& message, const std::vector<std::string>& options,
                       const std::vector<bool>& optionVisible);
    // A list of answers under a speaker's name and portrait (ChoosePlus).
    void runSpeakerChoice(const std::string& speakerName, const std::string& portraitFile,
                          std::int32_t speakerDisplay, const std::string& message,
                          const std::vector<std::string>& options, const std::vector<bool>& optionVisible);
    // `limit` options to pick in `columns` columns (ChooseMultiple).
    void runMultipleChoice(const std::string& message, const std::vector<std::string>& options,
                           const std::vector<bool>& optionVisible, std::int32_t columns, std::int32_t limit);

    // ---- The answer ----

    // The chosen option's index; -1 when the question was not shown or
    // ended without an answer.
    std::int32_t selectedIndex() const { return question_.selectedOption; }
    // The picks of a multi-select question, in picking order.
    std::vector<std::int32_t> selectedIndices() const { return question_.selection.selected(); }

    // ---- The question ----

    // Shows the question; false (the menu hidden) when it has nothing to
    // show: no visible option, or a multi-select limit that is not positive
    // or above the number of visible options.
    bool open(const ChooseMenuRequest& request);
    // Inside the option list, with a text, and flagged visible (or past the flags).
    bool isOptionVisible(std::int32_t optionIndex) const;
    std::int32_t visibleOptionCount() const;
    bool isOptionSelected(std::int32_t optionIndex) const { return question_.selection.contains(optionIndex); }
    void toggleOption(std::int32_t optionIndex) { question_.selection.toggle(optionIndex); }

    // Answers a single-answer question (ending the loop), or picks and
    // un-picks in a multi-select question.
    void selectOption(std::int32_t optionIndex);
    // Turns `delta` pages, within the pages there are.
    void changePage(std::int32_t delta);
    // Ends a multi-select question once the selection is complete.
    void confirmSelection();
    void clearSelection();
    void refresh() { updateChoiceButtons(); }
    void resetSpeaker();
    // Configures a button the menu makes from the option-button style.
    void applyButtonStyle(BaseComponent& component);
    // Shows the focused button in its highlighted look (for keyboard users,
    // who see no controller focus frame); off takes the look from every button.
    void setKeyboardHighlight(bool on);

    // Lays the menu out for the current question and page.
    void updateChoiceButtons();
    // Rebuilds the focus entries, keeping `keepFocused` focused when it still exists.
    void configureFocus(const std::string& keepFocused);

    // ---- Element ----

    void freeResource() override;
    // Takes the first click of the frame.
    void onEventsDone() override;
    bool onEvent(AEvent& event) override;
    bool onHandleUIAction(UIAction action) override;
    // Rebuilds the menu for the new screen; the question, page, picks,
    // focus and the running loop stay.
    void relayout(int width, int height) override;
    void init() override;

    // ---- State, for the menu's readers ----

    bool isOpen() const { return question_.isOpen; }
    bool isMultiSelect() const { return question_.multiSelect; }
    bool isSpeakerChoice() const { return question_.speakerChoice; }
    bool isTwoChoice() const { return question_.twoChoice; }
    std::int32_t page() const { return question_.page; }
    std::int32_t pageCount() const { return pageCount_; }
    std::int32_t columns() const { return question_.columns; }
    bool keyboardHighlight() const { return keyboardHighlight_; }
    const ChoiceSelection& selection() const { return question_.selection; }
    const std::string& message() const { return question_.message; }
    const std::string& firstOptionText() const { return question_.firstOptionText; }
    const std::string& secondOptionText() const { return question_.secondOptionText; }
    const std::vector<std::string>& options() const { return question_.options; }
    const std::string& speakerName() const { return question_.speakerName; }
    const std::string& portraitFile() const { return question_.portraitFile; }
    std::int32_t speakerDisplay() const { return question_.speakerDisplay; }
    // The reference rectangles of the menu file (message and button
    // relative to the panel) and the gap between the first two buttons.
    Rect referencePanelRect() const { return panelRect_; }
    Rect referenceMessageRect() const { return messageRect_; }
    Rect referenceButtonRect() const { return buttonRect_; }
    std::int32_t referenceButtonGap() const { return buttonGap_; }
    bool hasButtonStyle() const { return buttonStyle_ != nullptr; }

    // ---- Components (any may be null) ----

    std::shared_ptr<Label> messageLabel;
    std::shared_ptr<Label> speakerLabel;
    std::shared_ptr<ImageContainer> portraitImage;
    std::shared_ptr<ChooseTextButton> selectA;
    std::shared_ptr<ChooseTextButton> selectB;
    std::shared_ptr<ChooseTextButton> previousPageButton;
    std::shared_ptr<ChooseTextButton> nextPageButton;
    std::shared_ptr<ChooseTextButton> confirmButton;
    std::shared_ptr<ChooseTextButton> clearButton;
    // The option buttons of the current page, in placement order.
    std::vector<std::shared_ptr<ChooseTextButton>> optionButtons;
    UIFocusScope focusScope;

private:
    // Asks the question and runs the loop; the menu is hidden afterwards.
    void runRequest(const ChooseMenuRequest& request);
    void runChoice(const std::string& message, const std::vector<std::string>& options,
                   const std::vector<bool>& optionVisible, bool twoChoice);
    // Ends the question: no focus, no loop, hidden.
    void closeQuestion();
    // The option-button style file of the current menu file and theme.
    std::string styleFilePath() const;
    void loadButtonStyle();
    void takeReferenceRects();
    void makeSpeakerParts();
    // The button for placement `slot`: selectA, selectB, or a new one.
    std::shared_ptr<ChooseTextButton> optionButtonFor(std::size_t slot);
    std::shared_ptr<ChooseTextButton> makeStyledButton(const char* buttonName);
    void ensurePageButton(std::shared_ptr<ChooseTextButton>& button, const char* buttonName);
    void ensureActionButton(std::shared_ptr<ChooseTextButton>& button, const char* buttonName);
    // selectA, selectB and the page and action buttons that exist.
    std::vector<std::shared_ptr<ChooseTextButton>> fixedButtons() const;
    void hideFixedButtons();
    // Handles a key-down; whether it was taken.
    bool onKeyDown(const AEvent& event);
    // The option button a digit key stands for on this page, or null.
    std::shared_ptr<ChooseTextButton> buttonForDigit(std::uint64_t scancode) const;

    std::int32_t pageCount_ = 1;
    bool keyboardHighlight_ = false;
    ChooseQuestion question_;

    std::shared_ptr<INIReader> buttonStyle_;
    Rect panelRect_ = ChooseMenuDefaults::kPanelRect;
    Rect messageRect_ = ChooseMenuDefaults::kMessageRect;
    Rect buttonRect_ = ChooseMenuDefaults::kButtonRect;
    std::int32_t buttonGap_ = ChooseMenuDefaults::kButtonGap;
};
