#pragma once

#include "engine/image/ImageHandle.h"
#include "platform/tasks/LoadingCancellationToken.h"
#include "platform/tasks/LoadingTaskResult.h"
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
struct PreparedSaveLoad;
struct SaveSlotPreparation;

namespace File {
struct DirectoryCopyLimits;
}

namespace EditorRun {
class RuntimeTraceWriter;
}

// The game side of the script commands. The game manager holds exactly one,
// built after its script host and destroyed before it; the command handlers
// fetch the live game manager and call the operation of its ScriptAPI,
// which works on the world through that game manager. Everything here runs
// on the SDL main thread, inside the frame that dispatched the script.
//
// The implementation is split by concern:
//   ScriptAPI.cpp        construction and the empty script name
//   ScriptLookup.cpp     which file a script name means, and its run
//   ScriptVariables.cpp  the story variables and the values stored in them
//   player/PlayerCommandTarget.cpp  the command character, direction, fighting state
//   player/PlayerPlacement.cpp      placing the player or a character on a tile
//   player/PlayerMovement.cpp       the scripted walks, runs and jumps of the player
//   player/PlayerSwitches.cpp       luminance, level table, switches and speed
//   player/PlayerAttributes.cpp     life, thew, mana, base attributes, experience
//   player/PlayerStatusEffects.cpp  freezing, poisoning and petrifying the player
//   player/PlayerMagicUse.cpp       the player's casts and its magic against attacks
//   goods/GoodsOperations.cpp       giving, taking, counting and equipping goods
//   goods/GoodsFiles.cpp            random goods from a buy list, the inventory files
//   goods/GoodsStateTable.cpp       the goods attribute table of GetGoodsState
//   goods/MoneyOperations.cpp       the player's money
//   magic/PlayerMagicOperations.cpp learning, levelling, arranging and asking about the player's magics
//   magic/PartyMagic.cpp            magics of the party characters through their saved lists
//   magic/LeechcraftDifference.cpp  a character's healing skill against the player's
//   media/MusicOperations.cpp       the background music by name
//   media/SoundOperations.cpp       one-shot sounds of the scripts
//   media/MovieOperations.cpp       full-screen videos
//   waiting/WaitOperations.cpp      Sleep, parallel, timer and click scripts, RandRun
//   interface/CountdownOperations.cpp  the countdown timer of the scripts
//   screen/CameraOperations.cpp     scripted camera moves, placing and following
//   screen/LightOperations.cpp      fades, luminance and the time of day
//   screen/ColourOperations.cpp     sprite, tile and screen tints, small display switches
//   weather/WeatherOperations.cpp   snow and rain
//   interface/InterfaceOperations.cpp  the HUD, the cursor, the input switch, the return to the title
//   interface/MessageOperations.cpp    the message box and the script messages
//   talk/TalkOperations.cpp         the talk dialog's lines: Talk, ShowTalk, Say
//   steal/StealWindow.cpp           ShowStealWin (steal/StealList.cpp: the BagGoods list)
//   objects/ObjectOperations.cpp    finding, adding, removing, opening and running scene objects
//   objects/ObjectListSave.cpp      SaveObj and the check of list names scripts choose
//   entityfiles/EntityFileOperations.cpp  edits of the saved character and object lists
//   npc/CharacterLookup.cpp         characters by name, the script target
//   npc/NpcLifecycle.cpp            AddNpc, DelNpc, SaveNpc, ShowNpc
//   npc/NpcAiOperations.cpp         the AI switches, SetAllNpcIsEnemy, Watch
//   npc/NpcPropertyOperations.cpp   kind, relation, pools, resources, signal tips, drop switches
//   npc/NpcLevelOperations.cpp      character levels, SetNpcLevelEqualPlayer
//   npc/NpcScriptOperations.cpp     character scripts, destinations, SetNpcPartner
//   npc/NpcMagicOperations.cpp      character magic fields and magic lists
//   window/WindowOperations.cpp     the paper reader and the gamble menu's games
//   shop/ShopOperations.cpp         the shop visits of BuyGoods and SellGoods
//   choice/ChoiceOperations.cpp     the questions of the choice menu: Choose, Select, ChooseEx, ...
//   choice/ChoiceConditions.cpp     the conditions written into option texts
//   loading/WorldClear.cpp          emptying the world before a load
//   loading/SaveBackground.cpp      the saving display's picture of the world
//   loading/SynchronousLoadingFrame.cpp  the one frame of a blocking load
//   loading/OwnerWorldCommit.cpp    the commit protocol and the discard
//   loading/MapLoad.cpp             map loads with their failure policy
//   loading/ListLoads.cpp           character and object list loads
//   loading/SaveRestore.cpp         the world restored from a save folder
//   loading/SaveSlotPreparation.cpp the slot checked and copied into "save\game\"
//   loading/SaveLoadPreparation.cpp the saved map and lists read off the main thread
//   loading/SaveLoadCommit.cpp      the commit of a prepared save load
//   loading/SaveGameLoad.cpp        LoadGame: the synchronous and asynchronous loads
//   player/PlayerSnapshot.cpp       LoadPlayer and SavePlayer
//   player/PlayerChange.cpp         PlayerChange
//   loading/ExclusiveLoadingTask.cpp     a task on the loading worker behind the loading screen
//   loading/SaveWithFeedback.cpp         a save behind the loading screen
//   loading/AsyncLoads.cpp               map and list loads behind the loading screen
//   map/TrapOperations.cpp          SetMapTrap, SetTrap, SaveMapTrap
//   map/MapOperations.cpp           the map's name, FreeMap, ClearEffect
//   map/SaveOperations.cpp          SaveGame, ClearAllSave, the saving switch
//   memo/MemoOperations.cpp         the memo lines the scripts add and remove
//   partner/PartnerIndex.cpp        where the first partner stands in "partneridx.ini"
//   snapshot/SnapshotIndex.cpp      the file number a snapshot name stands for
//   loading/                        the steps the loads and saves are made of
//   ../queries/          the character attribute table and the state queries
class ScriptAPI {
public:
    // Above this size a script file counts as missing.
    static constexpr std::int32_t kMaxScriptFileBytes = 16 * 1024 * 1024;

