#include "script/api/ScriptAPI.h"

#include "engine/Engine.h"
#include "platform/text/CalendarDate.h"
#include "script/api/memo/MemoOperations.h"
#include "script/queries/ScriptText.h"
#include "world/LiveWorld.h"
#include "world/state/VariableList.h"

#include <algorithm>
#include <limits>

std::int32_t ScriptAPI::getVar(const std::string& name) const
{
    const VariableList* variables = game_->variableList();
    return variables ? variables->getInt(name) : 0;
}

void ScriptAPI::setVar(const std::string& name, std::int32_t value)
{
    if (VariableList* variables = game_->variableList())
        variables->setInt(name, value);
}

void ScriptAPI::addVar(const std::string& name, std::int64_t delta)
{
    constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
    // The delta is clamped first so that no caller can overflow the sum.
    const std::int64_t sum = static_cast<std::int64_t>(getVar(name)) + std::clamp(delta, 2 * lowest, 2 * highest);
    setVar(name, static_cast<std::int32_t>(std::clamp(sum, lowest, highest)));
}

void ScriptAPI::addToVariable(const std::string& name, std::int32_t delta)
{
    VariableList* variables = game_->variableList();
    if (!variables || name.empty())
        return;
    variables->ensureStore();
    addVar(name, delta);
    // Scripts read the counters under either spelling.
    const std::string lower = ScriptText::lowerCaseString(name);
    if (lower != name)
        setVar(lower, getVar(name));
}

void ScriptAPI::setRandomVar(const std::string& name, std::int32_t bound, std::int32_t otherBound)
{
    setVar(name, Engine::getRandomInt(std::min(bound, otherBound), std::max(bound, otherBound)));
}

void ScriptAPI::checkYear(const std::string& name)
{
    setVar(name, isNewYearSeasonToday() ? 1 : 0);
}

void MemoOperations::clearVariablesExcept(LiveWorld& world, const std::vector<std::string>& names)
{
    if (VariableList* variables = world.variableList())
        variables->clearAllExcept(names);
}
