#pragma once

#include <memory>

class GameElement;

// The character is the world's player, or listed by the world's NPC manager.
// False for anything else and without a game manager.
bool isLiveWorldNpc(const std::shared_ptr<GameElement>& element);
