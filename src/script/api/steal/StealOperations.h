#pragma once

#include <cstdint>
#include <string>

class LiveWorld;

// The scripts' steal window.
namespace StealOperations {

// ---- The steal window ----

// ShowStealWin: offers the goods of the character's BagGoods (the first
// character of that name) in the choice menu and holds the script until
// the player picked one or left. A pick that gets past the character's
// Steal guard, the chance roll and the inventory's room moves the goods
// into the inventory, takes the entry off the list and runs
// `successScript`; any other pick runs `failureScript`. "0" or blanks
// run nothing; leaving runs neither.
void showStealWindow(LiveWorld& world, const std::string& characterName, const std::string& successScript,
                     const std::string& failureScript);

}  // namespace StealOperations