    // `game` owns this object and outlives it.
    explicit ScriptAPI(LiveWorld* game);
    ScriptAPI(const ScriptAPI&) = delete;
    ScriptAPI& operator=(const ScriptAPI&) = delete;

    LiveWorld& gameManager() const { return *game_; }
    Engine& engine() const { return *engine_; }

    // ---- Running scripts by name ----

    // Finds the script `fileName` for the map `mapName` and runs it in the
    // game manager's host: the map's own script folder first, then the
    // goods scripts, then the common ones; a 0-byte file, an unreadable one,
    // one above kMaxScriptFileBytes and a path the file layer refuses count
    // as missing. The pointer-hover marks of the characters and objects are
    // cleared first, found or not. Returns the host's run status (0 success,
    // 2 runtime error or abort, 3 syntax error) or -1 when nothing was found.
    // The parent execution id belongs to traced runs of an editor run.
    std::int32_t runScript(const std::string& fileName, const std::string& mapName, std::uint64_t parentExecutionId,
                           bool parentGiven);
    // runScript for the current map, without a parent.
    std::int32_t runScriptForCurrentMap(const std::string& fileName);
    // runScript for the given map, without a parent.
    std::int32_t runScriptForMap(const std::string& fileName, const std::string& mapName);
    // The run of the commands that start a script (RunScript): empties the
    // game manager's last load error first, so that the caller sees only a
    // failure of this run, then runs the script for the current map.
    std::int32_t runScriptFromCommand(const std::string& fileName);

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

    // ---- Goods and money (goods/) ----
    // Goods are named by their file (as the inventory slot stores it) or by
    // their display Name; counting and removing ignore ASCII case. Without
    // an inventory the goods operations do nothing (queries answer 0),
    // without a player the money and equip operations.

    // AddGoods: a count of 0 or less adds one piece.
    void addGoods(const std::string& file, std::int32_t count);
    // AddRandGoods: one piece of an entry drawn from the buy list
    // "ini\buy\" + list, only the first 81 entries drawable.
    void addRandomGoodsFromList(const std::string& list);
    // DelGoods with a file: one piece from the first slot of that file.
    void removeOneGoods(const std::string& file);
    // DelGoods without one: one piece of the goods whose script runs.
    void removeCurrentScriptGoods();
    // DelGoodByName: `count` pieces (0 or less: all) of that display name.
    void removeGoodsByName(const std::string& name, std::int32_t count);
    // ClearGoods: bag, quick-use bar and equipment, the player refreshed.
    void clearGoods();
    // EquipGoods: uses or puts on the goods of bag or quick-use slot
    // `index` (from 1); `part` (from 1) is where equipment must fit. A
    // refused piece of equipment shows the refusal.
    void equipGoods(std::int32_t index, std::int32_t part);
    // SaveGoods / LoadGoods: "goods" + index + ".ini" of the current save
    // folder ("goods.ini" for a negative index). A failed load logs and
    // shows its reason; the script goes on.
    void saveGoods(std::int32_t index);
    void loadGoods(std::int32_t index);
    std::int32_t goodsCountByFile(const std::string& file) const;
    std::int32_t goodsCountByName(const std::string& name) const;
    // A bag or quick-use slot holds no goods.
    bool hasFreeGoodsSpace() const;
    // The hand slot holds goods made for the hand.
    bool isWeaponEquipped() const;
    // ShowGiveGoodsWin: runs `ifHas` when a slot holds the goods (file or
    // display name, exact bytes), else `ifNot`; "0" or blanks run nothing.
    void runGiveGoodsCheck(const std::string& goods, const std::string& ifHas, const std::string& ifNot);
    // GetGoodsState: one value of the definition read afresh from
    // "ini\goods\" + file, by key (trimmed, lower-cased; 0 for an unknown
    // key). An empty variable name stores nothing.
    void goodsState(const std::string& file, const std::string& key, const std::string& variable);

