/*
 * Turns method calls on one object into calls of free functions in the operation namespaces,
 * adding the world pointer given to the constructor. Arguments pass through as they come, and a
 * result goes back unchanged; nothing is clamped, sorted or cached on the way, so ranges are the
 * business of the operation behind each call. The only state is two raw pointers, and what one
 * call changes reaches the next through the world. Most members dereference the world pointer
 * directly, a few weather and interface calls skip their work when it is null, and the static ones
 * do not use it.
 */
#pragma once

#include "engine/image/ImageHandle.h"
#include "script/api/ScriptLookup.h"
#include "script/api/ScriptVariables.h"
#include "script/api/choice/ChoiceOperations.h"
#include "script/api/entityfiles/EntityFileOperations.h"
#include "script/api/goods/GoodsOperations.h"
#include "script/api/interface/InterfaceOperations.h"
#include "script/api/magic/MagicOperations.h"
#include "script/api/map/MapOperations.h"
#include "script/api/media/MediaOperations.h"
#include "script/api/memo/MemoOperations.h"
#include "script/api/npc/NpcOperations.h"
#include "script/api/objects/ObjectOperations.h"
#include "script/api/player/PlayerOperations.h"
#include "script/api/screen/ScreenOperations.h"
#include "script/api/shop/ShopOperations.h"
#include "script/api/steal/StealOperations.h"
#include "script/api/talk/TalkOperations.h"
#include "script/api/waiting/WaitingOperations.h"
#include "script/api/weather/WeatherOperations.h"
#include "script/api/window/WindowOperations.h"
#include "script/queries/CharacterQueries.h"
#include "script/queries/StateQueries.h"
#include "world/geometry/WorldCoords.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// These types appear below only behind pointers, references and shared pointers, so a declaration
// is enough here. Code that looks inside one of them needs its full header.
class Engine;
class LiveWorld;
class NPC;
class Object;

// The script operations under one name, for the command handlers. Each
// command family declares its operations in its own header beside its
// implementation (player/PlayerOperations.h, goods/GoodsOperations.h,
// npc/NpcOperations.h, ...) as functions over the live world; this class
// only forwards to them with the world it was built for, so code that
// needs one family includes that family's header, not this one. The game
// manager holds exactly one (script/api/ScriptAPIFactory.h), built after
// its script host and destroyed before it; the command handlers get it
// from the command adapter (script/CommandAdapter.h). Loading and saving
// the world is the world loading's (loading/WorldLoading.h). Everything
// runs on the SDL main thread, inside the frame that dispatched the script.
class ScriptAPI {
public:
    // An alias, not a second number: a change in ScriptLookup reaches users of either name, and
    // the reads of the editor run are capped by the same constant.
    static constexpr std::int32_t kMaxScriptFileBytes = ScriptLookup::kMaxScriptFileBytes;

    // `game` owns this object and outlives it.
    explicit ScriptAPI(LiveWorld* game);
    // Declaring the copy operations also suppresses the implicit moves, so an instance stays at
    // one address and is handed around by reference or shared pointer.
    ScriptAPI(const ScriptAPI&) = delete;
    ScriptAPI& operator=(const ScriptAPI&) = delete;

    // Needs a non-null world. The method is const but the reference is not: a const ScriptAPI
    // still gives full write access to the world, which is also why const members below can call
    // operations that take a mutable world.
    LiveWorld& gameManager() const { return *game_; }
    // The pointer was taken from a reference in the constructor, so it needs no null test.
    Engine& engine() const { return *engine_; }

    // ---- Running scripts by name: script/api/ScriptLookup.h ----
    std::int32_t runScript(const std::string& fileName, const std::string& mapName, std::uint64_t parentExecutionId,
                           bool parentGiven)
    {
        // The id and the flag travel as a pair, so a parent id of 0 that was really given can be
        // told from no parent at all.
        return ScriptLookup::runScript(*game_, fileName, mapName, parentExecutionId, parentGiven);
    }
    // Passes only the file name, so any map the lookup needs has to come from the world. A caller
    // that wants to name the map uses runScriptForMap.
    std::int32_t runScriptForCurrentMap(const std::string& fileName)
    {
        return ScriptLookup::runScriptForCurrentMap(*game_, fileName);
    }
    std::int32_t runScriptForMap(const std::string& fileName, const std::string& mapName)
    {
        return ScriptLookup::runScriptForMap(*game_, fileName, mapName);
    }
    // Has the same parameters as runScriptForCurrentMap but reaches a different function, so
    // exchanging the two compiles without any warning.
    std::int32_t runScriptFromCommand(const std::string& fileName)
    {
        return ScriptLookup::runScriptFromCommand(*game_, fileName);
    }

    // ---- Story variables: script/api/ScriptVariables.h ----
    std::int32_t getVar(const std::string& name) const { return ScriptVariables::getVar(*game_, name); }
    // The value is 32-bit, while addVar takes a 64-bit delta: a change of 3000000000 arrives there
    // whole but would not fit here.
    void setVar(const std::string& name, std::int32_t value) { ScriptVariables::setVar(*game_, name, value); }
    void addVar(const std::string& name, std::int64_t delta) { ScriptVariables::addVar(*game_, name, delta); }
    // The bounds go on in the order given. A call with 10 and 1 hands over 10 and then 1; putting
    // them in order, if needed, is up to ScriptVariables.
    void setRandomVar(const std::string& name, std::int32_t bound, std::int32_t otherBound)
    {
        ScriptVariables::setRandomVar(*game_, name, bound, otherBound);
    }
    // Takes a variable name by const reference and returns nothing, so an outcome can reach the
    // caller only through the world.
    void checkYear(const std::string& name) { ScriptVariables::checkYear(*game_, name); }

