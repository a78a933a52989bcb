/*
 * Stores the world pointer, takes the engine from its singleton and builds a shared instance.
 */
#include "script/api/ScriptAPI.h"
#include "script/api/ScriptAPIFactory.h"

#include "engine/Engine.h"

ScriptAPI::ScriptAPI(LiveWorld* game) : game_(game), engine_(&Engine::getInstance()) {}

std::shared_ptr<ScriptAPI> makeScriptAPI(LiveWorld* game)
{
    return std::make_shared<ScriptAPI>(game);
}
