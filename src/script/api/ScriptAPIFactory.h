#pragma once

#include <memory>

class LiveWorld;
class ScriptAPI;

// Builds the script operations of `game`, which owns them and outlives
// them. The holder needs only this: the shared pointer deletes through the
// complete type it was built with here.
std::shared_ptr<ScriptAPI> makeScriptAPI(LiveWorld* game);
