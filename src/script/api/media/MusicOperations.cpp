// The scripts' random music; the music by name is the live world's.
#include "script/api/media/MediaOperations.h"

#include "engine/Engine.h"
#include "world/LiveWorld.h"

#include <algorithm>
#include <string>
#include <vector>

// Collects the non-empty names in argument order and hands one of them to the live world's
// playMusic; with none left it returns and the current music is not touched.
void MediaOperations::playRandomMusic(LiveWorld& world, const std::string& first, const std::string& second,
                                      const std::string& third)
{
    std::vector<const std::string*> names;
    for (const std::string* name : {&first, &second, &third})
        if (!name->empty())
            names.push_back(name);
    if (names.empty())
        return;
    // With two names left, last is 1 and the index is 0 or 1.
    const int last = static_cast<int>(names.size()) - 1;
    const int index = last == 0 ? 0 : std::clamp(Engine::getRandomInt(0, last), 0, last);
    world.playMusic(*names[static_cast<std::size_t>(index)]);
}
