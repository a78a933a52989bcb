// The choice commands: a question in the choice menu, answered before the
// script goes on, the answer stored in a story variable.
#include "script/api/choice/ChoiceOperations.h"

#include "menus/control/MenuController.h"
#include "menus/dialogs/choose/ChooseMenu.h"
#include "menus/dialogs/talk/Dialog.h"
#include "script/api/ScriptVariables.h"
#include "script/api/talk/TalkOperations.h"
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

void ChoiceOperations::choose(LiveWorld& world, const std::string& message, const std::string& first,
                              const std::string& second, const std::string& variable)
{
    using namespace ChoiceOperationParts;
    std::int32_t answer = -1;
    if (const std::shared_ptr<ChooseMenu> menu = chooseMenu(world)) {
        menu->runTwoChoice(expanded(world, message), expanded(world, first), expanded(world, second));
        answer = menu->selectedIndex();
    }
    ScriptVariables::setVar(world, variable, answer);
}

void ChoiceOperations::select(LiveWorld& world, std::int32_t messageId, std::int32_t firstId, std::int32_t secondId,
                              const std::string& variable)
{
    // The table is searched in ascending id order: an id behind a larger one
    // is not found and gives an empty text.
    const TalkTextList* table = world.talkTextList();
    const auto text = [table](std::int32_t id) { return table ? table->findText(id) : std::string(); };
    choose(world, text(messageId), text(firstId), text(secondId), variable);
}

void ChoiceOperations::chooseEx(LiveWorld& world, const std::string& message,
                                const std::vector<std::string>& optionTexts, const std::string& variable)
{
    using namespace ChoiceOperationParts;
    const ChoiceOptions options = parseChoiceOptions(world, optionTexts);
    std::int32_t answer = -1;
    if (const std::shared_ptr<ChooseMenu> menu = chooseMenu(world)) {
        menu->runChoiceList(expanded(world, message), options.texts, options.enabled);
        answer = menu->selectedIndex();
    }
    ScriptVariables::setVar(world, variable, answer);
}

void ChoiceOperations::chooseMultiple(LiveWorld& world, std::int32_t columns, std::int32_t required,
                                      const std::string& prefix, const std::string& message,
                                      const std::vector<std::string>& optionTexts)
{
    using namespace ChoiceOperationParts;
    const ChoiceOptions options = parseChoiceOptions(world, optionTexts);
    const std::shared_ptr<ChooseMenu> menu = chooseMenu(world);
    if (!menu)
        return;
    menu->runMultipleChoice(expanded(world, message), options.texts, options.enabled, columns, required);
    // Only a confirmed selection is an answer; picks left by a quit are not.
    if (!menu->selection().isConfirmed())
        return;
    // The stored names keep their "$": a script reads them with GetVar("$pick0").
    const std::string stem = "$" + ScriptText::trimWhitespace(prefix);
    const std::vector<std::int32_t> picks = menu->selectedIndices();
    for (std::size_t ordinal = 0; ordinal < picks.size(); ++ordinal)
        ScriptVariables::setVar(world, stem + std::to_string(ordinal), picks[ordinal]);
}

void ChoiceOperations::choosePlus(LiveWorld& world, const std::string& speaker, std::int32_t portrait,
                                  std::int32_t layoutMode, const std::string& message,
                                  const std::vector<std::string>& optionTexts, const std::string& variable)
{
    using namespace ChoiceOperationParts;
    const ChoiceOptions options = parseChoiceOptions(world, optionTexts);
    std::string portraitFile;
    const std::shared_ptr<MenuController>& menus = world.menuController();
    if (portrait >= 0 && menus && menus->dialog)
        portraitFile = menus->dialog->portraitFileName(portrait);
    const std::string speakerName = TalkOperations::resolveSpeakerName(world, ScriptText::trimWhitespace(speaker));
    std::int32_t answer = -1;
    if (const std::shared_ptr<ChooseMenu> menu = chooseMenu(world)) {
        menu->runSpeakerChoice(speakerName, portraitFile, layoutMode, expanded(world, message), options.texts,
                               options.enabled);
        answer = menu->selectedIndex();
    }
    ScriptVariables::setVar(world, variable, answer);
}
