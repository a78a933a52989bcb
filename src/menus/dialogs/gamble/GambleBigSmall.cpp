// Big-or-small betting: the player moves money onto the table tael by
// tael, chooses a side and has three dice rolled; a roll is paid one to one
// between the player's and the banker's pools. The game ends when a side
// has less than 1 left or the player leaves; only then is the difference
// paid into the player's money.
#include "menus/dialogs/gamble/GambleMenu.h"

#include "engine/Engine.h"

#include <cinttypes>
#include <cstdio>

namespace {

constexpr const char* kNoBetNotice = "不下注，开什么开！";
// A sum above this is big (10 to 18); triples have no rule of their own.
constexpr std::int32_t kHighestSmallSum = 9;

std::string moneyNotice(std::int64_t net)
{
    char text[64];
    if (net < 0)
        std::snprintf(text, sizeof text, "你输了%" PRId64 "两银子", -net);
    else
        std::snprintf(text, sizeof text, "你赢了%" PRId64 "两银子", net);
    return text;
}

}  // namespace

void GambleMenu::raiseBet()
{
    if (mode != kBigSmallMode || finished || playerPool <= 0)
        return;
    --playerPool;
    ++bet;
    rolled = false;
    rollTimeMs = 0;
    refreshCaptions();
}

void GambleMenu::lowerBet()
{
    if (mode != kBigSmallMode || finished || bet <= 0)
        return;
    --bet;
    ++playerPool;
    rolled = false;
    rollTimeMs = 0;
    refreshCaptions();
}

void GambleMenu::rollBigSmall()
{
    if (mode != kBigSmallMode || finished)
        return;
    if (bet < 1) {
        showNotice(kNoBetNotice);
        return;
    }
    std::int32_t sum = 0;
    for (std::int32_t& die : dice) {
        die = Engine::getRandomInt(1, 6);
        sum += die;
    }
    const bool big = sum > kHighestSmallSum;
    roundWon = betOnBig == big;
    // The bet stays on the table for the next roll.
    if (roundWon) {
        playerPool += bet;
        bankerPool -= bet;
    } else {
        playerPool -= bet;
        bankerPool += bet;
    }
    rolled = true;
    rollTimeMs = time();
    if (playerPool < 1 || bankerPool < 1)
        settleBigSmall();
    refreshCaptions();
}

void GambleMenu::updateBigSmall()
{
    if (mode != kBigSmallMode || finished || !rolled)
        return;
    const std::uint64_t now = time();
    if (now < rollTimeMs || now - rollTimeMs < kRollShowMs)
        return;
    rolled = false;
    rollTimeMs = 0;
    refreshCaptions();
}

void GambleMenu::settleBigSmall()
{
    if (mode != kBigSmallMode || finished)
        return;
    finished = true;
    net = bet + playerPool - principal;
    result = net >= 0;
    payPlayer(net);
    showNotice(moneyNotice(net));
    refreshCaptions();
}
