#pragma once

#include "engine/image/ImageHandle.h"
#include "script/api/ScriptLookup.h"
#include "script/api/talk/TalkOperations.h"
#include "script/api/screen/ScreenOperations.h"
#include "script/api/magic/MagicOperations.h"
#include "script/api/memo/MemoOperations.h"
#include "script/api/map/MapOperations.h"
#include "script/api/shop/ShopOperations.h"
#include "script/api/goods/GoodsOperations.h"
#include "script/api/media/MediaOperations.h"
#include "script/queries/CharacterQueries.h"
#include "world/geometry/WorldCoords.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Engine;
class LiveWorld;
class NPC;
class Object;

// The game side of the script commands. The game manager holds exactly one,
// built after its script host and destroyed before it; the command handlers
// get it from the command adapter (script/CommandAdapter.h) and call its
// operations, which work on the world through that game manager. Loading
// and saving the world is the world loading's (loading/WorldLoading.h).
// Everything here runs on the SDL main thread, inside the frame that
// dispatched the script.
//
// The implementation is split by concern into the family folders beside
// this header (player/, goods/, npc/, map/, ...), one file per concern;
// the handlers Lua calls are in commands/.
class ScriptAPI {
public:
    static constexpr std::int32_t kMaxScriptFileBytes = ScriptLookup::kMaxScriptFileBytes;

    // `game` owns this object and outlives it.
    explicit ScriptAPI(LiveWorld* game);
    ScriptAPI(const ScriptAPI&) = delete;
    ScriptAPI& operator=(const ScriptAPI&) = delete;

    LiveWorld& gameManager() const { return *game_; }
    Engine& engine() const { return *engine_; }

    // ---- Running scripts by name (script/api/ScriptLookup.h) ----
    std::int32_t runScript(const std::string& fileName, const std::string& mapName, std::uint64_t parentExecutionId,
                           bool parentGiven)
    {
        return ScriptLookup::runScript(*game_, fileName, mapName, parentExecutionId, parentGiven);
    }
    std::int32_t runScriptForCurrentMap(const std::string& fileName)
    {
        return ScriptLookup::runScriptForCurrentMap(*game_, fileName);
    }
    std::int32_t runScriptForMap(const std::string& fileName, const std::string& mapName)
    {
        return ScriptLookup::runScriptForMap(*game_, fileName, mapName);
    }
    std::int32_t runScriptFromCommand(const std::string& fileName)
    {
        return ScriptLookup::runScriptFromCommand(*game_, fileName);
    }

    // ---- Story variables ----
    // Names are taken as they stand (case-sensitive, untrimmed); an absent
    // variable reads 0. Writes go through the variable list, so an editor
    // run's trace sees them.

    std::int32_t getVar(const std::string& name) const;
    void setVar(const std::string& name, std::int32_t value);
    // Adds `delta` in 64 bits and stores the sum clamped to the 32-bit
    // range, so a counter at its limit stays there instead of wrapping.
    void addVar(const std::string& name, std::int64_t delta);
    // Stores a uniform random integer between the two bounds, both included,
    // in either order.
    void setRandomVar(const std::string& name, std::int32_t bound, std::int32_t otherBound);
    // Stores 1 in the new-year season (January and February, local time),
    // else 0.
    void checkYear(const std::string& name);

    // ---- The player's character ----
    // The player commands act on the command character: the first Kind 2
    // character of the live list (one standing in for the player in a
    // scripted scene), else the character the player controls through a
    // magic, else the player; none without a world or a player. A tile
    // coordinate below 0 keeps the character's own.

    std::shared_ptr<NPC> playerCommandTarget() const;
    // Ends the fighting stance (flag and time) of the command character; the
    // talk commands call it before a conversation.
    void clearTargetFightingState();
    // SetPlayerDir: any direction of 0 or more is stored as it is.
    void setPlayerDirection(std::int32_t direction);
    // SetPlayerState: fighting for 10000 ms, or not fighting; the attack
    // target stays either way.
    void setPlayerFightingState(bool fighting);
    // ToNonFightingState: the player and the character it controls.
    void endPlayerFightingStates();

    // SetPlayerPos with a tile: the command character is teleported there.
    void placeCommandCharacter(std::int32_t x, std::int32_t y);
    // SetPlayerPos with a name: the first character of that name ("#name"
    // the player); nothing for an empty name or no match.
    void placeCharacterByName(const std::string& name, std::int32_t x, std::int32_t y);
    // After a placement: the partners gather around the player, the camera
    // follows the command character and jumps there, and a placed player
    // has the trap of its new tile run once it stands idle there.
    void settleAfterPlacement(const std::shared_ptr<NPC>& placed);
    // The editor-run scene target's start position for the player: true
    // when placed. Main thread only; the start tile's trap stays quiet until
    // the player has left it.
    bool commitEditorRunPlayerPosition(std::int32_t x, std::int32_t y);

    // Blocking moves of the command character. Each holds the script until
    // the move ended (arrived, no progress for 2000 ms, cancelled, or a
    // quit) with the world's input switched off, and puts the switch back
    // as it was however the wait ends.
    void playerWalkTo(std::int32_t x, std::int32_t y);
    void playerRunTo(std::int32_t x, std::int32_t y);
    void playerJumpTo(std::int32_t x, std::int32_t y);
    // `steps` tiles in `direction` (below 0: the character's own direction);
    // fewer than 0 steps count as none.
    void playerWalkInDirection(std::int32_t direction, std::int32_t steps);
    // A walk of `distance` pixels in direction 0..7 from the character's
    // sub-tile offset, two pixels across for every pixel down; nothing for
    // another direction or a distance below 1.
    void playerWalkByPixels(std::int32_t direction, std::int32_t distance);
    // Moves that return at once, the input switch untouched: the tile
    // becomes the character's scripted destination and it walks there; or
    // it runs there unless it stands on it already.
    void playerWalkToDestination(std::int32_t x, std::int32_t y);
    void playerStartRun(std::int32_t x, std::int32_t y);

