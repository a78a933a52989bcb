// The dice duel on the menu: raising the stake, closing the cup, throwing
// the dice, the round's clock and paying each settled round, with the money
// duel's rules for when the duel ends.
#include "menus/dialogs/gamble/GambleMenu.h"

#include "engine/Engine.h"
#include "menus/control/MenuController.h"
#include "menus/dialogs/gamble/rules/DiceDuelTexts.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"

#include <algorithm>
#include <limits>

namespace {

constexpr const char* kNoSilverNotice = "银两不足！";

// Money duel rules (`variant`): 1 plays on while both sides can, 2 plays
// one round; any other rule plays until the player leaves.
constexpr std::int32_t kRuleWhileBothCan = 1;
constexpr std::int32_t kRuleOneRound = 2;
// Under rule 1 a player below this must leave the table.
constexpr std::int32_t kRuleOneLeastMoney = 100;
// miniGameResult values the script reads.
constexpr std::int32_t kScriptWon = 1;
constexpr std::int32_t kScriptLost = 2;

Player* duelPlayer()
{
    LiveWorld* game = LiveWorld::current();
    return game ? game->player().get() : nullptr;
}

std::string duelTaunt()
{
    const auto last = static_cast<std::int32_t>(DiceDuelTexts::kTaunts.size()) - 1;
    return std::string(DiceDuelTexts::taunt(Engine::getRandomInt(0, last)));
}

}  // namespace

void GambleMenu::raiseDuelStake()
{
    if (duel.raiseStake()) {
        playerTalkText = duelTaunt();
        npcTalkText = duelTaunt();
    } else {
        showNotice(kNoSilverNotice);
    }
    refreshCaptions();
}

void GambleMenu::throwDuelDice()
{
    if (mode != kDiceDuelMode || duel.state() != DiceDuel::Shaking)
        return;
    DiceHand::Dice playerDice{};
    DiceHand::Dice opponentDice{};
    for (std::size_t die = 0; die < 3; ++die) {
        playerDice[die] = Engine::getRandomInt(1, 6);
        opponentDice[die] = Engine::getRandomInt(1, 6);
    }
    // A player's third die of 1 stops at once: the round is paid before any
    // frame passes.
    if (duel.open(playerDice, opponentDice) && duel.advance(0))
        applyDuelResult();
}

void GambleMenu::applyDuelResult()
{
    net = duel.lastNet();
    Player* player = duelPlayer();
    if (player && net != 0) {
        payPlayer(net);
    } else if (LiveWorld* game = LiveWorld::current(); game && game->menuController()) {
        game->menuController()->refreshGoodsMoney();
    }
    result = duel.outcome() == kDicePlayerWins;
    playerTalkText = duel.playerLine();
    npcTalkText = duel.opponentLine();
    refreshCaptions();
    if (!moneyDuel || !player)
        return;
    if (duel.outcome() == kDicePlayerWins)
        player->miniGameResult = kScriptWon;
    else if (duel.outcome() == kDicePlayerLoses)
        player->miniGameResult = kScriptLost;
    switch (variant) {
    case kRuleWhileBothCan:
        if (duel.bankerSilver() <= 0) {
            player->miniGameResult = kScriptWon;
            requestLeave();
        } else if (player->Money < kRuleOneLeastMoney) {
            player->miniGameResult = kScriptLost;
            requestLeave();
        }
        break;
    case kRuleOneRound:
        requestLeave();
        break;
    default:
        break;
    }
}

void GambleMenu::updateDiceDuel()
{
    if (mode != kDiceDuelMode)
        return;
    const std::uint64_t now = time();
    const std::uint64_t previous = duelLastUpdateMs;
    const std::uint64_t elapsed =
        now < previous ? 0 : std::min<std::uint64_t>(now - previous, std::numeric_limits<std::int32_t>::max());
    duelLastUpdateMs = now;
    if (previous == 0)
        return;
    if (duel.advance(static_cast<std::int32_t>(elapsed)))
        applyDuelResult();
    else if (duel.state() != DiceDuel::Betting)
        refreshCaptions();  // the dice spin and stop with time
}

bool GambleMenu::handleDiceUIAction(UIAction action)
{
    switch (action) {
    case UIAction::Confirm:
        if (duel.state() == DiceDuel::Betting || duel.state() == DiceDuel::Shaking)
            doMainAction();
        return true;
    case UIAction::PageDown:
        if (duel.state() == DiceDuel::Betting)
            raiseDuelStake();
        return true;
    default:
        return false;
    }
}