    // AddMoney: the money changes within 0..2147483647 and a notice names
    // the requested amount; 0 changes and shows nothing.
    void addMoney(std::int32_t amount);
    // AddRandMoney: AddMoney with a draw between the bounds, both included.
    void addRandomMoney(std::int32_t bound, std::int32_t otherBound);
    // SetMoneyNum: no notice; the money label is refreshed.
    void setMoney(std::int32_t amount);
    // The player's money, 0 without a player.
    std::int32_t money() const;

    // ---- Magics (magic/) ----
    // The player's magics live in the game manager's magic manager; magic
    // files compare in ASCII lower case. Without a magic manager nothing
    // happens (queries answer 0); a file no slot holds changes nothing and
    // reads as level 0.

    // AddMagic / AddTalent: the magic joins the first free slot (a talent
    // the talent range when there is one) at level 1, the player is
    // recomputed and "学会了%s！" names it. A magic already held, no free
    // slot or a file that does not load adds and shows nothing.
    void learnPlayerMagic(const std::string& file, bool talent);
    // DelMagic: empties the slot (a current magic in it is dropped).
    void removePlayerMagic(const std::string& file);
    // AddMagicExp: the experience grows (saturating) unless the magic is at
    // its MaxLevel, then the slot levels up as far as it reaches.
    void addPlayerMagicExperience(const std::string& file, std::int32_t amount);
    // SetMagicLevel: level clamped to 1..10, experience that level's
    // threshold; the player and the menus are refreshed.
    void setPlayerMagicLevel(const std::string& file, std::int32_t level);
    // GetMagicLevel / GetPlayerMagicLevel: the slot's level, 0 for none.
    std::int32_t playerMagicLevel(const std::string& file) const;
    // MoveMagic: the magic of the main list swaps with bottom-bar position
    // `position` (from 1); a position beyond the bar or a magic outside the
    // main list changes nothing.
    void movePlayerMagicToBottomBar(const std::string& file, std::int32_t position);
    // ClearMagic: the current magic, the active and the hidden list go.
    void clearPlayerMagic();
    // A magic could be learned now (not as a talent).
    bool hasFreePlayerMagicSlot() const;

    // AddOneMagic and the party form of SetNpcMagicLevel: `character`
    // ("#name" the player) learns the magic (level 0) or gets its level set.
    // The player works on its own list; another character is the first of
    // "player0.ini" .. "player4.ini" (the save folder's, else the pack's
    // base save's) whose [Init] Name it bears, and its "magic" + N + ".ini"
    // in the save folder is read, changed silently and written back whole,
    // after which its live partners reload their magics. A list that cannot
    // be read or written is shown to the player and ends the running script;
    // a failed write keeps the old file. False when nobody bears the name.
    bool addMagicToCharacter(const std::string& character, const std::string& file, std::int32_t level);
    // SetNpcMagicLevel(name, magic, level): with the partner character
    // system on, a party character of that name learns the magic at the
    // level clamped to 1..10 (the player only gets the level of a magic it
    // holds); otherwise, or when nobody bears the name, the first character
    // of the name gets the magic as its FlyIni and both levels.
    void setNpcMagicLevel(const std::string& name, const std::string& magic, std::int32_t level);
    // GetLeechcraftDifference: the variable gets how far the first
    // character of the name out-heals the player's skill kept in "yiliao"
    // (negative values count as 0), -1 when it does not; 0 when nobody bears
    // the name.
    void getLeechcraftDifference(const std::string& name, const std::string& variable);