    // ---- The player's attributes, switches, states and casting (player/) ----
    // These act on the player itself, not on the command character (only
    // setLevelFile does), and do nothing without one.

    // SetPlayerLum: the low byte of `lum`, at most 31, for the player and
    // the first Kind 2 character of the live list.
    void setPlayerLum(std::int32_t lum);
    // SetPlayerLevel: that level of the player's table, refilled.
    void setPlayerLevel(std::int32_t level);
    // SetLevelFile: the command character reads "ini\level\" + file as its
    // level table; its current level is not applied again.
    void setLevelFile(const std::string& file);
    void setPlayerCanRun(bool on);
    void setPlayerCanJump(bool on);
    void setPlayerCanFight(bool on);
    void setPlayerCanUseMana(bool on);
    // SetWalkIsRun: any value is stored.
    void setPlayerWalkIsRun(std::int32_t value);
    // Summed in 64 bits and kept in the 32-bit range; the speed factor
    // bounds what the sum does.
    void addPlayerMoveSpeedPercent(std::int32_t percent);

    // The status effects the scripts put on the player.
    enum class PlayerStatusEffect { Frozen = 1, Poisoned = 2, Petrified = 3 };
    // For `milliseconds` (nothing below 1, in the Death action or under the
    // invincibility cheat). A running effect keeps its time; petrified
    // blocks the other two and ends freezing.
    void applyPlayerStatusEffect(PlayerStatusEffect effect, std::int32_t milliseconds);

    // AddLife by the world's add-life mode: the player's own life change
    // (losses scaled, ignored while invincible), or the direct form that
    // clamps to 0..the effective maximum. Either way below 1 life it dies.
    void addPlayerLife(std::int32_t delta);
    void addPlayerThew(std::int32_t delta);
    void addPlayerMana(std::int32_t delta);
    void addPlayerLifeMax(std::int32_t delta);
    void addPlayerThewMax(std::int32_t delta);
    void addPlayerManaMax(std::int32_t delta);
    // Kind 1..3 picks the first, second or third value; others do nothing.
    void addPlayerAttack(std::int32_t delta, std::int32_t kind);
    void addPlayerDefend(std::int32_t delta, std::int32_t kind);
    void addPlayerEvade(std::int32_t delta);
    void addPlayerExp(std::int32_t amount);
    // FullLife also revives a dead player.
    void fillPlayerLife();
    void fillPlayerThew();
    void fillPlayerMana();
    // UpdateState: the equipment and character state pages show the values anew.
    void refreshPlayerPages();
    // The player's Exp and Level; 0 without a player.
    std::int32_t playerExp() const;
    std::int32_t playerLevel() const;
    // The story counters ("Emotion", "Justice"): the sum is kept in the
    // 32-bit range and stored under the name and its lower-case form.
    void addToVariable(const std::string& name, std::int32_t delta);

    // UseMagic: the player casts its slot of that magic file at the tile in
    // front of it, or at (x, y), where a control magic (MoveKind 21) takes
    // the visible character standing exactly on that tile as its target.
    // Nothing without a usable slot.
    void usePlayerMagic(const std::string& file);
    void usePlayerMagicAt(const std::string& file, std::int32_t x, std::int32_t y);
    // SetPlayerMagicToUseWhenBeAttacked: the file, its direction and the
    // shared definition of the magic manager's cache.
    void setPlayerMagicWhenAttacked(const std::string& file, std::int32_t direction);

    // ---- Goods and money (goods/): script/api/goods/GoodsOperations.h ----
    void addGoods(const std::string& file, std::int32_t count) { GoodsOperations::addGoods(*game_, file, count); }
    void addRandomGoodsFromList(const std::string& list) { GoodsOperations::addRandomGoodsFromList(*game_, list); }
    void removeOneGoods(const std::string& file) { GoodsOperations::removeOneGoods(*game_, file); }
    void removeCurrentScriptGoods() { GoodsOperations::removeCurrentScriptGoods(*game_); }
    void removeGoodsByName(const std::string& name, std::int32_t count)
    {
        GoodsOperations::removeGoodsByName(*game_, name, count);
    }
    void clearGoods() { GoodsOperations::clearGoods(*game_); }
    void equipGoods(std::int32_t index, std::int32_t part) { GoodsOperations::equipGoods(*game_, index, part); }
    void saveGoods(std::int32_t index) { GoodsOperations::saveGoods(*game_, index); }
    void loadGoods(std::int32_t index) { GoodsOperations::loadGoods(*game_, index); }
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
    void runGiveGoodsCheck(const std::string& goods, const std::string& ifHas, const std::string& ifNot)
    {
        GoodsOperations::runGiveGoodsCheck(*game_, goods, ifHas, ifNot);
    }
    void goodsState(const std::string& file, const std::string& key, const std::string& variable)
    {
        GoodsOperations::goodsState(*game_, file, key, variable);
    }
    void addMoney(std::int32_t amount) { GoodsOperations::addMoney(*game_, amount); }
    void addRandomMoney(std::int32_t bound, std::int32_t otherBound)
    {
        GoodsOperations::addRandomMoney(*game_, bound, otherBound);
    }
    void setMoney(std::int32_t amount) { GoodsOperations::setMoney(*game_, amount); }
    std::int32_t money() const { return GoodsOperations::money(*game_); }

