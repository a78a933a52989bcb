#pragma once

#include <cstdint>
#include <string>
#include <vector>

class LiveWorld;

// The scripts' windows and mini-games.
namespace WindowOperations {

// ---- Windows and mini-games ----

// OpenPaper: the paper reader with the texts (kind 1 the first only, 2
// pictures, 3 several papers); nothing for another kind, no texts or a
// reader already showing. Returns at once: the reader stays open after
// the script.
void openPaper(LiveWorld& world, std::int32_t kind, const std::vector<std::string>& texts);

// ShowGamble: big-or-small with `stake` brought to the table; 1 when
// the player did not lose money, else 0. A stake below 1 plays nothing;
// one above the player's money gets the notice "金钱不足！". The game
// moves the money and tells the player itself.
std::int32_t gamble(LiveWorld& world, std::int32_t stake, std::int32_t opponent);

// Gamble: the same, the result stored in the variable.
void gambleToVariable(LiveWorld& world, std::int32_t stake, std::int32_t opponent, const std::string& variable);

// ShowDiceGame: the free dice duel, the title in its status line.
void showDiceGame(LiveWorld& world, const std::string& title);

// ShowFishGame: the fishing game.
void showFishGame(LiveWorld& world);

// ShowMiniGame: "fish" is fishing, "gamble" the money dice duel against
// the first character named `characterName` (an empty name when none
// bears it) with `bank` silver; other kinds play nothing. A variable
// receives the player's gamble outcome (0 undecided, 1 won, 2 lost)
// before and after.
void showMiniGame(LiveWorld& world, const std::string& kind, std::int32_t bank, std::int32_t opponent,
                  const std::string& characterName, const std::string& variable);

}  // namespace WindowOperations
