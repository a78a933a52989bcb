/*
 * Gives commands a path's file name, a null-checked string and one number for both ways of playing
 * a special action.
 */
#include "script/api/SharedOperations.h"

#include "npc/core/NPC.h"

#include <stdexcept>

std::string fileNameAfterLastSlash(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    // A path ending in a slash gives an empty string: "npc/" has nothing after index 3.
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string makeString(const char* text)
{
    if (!text)
        throw std::logic_error("basic_string: construction from null is not valid");
    return std::string(text);
}

std::uint32_t playCharacterSpecialAction(NPC& character, const std::string& spriteFile, bool wait)
{
    if (wait)
        return character.playSpecialActionAndWait(spriteFile);
    return character.playSpecialAction(spriteFile) ? 1u : 0u;
}
