// The gamble menu's games as a whole: the show entries and their modal
// run, the start of each game, the main action, leaving and the end.
#include "menus/dialogs/gamble/GambleMenu.h"

#include "engine/Engine.h"
#include "menus/control/MenuController.h"
#include "menus/dialogs/gamble/rules/DiceDuelTexts.h"
#include "menus/hud/tooltip/ToolTip.h"
#include "player/core/Player.h"
#include "ui/element/ElementFlags.h"
#include "world/LiveWorld.h"

#include <algorithm>
#include <limits>

namespace {

// The rule under which requestLeave may hold the player at the table. startMoneyDiceDuel stores
// the caller's rule in variant, which is compared with this.
constexpr std::int32_t kMoneyDuelKeepsPlaying = 1;
constexpr const char* kStayAtTable = "想走？你身上还有银两呢！";
constexpr const char* kNoStakeNotice = "请先下注！";

// Null when no world is current or it has no player, so callers check it. The raw pointer does not
// own the player and is fetched again for each use rather than kept.
Player* gamblePlayer()
{
    LiveWorld* game = LiveWorld::current();
    return game ? game->player().get() : nullptr;
}

MenuController* gambleMenus()
{
    LiveWorld* game = LiveWorld::current();
    return game ? game->menuController().get() : nullptr;
}

std::string randomTaunt()
{
    // The last valid index is the upper bound of the draw, so the list of taunts must not be
    // empty: its size of 0 would make this -1.
    const auto last = static_cast<std::int32_t>(DiceDuelTexts::kTaunts.size()) - 1;
    return std::string(DiceDuelTexts::taunt(Engine::getRandomInt(0, last)));
}

}  // namespace

// ---- Show entries ----

bool GambleMenu::showGamble(std::int32_t stake, std::int32_t tableVariant)
{
    // The show entries keep one order: clear what is open, set up the game, then run it. The start
    // must come before runGame, because the focus configured there depends on mode.
    prepareOpen();
    startBigSmall(stake, tableVariant);
    runGame();
    return result;
}

bool GambleMenu::showFishGame()
{
    prepareOpen();
    startFishing();
    runGame();
    return result;
}

bool GambleMenu::showDiceGame(const std::string& opponent)
{
    prepareOpen();
    startDiceDuel(opponent);
    runGame();
    return result;
}

// The answer is read from the player's miniGameResult rather than from result, so the caller gets
// a number and not just won or lost; without a player it is 0.
std::int32_t GambleMenu::showMoneyDiceGame(std::int32_t bankerSilver, std::int32_t rule, const std::string& opponent)
{
    prepareOpen();
    startMoneyDiceDuel(bankerSilver, rule, opponent);
    runGame();
    const Player* player = gamblePlayer();
    return player ? player->miniGameResult : 0;
}

// Blocks until the menu's loop ends. Visibility is set first because the input handlers ignore a
// hidden menu; barrier, focus and visibility are undone afterwards so that nothing of this run
// stays active.
void GambleMenu::runGame()
{
    visible = 1;
    configureControllerFocus();
    eventBarrier = 1;
    const std::uint32_t ended = run();
    // A quit ends the loop from outside without an event reaching the
    // menu: the game is finished here, so that big-or-small is still paid.
    if (ended & ElementFlags::kQuit)
        finishIfRunning();
    eventBarrier = 0;
    focusScope.clear();
    visible = 0;
}

void GambleMenu::prepareOpen()
{
    focusScope.clear();
    MenuController* menus = gambleMenus();
    if (!menus)
        return;
    menus->cancelTransferAndHideToolTip();
    if (menus->toolTip)
        menus->toolTip->hideUnlessPinned();
}

// ---- Starting a game ----

void GambleMenu::resetRound(std::int32_t stake, const std::string& opponent)
{
    // The stake fills the principal and both pools, so a stake of 500 starts player and banker
    // with 500 each. The dice start at 1, a valid face, before anything is thrown.
    principal = stake;
    playerPool = stake;
    bankerPool = stake;
    opponentName = opponent;
    dice = {1, 1, 1};
    bet = 0;
    net = 0;
    finished = false;
    result = false;
    rolled = false;
    roundWon = false;
    betOnBig = false;
    rollTimeMs = 0;
}

void GambleMenu::startBigSmall(std::int32_t stake, std::int32_t tableVariant)
{
    variant = tableVariant;
    moneyDuel = false;
    mode = kBigSmallMode;
    // The captions are refreshed after the reset, once mode, variant and the amounts are those of
    // the new game.
    resetRound(stake, "");
    refreshCaptions();
}

