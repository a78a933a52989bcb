/*
 * Looks up the duel's fixed talk lines by number. DiceDuel::evaluate joins a pattern piece and an
 * outcome piece, in that order, and either may be empty. The returned views point at string
 * constants, so they stay valid for the whole run.
 */
#include "menus/dialogs/gamble/rules/DiceDuelTexts.h"

#include "menus/dialogs/gamble/rules/DiceHand.h"

namespace DiceDuelTexts {

std::string_view taunt(std::int32_t index)
{
    // The array's index operator does not check its range, so both ends are tested here.
    if (index < 0 || static_cast<std::size_t>(index) >= kTaunts.size())
        return {};
    return kTaunts[static_cast<std::size_t>(index)];
}

std::string_view playerPatternText(std::int32_t pattern)
{
    switch (pattern) {
    case kDicePair:
        return "好运连连，对子……";
    case kDiceStraight:
        return "顺水顺风，顺子……";
    case kDiceTriple:
        return "鸿运当头，豹子……";
    // A hand without a pattern adds no opening words, and the outcome words stand alone.
    default:
        return {};
    }
}

std::string_view opponentPatternText(std::int32_t pattern)
{
    switch (pattern) {
    case kDicePair:
        return "对子……";
    case kDiceStraight:
        return "顺子……";
    case kDiceTriple:
        return "豹子……";
    default:
        return {};
    }
}

std::string_view playerOutcomeText(std::int32_t outcome)
{
    switch (outcome) {
    case kDicePlayerWins:
        return "在命运的赌桌上，不在乎输赢的人，运气总不会太差！";
    case kDicePlayerLoses:
        return "一时的输赢并不重要，重要的是在重重的博弈中，不要迷失自己。";
    case kDiceTie:
        return "来，决战到天亮";
    default:
        return {};
    }
}

std::string_view opponentOutcomeText(std::int32_t outcome)
{
    switch (outcome) {
    // Outcomes are numbered from the player's side, so this is what the opponent says after
    // losing.
    case kDicePlayerWins:
        return "辛辛苦苦二十年，一赌回到解放前！";
    case kDicePlayerLoses:
        return "没银两了我这有，再来一局怎么样";
    case kDiceTie:
        return "太可惜了，再来一局";
    default:
        return {};
    }
}

}  // namespace DiceDuelTexts