    // ---- Music, sounds and videos (media/) ----
    // Music lies under "music\", sounds under "sound\" (".wav"), videos
    // under "video\". A missing file is no script error: it stays silent
    // (or ends the video at once) with only the file layer's line.

    // Above this size a music or sound file counts as missing.
    static constexpr std::int32_t kMaxMediaFileBytes = 128 * 1024 * 1024;

    // The music name a request stands for: with `useWav` off, a name without
    // an extension or with ".wav" in any case becomes its folder ("/"
    // separators) + its stem + ".mp3"; any other name stays as it is.
    static std::string requestedMusicName(const std::string& name, bool useWav);
    // PlayMusic: the request is stored in Global (which a save keeps) and
    // logged; the same request as the playing music keeps it playing
    // without a restart. Otherwise the first of ".mp3", ".ogg", ".wma",
    // ".wav" found loops at the music volume. A file that cannot be read
    // leaves no music but keeps both names, so asking again reads nothing.
    // An empty name is stopMusic.
    void playMusic(const std::string& name);
    // StopMusic: no music, requested or playing.
    void stopMusic();
    // PlayRandomMusic: one of the non-empty names, drawn only among two or
    // three.
    void playRandomMusic(const std::string& first, const std::string& second, const std::string& third);
    // PlaySound: plays "sound\" + name + ".wav" once at the sound volume and
    // records where it came from (the game manager's last script sound).
    void playSound(const std::string& name);
    // StopSound: every sound effect stops; the music plays on.
    void stopSounds();
    // PlayMovie: the music pauses for the video, which covers the screen and
    // holds the script until it ends; the music then starts again from its
    // beginning.
    void playMovie(const std::string& name);
    // StopMovie: ends the video of a running PlayMovie; nothing otherwise.
    void stopMovie();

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

    // ---- Screen, camera, colour and fades (screen/) ----
    // Without a camera, weather or world state the operation that needs it
    // does nothing.

    // MoveScreen: a blocking directional move of the camera. With the
    // normalised MoveScreen profile and a speed given, exactly `distance`
    // units (nothing for 0 or less); otherwise distance + 1 units at the
    // speed (1 when none, at most 1000; nothing for a negative distance or
    // speed). The world's input is off during the move and as before after.
    void moveScreen(std::int32_t direction, std::int32_t distance, std::optional<std::int32_t> speed);
    // MoveScreenEx: a blocking move to the tile; below 0 keeps the camera's
    // own column or row. Returns at once when the camera stands there.
    // Nothing for a negative speed.
    void moveScreenTo(std::int32_t x, std::int32_t y, std::int32_t speed);
    // SetMapPos: the view stops following and is placed at the tile (with
    // the camera's fixed placing offset), inside the map.
    void setMapPos(std::int32_t x, std::int32_t y);
    // SetPlayerScn and the restore of a saved game: the view follows the
    // character the player controls, else the player; with `snap` it jumps
    // there at once.
    void centerCamera(bool snap);
    // DisableMapScroll / EnableMapScroll: following stops; following starts
    // again with the follow target kept, and the view jumps there.
    void disableMapScroll();
    void enableMapScroll();

    // FadeIn / FadeOut: block until the screen is fully lit, or down to the
    // fade level; at once when there is nothing to fade.
    void fadeIn();
    void fadeOut();
    // SetFadeLum, SetMainLum, SetMapTime: stored in the world state (a save
    // keeps them) and applied to the weather.
    void setFadeLum(std::int32_t level);
    void setMainLum(std::int32_t level);
    void setMapTime(std::int32_t time);

    // The tint word of ChangeASFColor and ChangeMapColor: the low 8 bits of
    // each channel as 0xRRGGBB, except black, which is Global::kGreyTint
    // (the world draws the grey copy of the image).
    static std::uint32_t tintWord(std::int32_t red, std::int32_t green, std::int32_t blue);
    // ChangeASFColor: the tint of characters, objects and effects.
    void changeSpriteColor(std::int32_t red, std::int32_t green, std::int32_t blue);
    // ChangeMapColor: the tint of the map's tiles.
    void changeMapColor(std::int32_t red, std::int32_t green, std::int32_t blue);
    // ChangeMapColorPlus: "#RRGGBB" or "RRGGBB" (later characters ignored),
    // empty or "#000000" white. False, logged and the colour kept, for any
    // other text.
    bool changeScreenColor(const std::string& text);
    // OpenWaterEffect / CloseWaterEffect.
    void setWaterEffect(bool on);
    // SetShowMapPos.
    void setShowMapPos(bool on);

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
    // ShowMessage and the game's own messages: the text, "#name" replaced
    // by the player's name, in the message box for the time its length
    // gives.
    void showMessage(const std::string& text);
    // ShowSystemMsg: a line of the script messages for that many
    // milliseconds (below 0: none), "#name" replaced.
    void showSystemMessage(const std::string& text, std::int32_t milliseconds);
    // TalkSelfTip: "name: " (none for an empty name), the text and the
    // suffix as a script message for 3000 ms.
    void talkSelfTip(const std::string& name, const std::string& text, const std::string& suffix);
    // ReturnToTitle: the queued parallel scripts go and the game's loop
    // ends with result 1; the running script goes on to its end.
    void returnToTitle();