    // ---- The player's character: script/api/player/PlayerOperations.h ----
    std::shared_ptr<NPC> playerCommandTarget() const { return PlayerOperations::playerCommandTarget(*game_); }
    void clearTargetFightingState() { PlayerOperations::clearTargetFightingState(*game_); }
    // No range is checked here: a direction outside the valid ones arrives in PlayerOperations
    // just as the script wrote it.
    void setPlayerDirection(std::int32_t direction) { PlayerOperations::setPlayerDirection(*game_, direction); }
    void setPlayerFightingState(bool fighting) { PlayerOperations::setPlayerFightingState(*game_, fighting); }
    void endPlayerFightingStates() { PlayerOperations::endPlayerFightingStates(*game_); }
    void placeCommandCharacter(std::int32_t x, std::int32_t y)
    {
        PlayerOperations::placeCommandCharacter(*game_, x, y);
    }
    void placeCharacterByName(const std::string& name, std::int32_t x, std::int32_t y)
    {
        PlayerOperations::placeCharacterByName(*game_, name, x, y);
    }
    // Takes the character itself instead of its name, so no second lookup can pick another
    // character of the same name.
    void settleAfterPlacement(const std::shared_ptr<NPC>& placed)
    {
        PlayerOperations::settleAfterPlacement(*game_, placed);
    }
    // Answers with a bool, unlike the two placement calls above, which return nothing. The caller
    // has to read it, as no other sign of the outcome comes back through this class.
    bool commitEditorRunPlayerPosition(std::int32_t x, std::int32_t y)
    {
        return PlayerOperations::commitEditorRunPlayerPosition(*game_, x, y);
    }
    // Walking, running and jumping to a tile share one signature. The choice of the movement lies
    // in the method name alone, not in an argument.
    void playerWalkTo(std::int32_t x, std::int32_t y) { PlayerOperations::playerWalkTo(*game_, x, y); }
    void playerRunTo(std::int32_t x, std::int32_t y) { PlayerOperations::playerRunTo(*game_, x, y); }
    void playerJumpTo(std::int32_t x, std::int32_t y) { PlayerOperations::playerJumpTo(*game_, x, y); }
    // Counts in steps, while playerWalkByPixels counts in pixels. Both take two integers, so a
    // call with 2 and 5 compiles for either and means a very different distance.
    void playerWalkInDirection(std::int32_t direction, std::int32_t steps)
    {
        PlayerOperations::playerWalkInDirection(*game_, direction, steps);
    }
    void playerWalkByPixels(std::int32_t direction, std::int32_t distance)
    {
        PlayerOperations::playerWalkByPixels(*game_, direction, distance);
    }
    void playerWalkToDestination(std::int32_t x, std::int32_t y)
    {
        PlayerOperations::playerWalkToDestination(*game_, x, y);
    }
    // Same parameters as playerRunTo but a separate operation; check which of the two a command
    // handler calls before replacing one by the other.
    void playerStartRun(std::int32_t x, std::int32_t y) { PlayerOperations::playerStartRun(*game_, x, y); }

    // ---- The player's attributes, switches, states and casting: script/api/player/PlayerOperations.h ----
    void setPlayerLum(std::int32_t lum) { PlayerOperations::setPlayerLum(*game_, lum); }
    void setPlayerLevel(std::int32_t level) { PlayerOperations::setPlayerLevel(*game_, level); }
    void setLevelFile(const std::string& file) { PlayerOperations::setLevelFile(*game_, file); }
    // A bool switch: an integer from a script has to become true or false before the call, so 1
    // and 2 are the same here.
    void setPlayerCanRun(bool on) { PlayerOperations::setPlayerCanRun(*game_, on); }
    void setPlayerCanJump(bool on) { PlayerOperations::setPlayerCanJump(*game_, on); }
    void setPlayerCanFight(bool on) { PlayerOperations::setPlayerCanFight(*game_, on); }
    void setPlayerCanUseMana(bool on) { PlayerOperations::setPlayerCanUseMana(*game_, on); }
    // An integer, unlike the four switches above, so a 2 arrives as 2 and is not folded into true.
    void setPlayerWalkIsRun(std::int32_t value) { PlayerOperations::setPlayerWalkIsRun(*game_, value); }
    // The percentage is a whole number: 20 means twenty percent, and a fraction such as 0.2 would
    // be cut to 0 by the conversion.
    void addPlayerMoveSpeedPercent(std::int32_t percent)
    {
        PlayerOperations::addPlayerMoveSpeedPercent(*game_, percent);
    }
    using PlayerStatusEffect = PlayerOperations::PlayerStatusEffect;
    // One entry serves every effect of the aliased enum, so an effect added in PlayerOperations
    // needs no new method here. The duration is in milliseconds.
    void applyPlayerStatusEffect(PlayerStatusEffect effect, std::int32_t milliseconds)
    {
        PlayerOperations::applyPlayerStatusEffect(*game_, effect, milliseconds);
    }
    // The delta is signed, so the same call gives and takes: -30 passes on as -30. No limit is
    // applied at this level, neither zero nor the maximum.
    void addPlayerLife(std::int32_t delta) { PlayerOperations::addPlayerLife(*game_, delta); }
    void addPlayerThew(std::int32_t delta) { PlayerOperations::addPlayerThew(*game_, delta); }
    void addPlayerMana(std::int32_t delta) { PlayerOperations::addPlayerMana(*game_, delta); }
    // Changes the upper limit, not the current value. This and addPlayerLife are two calls, so a
    // handler that wants both effects has to ask for both.
    void addPlayerLifeMax(std::int32_t delta) { PlayerOperations::addPlayerLifeMax(*game_, delta); }
    void addPlayerThewMax(std::int32_t delta) { PlayerOperations::addPlayerThewMax(*game_, delta); }
    void addPlayerManaMax(std::int32_t delta) { PlayerOperations::addPlayerManaMax(*game_, delta); }
    // The amount comes first and the kind second. A call with 5 and 2 is an amount of 5 for kind
    // 2; turned round it still compiles.
    void addPlayerAttack(std::int32_t delta, std::int32_t kind)
    {
        PlayerOperations::addPlayerAttack(*game_, delta, kind);
    }
    void addPlayerDefend(std::int32_t delta, std::int32_t kind)
    {
        PlayerOperations::addPlayerDefend(*game_, delta, kind);
    }
    void addPlayerEvade(std::int32_t delta) { PlayerOperations::addPlayerEvade(*game_, delta); }
    void addPlayerExp(std::int32_t amount) { PlayerOperations::addPlayerExp(*game_, amount); }
    // The fill calls take no amount, so a caller need not read the maximum first.
    void fillPlayerLife() { PlayerOperations::fillPlayerLife(*game_); }
    void fillPlayerThew() { PlayerOperations::fillPlayerThew(*game_); }
    void fillPlayerMana() { PlayerOperations::fillPlayerMana(*game_); }
    void refreshPlayerPages() { PlayerOperations::refreshPlayerPages(*game_); }
    // Asks the world on each call. Nothing is remembered here, so a read after addPlayerExp gives
    // the state as that call left it.
    std::int32_t playerExp() const { return PlayerOperations::playerExp(*game_); }
    std::int32_t playerLevel() const { return PlayerOperations::playerLevel(*game_); }
    // Goes to PlayerOperations and not to ScriptVariables, and its delta is 32-bit. It is
    // therefore not just another name for addVar above.
    void addToVariable(const std::string& name, std::int32_t delta)
    {
        PlayerOperations::addToVariable(*game_, name, delta);
    }
    void usePlayerMagic(const std::string& file) { PlayerOperations::usePlayerMagic(*game_, file); }
    // Adds a target tile to the parameters of usePlayerMagic; that one names no target, so the
    // operation has to find its own.
    void usePlayerMagicAt(const std::string& file, std::int32_t x, std::int32_t y)
    {
        PlayerOperations::usePlayerMagicAt(*game_, file, x, y);
    }
    // The file comes first, with no character name in front as in setNpcMagicWhenAttacked, because
    // the player is implied.
    void setPlayerMagicWhenAttacked(const std::string& file, std::int32_t direction)
    {
        PlayerOperations::setPlayerMagicWhenAttacked(*game_, file, direction);
    }

