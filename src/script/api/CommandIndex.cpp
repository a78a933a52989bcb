/*
 * Flattens the per-family command tables into one sequence of name and handler pairs. Both walks
 * below start from commandFamilies(), so the list of names has the same order and the same entries
 * as the registration. A family takes part only if its function stands in that array.
 */
#include "script/api/CommandTable.h"

#include "platform/text/StringUtils.h"

std::span<const CommandFamily> commandFamilies()
{
    // Static storage keeps the array alive after the return; the span only points at it.
    static constexpr CommandFamily families[] = {
        &scriptRunCommands,
        &waitingCommands,
        &variableCommands,
        &mediaCommands,
        &screenCommands,
        &interfaceCommands,
        &mapCommands,
        &talkCommands,
        &choiceCommands,
        &windowCommands,
        &stealCommands,
        &objectCommands,
        &npcLifecycleCommands,
        &npcMotionCommands,
        &npcActionProfileCommands,
        &npcAiCommands,
        &npcPropertyCommands,
        &npcScriptCommands,
        &entityFileCommands,
        &playerCommands,
        &goodsCommands,
        &magicCommands,
        &memoShopCommands,
        &stateQueryCommands,
    };
    return families;
}

std::vector<std::string> registeredCommandNames()
{
    // Keeps the mixed-case spelling, whereas registerCommands lowers it.
    std::vector<std::string> names;
    for (const CommandFamily family : commandFamilies())
        for (const CommandEntry& entry : family())
            names.emplace_back(entry.name);
    return names;
}

void Script::registerCommands()
{
    // After the libraries: a command named like a standard global replaces
    // it (the command Select is the global `select`).
    for (const CommandFamily family : commandFamilies())
        for (const CommandEntry& entry : family())
            registerCommand(toLowerCopy(entry.name), entry.handler);
}