    // ---- Magics (magic/): script/api/magic/MagicOperations.h ----
    void learnPlayerMagic(const std::string& file, bool talent)
    {
        MagicOperations::learnPlayerMagic(*game_, file, talent);
    }
    void removePlayerMagic(const std::string& file) { MagicOperations::removePlayerMagic(*game_, file); }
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
    void movePlayerMagicToBottomBar(const std::string& file, std::int32_t position)
    {
        MagicOperations::movePlayerMagicToBottomBar(*game_, file, position);
    }
    void clearPlayerMagic() { MagicOperations::clearPlayerMagic(*game_); }
    bool hasFreePlayerMagicSlot() const { return MagicOperations::hasFreePlayerMagicSlot(*game_); }
    bool addMagicToCharacter(const std::string& character, const std::string& file, std::int32_t level)
    {
        return MagicOperations::addMagicToCharacter(*game_, character, file, level);
    }
    void setNpcMagicLevel(const std::string& name, const std::string& magic, std::int32_t level)
    {
        MagicOperations::setNpcMagicLevel(*game_, name, magic, level);
    }
    void getLeechcraftDifference(const std::string& name, const std::string& variable)
    {
        MagicOperations::getLeechcraftDifference(*game_, name, variable);
    }

    // ---- Music, sounds and videos (media/MediaOperations.h) ----
    static constexpr std::int32_t kMaxMediaFileBytes = MediaOperations::kMaxMediaFileBytes;
    void playRandomMusic(const std::string& first, const std::string& second, const std::string& third)
    {
        MediaOperations::playRandomMusic(*game_, first, second, third);
    }
    void playSound(const std::string& name) { MediaOperations::playSound(*game_, name); }
    void stopSounds() { MediaOperations::stopSounds(*game_); }
    void playMovie(const std::string& name) { MediaOperations::playMovie(*game_, name); }
    void stopMovie() { MediaOperations::stopMovie(*game_); }

    // ---- Waiting, parallel and timer scripts (waiting/) ----

    // Sleep: holds the script for that many milliseconds of element time
    // while the world goes on and the game's input is swallowed; the
    // world's input switch is off meanwhile and then as it was. Below 1:
    // no wait. A quit ends the wait early.
    void sleep(std::int64_t milliseconds);
    // RunParallelScript: queues the script (not empty after trimming, not
    // "0") for the current map as a parallel request of the game manager,
    // whose update runs it once the delay (below 0: none) has passed; the
    // running script is its parent. A full queue drops it silently.
    void runParallelScript(const std::string& name, std::int64_t delayMs);
    // SetTimeScript: the countdown runs the script once when its seconds
    // left pass `triggerSecond`. A negative second or an empty script name
    // changes nothing.
    void setTimerScript(std::int32_t triggerSecond, const std::string& name);
    // SetNpcClickScript: the first character of that name (the player
    // counts) gets the script as its ScriptFile, an empty one included.
    // Under the later game's action profile the name is ignored and the
    // script is queued as a parallel script instead.
    void setNpcClickScript(const std::string& characterName, const std::string& scriptName);
    // RandRun: runs the first script when the variable's value is at least
    // a draw from 0 to 99, else the second, as RunScript does; an empty
    // chosen name runs nothing and answers 0. Returns the run's status.
    std::int32_t randRun(const std::string& variable, const std::string& first, const std::string& second);

    // ---- The countdown timer (interface/CountdownOperations.cpp) ----

    // OpenTimer: the countdown runs from `seconds`; its window shows them.
    // Whether the window is hidden stays as it was.
    void openTimer(std::int32_t seconds);
    // CloseTimer: the countdown stops and forgets its script; the window closes.
    void closeTimer();
    // HideTimer: the window hides while the countdown goes on.
    void hideTimer();

    // ---- Screen, camera, colour and fades (screen/): script/api/screen/ScreenOperations.h ----
    void moveScreen(std::int32_t direction, std::int32_t distance, std::optional<std::int32_t> speed)
    {
        ScreenOperations::moveScreen(*game_, direction, distance, speed);
    }
    void moveScreenTo(std::int32_t x, std::int32_t y, std::int32_t speed)
    {
        ScreenOperations::moveScreenTo(*game_, x, y, speed);
    }
    void setMapPos(std::int32_t x, std::int32_t y) { ScreenOperations::setMapPos(*game_, x, y); }
    void centerCamera(bool snap) { ScreenOperations::centerCamera(*game_, snap); }
    void disableMapScroll() { ScreenOperations::disableMapScroll(*game_); }
    void enableMapScroll() { ScreenOperations::enableMapScroll(*game_); }
    void fadeIn() { ScreenOperations::fadeIn(*game_); }
    void fadeOut() { ScreenOperations::fadeOut(*game_); }
    void setFadeLum(std::int32_t level) { ScreenOperations::setFadeLum(*game_, level); }
    void setMainLum(std::int32_t level) { ScreenOperations::setMainLum(*game_, level); }
    void setMapTime(std::int32_t time) { ScreenOperations::setMapTime(*game_, time); }
    static std::uint32_t tintWord(std::int32_t red, std::int32_t green, std::int32_t blue)
    {
        return ScreenOperations::tintWord(red, green, blue);
    }
    void changeSpriteColor(std::int32_t red, std::int32_t green, std::int32_t blue)
    {
        ScreenOperations::changeSpriteColor(*game_, red, green, blue);
    }
    void changeMapColor(std::int32_t red, std::int32_t green, std::int32_t blue)
    {
        ScreenOperations::changeMapColor(*game_, red, green, blue);
    }
    bool changeScreenColor(const std::string& text) { return ScreenOperations::changeScreenColor(*game_, text); }
    void setWaterEffect(bool on) { ScreenOperations::setWaterEffect(*game_, on); }
    void setShowMapPos(bool on) { ScreenOperations::setShowMapPos(*game_, on); }

    // ---- Weather (weather/) ----

    // EndRain: the world state's rain switch off and its rain file empty,
    // the weather back to none. Snow stays.
    void endRain();

