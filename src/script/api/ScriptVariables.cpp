/*
 * Reads and writes the integer variables that scripts keep in the world's variable list. Adding,
 * random and season results all end in setVar, which fetches the list on each call and drops the
 * write when the world has none; a read then gives 0. The player and memo operations here work on
 * that same list.
 */
#include "script/api/player/PlayerOperations.h"

#include "engine/Engine.h"
#include "platform/text/CalendarDate.h"
#include "script/api/ScriptVariables.h"
#include "script/api/memo/MemoOperations.h"
#include "script/queries/ScriptText.h"
#include "world/LiveWorld.h"
#include "world/state/VariableList.h"

#include <algorithm>
#include <limits>

std::int32_t ScriptVariables::getVar(LiveWorld& world, const std::string& name)
{
    const VariableList* variables = world.variableList();
    return variables ? variables->getInt(name) : 0;
}

void ScriptVariables::setVar(LiveWorld& world, const std::string& name, std::int32_t value)
{
    if (VariableList* variables = world.variableList())
        variables->setInt(name, value);
}

void ScriptVariables::addVar(LiveWorld& world, const std::string& name, std::int64_t delta)
{
    constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
    // The delta is clamped first so that no caller can overflow the sum.
    const std::int64_t sum =
        static_cast<std::int64_t>(getVar(world, name)) + std::clamp(delta, 2 * lowest, 2 * highest);
    // The clamp has to come before the narrowing cast: 2147483640 plus 10 is 2147483650 in 64 bits
    // and is stored as 2147483647.
    setVar(world, name, static_cast<std::int32_t>(std::clamp(sum, lowest, highest)));
}

void PlayerOperations::addToVariable(LiveWorld& world, const std::string& name, std::int32_t delta)
{
    VariableList* variables = world.variableList();
    if (!variables || name.empty())
        return;
    variables->ensureStore();
    ScriptVariables::addVar(world, name, delta);
    // Scripts read the counters under either spelling.
    const std::string lower = ScriptText::lowerCaseString(name);
    // The stored sum is copied, not added a second time, so both spellings end equal: "Gold" at 5
    // plus 3 writes 8 to "Gold", then 8 to "gold", whatever "gold" held before.
    if (lower != name)
        ScriptVariables::setVar(world, lower, ScriptVariables::getVar(world, name));
}

void ScriptVariables::setRandomVar(LiveWorld& world, const std::string& name, std::int32_t bound,
                                   std::int32_t otherBound)
{
    // Sorted here, so bounds 9 and 3 are passed as 3 and 9.
    setVar(world, name, Engine::getRandomInt(std::min(bound, otherBound), std::max(bound, otherBound)));
}

void ScriptVariables::checkYear(LiveWorld& world, const std::string& name)
{
    setVar(world, name, isNewYearSeasonToday() ? 1 : 0);
}

void MemoOperations::clearVariablesExcept(LiveWorld& world, const std::vector<std::string>& names)
{
    if (VariableList* variables = world.variableList())
        variables->clearAllExcept(names);
}