    // ---- Goods and money: script/api/goods/GoodsOperations.h ----
    void addGoods(const std::string& file, std::int32_t count) { GoodsOperations::addGoods(*game_, file, count); }
    void addRandomGoodsFromList(const std::string& list) { GoodsOperations::addRandomGoodsFromList(*game_, list); }
    // Takes a file, while removeGoodsByName takes a name. Both are plain strings, so a mix-up is
    // not caught by the compiler and shows only at run time.
    void removeOneGoods(const std::string& file) { GoodsOperations::removeOneGoods(*game_, file); }
    // Has no argument at all: which goods is meant has to be found in the world's present state.
    void removeCurrentScriptGoods() { GoodsOperations::removeCurrentScriptGoods(*game_); }
    void removeGoodsByName(const std::string& name, std::int32_t count)
    {
        GoodsOperations::removeGoodsByName(*game_, name, count);
    }
    void clearGoods() { GoodsOperations::clearGoods(*game_); }
    // The index of the goods comes first, the part second; both are unchecked integers at this
    // level.
    void equipGoods(std::int32_t index, std::int32_t part) { GoodsOperations::equipGoods(*game_, index, part); }
    // The index is all that a caller supplies, here and in loadGoods, so a handler that stores and
    // later restores has to use the same one.
    void saveGoods(std::int32_t index) { GoodsOperations::saveGoods(*game_, index); }
    void loadGoods(std::int32_t index) { GoodsOperations::loadGoods(*game_, index); }
    // Counts by file, while goodsCountByName counts by name. A handler that removes by one key
    // should count by the same key, or the two may speak of different goods.
    std::int32_t goodsCountByFile(const std::string& file) const
    {
        return GoodsOperations::goodsCountByFile(*game_, file);
    }
    std::int32_t goodsCountByName(const std::string& name) const
    {
        return GoodsOperations::goodsCountByName(*game_, name);
    }
    bool hasFreeGoodsSpace() const { return GoodsOperations::hasFreeGoodsSpace(*game_); }
    bool isWeaponEquipped() const { return GoodsOperations::isWeaponEquipped(*game_); }
    // The second string belongs to the case that the goods are there, the third to the case that
    // they are not.
    void runGiveGoodsCheck(const std::string& goods, const std::string& ifHas, const std::string& ifNot)
    {
        GoodsOperations::runGiveGoodsCheck(*game_, goods, ifHas, ifNot);
    }
    // Returns nothing; the last string names a script variable, which is the only place the caller
    // offers for the answer.
    void goodsState(const std::string& file, const std::string& key, const std::string& variable)
    {
        GoodsOperations::goodsState(*game_, file, key, variable);
    }
    // Adds a signed amount, while setMoney replaces the sum. With 100 in hand, a 50 given to this
    // one asks for 150, and given to setMoney it asks for 50.
    void addMoney(std::int32_t amount) { GoodsOperations::addMoney(*game_, amount); }
    // As in setRandomVar, the two bounds are passed on unsorted.
    void addRandomMoney(std::int32_t bound, std::int32_t otherBound)
    {
        GoodsOperations::addRandomMoney(*game_, bound, otherBound);
    }
    void setMoney(std::int32_t amount) { GoodsOperations::setMoney(*game_, amount); }
    std::int32_t money() const { return GoodsOperations::money(*game_); }

    // ---- Magics: script/api/magic/MagicOperations.h ----
    void learnPlayerMagic(const std::string& file, bool talent)
    {
        MagicOperations::learnPlayerMagic(*game_, file, talent);
    }
    void removePlayerMagic(const std::string& file) { MagicOperations::removePlayerMagic(*game_, file); }
    // Adds an amount, while setPlayerMagicLevel with the same parameter types sets a level; a 5
    // means something different in each.
    void addPlayerMagicExperience(const std::string& file, std::int32_t amount)
    {
        MagicOperations::addPlayerMagicExperience(*game_, file, amount);
    }
    void setPlayerMagicLevel(const std::string& file, std::int32_t level)
    {
        MagicOperations::setPlayerMagicLevel(*game_, file, level);
    }
    std::int32_t playerMagicLevel(const std::string& file) const
    {
        return MagicOperations::playerMagicLevel(*game_, file);
    }
    // The position is not checked against the length of the bar here.
    void movePlayerMagicToBottomBar(const std::string& file, std::int32_t position)
    {
        MagicOperations::movePlayerMagicToBottomBar(*game_, file, position);
    }
    void clearPlayerMagic() { MagicOperations::clearPlayerMagic(*game_); }
    bool hasFreePlayerMagicSlot() const { return MagicOperations::hasFreePlayerMagicSlot(*game_); }
    // Reports success as a bool, which learnPlayerMagic does not. The character comes before the
    // magic file, so the two strings must not be exchanged.
    bool addMagicToCharacter(const std::string& character, const std::string& file, std::int32_t level)
    {
        return MagicOperations::addMagicToCharacter(*game_, character, file, level);
    }
    void setNpcMagicLevel(const std::string& name, const std::string& magic, std::int32_t level)
    {
        MagicOperations::setNpcMagicLevel(*game_, name, magic, level);
    }
    // The difference goes to the variable named last, as the method itself returns nothing.
    void getLeechcraftDifference(const std::string& name, const std::string& variable)
    {
        MagicOperations::getLeechcraftDifference(*game_, name, variable);
    }

    // ---- Music, sounds and videos: script/api/media/MediaOperations.h ----
    static constexpr std::int32_t kMaxMediaFileBytes = MediaOperations::kMaxMediaFileBytes;
    // All three names go on, an empty one included. The pick is made in MediaOperations, so
    // leaving out a piece means passing an empty name, not fewer arguments.
    void playRandomMusic(const std::string& first, const std::string& second, const std::string& third)
    {
        MediaOperations::playRandomMusic(*game_, first, second, third);
    }
    void playSound(const std::string& name) { MediaOperations::playSound(*game_, name); }
    void stopSounds() { MediaOperations::stopSounds(*game_); }
    void playMovie(const std::string& name) { MediaOperations::playMovie(*game_, name); }
    void stopMovie() { MediaOperations::stopMovie(*game_); }