    // ---- Snow, rain, the HUD, input and messages (weather/, interface/) ----
    // Snow, rain and the input switch live in the world state, which a save
    // keeps; the weather, the menu controller and the engine show them.
    // Each part that is missing is skipped.

    // ShowSnow: the world state's snow switch and the falling snow.
    void showSnow(bool on);
    // ShowRandomSnow: snow with two chances in three.
    void showRandomSnow();
    // BeginRain: the custom weather "ini\map\" + name, whose name the world
    // state keeps. The weather refuses a name that leaves its folder.
    void beginRain(const std::string& name);
    // ShowRain: the built-in rain, or none; the custom name is forgotten.
    void showRain(bool on);
    // HideInterface (`closeMenus`) and HideBottomWnd: the bars go; the
    // character and item windows close only with `closeMenus`.
    void hideInterface(bool closeMenus);
    // ShowInterface; also run after every outermost script run.
    void showInterface();
    // EnableInput / DisableInput: switching off first lets go of what the
    // game controller holds, so a walk by a held button stops.
    void setInputEnabled(bool on);
    void hideMouseCursor();
    void showMouseCursor();
    // ShowSystemMsg: a line of the script messages for that many
    // milliseconds (below 0: none), "#name" replaced.
    void showSystemMessage(const std::string& text, std::int32_t milliseconds);
    // TalkSelfTip: "name: " (none for an empty name), the text and the
    // suffix as a script message for 3000 ms.
    void talkSelfTip(const std::string& name, const std::string& text, const std::string& suffix);
    // ReturnToTitle: the queued parallel scripts go and the game's loop
    // ends with result 1; the running script goes on to its end.
    void returnToTitle();

    // ---- Talk and speech (talk/TalkOperations.cpp): script/api/talk/TalkOperations.h ----
    static constexpr std::int32_t kMaxTalkFileBytes = TalkOperations::kMaxTalkFileBytes;
    void talk(const std::string& name) { TalkOperations::talk(*game_, name); }
    void talkRange(std::int32_t from, std::int32_t to) { TalkOperations::talkRange(*game_, from, to); }
    void say(const std::string& text, std::int32_t portrait) { TalkOperations::say(*game_, text, portrait); }
    void displayMessage(const std::string& text) { TalkOperations::displayMessage(*game_, text); }
    std::string formatSpeakerLine(const std::string& speaker, const std::string& text) const
    {
        return TalkOperations::formatSpeakerLine(*game_, speaker, text);
    }
    std::string resolveSpeakerName(const std::string& speaker) const
    {
        return TalkOperations::resolveSpeakerName(*game_, speaker);
    }

    // ---- Choices (choice/) ----
    // Each question is one modal run of the menu controller's choice menu
    // inside the running script; the command returns once the player has
    // answered. The answer goes into a story variable (setInt), never back
    // to Lua: the option's index in the list the script gave, hidden options
    // counted, or -1 when the menu did not open (nothing offered, no menu)
    // or a quit ended the question. "#name" in every shown text becomes the
    // player's name.
    //
    // An option text may hold conditions in braces, anywhere in it:
    // "Pay{$gold >= 100}" offers "Pay" only while gold is at least 100. A
    // block runs from "{" to the next "}" and is cut from the shown text; a
    // "{" without a "}" after it is shown. A condition is "left op right"
    // with the first operator found of "==", "!=", "<>", ">=", "<=", ">>",
    // "<<", ">", "<" (in that order), compared as 32-bit integers; an
    // operand that is not a whole decimal 32-bit number names a variable
    // (one leading "$" dropped; absent reads 0). Without an operator the
    // variable must not be 0. An empty block is no condition; the blocks of
    // an option must all hold, tested in order up to the first that fails.

    // The shown texts and whether each option is offered, in option order.
    struct ChoiceOptions {
        std::vector<std::string> texts;
        std::vector<bool> enabled;
    };
    ChoiceOptions parseChoiceOptions(const std::vector<std::string>& optionTexts) const;
    // Whether one condition (the text between the braces) holds.
    bool choiceConditionHolds(std::string_view condition) const;

    // Choose: two options, both offered; stores 0 or 1.
    void choose(const std::string& message, const std::string& first, const std::string& second,
                const std::string& variable);
    // Select: Choose with the talk texts of the three ids (an id not found
    // gives an empty text; with both options empty nothing opens).
    void select(std::int32_t messageId, std::int32_t firstId, std::int32_t secondId, const std::string& variable);
    // ChooseEx: options with conditions.
    void chooseEx(const std::string& message, const std::vector<std::string>& optionTexts,
                  const std::string& variable);
    // ChooseMultiple: exactly `required` options picked in `columns`
    // columns; the i-th pick (from 0) goes to "$" + the trimmed prefix + i.
    // Nothing opens, and nothing is written, for a required count below 1
    // or above the options offered. Variables of an earlier, longer pick
    // under the prefix stay as they were.
    void chooseMultiple(std::int32_t columns, std::int32_t required, const std::string& prefix,
                        const std::string& message, const std::vector<std::string>& optionTexts);
    // ChoosePlus: options with conditions under a speaker's name and the
    // portrait of that index of the dialog's table (below 0: none); the
    // layout mode goes to the menu as it is (0 and 1 show the name).
    void choosePlus(const std::string& speaker, std::int32_t portrait, std::int32_t layoutMode,
                    const std::string& message, const std::vector<std::string>& optionTexts,
                    const std::string& variable);

    // ---- The steal window (steal/StealWindow.cpp) ----

    // ShowStealWin: offers the goods of the character's BagGoods (the first
    // character of that name) in the choice menu and holds the script until
    // the player picked one or left. A pick that gets past the character's
    // Steal guard, the chance roll and the inventory's room moves the goods
    // into the inventory, takes the entry off the list and runs
    // `successScript`; any other pick runs `failureScript`. "0" or blanks
    // run nothing; leaving runs neither.
    void showStealWindow(const std::string& characterName, const std::string& successScript,
                         const std::string& failureScript);

