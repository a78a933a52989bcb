#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class LiveWorld;

// The scripts' choices: the choice windows and their option conditions.
namespace ChoiceOperations {

// ---- Choices ----

// Each question is one modal run of the menu controller's choice menu
// inside the running script; the command returns once the player has
// answered. The answer goes into a story variable (setInt), never back
// to Lua: the option's index in the list the script gave, hidden options
// counted, or -1 when the menu did not open (nothing offered, no menu)
// or a quit ended the question. "#name" in every shown text becomes the
// player's name.
//
// An option text may hold conditions in braces, anywhere in it:
// "Pay{$gold >= 100}" offers "Pay" only while gold is at least 100. A
// block runs from "{" to the next "}" and is cut from the shown text; a
// "{" without a "}" after it is shown. A condition is "left op right"
// with the first operator found of "==", "!=", "<>", ">=", "<=", ">>",
// "<<", ">", "<" (in that order), compared as 32-bit integers; an
// operand that is not a whole decimal 32-bit number names a variable
// (one leading "$" dropped; absent reads 0). Without an operator the
// variable must not be 0. An empty block is no condition; the blocks of
// an option must all hold, tested in order up to the first that fails.

// The shown texts and whether each option is offered, in option order.
struct ChoiceOptions {
    std::vector<std::string> texts;
    std::vector<bool> enabled;
};
ChoiceOptions parseChoiceOptions(LiveWorld& world, const std::vector<std::string>& optionTexts);

// Whether one condition (the text between the braces) holds.
bool choiceConditionHolds(LiveWorld& world, std::string_view condition);

// Choose: two options, both offered; stores 0 or 1.
void choose(LiveWorld& world, const std::string& message, const std::string& first, const std::string& second,
            const std::string& variable);

// Select: Choose with the talk texts of the three ids (an id not found
// gives an empty text; with both options empty nothing opens).
void select(LiveWorld& world, std::int32_t messageId, std::int32_t firstId, std::int32_t secondId,
            const std::string& variable);

// ChooseEx: options with conditions.
void chooseEx(LiveWorld& world, const std::string& message, const std::vector<std::string>& optionTexts,
              const std::string& variable);

// ChooseMultiple: exactly `required` options picked in `columns`
// columns; the i-th pick (from 0) goes to "$" + the trimmed prefix + i.
// Nothing opens, and nothing is written, for a required count below 1
// or above the options offered. Variables of an earlier, longer pick
// under the prefix stay as they were.
void chooseMultiple(LiveWorld& world, std::int32_t columns, std::int32_t required, const std::string& prefix,
                    const std::string& message, const std::vector<std::string>& optionTexts);

// ChoosePlus: options with conditions under a speaker's name and the
// portrait of that index of the dialog's table (below 0: none); the
// layout mode goes to the menu as it is (0 and 1 show the name).
void choosePlus(LiveWorld& world, const std::string& speaker, std::int32_t portrait, std::int32_t layoutMode,
                const std::string& message, const std::vector<std::string>& optionTexts, const std::string& variable);

}  // namespace ChoiceOperations