    // ---- Waiting, parallel and timer scripts: script/api/waiting/WaitingOperations.h ----
    void sleep(std::int64_t milliseconds) { WaitingOperations::sleep(*game_, milliseconds); }
    // The delay has 64 bits of milliseconds. Thirty days are 2592000000, which fits, while a
    // 32-bit value ends at 2147483647, a little short of 25 days.
    void runParallelScript(const std::string& name, std::int64_t delayMs)
    {
        WaitingOperations::runParallelScript(*game_, name, delayMs);
    }
    // The number stands before the name here, the reverse of runParallelScript, and it counts
    // seconds instead of milliseconds.
    void setTimerScript(std::int32_t triggerSecond, const std::string& name)
    {
        WaitingOperations::setTimerScript(*game_, triggerSecond, name);
    }
    // The character comes first and the script second; both are strings, so only the order tells
    // them apart.
    void setNpcClickScript(const std::string& characterName, const std::string& scriptName)
    {
        WaitingOperations::setNpcClickScript(*game_, characterName, scriptName);
    }
    // The variable comes first, then the two scripts to choose from. The result of the operation
    // is handed back as it is.
    std::int32_t randRun(const std::string& variable, const std::string& first, const std::string& second)
    {
        return WaitingOperations::randRun(*game_, variable, first, second);
    }

    // ---- The countdown timer: script/api/interface/InterfaceOperations.h ----
    void openTimer(std::int32_t seconds) { InterfaceOperations::openTimer(*game_, seconds); }
    void closeTimer() { InterfaceOperations::closeTimer(*game_); }
    void hideTimer() { InterfaceOperations::hideTimer(*game_); }

    // ---- Screen, camera, colour and fades: script/api/screen/ScreenOperations.h ----
    void moveScreen(std::int32_t direction, std::int32_t distance, std::optional<std::int32_t> speed)
    {
        // An empty optional is passed on as such, so the operation can tell a speed that was left
        // out from a speed of 0.
        ScreenOperations::moveScreen(*game_, direction, distance, speed);
    }
    // The speed is a plain integer here and cannot be left out, unlike in moveScreen.
    void moveScreenTo(std::int32_t x, std::int32_t y, std::int32_t speed)
    {
        ScreenOperations::moveScreenTo(*game_, x, y, speed);
    }
    // Takes no speed, so a caller that wants a visible travel uses moveScreenTo instead.
    void setMapPos(std::int32_t x, std::int32_t y) { ScreenOperations::setMapPos(*game_, x, y); }
    void centerCamera(bool snap) { ScreenOperations::centerCamera(*game_, snap); }
    // Returns no guard, unlike pauseWorldInput: whoever turns scrolling off has to reach
    // enableMapScroll on each path that should end the lock.
    void disableMapScroll() { ScreenOperations::disableMapScroll(*game_); }
    void enableMapScroll() { ScreenOperations::enableMapScroll(*game_); }
    void fadeIn() { ScreenOperations::fadeIn(*game_); }
    void fadeOut() { ScreenOperations::fadeOut(*game_); }
    void setFadeLum(std::int32_t level) { ScreenOperations::setFadeLum(*game_, level); }
    void setMainLum(std::int32_t level) { ScreenOperations::setMainLum(*game_, level); }
    void setMapTime(std::int32_t time) { ScreenOperations::setMapTime(*game_, time); }
    // Static, because the word depends on the three channels alone. How they are packed is known
    // only to ScreenOperations, so other code should call this and not build the word itself.
    static std::uint32_t tintWord(std::int32_t red, std::int32_t green, std::int32_t blue)
    {
        return ScreenOperations::tintWord(red, green, blue);
    }
    // Takes the same three channels as changeMapColor, in red, green, blue order, but for the
    // sprites instead of the map.
    void changeSpriteColor(std::int32_t red, std::int32_t green, std::int32_t blue)
    {
        ScreenOperations::changeSpriteColor(*game_, red, green, blue);
    }
    void changeMapColor(std::int32_t red, std::int32_t green, std::int32_t blue)
    {
        ScreenOperations::changeMapColor(*game_, red, green, blue);
    }
    // Takes one text where its two neighbours take three numbers, so the text is read behind this
    // call and the bool carries the outcome back.
    bool changeScreenColor(const std::string& text) { return ScreenOperations::changeScreenColor(*game_, text); }
    void setWaterEffect(bool on) { ScreenOperations::setWaterEffect(*game_, on); }
    void setShowMapPos(bool on) { ScreenOperations::setShowMapPos(*game_, on); }

    // ---- Weather: script/api/weather/WeatherOperations.h ----
    void endRain() { if (game_) WeatherOperations::endRain(*game_); }

    // ---- Snow, rain, the HUD, input and messages: script/api/interface/InterfaceOperations.h ----
    void showSnow(bool on) { if (game_) InterfaceOperations::showSnow(*game_, on); }
    void showRandomSnow() { InterfaceOperations::showRandomSnow(*game_); }
    // The test keeps a null pointer from being turned into the reference that the operation
    // expects; without a world the call simply has no effect.
    void beginRain(const std::string& name) { if (game_) InterfaceOperations::beginRain(*game_, name); }
    void showRain(bool on) { if (game_) InterfaceOperations::showRain(*game_, on); }
    // The flag tells whether open menus go too. showInterface has no such flag, so hiding with
    // true and showing again are not exact opposites at this level.
    void hideInterface(bool closeMenus) { if (game_) InterfaceOperations::hideInterface(*game_, closeMenus); }
    void showInterface() { if (game_) InterfaceOperations::showInterface(*game_); }
    void setInputEnabled(bool on) { if (game_) InterfaceOperations::setInputEnabled(*game_, on); }
    void hideMouseCursor() { InterfaceOperations::hideMouseCursor(*game_); }
    void showMouseCursor() { InterfaceOperations::showMouseCursor(*game_); }
    void showSystemMessage(const std::string& text, std::int32_t milliseconds)
    {
        // Without a world there is no place to show the message, and the text is dropped, not kept
        // for later.
        if (game_)
            InterfaceOperations::showSystemMessage(*game_, text, milliseconds);
    }
    // Three strings in the order name, text, suffix. They are joined behind this call, so a
    // handler passes them apart.
    void talkSelfTip(const std::string& name, const std::string& text, const std::string& suffix)
    {
        InterfaceOperations::talkSelfTip(*game_, name, text, suffix);
    }
    void returnToTitle() { if (game_) InterfaceOperations::returnToTitle(*game_); }

    // ---- Talk and speech: script/api/talk/TalkOperations.h ----
    static constexpr std::int32_t kMaxTalkFileBytes = TalkOperations::kMaxTalkFileBytes;
    void talk(const std::string& name) { TalkOperations::talk(*game_, name); }
    // Both ends are passed as given, also when from is greater than to.
    void talkRange(std::int32_t from, std::int32_t to) { TalkOperations::talkRange(*game_, from, to); }
    // The portrait has no default, so a command that lets the script omit it must fill in a value
    // before calling.
    void say(const std::string& text, std::int32_t portrait) { TalkOperations::say(*game_, text, portrait); }
    void displayMessage(const std::string& text) { TalkOperations::displayMessage(*game_, text); }
    // Returns its own string, so the caller may keep it after the world has changed. The name
    // inside reflects the state at the time of the call.
    std::string formatSpeakerLine(const std::string& speaker, const std::string& text) const
    {
        return TalkOperations::formatSpeakerLine(*game_, speaker, text);
    }
    std::string resolveSpeakerName(const std::string& speaker) const
    {
        return TalkOperations::resolveSpeakerName(*game_, speaker);
    }