void GambleMenu::startDiceDuel(const std::string& opponent)
{
    moneyDuel = false;
    if (!diceProfileLoaded)
        loadDiceDisplayProfile();
    mode = kDiceDuelMode;
    variant = 0;
    resetRound(0, opponent);
    const Player* player = gamblePlayer();
    // Without a player the duel starts with a purse of 0 instead of failing.
    duel.reset(player ? player->Money : 0, kDuelBankerSilver, kDuelStakeStep);
    duelLastUpdateMs = time();
    playerTalkText = randomTaunt();
    npcTalkText = randomTaunt();
    refreshCaptions();
}

void GambleMenu::startMoneyDiceDuel(std::int32_t bankerSilver, std::int32_t rule, const std::string& opponent)
{
    // The plain start must run first: it clears moneyDuel, sets variant to 0 and resets the duel
    // with the standard banker silver, which the lines below replace with the money duel's values.
    startDiceDuel(opponent);
    moneyDuel = true;
    variant = rule;
    if (Player* player = gamblePlayer()) {
        player->miniGameResult = 0;
        duel.reset(player->Money, bankerSilver, kMoneyDuelStakeStep);
    }
    refreshCaptions();
}

void GambleMenu::startFishing()
{
    moneyDuel = false;
    if (!fishProfileLoaded)
        loadFishDisplayProfile();
    mode = kFishingMode;
    variant = 0;
    resetRound(0, "");
    fishing.reset();
    fishLastUpdateMs = time();
    // Both clocks take the same reading, so the game's start and its first update interval begin
    // at one moment.
    fishStartMs = fishLastUpdateMs;
    floatLandedAtMs = 0;
    fishMessageUntilMs = 0;
    fishMessage.clear();
    refreshCaptions();
}

// ---- Playing ----

void GambleMenu::doMainAction()
{
    if (finished)
        return;
    switch (mode) {
    case kBigSmallMode:
        rollBigSmall();
        break;
    case kDiceDuelMode:
        // One action serves two steps: while betting it closes the cup, and while shaking it
        // throws the dice. If closeCup returns false the player is asked to bet first; in other
        // states only the captions are refreshed.
        if (duel.state() == DiceDuel::Betting) {
            if (!duel.closeCup())
                showNotice(kNoStakeNotice);
        } else if (duel.state() == DiceDuel::Shaking) {
            throwDuelDice();
        }
        refreshCaptions();
        break;
    case kFishingMode:
        castFishingLine();
        break;
    default:
        break;
    }
}

// Refuses only in a money duel under rule 1, while the player holds more than kMoneyDuelLeaveLimit
// and the banker still has silver. Otherwise the game is finished before running drops to 0, so
// that result is set by the time the show entry returns it.
void GambleMenu::requestLeave()
{
    const Player* player = gamblePlayer();
    if (moneyDuel && variant == kMoneyDuelKeepsPlaying && player && player->Money > kMoneyDuelLeaveLimit &&
        duel.bankerSilver() > 0) {
        npcTalkText = kStayAtTable;
        refreshCaptions();
        return;
    }
    // A round whose dice are already thrown is paid before the duel ends; a
    // round still in the cup is dropped. A leave that paying the round asks
    // for finds the round gone and only ends the loop.
    if (mode == kDiceDuelMode && !finished && duel.abandonRound())
        applyDuelResult();
    finishIfRunning();
    running = 0;
}

// Leaving, a quit that ends the loop and a quit event can each ask for the end of the same game,
// so finishGame is called only while finished is still false.
void GambleMenu::finishIfRunning()
{
    if (!finished)
        finishGame();
}

void GambleMenu::finishGame()
{
    switch (mode) {
    case kBigSmallMode:
        settleBigSmall();
        break;
    case kFishingMode:
        finished = true;
        result = fishing.caughtCount() > 0;
        break;
    case kDiceDuelMode: {
        // The duel's outcome stands unless this is a money duel with a player. Then a
        // miniGameResult of 1 means a win, and rule 0 zeroes that value first, so result ends
        // false.
        result = duel.outcome() == kDicePlayerWins;
        Player* player = gamblePlayer();
        if (moneyDuel && player) {
            if (variant == 0)
                player->miniGameResult = 0;
            result = player->miniGameResult == 1;
        }
        finished = true;
        break;
    }
    default:
        result = false;
        finished = true;
        break;
    }
    refreshCaptions();
}

// A loss is a negative amount. The sum is made in 64 bits and clamped: 100 with -150 gives 0, and
// a sum above 2147483647 stops there. The money display is refreshed even when there is no player.
void GambleMenu::payPlayer(std::int64_t amount)
{
    if (Player* player = gamblePlayer()) {
        const std::int64_t money = std::int64_t{player->Money} + amount;
        player->setMoney(
            static_cast<std::int32_t>(std::clamp<std::int64_t>(money, 0, std::numeric_limits<std::int32_t>::max())));
    }
    if (MenuController* menus = gambleMenus())
        menus->refreshGoodsMoney();
}

void GambleMenu::showNotice(const std::string& text)
{
    if (LiveWorld* game = LiveWorld::current())
        game->showMessage(text);
}
