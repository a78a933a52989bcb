// The choice commands: a question in the choice menu, answered before the
// script goes on, the answer stored in a story variable.
#include "script/api/ScriptAPI.h"

#include "menus/control/MenuController.h"
#include "menus/dialogs/choose/ChooseMenu.h"
#include "menus/dialogs/talk/Dialog.h"
#include "script/queries/ScriptText.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"
#include "world/state/TalkTextList.h"

#include <memory>
#include <string>

namespace ChoiceOperationParts {

// The menu a command asks in; the command holds its own reference, so the
// window outlives the question even if the menus go meanwhile.
std::shared_ptr<ChooseMenu> chooseMenu(LiveWorld& game)
{
    const std::shared_ptr<MenuController>& menus = game.menuController();
    return menus ? menus->chooseMenu : nullptr;
}

std::string expanded(const LiveWorld& game, const std::string& text)
{
    const Global* state = game.global();
    return state ? state->expandNameTokens(text) : text;
}

}  // namespace ChoiceOperationParts

void ScriptAPI::choose(const std::string& message, const std::string& first, const std::string& second,
                       const std::string& variable)
{
    using namespace ChoiceOperationParts;
    std::int32_t answer = -1;
    if (const std::shared_ptr<ChooseMenu> menu = chooseMenu(*game_)) {
        menu->runTwoChoice(expanded(*game_, message), expanded(*game_, first), expanded(*game_, second));
        answer = menu->selectedIndex();
    }
    setVar(variable, answer);
}

void ScriptAPI::select(std::int32_t messageId, std::int32_t firstId, std::int32_t secondId,
                       const std::string& variable)
{
    // The table is searched in ascending id order: an id behind a larger one
    // is not found and gives an empty text.
    const TalkTextList* table = game_->talkTextList();
    const auto text = [table](std::int32_t id) { return table ? table->findText(id) : std::string(); };
    choose(text(messageId), text(firstId), text(secondId), variable);
}

void ScriptAPI::chooseEx(const std::string& message, const std::vector<std::string>& optionTexts,
                         const std::string& variable)
{
    using namespace ChoiceOperationParts;
    const ChoiceOptions options = parseChoiceOptions(optionTexts);
    std::int32_t answer = -1;
    if (const std::shared_ptr<ChooseMenu> menu = chooseMenu(*game_)) {
        menu->runChoiceList(expanded(*game_, message), options.texts, options.enabled);
        answer = menu->selectedIndex();
    }
    setVar(variable, answer);
}

void ScriptAPI::chooseMultiple(std::int32_t columns, std::int32_t required, const std::string& prefix,
                               const std::string& message, const std::vector<std::string>& optionTexts)
{
    using namespace ChoiceOperationParts;
    const ChoiceOptions options = parseChoiceOptions(optionTexts);
    const std::shared_ptr<ChooseMenu> menu = chooseMenu(*game_);
    if (!menu)
        return;
    menu->runMultipleChoice(expanded(*game_, message), options.texts, options.enabled, columns, required);
    // Only a confirmed selection is an answer; picks left by a quit are not.
    if (!menu->selection().isConfirmed())
        return;
    // The stored names keep their "$": a script reads them with GetVar("$pick0").
    const std::string stem = "$" + ScriptText::trimWhitespace(prefix);
    const std::vector<std::int32_t> picks = menu->selectedIndices();
    for (std::size_t ordinal = 0; ordinal < picks.size(); ++ordinal)
        setVar(stem + std::to_string(ordinal), picks[ordinal]);
}

void ScriptAPI::choosePlus(const std::string& speaker, std::int32_t portrait, std::int32_t layoutMode,
                           const std::string& message, const std::vector<std::string>& optionTexts,
                           const std::string& variable)
{
    using namespace ChoiceOperationParts;
    const ChoiceOptions options = parseChoiceOptions(optionTexts);
    std::string portraitFile;
    const std::shared_ptr<MenuController>& menus = game_->menuController();
    if (portrait >= 0 && menus && menus->dialog)
        portraitFile = menus->dialog->portraitFileName(portrait);
    const std::string speakerName = resolveSpeakerName(ScriptText::trimWhitespace(speaker));
    std::int32_t answer = -1;
    if (const std::shared_ptr<ChooseMenu> menu = chooseMenu(*game_)) {
        menu->runSpeakerChoice(speakerName, portraitFile, layoutMode, expanded(*game_, message), options.texts,
                               options.enabled);
        answer = menu->selectedIndex();
    }
    setVar(variable, answer);
}