    // ---- Scene objects (objects/) ----
    // Objects are found by their ObjName, byte for byte; an empty name means
    // the current object, the one whose script runs. Callers hold what they
    // found until they return, so a script may remove its own object.

    // None without a world or an object list, or when no object bears the
    // name; the first in list order otherwise.
    std::shared_ptr<Object> findObject(const std::string& name) const;
    // SaveObj: the live objects into `name` (empty: the current object list
    // name; both empty: nothing) of the current save folder. A name given
    // by the script becomes the current object list name once written.
    void saveObjectList(const std::string& name);
    // A list name a script chose may be written into the save folder: an
    // allowed save file name, and not `otherListName` in other letter case.
    // A refusal logs one line naming `kind` ("object", "NPC") and the name.
    static bool isSafeListSaveName(const std::string& name, const std::string& otherListName, const char* kind);
    // AddObj: "ini\obj\" + file on (x, y) facing `direction`; a negative
    // value takes the player's tile x, tile y or direction.
    void addObject(const std::string& file, std::int32_t x, std::int32_t y, std::int32_t direction);
    // DelObj: every object of the name; an empty name the current object.
    void deleteObject(const std::string& name);
    // OpenBox, CloseBox: a box (Kind 1) starts opening or closing; other
    // kinds stay as they are.
    void openBox(const std::string& name);
    void closeBox(const std::string& name);
    // RunObjScript: the object's ScriptFile, or ScriptFileRight when `right`
    // (with `automatic`, also when it has only that one). Queued behind the
    // running script, with the object as the current object.
    void runObjectScript(const std::string& name, bool right, bool automatic);

    // ---- Editing the saved character and object lists (entityfiles/) ----

    using AttributePairs = std::vector<std::pair<std::string, std::string>>;
    // Reads the list `file` (the save folder first, then the pack's base
    // save; at most 16 MiB, no NUL), sets every pair in each section
    // `prefix` + "%03d" below its count whose `matchKey` equals `matchValue`
    // ("#name" the player's name in "NPC" lists) and writes the whole list
    // into the current save folder, replacing the file atomically. True once
    // written; false, the file untouched, for a name that is no allowed save
    // file name (logged), a pair that would not stay one "key=value" line,
    // no file, a parse error, an invalid count (logged), no match or a
    // failed write.
    bool editEntityListFile(const std::string& file, std::string_view prefix, std::string_view matchKey,
                            const std::string& matchValue, const AttributePairs& pairs);
    bool editEntityListValue(const std::string& file, std::string_view prefix, std::string_view matchKey,
                             const std::string& matchValue, const std::string& key, const std::string& value);
    // The file is the current map's character list (both trimmed, ASCII
    // lower-cased); false without a world.
    bool isCurrentNpcListFile(const std::string& file) const;
    // Every pair, in order, into every character of the name, the player
    // included.
    void applyNpcAttributesLive(const std::string& name, const AttributePairs& pairs);
    // SetMapNpcAttr: the "key:value;..." pairs into the list, and into the
    // live characters when it is the current map's list.
    void setMapNpcAttr(const std::string& name, const std::string& attributes, const std::string& file);
    // SetNpcTalkContent(name, content): the first character of the name only.
    void setNpcTalkContent(const std::string& name, const std::string& content);
    // SetNpcTalkContent(name, content, file): the list, and the live
    // characters when it is the current map's list.
    void setNpcTalkContentInFile(const std::string& name, const std::string& content, const std::string& file);
    // The list forms of SetNpcScript, SetNpcDeathScript and SetObjScript:
    // the file only, never a live character.
    void setNpcScriptInFile(const std::string& name, const std::string& script, const std::string& file);
    void setNpcDeathScriptInFile(const std::string& name, const std::string& script, const std::string& file);
    void setObjScriptInFile(const std::string& name, const std::string& script, const std::string& file);

    // ---- Characters by name (npc/) ----
    // Names match byte for byte; "#name" stands for the player's name.
    // Callers hold what they found until they return, so a character the
    // command removes meanwhile stays valid.

    using NpcList = std::vector<std::shared_ptr<NPC>>;
    // The player first when it bears the name, then the listed characters
    // of that name in list order; empty without a world or NPC manager.
    // An empty name matches the player and the unnamed characters.
    NpcList findNpcsByName(const std::string& name) const;
    // The first of findNpcsByName; none when nothing bears the name.
    std::shared_ptr<NPC> findFirstNpc(const std::string& name) const;
    // The player when it comes first, else the last of findNpcsByName: the
    // character of that name added most recently.
    std::shared_ptr<NPC> findLastNpc(const std::string& name) const;
    // findNpcsByName; under the extended NPC runtime profile only the
    // player and the characters their visibility variable shows.
    NpcList findShownNpcsByName(const std::string& name) const;
    // The character whose script runs (a character's own script, or the
    // target of a target script); none otherwise.
    std::shared_ptr<NPC> scriptTarget() const;
    // For the commands that take an empty name as the script target: that
    // target for an empty name (none without one), else findFirstNpc.
    std::shared_ptr<NPC> findNpcOrScriptTarget(const std::string& name) const;

    // ---- Characters entering and leaving (npc/NpcLifecycle.cpp) ----

    // AddNpc: "ini\npc\" + file on (x, y) facing `direction`; a negative
    // value takes the player's tile x, tile y or direction (0 without one).
    void addNpc(const std::string& file, std::int32_t x, std::int32_t y, std::int32_t direction);
    // DelNpc: every listed character of the name except partners; the
    // player stays.
    void deleteNpc(const std::string& name);
    // SaveNpc: the live list into `file` (empty: the current NPC list name;
    // both empty: nothing) of the current save folder. A name given by the
    // script becomes the current NPC list name once written.
    void saveNpc(const std::string& file);
    // ShowNpc: hides (visible false) or shows the last character of the
    // name, the player when it bears it.
    void showNpc(const std::string& name, bool visible);