    // ---- Choices: script/api/choice/ChoiceOperations.h ----
    using ChoiceOptions = ChoiceOperations::ChoiceOptions;
    // Takes the option texts together and returns one structure for the whole set, using the world
    // because conditions can depend on its state.
    ChoiceOptions parseChoiceOptions(const std::vector<std::string>& optionTexts) const
    {
        return ChoiceOperations::parseChoiceOptions(*game_, optionTexts);
    }
    // The view is not copied here, so the text behind it must live until the call returns.
    bool choiceConditionHolds(std::string_view condition) const
    {
        return ChoiceOperations::choiceConditionHolds(*game_, condition);
    }
    // Four strings in a row: the question, two answers and the variable. Exchanging the last two
    // compiles and would store the choice under an answer's text.
    void choose(const std::string& message, const std::string& first, const std::string& second,
                const std::string& variable)
    {
        ChoiceOperations::choose(*game_, message, first, second, variable);
    }
    // The same layout as choose, with three numbers of texts in place of the texts, so only the
    // variable is still a string.
    void select(std::int32_t messageId, std::int32_t firstId, std::int32_t secondId, const std::string& variable)
    {
        ChoiceOperations::select(*game_, messageId, firstId, secondId, variable);
    }
    // The vector lifts the limit of two answers that choose and select have in their parameter
    // lists.
    void chooseEx(const std::string& message, const std::vector<std::string>& optionTexts, const std::string& variable)
    {
        ChoiceOperations::chooseEx(*game_, message, optionTexts, variable);
    }
    // Takes a prefix where the other choice calls take a variable, since several picks cannot
    // share one name. The columns come before the number of required picks.
    void chooseMultiple(std::int32_t columns, std::int32_t required, const std::string& prefix,
                        const std::string& message, const std::vector<std::string>& optionTexts)
    {
        ChoiceOperations::chooseMultiple(*game_, columns, required, prefix, message, optionTexts);
    }
    // Portrait and layout mode are neighbouring integers after the speaker, and the question
    // follows them, unlike in the other choice calls, where it leads or stands right before the
    // options.
    void choosePlus(const std::string& speaker, std::int32_t portrait, std::int32_t layoutMode,
                    const std::string& message, const std::vector<std::string>& optionTexts,
                    const std::string& variable)
    {
        ChoiceOperations::choosePlus(*game_, speaker, portrait, layoutMode, message, optionTexts, variable);
    }

    // ---- The steal window: script/api/steal/StealOperations.h ----
    void showStealWindow(const std::string& characterName, const std::string& successScript,
                         const std::string& failureScript)
    {
        // The script for success comes before the one for failure; both are strings, so the order
        // is all that separates them.
        StealOperations::showStealWindow(*game_, characterName, successScript, failureScript);
    }

    // ---- Scene objects: script/api/objects/ObjectOperations.h ----
    std::shared_ptr<Object> findObject(const std::string& name) const
    {
        // The shared pointer keeps the object alive as long as the caller holds it, even if the
        // map drops the object meanwhile.
        return ObjectOperations::findObject(*game_, name);
    }
    void saveObjectList(const std::string& name) { ObjectOperations::saveObjectList(*game_, name); }
    // Static, because the name is judged without the world, from the strings alone. The other
    // list's name takes part in the test, so a save needs to know both.
    static bool isSafeListSaveName(const std::string& name, const std::string& otherListName, const char* kind)
    {
        return ObjectOperations::isSafeListSaveName(name, otherListName, kind);
    }
    // Tile first, direction last: with 12, 30 and 4 the object goes to column 12, row 30, with
    // direction 4. addNpc uses the same order.
    void addObject(const std::string& file, std::int32_t x, std::int32_t y, std::int32_t direction)
    {
        ObjectOperations::addObject(*game_, file, x, y, direction);
    }
    void deleteObject(const std::string& name) { ObjectOperations::deleteObject(*game_, name); }
    void openBox(const std::string& name) { ObjectOperations::openBox(*game_, name); }
    void closeBox(const std::string& name) { ObjectOperations::closeBox(*game_, name); }
    void runObjectScript(const std::string& name, bool right, bool automatic)
    {
        // Two neighbouring bools: the right-hand script first, the automatic run second. Bare true
        // and false are easily exchanged in a call.
        ObjectOperations::runObjectScript(*game_, name, right, automatic);
    }

    // ---- Editing the saved character and object lists: script/api/entityfiles/EntityFileOperations.h ----
    using AttributePairs = EntityFileOperations::AttributePairs;
    // The prefix, the match key and the match value choose the records, and the pairs say what to
    // write. The bool has to be read by the caller, as nothing else reports the outcome here.
    bool editEntityListFile(const std::string& file, std::string_view prefix, std::string_view matchKey,
                            const std::string& matchValue, const AttributePairs& pairs)
    {
        return EntityFileOperations::editEntityListFile(*game_, file, prefix, matchKey, matchValue, pairs);
    }
    // The form for a single attribute: the chosen record is described as in editEntityListFile,
    // and one key and value replace the list of pairs.
    bool editEntityListValue(const std::string& file, std::string_view prefix, std::string_view matchKey,
                             const std::string& matchValue, const std::string& key, const std::string& value)
    {
        return EntityFileOperations::editEntityListValue(*game_, file, prefix, matchKey, matchValue, key, value);
    }
    bool isCurrentNpcListFile(const std::string& file) const
    {
        return EntityFileOperations::isCurrentNpcListFile(*game_, file);
    }
    // Takes the same pair type as editEntityListFile, so one parsed list can serve both the saved
    // file and the characters on the map.
    void applyNpcAttributesLive(const std::string& name, const AttributePairs& pairs)
    {
        EntityFileOperations::applyNpcAttributesLive(*game_, name, pairs);
    }
    // The attributes arrive as one unparsed text, not as pairs, and the file comes last.
    void setMapNpcAttr(const std::string& name, const std::string& attributes, const std::string& file)
    {
        EntityFileOperations::setMapNpcAttr(*game_, name, attributes, file);
    }
    void setNpcTalkContent(const std::string& name, const std::string& content)
    {
        EntityFileOperations::setNpcTalkContent(*game_, name, content);
    }
    // Names the list file to edit, while setNpcTalkContent has no file and works from the world it
    // is given. The file is the third string in the script setters below as well.
    void setNpcTalkContentInFile(const std::string& name, const std::string& content, const std::string& file)
    {
        EntityFileOperations::setNpcTalkContentInFile(*game_, name, content, file);
    }
    void setNpcScriptInFile(const std::string& name, const std::string& script, const std::string& file)
    {
        EntityFileOperations::setNpcScriptInFile(*game_, name, script, file);
    }
    void setNpcDeathScriptInFile(const std::string& name, const std::string& script, const std::string& file)
    {
        EntityFileOperations::setNpcDeathScriptInFile(*game_, name, script, file);
    }
    void setObjScriptInFile(const std::string& name, const std::string& script, const std::string& file)
    {
        EntityFileOperations::setObjScriptInFile(*game_, name, script, file);
    }

