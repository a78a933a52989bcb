#pragma once

#include <memory>

class Engine;
class GameManager;
class NPC;
class Object;
struct NextAction;

// What the game controller's input steps share: the modifier keys, the
// interaction rule of a click on a character and the hovered targets.
namespace GameControllerInput {

// Either key of the pair held now; false without an engine.
bool isShiftHeld(Engine* engine);
bool isAltHeld(Engine* engine);
bool isCtrlHeld(Engine* engine);

// The character exists and is neither dying nor hidden: it takes moves.
bool canMove(const std::shared_ptr<NPC>& character);

// What a click on the character does on arrival: its right-hand script
// when that button was pressed or it has no other, an attack on a hostile
// fighter, else a talk.
void applyInteractionRule(NextAction& record, const NPC& character, bool rightButton);

// The character or object the NPC or object manager marks as under the
// pointer; none when its index is out of its list.
std::shared_ptr<NPC> hoveredNpc(const GameManager& world);
std::shared_ptr<Object> hoveredObject(const GameManager& world);

}  // namespace GameControllerInput