    // ---- Character AI and watching (npc/NpcAiOperations.cpp) ----

    // The world's NPC AI switch; partners keep their AI either way.
    void enableNpcAI();
    void disableNpcAI();
    // One character's AI (empty name: the script target's); disabling makes
    // it forget its targets.
    void setNpcAIEnabled(const std::string& name, bool enabled);
    // SetAllNpcIsEnemy: every listed character a hostile fighter (Kind 1,
    // Relation 1), standing; stops at a partner whose record cannot be
    // written, which also ends the running script.
    void setAllNpcIsEnemy();
    // Watch: mode 0 turns the two toward each other, mode 1 the watcher
    // toward the target, other modes nothing. A target "allnpc" (any case)
    // that no character bears turns everybody shown toward the watcher.
    void watch(const std::string& watcher, const std::string& target, std::int32_t mode);

    // ---- Character properties (npc/NpcPropertyOperations.cpp, npc/NpcLevelOperations.cpp) ----

    // findNpcsByName without the player, in the same order.
    NpcList findNpcsWithoutPlayer(const std::string& name) const;
    // Kind (relation kept) or relation of every shown character of the
    // name (empty: the script target). A partner that cannot leave keeps
    // its side, ends the running script, and the others still change.
    void setNpcKind(const std::string& name, std::int32_t kind);
    // Under the extended runtime profile a character turned hostile, or
    // leaving the hostile side, forgets its target; otherwise it stands.
    void setNpcRelation(const std::string& name, std::int32_t relation);
    // The first character of the name (empty: the script target) at that
    // level of its table.
    void setNpcLevel(const std::string& name, std::int32_t level);
    // Every partner, in list order.
    void setPartnersLevel(std::int32_t level);
    // The character at the player's level, by its level table (a hostile
    // fighter's default "level-npc.ini", a friendly one's or a partner's
    // "level-partner.ini"), pools refilled.
    void setNpcLevelEqualPlayer(const std::string& name);
    // The pool becomes `percent` of its effective maximum (150 gives one
    // and a half times it, a negative percent a negative pool), clamped to
    // 32 bits.
    void changeLife(const std::string& name, std::int32_t percent);
    void changeMana(const std::string& name, std::int32_t percent);
    void changeThew(const std::string& name, std::int32_t percent);
    // KindValue + delta, at least 0 and at most KindValueMax when that is
    // positive.
    void addKindValue(const std::string& name, std::int32_t delta);
    // A new resource file, every action sprite reloaded from it (empty
    // name: the script target).
    void setNpcRes(const std::string& name, const std::string& file);
    // One action's sprite; `action` is numbered as the scripts of the
    // pack's action profile number it.
    void setNpcActionFile(const std::string& name, std::int32_t action, const std::string& file);
    void setDropIni(const std::string& name, const std::string& file);
    void enableDrop();
    void disableDrop();
    void enablePartnerCombat();
    void disablePartnerCombat();
    // The signal tip over the character's head, its icon looked up anew.
    void showSignalTip(const std::string& name, std::int32_t index, const std::string& type);
    void setSignalTipHidden(const std::string& name);
    // "NpcCount": 1 when the living player has that kind and relation,
    // else the living listed characters that have them.
    void getNpcCount(std::int32_t kind, std::int32_t relation);

    // ---- Character scripts, destinations and partners (npc/NpcScriptOperations.cpp) ----

    // The talk or death script of the first character of the name (empty:
    // the script target).
    void setNpcScript(const std::string& name, const std::string& script);
    void setNpcDeathScript(const std::string& name, const std::string& script);
    // Every character of the name but the player; an empty name is the
    // script target, as for setNpcScript.
    void setAllNpcScript(const std::string& name, const std::string& script);
    void setAllNpcDeathScript(const std::string& name, const std::string& script);
    // The kept destination of every character of the name but the player
    // (empty: the script target); a negative x or y keeps the character's
    // own column or row. A destination walk under way is forgotten.
    void setNpcDestination(const std::string& name, std::int32_t x, std::int32_t y);
    // The tile every character of the name but the player keeps attacking.
    void setKeepAttack(const std::string& name, std::int32_t x, std::int32_t y);
    // The first character of the name joins the party (Kind 3, Relation 0),
    // following the player from where it stands. Never the player; a
    // partner whose record cannot be written stays as it is and ends the
    // running script.
    void setNpcPartner(const std::string& name);

    // ---- Character magics (npc/NpcMagicOperations.cpp) ----
    // Definitions come from the player's magic cache; a file that does not
    // load is still stored, and the rebuilt magic list lacks it.

    // FlyIni or FlyIni2 of every character of the name but the player, its
    // definition and the magic list with it; an empty magic empties both.
    void changeFlyIni(const std::string& name, const std::string& magic);
    void changeFlyIni2(const std::string& name, const std::string& magic);
    // FlyIni of the first character of the name (empty: the script target).
    void setNpcMagicFile(const std::string& name, const std::string& magic);
    // Appends "magic:level;" to the FlyInis of every character of the name
    // but the player, closing an open last entry first; the same magic may
    // be listed twice. Nothing for an empty magic.
    void addFlyInis(const std::string& name, const std::string& magic, std::int32_t level);
    // Appends "magic:0;" to the FlyInis of the first character of the name
    // (the player included) unless the magic, trimmed and lower-cased, is
    // already its FlyIni, FlyIni2 or a listed entry.
    void addNpcMagic(const std::string& name, const std::string& magic);
    // The magic (and its direction setting) every character of the name
    // but the player casts back when attacked; the magic list stays.
    void setNpcMagicWhenAttacked(const std::string& name, const std::string& magic, std::int32_t direction);
    // AttackLevel and MagicLevel of the first character of the name, then
    // its magic list anew.
    void setNpcAttackAndMagicLevel(const std::string& name, std::int32_t level);