    // ---- Characters by name: script/api/npc/NpcOperations.h ----
    using NpcList = NpcOperations::NpcList;
    // Returns a list because names need not be unique. With two characters of one name this can
    // give both, while findFirstNpc and findLastNpc each settle on one.
    NpcList findNpcsByName(const std::string& name) const { return NpcOperations::findNpcsByName(*game_, name); }
    std::shared_ptr<NPC> findFirstNpc(const std::string& name) const
    {
        return NpcOperations::findFirstNpc(*game_, name);
    }
    std::shared_ptr<NPC> findLastNpc(const std::string& name) const { return NpcOperations::findLastNpc(*game_, name); }
    NpcList findShownNpcsByName(const std::string& name) const
    {
        return NpcOperations::findShownNpcsByName(*game_, name);
    }
    // No name is given: the answer depends on the script state in the world at the time of the
    // call, so it may differ between two calls.
    std::shared_ptr<NPC> scriptTarget() const { return NpcOperations::scriptTarget(*game_); }
    // Meant for commands whose name may be left out; the fallback is chosen behind this call, so
    // handlers need no test of their own.
    std::shared_ptr<NPC> findNpcOrScriptTarget(const std::string& name) const
    {
        return NpcOperations::findNpcOrScriptTarget(*game_, name);
    }

    // ---- Characters entering and leaving: script/api/npc/NpcOperations.h ----
    void addNpc(const std::string& file, std::int32_t x, std::int32_t y, std::int32_t direction)
    {
        NpcOperations::addNpc(*game_, file, x, y, direction);
    }
    void deleteNpc(const std::string& name) { NpcOperations::deleteNpc(*game_, name); }
    void saveNpc(const std::string& file) { NpcOperations::saveNpc(*game_, file); }
    void showNpc(const std::string& name, bool visible) { NpcOperations::showNpc(*game_, name, visible); }

    // ---- Character AI and watching: script/api/npc/NpcOperations.h ----
    void enableNpcAI() { NpcOperations::enableNpcAI(*game_); }
    void disableNpcAI() { NpcOperations::disableNpcAI(*game_); }
    // Works on characters of one name, while enableNpcAI and disableNpcAI take no name and address
    // the world as a whole.
    void setNpcAIEnabled(const std::string& name, bool enabled)
    {
        NpcOperations::setNpcAIEnabled(*game_, name, enabled);
    }
    void setAllNpcIsEnemy() { NpcOperations::setAllNpcIsEnemy(*game_); }
    // The watcher comes first, the watched one second; exchanged names compile and turn the
    // relation round.
    void watch(const std::string& watcher, const std::string& target, std::int32_t mode)
    {
        NpcOperations::watch(*game_, watcher, target, mode);
    }

    // ---- Character properties: script/api/npc/NpcOperations.h ----
    NpcList findNpcsWithoutPlayer(const std::string& name) const
    {
        return NpcOperations::findNpcsWithoutPlayer(*game_, name);
    }
    void setNpcKind(const std::string& name, std::int32_t kind) { NpcOperations::setNpcKind(*game_, name, kind); }
    void setNpcRelation(const std::string& name, std::int32_t relation)
    {
        NpcOperations::setNpcRelation(*game_, name, relation);
    }
    void setNpcLevel(const std::string& name, std::int32_t level) { NpcOperations::setNpcLevel(*game_, name, level); }
    // Takes a level and no name, while setNpcLevelEqualPlayer takes a name and no level, as the
    // level comes from the player.
    void setPartnersLevel(std::int32_t level) { NpcOperations::setPartnersLevel(*game_, level); }
    void setNpcLevelEqualPlayer(const std::string& name) { NpcOperations::setNpcLevelEqualPlayer(*game_, name); }
    // The number is a percentage, whereas addPlayerLife takes points: 50 here is not 50 points.
    // The mana and thew calls below follow the same rule.
    void changeLife(const std::string& name, std::int32_t percent) { NpcOperations::changeLife(*game_, name, percent); }
    void changeMana(const std::string& name, std::int32_t percent) { NpcOperations::changeMana(*game_, name, percent); }
    void changeThew(const std::string& name, std::int32_t percent) { NpcOperations::changeThew(*game_, name, percent); }
    void addKindValue(const std::string& name, std::int32_t delta) { NpcOperations::addKindValue(*game_, name, delta); }
    void setNpcRes(const std::string& name, const std::string& file) { NpcOperations::setNpcRes(*game_, name, file); }
    // The action number stands between the two strings, name before it and file after it.
    void setNpcActionFile(const std::string& name, std::int32_t action, const std::string& file)
    {
        NpcOperations::setNpcActionFile(*game_, name, action, file);
    }
    void setDropIni(const std::string& name, const std::string& file) { NpcOperations::setDropIni(*game_, name, file); }
    void enableDrop() { NpcOperations::enableDrop(*game_); }
    void disableDrop() { NpcOperations::disableDrop(*game_); }
    void enablePartnerCombat() { NpcOperations::enablePartnerCombat(*game_); }
    void disablePartnerCombat() { NpcOperations::disablePartnerCombat(*game_); }
    void showSignalTip(const std::string& name, std::int32_t index, const std::string& type)
    {
        NpcOperations::showSignalTip(*game_, name, index, type);
    }
    void setSignalTipHidden(const std::string& name) { NpcOperations::setSignalTipHidden(*game_, name); }
    // Despite its name it returns nothing, and it takes no variable name either, so the count ends
    // up where NpcOperations decides. A caller must know that place to read it.
    void getNpcCount(std::int32_t kind, std::int32_t relation) { NpcOperations::getNpcCount(*game_, kind, relation); }

    // ---- Character scripts, destinations and partners: script/api/npc/NpcOperations.h ----
    void setNpcScript(const std::string& name, const std::string& script)
    {
        NpcOperations::setNpcScript(*game_, name, script);
    }
    void setNpcDeathScript(const std::string& name, const std::string& script)
    {
        NpcOperations::setNpcDeathScript(*game_, name, script);
    }
    // Same parameters as setNpcScript; they differ only in which characters of that name are
    // reached, and that is decided in NpcOperations.
    void setAllNpcScript(const std::string& name, const std::string& script)
    {
        NpcOperations::setAllNpcScript(*game_, name, script);
    }
    void setAllNpcDeathScript(const std::string& name, const std::string& script)
    {
        NpcOperations::setAllNpcDeathScript(*game_, name, script);
    }
    void setNpcDestination(const std::string& name, std::int32_t x, std::int32_t y)
    {
        NpcOperations::setNpcDestination(*game_, name, x, y);
    }
    void setKeepAttack(const std::string& name, std::int32_t x, std::int32_t y)
    {
        NpcOperations::setKeepAttack(*game_, name, x, y);
    }
    void setNpcPartner(const std::string& name) { NpcOperations::setNpcPartner(*game_, name); }

