// The casting sprite of a player character: one definition serves several
// player characters, each with its own numbered casting animation
// (cast.asf becomes cast12.asf for npc12.ini).
#include "magic/images/MagicImages.h"

#include "actors/NPCManager.h"
#include "magic/definition/Magic.h"
#include "npc/core/NPC.h"
#include "world/LiveWorld.h"

namespace {

bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The run of digits that ends the stem of the character file name.
std::string_view characterNumber(std::string_view npcIni)
{
    const std::size_t dot = npcIni.rfind('.');
    const std::size_t end = dot == std::string_view::npos ? npcIni.size() : dot;
    std::size_t begin = end;
    while (begin > 0 && isAsciiDigit(npcIni[begin - 1]))
        --begin;
    if (begin == end)
        return "1";
    return npcIni.substr(begin, end - begin);
}

}  // namespace

std::string numberedActionFile(std::string_view actionFile, std::string_view npcIni)
{
    const std::string_view digits = characterNumber(npcIni);
    const std::size_t separator = actionFile.find_last_of("/\\");
    const std::size_t dot = actionFile.rfind('.');
    std::string result(actionFile);
    const bool dotInName = dot != std::string_view::npos && (separator == std::string_view::npos || dot > separator);
    if (dotInName)
        result.insert(dot, digits);
    else
        result.append(digits);
    return result;
}

IMPImagePtr Magic::actionSpriteForUser(const std::shared_ptr<GameElement>& user) const
{
    const auto character = std::dynamic_pointer_cast<NPC>(user);
    const LiveWorld* world = LiveWorld::current();
    if (sprites.action || !character || character->Kind != 2 || !world || !world->npcManager())
        return sprites.action;
    // An empty name asks the character folders for nothing: no sprite.
    if (ActionFile.empty())
        return world->npcManager()->loadCharacterImage(std::string());
    return world->npcManager()->loadCharacterImage(numberedActionFile(ActionFile, character->NPCIni));
}
