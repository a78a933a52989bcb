#include "script/api/ScriptAPI.h"

#include "engine/Engine.h"

#include <cctype>

ScriptAPI::ScriptAPI(LiveWorld* game) : game_(game), engine_(&Engine::getInstance()) {}

bool ScriptAPI::isEmptyScriptName(const std::string& name)
{
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    std::size_t begin = 0;
    std::size_t end = name.size();
    while (begin < end && blank(name[begin]))
        ++begin;
    while (end > begin && blank(name[end - 1]))
        --end;
    const std::string_view trimmed(name.data() + begin, end - begin);
    return trimmed.empty() || trimmed == "0";
}