    // ---- Characters moving and acting (npc/NpcMotion.cpp, npc/NpcActionProfile.cpp) ----
    // The named character is the first match; where the command allows it
    // an empty name is the script target. Nobody found: nothing happens.
    // Negative x or y take the character's own column or row, except for
    // npcAttack, which aims at the tile as given.

    // GetNpcPos: the first match's tile, the player's for an empty name;
    // 0, 0 for nobody.
    TileCoord npcPosition(const std::string& name) const;
    // InteractNearestNpc: true when the player's interaction was queued.
    bool interactNearestNpc(bool useRightScript, bool run, std::int32_t radius);
    void setNpcState(const std::string& name, std::int32_t value);
    // Blocking walks and runs: the world's input is off until they return.
    void npcGoto(const std::string& name, std::int32_t x, std::int32_t y);
    // An empty name does nothing here.
    void npcRunTo(const std::string& name, std::int32_t x, std::int32_t y);
    void npcGotoDir(const std::string& name, std::int32_t direction, std::int32_t steps);
    // Starts a walk to a scripted destination and returns at once.
    void npcGotoEx(const std::string& name, std::int32_t x, std::int32_t y);
    void followNpc(const std::string& name, const std::string& leader);
    void followPlayer(const std::string& name);
    void npcAttack(const std::string& name, std::int32_t x, std::int32_t y);
    // The magic comes from the player's magic cache.
    void npcUseMagic(const std::string& name, const std::string& magicFile, std::int32_t x, std::int32_t y,
                     std::int32_t level);
    void setNpcPos(const std::string& name, std::int32_t x, std::int32_t y);
    void setNpcDir(const std::string& name, std::int32_t direction);
    // The special actions: waiting per the NPC runtime profile, always with
    // the input off under profile 1, or never.
    void npcSpecialAction(const std::string& name, const std::string& spriteFile);
    void npcSpecialActionEx(const std::string& name, const std::string& spriteFile);
    void npcSpecialActionNonBlocking(const std::string& name, const std::string& spriteFile);
    void playNpcSpecialAction(const std::string& name, const std::string& spriteFile, bool wait);
    // SetNpcAction: the script action number through the pack's NPC action
    // profile to one request; an unsupported number is logged only.
    void setNPCAction(const std::string& name, std::int32_t action, std::int32_t x, std::int32_t y);
    // SetNpcActionType: the character's Action attribute.
    void setNpcActionType(const std::string& name, std::int32_t type);

    // ---- Windows and mini-games (window/WindowOperations.cpp) ----

    // OpenPaper: the paper reader with the texts (kind 1 the first only, 2
    // pictures, 3 several papers); nothing for another kind, no texts or a
    // reader already showing. Returns at once: the reader stays open after
    // the script.
    void openPaper(std::int32_t kind, const std::vector<std::string>& texts);
    // ShowGamble: big-or-small with `stake` brought to the table; 1 when
    // the player did not lose money, else 0. A stake below 1 plays nothing;
    // one above the player's money gets the notice "金钱不足！". The game
    // moves the money and tells the player itself.
    std::int32_t gamble(std::int32_t stake, std::int32_t opponent);
    // Gamble: the same, the result stored in the variable.
    void gambleToVariable(std::int32_t stake, std::int32_t opponent, const std::string& variable);
    // ShowDiceGame: the free dice duel, the title in its status line.
    void showDiceGame(const std::string& title);
    // ShowFishGame: the fishing game.
    void showFishGame();
    // ShowMiniGame: "fish" is fishing, "gamble" the money dice duel against
    // the first character named `characterName` (an empty name when none
    // bears it) with `bank` silver; other kinds play nothing. A variable
    // receives the player's gamble outcome (0 undecided, 1 won, 2 lost)
    // before and after.
    void showMiniGame(const std::string& kind, std::int32_t bank, std::int32_t opponent,
                      const std::string& characterName, const std::string& variable);

    // ---- Shops (shop/ShopOperations.cpp): script/api/shop/ShopOperations.h ----
    void openShop(const std::string& list, bool sellingAllowed)
    {
        ShopOperations::openShop(*game_, list, sellingAllowed);
    }
    void sellGoods(const std::string& list) { ShopOperations::sellGoods(*game_, list); }

    // ---- Memo, partner index, snapshots (memo/, partner/, snapshot/): script/api/memo/MemoOperations.h ----
    void addMemo(const std::string& text) { MemoOperations::addMemo(*game_, text); }
    void removeMemo(const std::string& text) { MemoOperations::removeMemo(*game_, text); }
    void clearMemo() { MemoOperations::clearMemo(*game_); }
    std::int32_t partnerIndex() const { return MemoOperations::partnerIndex(*game_); }
    static constexpr const char* kPartnerIndexVariable = MemoOperations::kPartnerIndexVariable;
    void clearVariablesExcept(const std::vector<std::string>& names)
    {
        MemoOperations::clearVariablesExcept(*game_, names);
    }
    static std::int32_t snapshotIndex(std::string_view name) { return MemoOperations::snapshotIndex(name); }
    void loadPlayerSnapshot(const std::string& name) { MemoOperations::loadPlayerSnapshot(*game_, name); }

    // ---- The player files (player/PlayerSnapshot.cpp) ----

    // LoadPlayer: "player" + index + ".ini" of the current save folder
    // ("player.ini" for -1) read into the player. A failure is the
    // script's error and a 7000 ms notice: the reason, or "玩家数据读取失败".
    void loadPlayer(std::int32_t index);
    // SavePlayer (and SavePlayerSnapshot): the player file of that index and
    // the attribute points written into the current save folder. A failure
    // is the script's error "玩家数据保存失败" and a 7000 ms notice.
    void savePlayer(std::int32_t index);