    // ---- Talk and speech (talk/TalkOperations.cpp) ----
    // Each line is one modal run of the menu controller's talk dialog inside
    // the running script: the world goes on, only the dialog takes input,
    // and the command returns once the last line was read (or a quit ended
    // the run). "#name" in a line becomes the player's name. The command
    // character leaves its fighting stance first. Without the dialog
    // nothing shows.

    // Above this size a talk file counts as missing.
    static constexpr std::int32_t kMaxTalkFileBytes = 16 * 1024 * 1024;
    // Talk(name): the lines "1", "2", ... of that section of the current
    // map's "talk.txt" up to the first absent or empty one; odd lines on the
    // right, even ones on the left, portraits from "headN" ("NoHeadChange"
    // or absent keeps the side's last one).
    void talk(const std::string& name);
    // Talk(from, to) and ShowTalk: the talk texts from the first entry of id
    // `from` on, in table order, until an id above `to`; the first on the
    // left, then alternating, portraits by index through the dialog's table.
    void talkRange(std::int32_t from, std::int32_t to);
    // Say: one line with the portrait of that index on the left (below 0:
    // none); the world's input switch is off while it shows and then as it
    // was, however the line ends.
    void say(const std::string& text, std::int32_t portrait);
    // DisplayMessage: showMessage, returning at once.
    void displayMessage(const std::string& text);
    // The line Say shows for a speaker: "speaker: text", the speaker "#name"
    // becoming the player's name (the world state's, else the player
    // character's); an empty speaker gives the text alone.
    std::string formatSpeakerLine(const std::string& speaker, const std::string& text) const;
    // A speaker named "#name" as the player's name (the world state's, else
    // the player character's when it has one); any other name as it stands.
    std::string resolveSpeakerName(const std::string& speaker) const;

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

    // ---- Shops (shop/ShopOperations.cpp) ----

    // BuyGoods and BuyGoodsOnly: a shop visit on the list (empty: the
    // current script character's BuyIniFile), or on the stock that
    // character carries; holds the script until the player leaves. Nothing
    // without a list or a stock.
    void openShop(const std::string& list, bool sellingAllowed);
    // SellGoods: the shop of the current script character when it carries
    // a stock, or a list of its own and none is given; otherwise the
    // selling window at the list's prices (empty: without a list).
    void sellGoods(const std::string& list);

    // ---- Memo, partner index, snapshots (memo/, partner/, snapshot/) ----

    // Memo: one entry on top of the memo, "#name" replaced by the player's
    // name; nothing for an empty text or without a memo.
    void addMemo(const std::string& text);
    // DelMemo: removes the entry of that text, "#name" replaced likewise.
    void removeMemo(const std::string& text);
    // ClearMemo.
    void clearMemo();
    // Where the first partner of the live list stands in the pack's
    // "partneridx.ini" ([Init] keys "1", "2", ...): the first key that
    // names it or is missing. 0 without a partner, 1 when the table cannot
    // be read or is empty.
    std::int32_t partnerIndex() const;
    // GetPartnerIndex hands its answer through this variable; it keeps it.
    static constexpr const char* kPartnerIndexVariable = "__script_get_partner_index_result";
    // ClearAllVar: every variable goes but the named ones, which keep their
    // integer reading (0 for one that did not exist).
    void clearVariablesExcept(const std::vector<std::string>& names);
    // The file number of a snapshot name: 0 for an empty name, blanks and
    // "default" in any case; the name itself when it is a decimal 32-bit
    // integer (white space around it, an optional sign); otherwise its
    // 32-bit FNV-1a hash modulo 900000000 plus 100000, away from the small
    // numbers of numbered saves. Independent of the locale.
    static std::int32_t snapshotIndex(std::string_view name);
    // LoadPlayerSnapshot: loadPlayer of the name's snapshot index, failing
    // as it does.
    void loadPlayerSnapshot(const std::string& name);

    // ---- Loads and saves (loading/) ----