    // ---- Character magics: script/api/npc/NpcOperations.h ----
    void changeFlyIni(const std::string& name, const std::string& magic)
    {
        NpcOperations::changeFlyIni(*game_, name, magic);
    }
    // A second, separate magic entry beside changeFlyIni: a character that should have both
    // changed needs both calls.
    void changeFlyIni2(const std::string& name, const std::string& magic)
    {
        NpcOperations::changeFlyIni2(*game_, name, magic);
    }
    void setNpcMagicFile(const std::string& name, const std::string& magic)
    {
        NpcOperations::setNpcMagicFile(*game_, name, magic);
    }
    // Takes a level, which addNpcMagic does not, so a handler that has read a level from the
    // script must come here for it to count.
    void addFlyInis(const std::string& name, const std::string& magic, std::int32_t level)
    {
        NpcOperations::addFlyInis(*game_, name, magic, level);
    }
    void addNpcMagic(const std::string& name, const std::string& magic)
    {
        NpcOperations::addNpcMagic(*game_, name, magic);
    }
    void setNpcMagicWhenAttacked(const std::string& name, const std::string& magic, std::int32_t direction)
    {
        NpcOperations::setNpcMagicWhenAttacked(*game_, name, magic, direction);
    }
    // One number serves both levels; a caller that wants them different cannot get that through
    // this call.
    void setNpcAttackAndMagicLevel(const std::string& name, std::int32_t level)
    {
        NpcOperations::setNpcAttackAndMagicLevel(*game_, name, level);
    }

    // ---- Characters moving and acting: script/api/npc/NpcOperations.h ----
    TileCoord npcPosition(const std::string& name) const { return NpcOperations::npcPosition(*game_, name); }
    // Two bools are followed by the radius. As integers convert to bool, a radius put in front
    // would compile and be reduced to true or false.
    bool interactNearestNpc(bool useRightScript, bool run, std::int32_t radius)
    {
        return NpcOperations::interactNearestNpc(*game_, useRightScript, run, radius);
    }
    void setNpcState(const std::string& name, std::int32_t value) { NpcOperations::setNpcState(*game_, name, value); }
    void npcGoto(const std::string& name, std::int32_t x, std::int32_t y)
    {
        NpcOperations::npcGoto(*game_, name, x, y);
    }
    void npcRunTo(const std::string& name, std::int32_t x, std::int32_t y)
    {
        NpcOperations::npcRunTo(*game_, name, x, y);
    }
    void npcGotoDir(const std::string& name, std::int32_t direction, std::int32_t steps)
    {
        NpcOperations::npcGotoDir(*game_, name, direction, steps);
    }
    void npcGotoEx(const std::string& name, std::int32_t x, std::int32_t y)
    {
        NpcOperations::npcGotoEx(*game_, name, x, y);
    }
    // The follower comes first, the leader second. followPlayer needs only the follower, because
    // the leader is implied.
    void followNpc(const std::string& name, const std::string& leader)
    {
        NpcOperations::followNpc(*game_, name, leader);
    }
    void followPlayer(const std::string& name) { NpcOperations::followPlayer(*game_, name); }
    // The target is a tile, not a character, so a target that moves away is not tracked through
    // these arguments.
    void npcAttack(const std::string& name, std::int32_t x, std::int32_t y)
    {
        NpcOperations::npcAttack(*game_, name, x, y);
    }
    // Compared with usePlayerMagicAt, the name is added in front and the level behind the tile.
    void npcUseMagic(const std::string& name, const std::string& magicFile, std::int32_t x, std::int32_t y,
                     std::int32_t level)
    {
        NpcOperations::npcUseMagic(*game_, name, magicFile, x, y, level);
    }
    void setNpcPos(const std::string& name, std::int32_t x, std::int32_t y)
    {
        NpcOperations::setNpcPos(*game_, name, x, y);
    }
    void setNpcDir(const std::string& name, std::int32_t direction)
    {
        NpcOperations::setNpcDir(*game_, name, direction);
    }
    void npcSpecialAction(const std::string& name, const std::string& spriteFile)
    {
        NpcOperations::npcSpecialAction(*game_, name, spriteFile);
    }
    void npcSpecialActionEx(const std::string& name, const std::string& spriteFile)
    {
        NpcOperations::npcSpecialActionEx(*game_, name, spriteFile);
    }
    void npcSpecialActionNonBlocking(const std::string& name, const std::string& spriteFile)
    {
        NpcOperations::npcSpecialActionNonBlocking(*game_, name, spriteFile);
    }
    // The flag makes waiting a choice at run time; the three methods above fix their behaviour by
    // their names instead.
    void playNpcSpecialAction(const std::string& name, const std::string& spriteFile, bool wait)
    {
        NpcOperations::playNpcSpecialAction(*game_, name, spriteFile, wait);
    }
    // Three integers follow the name: the action, then the tile. With 3, 12 and 30, action 3 goes
    // with tile 12, 30.
    void setNPCAction(const std::string& name, std::int32_t action, std::int32_t x, std::int32_t y)
    {
        NpcOperations::setNPCAction(*game_, name, action, x, y);
    }
    void setNpcActionType(const std::string& name, std::int32_t type)
    {
        NpcOperations::setNpcActionType(*game_, name, type);
    }

    // ---- Windows and mini-games: script/api/window/WindowOperations.h ----
    void openPaper(std::int32_t kind, const std::vector<std::string>& texts)
    {
        WindowOperations::openPaper(*game_, kind, texts);
    }
    // Hands the result straight back to the caller, while gambleToVariable sends it to a script
    // variable and returns nothing.
    std::int32_t gamble(std::int32_t stake, std::int32_t opponent)
    {
        return WindowOperations::gamble(*game_, stake, opponent);
    }
    void gambleToVariable(std::int32_t stake, std::int32_t opponent, const std::string& variable)
    {
        WindowOperations::gambleToVariable(*game_, stake, opponent, variable);
    }
    void showDiceGame(const std::string& title) { WindowOperations::showDiceGame(*game_, title); }
    void showFishGame() { WindowOperations::showFishGame(*game_); }
    // Bank comes before opponent, and both precede the two strings, character and then variable.
    void showMiniGame(const std::string& kind, std::int32_t bank, std::int32_t opponent,
                      const std::string& characterName, const std::string& variable)
    {
        WindowOperations::showMiniGame(*game_, kind, bank, opponent, characterName, variable);
    }

