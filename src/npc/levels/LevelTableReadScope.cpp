/*
 * Live scopes of a thread form a stack linked through outer_: construction pushes and destruction
 * pops, so scopes must end in reverse order, on the thread that made them.
 */
#include "npc/levels/LevelTableReadScope.h"

namespace {

thread_local LevelTableReadScope* innermostLevelTableScope = nullptr;

}  // namespace

LevelTableReadScope::LevelTableReadScope()
    : outer_(innermostLevelTableScope)
{
    innermostLevelTableScope = this;
}

LevelTableReadScope::~LevelTableReadScope()
{
    innermostLevelTableScope = outer_;
}

LevelTableReadScope* LevelTableReadScope::current()
{
    return innermostLevelTableScope;
}

const LevelTable* LevelTableReadScope::find(std::string_view fileName) const
{
    const auto held = tables_.find(std::string(fileName));
    // The pointer leads into tables_ and must not outlive the scope.
    return held == tables_.end() ? nullptr : &held->second;
}

void LevelTableReadScope::store(std::string_view fileName, const LevelTable& table)
{
    tables_.insert_or_assign(std::string(fileName), table);
}