    // Empties the live world before a saved game is loaded (and after a
    // commit that changed it half way): the rain, the effects, the
    // partners, the magics and goods, the memo, every script variable and
    // the traps, the player (freed and hidden), the characters, the
    // objects and the map, then the map and list names, the script's
    // current character and object, the camera's follow and the pointer
    // marks. Each group runs on when an earlier one threw a std::exception
    // (logged with the group); a group stops at its own failure. Nothing
    // without a world.
    void clearWorldForLoad();
    // The world drawn afresh into an image of the logical screen, for the
    // saving display's background. None when there is no world, off the
    // main thread, while an exclusive loading task runs, when the previous
    // render target cannot be restored, in the background or after a quit
    // request; a draw that throws a std::exception is logged and gives none.
    // The previous render target is current again afterwards in every case.
    Image captureSaveBackground();
    // One presented frame with `title` in white at the loading title's place
    // while a blocking load holds the loop. Nothing off the main thread or
    // once a quit was requested; a std::exception while drawing is logged
    // and the prepared frame still presented.
    void drawSynchronousLoadingFrame(const std::string& title);
    // Test seam: called between preparing and drawing that frame; what it
    // throws stands for a failing draw. An empty function removes it.
    static void setSynchronousLoadingDrawHookForTesting(std::function<void()> hook);

    // ---- World commits and the loads from named files (loading/) ----
    // A commit changes the live world on the main thread and reports two
    // moments: primary started (the world is no longer what it was) and
    // primary completed (it is consistent again). A failure before the
    // first leaves the world, after the second keeps it; in between the
    // world cannot be trusted and is discarded when the caller asks.

    using CommitMoment = std::function<void()>;
    using WorldCommit = std::function<bool(const CommitMoment& started, const CommitMoment& completed)>;
    // A should-continue check (empty: yes) and the loader of a checkpoint
    // load, which gets the started moment and that check.
    using ContinueCheck = std::function<bool()>;
    using CheckpointLoader = std::function<bool(const CommitMoment& started, const ContinueCheck& check)>;

    // What a map load does with the characters: a map change keeps the
    // partners and asks for an autosave; a save load removes everybody.
    enum class MapActorResetMode : std::int32_t { KeepPartners = 0, ClearAll = 1 };

    // Runs `commit` and judges it by the moments it reported; no exception
    // leaves. True when the world holds the commit's change. A null label
    // is "world". The caller checks the thread.
    bool runOwnerWorldCommit(const char* label, const WorldCommit& commit, bool discardOnPartial);
    // Empties the world after a half-done commit and returns to the title
    // (only empties it once a quit was requested); never throws.
    void discardPartialWorldCommit(const char* label);

    // A map by name; a failed load keeps the current map, its tile folder,
    // the names, the actors and the camera. `tileFolder` empty: resolved
    // from the name. True when the new map is in place.
    bool loadMapWithFailurePolicy(const std::string& mapName, bool resetCamera, bool discardOnPartial,
                                  const ContinueCheck& check, const CheckpointLoader& loader, bool rebuildOccupancy,
                                  const std::string& tileFolder, MapActorResetMode mode);
    // LoadMap: the synchronous map change of the scripts.
    bool loadMap(const std::string& mapName, bool resetCamera);

    // The list loads; each refuses (logged, no commit) off the main thread.
    // An empty NPC list name empties the list, partners kept.
    bool loadNPCWithPreparationCheckpoint(const std::string& name, const ContinueCheck& check,
                                          const CheckpointLoader& loader);
    bool loadNPC(const std::string& name);
    // LoadOneNpc: the first list that loads replaces, the later ones add.
    void loadOneNpc(const std::vector<std::string>& names);
    // MergeNpc: the list's characters are added; the list name stays.
    void mergeNpc(const std::string& name);
    bool loadObjectWithPreparationCheckpoint(const std::string& name, const ContinueCheck& check,
                                             const CheckpointLoader& loader);
    bool loadObject(const std::string& name);

    // Records a map change in an editor run's trace ("map/" dropped from
    // the front, the parent only when not 0); nothing without a writer.
    static void traceMapLoaded(EditorRun::RuntimeTraceWriter* writer, const std::string& mapName,
                               std::uint64_t parentExecutionId);
    // LoadPlayer: "player" + index + ".ini" of the current save folder
    // ("player.ini" for -1) read into the player. A failure is the
    // script's error and a 7000 ms notice: the reason, or "玩家数据读取失败".
    void loadPlayer(std::int32_t index);
    // SavePlayer (and SavePlayerSnapshot): the player file of that index and
    // the attribute points written into the current save folder. A failure
    // is the script's error "玩家数据保存失败" and a 7000 ms notice.
    void savePlayer(std::int32_t index);