    // ---- Maps, traps and saving from scripts (map/): script/api/map/MapOperations.h ----
    void setMapTrap(std::int32_t index, const std::string& script) { MapOperations::setMapTrap(*game_, index, script); }
    void setTrap(const std::string& map, std::int32_t index, const std::string& script)
    {
        MapOperations::setTrap(*game_, map, index, script);
    }
    void saveMapTraps() { MapOperations::saveMapTraps(*game_); }
    std::string currentMapPath() const { return MapOperations::currentMapPath(*game_); }
    void freeMap() { MapOperations::freeMap(*game_); }
    void clearEffect() { MapOperations::clearEffect(*game_); }
    void saveAutosaveFromScript() { MapOperations::saveAutosaveFromScript(*game_); }
    void clearManualSaves() { MapOperations::clearManualSaves(*game_); }
    void setSaveEnabled(bool on) { MapOperations::setSaveEnabled(*game_, on); }

    // ---- The player change (player/PlayerChange.cpp) ----

    // PlayerChange: saves the partners' records and the current
    // character's player, magic, goods and memo files, then loads the
    // character `index` into the player; its effects already under way keep
    // a detached copy of the old character as their caster. A character
    // that cannot be loaded completely is rolled back to the old one. A
    // failure becomes the script's pending error and a notice.
    void changePlayer(std::int32_t index);

    // ---- Character attributes by name (queries/) ----

    // One of the character's attributes by key (trimmed, lower-cased) as a
    // 32-bit value: booleans 1 or 0, wider values their low 32 bits, floats
    // rounded halves away from zero. False, `out` untouched, for an empty
    // character or a key the table does not know. Reads the live world
    // when there is one; logs nothing.
    static bool queryNpcAttribute(const std::shared_ptr<NPC>& character, std::string_view key, std::int32_t& out);
    // The relation in force now: 0 for the player and for an enemy the
    // player controls through a magic, else the stored Relation.
    static std::int32_t runtimeRelation(const NPC& character);
    // What equipment adds to the character's attributes; ten zeros for an
    // empty character.
    static EquipmentBonusTotals equipmentBonusTotals(const std::shared_ptr<NPC>& character);

    // ---- Character attribute edits by name (queries/) ----

    // Sets one attribute of a live character by key (trimmed, lower-cased):
    // a text key stores the value as it stands, an integer key reads it
    // trimmed as a decimal 32-bit number and applies the key's clamps; the
    // key's follow-up then keeps the character consistent (sprites, magic
    // list, level, standing). False, nothing changed, without a game or a
    // character, for a key the edit does not know and a value that is no
    // number; false too when a Kind or Relation change is refused. Writes
    // no file and logs nothing of its own.
    static bool applyNpcAttribute(LiveWorld* game, const std::shared_ptr<NPC>& character, std::string_view key,
                                  const std::string& value);
    // AddNpcProperty: for every character of the name (the player
    // included, list order) reads the attribute (the stored base for the
    // three maxima), adds `delta` (the sum kept in the 32-bit range) and
    // writes it back with applyNpcAttribute; the player's effective values
    // follow a change of its fighting values or maxima at once. A key that
    // cannot be read or written leaves that character as it was.
    void addNpcProperty(const std::string& name, const std::string& key, std::int32_t delta);

    // ---- State queries (queries/) ----

    // GetNpcState: stores an attribute of the character of that name (the
    // player first, then the first listed one) in the variable; 0 for no
    // such character or key. An empty variable name does nothing.
    void getNpcState(const std::string& name, const std::string& key, const std::string& variable);
    // GetMapState: stores what the key asks about the loaded map or its tile
    // (x column, y row) in the variable; 0 without a map or for no such key.
    void getMapState(std::int32_t x, std::int32_t y, const std::string& key, const std::string& variable);
    // GetObjState: stores what the key asks about the object of that name
    // (the first listed one; empty: the object whose script runs) in the
    // variable; 0 for no such object or key, but "isremoved" 1.
    void getObjState(const std::string& name, const std::string& key, const std::string& variable);

    // ---- Effect and magic state queries (queries/EffectStateQuery.cpp, queries/MagicStateQuery.cpp) ----

    // GetEffectState: stores what the key asks about the live effects whose
    // file or magic file the filter names ("", "*" or "all": every effect),
    // counted over all of them or read from a representative one; 0 for no
    // effect or no such key. An empty variable name does nothing.
    void getEffectState(const std::string& filter, const std::string& key, const std::string& variable);
    // The answer behind it, built afresh per call; false for a key of no
    // table.
    bool queryEffects(const std::string& filter, const std::string& key, std::int32_t& out);
    // GetMagicState: stores a value of the magic definition at `level`
    // (clamped to 0..10; 0 is the [Init] record), or what the player's slot
    // of it says; 0 for no such key. An empty variable name does nothing.
    void getMagicState(const std::string& file, const std::string& key, const std::string& variable,
                       std::int32_t level);

    // ---- Player state queries (queries/PlayerStateQuery.cpp) ----

    // The variable GetPlayerStat hands its answer through; it keeps it.
    static constexpr const char* kPlayerStatVariable = "__script_get_player_stat_result";
    // GetPlayerState: stores what the key asks about the player (its own
    // table first, then the character attribute table) in the variable, an
    // empty name included; 0 without a player or for a key of neither table.
    void getPlayerState(const std::string& key, const std::string& variable);
    // GetPlayerStat: getPlayerState into kPlayerStatVariable, read back.
    std::int32_t getPlayerStat(const std::string& key);

    static bool isEmptyScriptName(const std::string& name) { return ScriptLookup::isEmptyScriptName(name); }

private:
    LiveWorld* game_;
    Engine* engine_;
};
