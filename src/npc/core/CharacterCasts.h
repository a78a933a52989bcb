#pragma once

#include "npc/core/NPC.h"

#include <memory>
#include <type_traits>
#include <typeinfo>

class Player;

// The casts the frame makes for every character. Nearly every element asked
// about is a plain character, and its exact type answers at once; anything
// else (the player, other subclasses, other elements) takes the full cast.
namespace CharacterCasts {

// The element as a character; null for anything else and for null.
inline const NPC* asCharacter(const Element* element)
{
    if (!element)
        return nullptr;
    if (typeid(*element) == typeid(NPC))
        return static_cast<const NPC*>(element);
    return dynamic_cast<const NPC*>(element);
}

inline NPC* asCharacter(Element* element)
{
    return const_cast<NPC*>(asCharacter(static_cast<const Element*>(element)));
}

// std::dynamic_pointer_cast<NPC>, sharing the element's ownership.
inline std::shared_ptr<NPC> asCharacter(const std::shared_ptr<GameElement>& element)
{
    NPC* character = asCharacter(static_cast<Element*>(element.get()));
    return character ? std::shared_ptr<NPC>(element, character) : nullptr;
}

// The character as the player; null for a plain character and for null.
// `PlayerType` is left to the caller, which has the player's class.
template <typename PlayerType = Player, typename Character>
std::conditional_t<std::is_const_v<Character>, const PlayerType, PlayerType>* asPlayer(Character* npc)
{
    using Result = std::conditional_t<std::is_const_v<Character>, const PlayerType, PlayerType>;
    if (!npc || typeid(*npc) == typeid(NPC))
        return nullptr;
    return dynamic_cast<Result*>(npc);
}

}  // namespace CharacterCasts