    // ---- Restoring the world from a save folder (loading/SaveRestore.cpp) ----
    // What a save load prepared off the main thread hands to the restore:
    // the saved map's tile folder, whether each list must be written back,
    // and the loaders that commit the prepared map and lists. Any loader may
    // be empty; the restore then reads the save folder itself.
    struct PreparedSaveLoadCallbacks {
        using ListLoader = std::function<bool(const ContinueCheck& check)>;
        std::string tileFolder;
        bool npcListNeedsRewrite = false;
        bool objectListNeedsRewrite = false;
        CheckpointLoader mapLoader;
        ListLoader npcLoader;
        ListLoader objectLoader;
    };
    // The whole world from `folder` ("save\game\" normally): the save root
    // points there for the whole restore, so every repair lands in it.
    // False with the reason in the last load error, or without one when
    // `check` stopped the load. Main thread only; no exception leaves.
    bool loadGameFromFolder(const std::string& folder, const ContinueCheck& check, bool compatibleNpcList,
                            bool compatibleObjectList, const PreparedSaveLoadCallbacks& callbacks);
    // The same from whatever folder the current save root is now. Parts
    // that cannot be read are replaced by their initial or empty form and
    // written back; a load that repaired anything names the parts in one
    // notice.
    bool loadCurrentGame(const ContinueCheck& check, bool compatibleNpcList, bool compatibleObjectList,
                         const PreparedSaveLoadCallbacks& callbacks);
    // The name exists in the current save folder, else in the pack's base
    // save "ini\save\"; false for an empty name.
    static bool saveFileExists(const std::string& name);

    // ---- Loading a saved game (loading/SaveSlotPreparation.cpp .. SaveGameLoad.cpp) ----
    // Slot 0 is the pack's base save, 10 and below 0 the autosave, others
    // "save\rpg<n>\". The slot is copied over "save\game\" and the world
    // read from there. A refusal before the copy leaves the world as it
    // was; once the copy started, a failure discards the world and sends
    // the game back to the title. The reason stays in the last load error
    // (empty on success and after a cancellation).

    // Both phases on the main thread, after one loading frame.
    bool loadGame(std::int32_t slot);
    // The preparation on the loading worker behind the loading screen, the
    // commit here afterwards.
    bool loadGameAsync(std::int32_t slot);
    // Checks the slot's game.ini (readable, the version rules, a map that
    // exists, list names that may be written back) and the slot folder
    // against `limits` (no link or special file), then copies the slot
    // over "save\game\". `destination` is set to "save\game\" just before
    // the copy starts, so a non-empty one after a failure means the current
    // save may be partly overwritten. `message` receives the player's text
    // of a refusal that has one. Any thread; touches only the file layer.
    static SaveSlotPreparation prepareSaveSlotForLoad(std::int32_t slot, const File::DirectoryCopyLimits& limits,
                                                      std::string& destination, std::string& message);
    // Reads the map and the two lists of the save in `folder` into
    // `prepared`; a missing or unreadable list becomes an empty one marked
    // for writing back. False with the reason in `message`, or without one
    // when `check` (may be empty) stopped it. Any thread; touches no world.
    static bool prepareSaveLoad(LiveWorld* world, const std::string& folder, PreparedSaveLoad& prepared,
                                const ContinueCheck& check, std::string& message);
    // Restores the world from a save folder: true when it did.
    using SaveFolderLoader = std::function<bool(const std::string& folder, const ContinueCheck& check)>;
    // Runs `loader` (empty: loadGameFromFolder with both compatibility
    // switches and no prepared parts) and judges it: a failure discards the
    // world and returns to the title; a stop of `check` discards it only
    // when the map was already replaced. Main thread only; no exception
    // leaves.
    GameLoading::LoadingTaskResult commitSaveLoad(const std::string& folder, const ContinueCheck& check,
                                                  const SaveFolderLoader& loader);
    // The loaders that commit what `prepared` holds; it must outlive them.
    PreparedSaveLoadCallbacks preparedSaveLoadCallbacks(PreparedSaveLoad& prepared);
    // The loader of both entry points: the prepared parts for `destination`,
    // a plain restore for any other folder.
    SaveFolderLoader preparedSaveFolderLoader(PreparedSaveLoad& prepared, const std::string& destination);

    // ---- Exclusive loading tasks and saving with feedback ----
    // (loading/ExclusiveLoadingTask.cpp, loading/SaveWithFeedback.cpp)