    // ---- Shops: script/api/shop/ShopOperations.h ----
    void openShop(const std::string& list, bool sellingAllowed)
    {
        ShopOperations::openShop(*game_, list, sellingAllowed);
    }
    void sellGoods(const std::string& list) { ShopOperations::sellGoods(*game_, list); }

    // ---- Memo, partner index, snapshots: script/api/memo/MemoOperations.h ----
    void addMemo(const std::string& text) { MemoOperations::addMemo(*game_, text); }
    // addMemo hands out no id, so the text is all that a caller has to name an entry again.
    void removeMemo(const std::string& text) { MemoOperations::removeMemo(*game_, text); }
    void clearMemo() { MemoOperations::clearMemo(*game_); }
    std::int32_t partnerIndex() const { return MemoOperations::partnerIndex(*game_); }
    static constexpr const char* kPartnerIndexVariable = MemoOperations::kPartnerIndexVariable;
    // The list names what stays, not what goes. An empty list therefore protects no variable by
    // name.
    void clearVariablesExcept(const std::vector<std::string>& names)
    {
        MemoOperations::clearVariablesExcept(*game_, names);
    }
    // Static, because the name alone gives the index. loadPlayerSnapshot takes the name itself, so
    // callers need not convert it first.
    static std::int32_t snapshotIndex(std::string_view name) { return MemoOperations::snapshotIndex(name); }
    void loadPlayerSnapshot(const std::string& name) { MemoOperations::loadPlayerSnapshot(*game_, name); }

    // ---- The player files: script/api/player/PlayerOperations.h ----
    void loadPlayer(std::int32_t index) { PlayerOperations::loadPlayer(*game_, index); }
    // Uses the same kind of index as loadPlayer, passed on without a range check.
    void savePlayer(std::int32_t index) { PlayerOperations::savePlayer(*game_, index); }

    // ---- Maps, traps and saving from scripts: script/api/map/MapOperations.h ----
    void setMapTrap(std::int32_t index, const std::string& script) { MapOperations::setMapTrap(*game_, index, script); }
    // Names the map whose trap is set; setMapTrap above leaves the map out, so it has to take it
    // from the world.
    void setTrap(const std::string& map, std::int32_t index, const std::string& script)
    {
        MapOperations::setTrap(*game_, map, index, script);
    }
    void saveMapTraps() { MapOperations::saveMapTraps(*game_); }
    // Returns a copy, so the text stays valid after the map has been freed or changed.
    std::string currentMapPath() const { return MapOperations::currentMapPath(*game_); }
    void freeMap() { MapOperations::freeMap(*game_); }
    void clearEffect() { MapOperations::clearEffect(*game_); }
    void saveAutosaveFromScript() { MapOperations::saveAutosaveFromScript(*game_); }
    void clearManualSaves() { MapOperations::clearManualSaves(*game_); }
    // A plain switch with no guard: what was set before is not returned, so a script that turns
    // saving off has to turn it on again itself.
    void setSaveEnabled(bool on) { MapOperations::setSaveEnabled(*game_, on); }

    // ---- The player change: script/api/player/PlayerOperations.h ----
    void changePlayer(std::int32_t index) { PlayerOperations::changePlayer(*game_, index); }

    // ---- Character attributes by name: script/queries/StateQueries.h ----
    static bool queryNpcAttribute(const std::shared_ptr<NPC>& character, std::string_view key, std::int32_t& out)
    {
        // The bool separates an attribute whose value is 0 from a query that gave no answer; read
        // out only after a true.
        return StateQueries::queryNpcAttribute(character, key, out);
    }
    // Takes a reference, so the caller must test its pointer before the call, whereas the queries
    // beside it accept the shared pointer itself.
    static std::int32_t runtimeRelation(const NPC& character) { return StateQueries::runtimeRelation(character); }
    static EquipmentBonusTotals equipmentBonusTotals(const std::shared_ptr<NPC>& character)
    {
        return StateQueries::equipmentBonusTotals(character);
    }

    // ---- Character attribute edits by name: script/queries/StateQueries.h ----
    static bool applyNpcAttribute(LiveWorld* game, const std::shared_ptr<NPC>& character, std::string_view key,
                                  const std::string& value)
    {
        // Uses the world that is passed in, not the stored one, as a static member has none; a
        // null pointer is handed on as it is. The value stays text, since its type depends on the
        // key.
        return StateQueries::applyNpcAttribute(game, character, key, value);
    }
    // Finds the character by name and adds a number, while applyNpcAttribute needs the character
    // at hand and takes a value as text.
    void addNpcProperty(const std::string& name, const std::string& key, std::int32_t delta)
    {
        StateQueries::addNpcProperty(*game_, name, key, delta);
    }

    // ---- State queries: script/queries/StateQueries.h ----
    void getNpcState(const std::string& name, const std::string& key, const std::string& variable)
    {
        StateQueries::getNpcState(*game_, name, key, variable);
    }
    void getMapState(std::int32_t x, std::int32_t y, const std::string& key, const std::string& variable)
    {
        StateQueries::getMapState(*game_, x, y, key, variable);
    }
    void getObjState(const std::string& name, const std::string& key, const std::string& variable)
    {
        StateQueries::getObjState(*game_, name, key, variable);
    }

    // ---- Effect and magic state queries: script/queries/StateQueries.h ----
    void getEffectState(const std::string& filter, const std::string& key, const std::string& variable)
    {
        StateQueries::getEffectState(*game_, filter, key, variable);
    }
    // Asks with the same filter and key as getEffectState but gives the number to C++ code through
    // out, without a script variable in between.
    bool queryEffects(const std::string& filter, const std::string& key, std::int32_t& out)
    {
        return StateQueries::queryEffects(*game_, filter, key, out);
    }
    // The level follows the variable here, so the variable is not the last argument as in the
    // other state queries.
    void getMagicState(const std::string& file, const std::string& key, const std::string& variable, std::int32_t level)
    {
        StateQueries::getMagicState(*game_, file, key, variable, level);
    }

    // ---- Player state queries: script/queries/StateQueries.h ----
    static constexpr const char* kPlayerStatVariable = StateQueries::kPlayerStatVariable;
    void getPlayerState(const std::string& key, const std::string& variable)
    {
        StateQueries::getPlayerState(*game_, key, variable);
    }
    // Returns the number directly, for a command that works as an expression; getPlayerState names
    // a variable instead.
    std::int32_t getPlayerStat(const std::string& key) { return StateQueries::getPlayerStat(*game_, key); }

    // ---- Script names: script/api/ScriptLookup.h ----
    static bool isEmptyScriptName(const std::string& name) { return ScriptLookup::isEmptyScriptName(name); }

private:
    // Raw on purpose: the world holds this object through a shared pointer, and an owning pointer
    // back would form a cycle that keeps both alive.
    LiveWorld* game_;
    // Not owned either; the instance belongs to the Engine singleton and was fetched once, in the
    // constructor.
    Engine* engine_;
};