    using LoadingTask = std::function<GameLoading::LoadingTaskResult(const GameLoading::LoadingCancellationToken&)>;
    // Draws at most one loading frame and takes the window events; false
    // once the application must quit (the caller should stop and return).
    using KeepAlive = std::function<bool()>;
    using LoadingFinalizer = std::function<GameLoading::LoadingTaskResult(const KeepAlive&)>;

    // Runs `task` on the loading worker while the loading screen (the
    // background stretched over the screen, `title` with animated dots at
    // the bottom right; `frameHook` first in every frame) keeps the window
    // alive and holds the world's input back; then, when the task succeeded
    // and no quit arrived, `finalizer` on this thread with the keep-alive
    // step. One task at a time in the game, main thread only; refusals
    // change nothing. Afterwards the world gets the quit, or else the last
    // size change and then one close request, that arrived meanwhile.
    GameLoading::LoadingTaskResult runExclusiveLoadingTask(const std::string& title, LoadingTask task,
                                                          LoadingFinalizer finalizer,
                                                          const std::function<void()>& frameHook = {},
                                                          const Image& background = {});
    // Saves into the slot (GameManager::saveGame) behind the loading screen
    // "正在保存" over the world's picture; true when the save succeeded.
    // `reason`, when given, receives the save's own text for the player
    // when it refused with one, else is emptied.
    bool saveGameWithFeedback(std::int32_t slot, std::string* reason = nullptr);
    // Test seam: called just before the loading title is made; what it
    // throws stands for a title that cannot be made. Empty removes it.
    static void setLoadingTitleHookForTesting(std::function<void()> hook);

    // ---- Asynchronous loads (loading/AsyncLoads.cpp) ----
    // The map or list file is read and parsed on the loading worker behind
    // the loading screen ("读取地图中", "读取资源中"); only the commit runs
    // here, with the same effect as the synchronous load (loadMap with the
    // camera reset, loadNPC, loadObject). A load that is refused, fails or
    // is cancelled is logged ("ScriptAPI: async map load failed: ...") and
    // does not fall back to the synchronous load. Main thread only.

    void loadMapAsync(const std::string& mapName);
    void loadNPCAsync(const std::string& name);
    void loadObjectAsync(const std::string& name);
    // Test seam: runs in place of each asynchronous load's preparation on
    // the worker and calls it itself, so a test can act before or after
    // it. Empty removes it.
    using AsyncPreparationWrapper = std::function<GameLoading::LoadingTaskResult(
        const LoadingTask& preparation, const GameLoading::LoadingCancellationToken& token)>;
    static void setAsyncPreparationWrapperForTesting(AsyncPreparationWrapper wrapper);

    // ---- Maps, traps and saving from scripts (map/) ----

    // SetMapTrap: binds the script to the trap index on the current map
    // (an empty script unbinds it) and re-arms the trap. An index outside
    // 1..255 is logged and ignored; without a current map nothing happens.
    void setMapTrap(std::int32_t index, const std::string& script);
    // SetTrap: the same for a named map. Another map's table changes alone;
    // an empty name, or the current map's, acts as setMapTrap.
    void setTrap(const std::string& map, std::int32_t index, const std::string& script);
    // SaveMapTrap: the traps of the current map that went off are taken out
    // of its table for good (they stay quiet until re-armed) and "traps.ini"
    // is written. Nothing without a table or a current map.
    void saveMapTraps();
    // GetCurrentMapPath: the loaded map's name, empty without one.
    std::string currentMapPath() const;
    // FreeMap: the player's pending trap check goes, then the map's
    // resources.
    void freeMap();
    // ClearEffect: frozen, poisoned, petrified and immobilized end on the
    // player and every partner; finished effects go, live ones stay.
    void clearEffect();
    // SaveGame: the autosave slot; a failure is logged.
    void saveAutosaveFromScript();
    // ClearAllSave: slots 1 to 9 and their thumbnails; the current save
    // and the autosave stay.
    void clearManualSaves();
    // EnableSave / DisableSave: the world state's SaveDisabled.
    void setSaveEnabled(bool on);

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

    // True when the name, trimmed of white space, is empty or "0": the way
    // commands that take an optional script name say "no script".
    static bool isEmptyScriptName(const std::string& name);

private:
    // The world emptied, the parallel scripts dropped, the loop ended for
    // the title.
    void returnToTitleAfterFailedLoad();
    std::int32_t runFromPack(const std::string& fileName, const std::string& mapName);

    LiveWorld* game_;
    Engine* engine_;
};
