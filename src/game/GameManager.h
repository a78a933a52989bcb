#pragma once

#include "editorrun/SceneTarget.h"
#include "game/start/EditorRunSceneSetup.h"
#include "game/controller/FastInteraction.h"
#include "game/interaction/InteractionRanking.h"
#include "game/scripts/ScriptRequestQueue.h"
#include "game/touchvisibility/TouchVisibilityState.h"
#include "game/zoom/WorldZoomCanvas.h"
#include "platform/editorrun/SearchRootRecords.h"
#include "save/gameini/TimerState.h"
#include "ui/element/Element.h"
#include "world/LiveWorld.h"
#include "world/geometry/WorldCoords.h"
#include "world/state/CheatResult.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Camera;
class EffectManager;
class GameController;
class GameElement;
class Global;
class Goods;
class GoodsManager;
class MagicManager;
class Map;
class Memo;
class MenuController;
class NPC;
class NPCManager;
class Object;
class ObjectManager;
class PartnerManager;
class Player;
class Script;
class WorldLoading;
class TalkTextList;
class Traps;
class VariableList;
class VideoPlayer;
class Weather;
enum class ScriptLibraryProfile;
namespace EditorRun {
class RuntimeTraceWriter;
}

// The element that is the live game world. The main scene creates exactly one
// when a game is entered and destroys it when the game is left; everything
// else reaches the world through getInstance() and the accessors below, one
// per slot, each null while its part is absent.
//
// Its own children are the menu controller (front), the game controller and
// the weather (back); the camera, map, NPC manager, object manager, effect
// manager and player are children of the game controller. The world itself
// is drawn by this element's draw through the map, never by those elements.
//
// The implementation is split by concern:
//   GameManager.cpp       construction, the children, freeing, destruction, element slots
//   GameManagerState.cpp  pause, autosave clock, menu forwarding (messages, change
//                         notices, the shop's prices), start inputs
//   GameManagerStart.cpp  the start slot (new or saved game) and the system menu's result
//   GameManagerFrame.cpp  the per-frame update, enter, the countdown and
//                         the script, load and sound forwards
//   GameManagerMusic.cpp  the background music by name
//   GameManagerCheats.cpp  cheat mode, the cheat operations and their keys
//   GameManagerBindings.cpp  the player values of bound menu labels, which
//                         the menu access installed by GameManager.cpp reads
//   interaction/GameManagerInteraction.cpp  the player's interaction requests
//   scripts/GameManagerScriptRuns.cpp  the run operations of the dispatched scripts
//   scripts/GameManagerDispatch.cpp    the request queue, its drain and the death script
//   scripts/GameManagerGameIni.cpp     the countdown and the parallel scripts in game.ini
//   saves/        the autosave, the slot picture, and the save and load handed to the world loading
//   zoom/GameManagerZoom.cpp  the world zoom canvas, its draw slots and the
//                             mappings between screen, canvas and tiles
//   touchvisibility/GameManagerTouchVisibility.cpp  showing and hiding the touch
//                             controls, the gamepad-disconnect restore and the
//                             three-finger restore gesture with its input lock
class GameManager : public Element, public LiveWorld {
public:
    static constexpr std::uint8_t kPriority = 112;
    // Flag bits that end the main scene: 1 the loop ended for a load or by
    // script, 2 quit, 0x200000 back to the title.
    static constexpr std::uint32_t kSceneEndFlags = 0x200003;
    static constexpr std::uint32_t kQuitResult = 2;

    // How the nine children are made, in creation order. An empty factory or
    // a null result leaves the child absent. Tests hand in doubles here.
    struct ChildFactories {
        std::function<std::shared_ptr<MenuController>()> menuController;
        std::function<std::shared_ptr<GameController>()> gameController;
        std::function<std::shared_ptr<Weather>()> weather;
        std::function<std::shared_ptr<Camera>()> camera;
        std::function<std::shared_ptr<Map>()> map;
        std::function<std::shared_ptr<NPCManager>()> npcManager;
        std::function<std::shared_ptr<ObjectManager>()> objectManager;
        std::function<std::shared_ptr<EffectManager>()> effectManager;
        std::function<std::shared_ptr<Player>()> player;
        std::function<std::shared_ptr<GoodsManager>()> goodsManager;

        // The real classes of the world, each as far as it exists.
        static ChildFactories defaults();
    };

    using IntegerList = std::vector<std::pair<std::string, std::int32_t>>;

    // What the main scene hands in for a new game started at launch. Stored
    // only; the defaults (off, 0, empty) have no effect.
    struct AutomationInputs {
        bool startupIntegersAuthorized = false;
        IntegerList startupIntegers;
        IntegerList expectedIntegers;
        bool postNewGameAutomation = false;
        std::uint64_t automationWaitMs = 0;
    };

    // The autosave clock: play time since the last autosave, the tick it was
    // last advanced from, how long the game has been ready to save, and
    // whether a map load asked for an autosave.
    struct AutosaveClock {
        std::uint64_t elapsedMs = 0;
        std::uint64_t referenceTick = 0;
        std::uint64_t readyMs = 0;
        bool pending = false;
    };

    // The world: the script host gets `profile` and `traceWriter` (may be
    // null). A throw while building unwinds what was built in reverse and
    // passes on; getInstance() is then null again.
    GameManager(ScriptLibraryProfile profile, EditorRun::RuntimeTraceWriter* traceWriter);
    GameManager(ScriptLibraryProfile profile, EditorRun::RuntimeTraceWriter* traceWriter, ChildFactories factories);
    // An editor run's world, which applies `setup` in its start instead of
    // starting a game. A throw while copying it destroys the built world.
    GameManager(ScriptLibraryProfile profile, EditorRun::RuntimeTraceWriter* traceWriter,
                const EditorRunSceneSetup& setup);
    GameManager(ScriptLibraryProfile profile, EditorRun::RuntimeTraceWriter* traceWriter,
                const EditorRunSceneSetup& setup, ChildFactories factories);
    ~GameManager() override;

    // The live world, or null outside a game. Set from before the children
    // are made (their constructors see it) until the destructor starts
    // releasing them. Main thread only.
    static GameManager* getInstance();

    // ---- World access ----

    const std::shared_ptr<MenuController>& menuController() const override { return menuController_; }
    const std::shared_ptr<GameController>& gameController() const { return gameController_; }
    Element& worldElement() override { return *this; }
    const std::shared_ptr<Weather>& weather() const override { return weather_; }
    const std::shared_ptr<Camera>& camera() const override { return camera_; }
    const std::shared_ptr<Map>& map() const override { return map_; }
    const std::shared_ptr<NPCManager>& npcManager() const override { return npcManager_; }
    const std::shared_ptr<ObjectManager>& objectManager() const override { return objectManager_; }
    const std::shared_ptr<EffectManager>& effectManager() const override { return effectManager_; }
    const std::shared_ptr<Player>& player() const override { return player_; }

    Global* global() const override { return global_.get(); }
    Memo* memo() const override { return memo_.get(); }
    Traps* traps() const override { return traps_.get(); }
    GoodsManager* goodsManager() const override { return goodsManager_.get(); }
    MagicManager* magicManager() const override { return magicManager_.get(); }
    PartnerManager* partnerManager() const override { return partnerManager_.get(); }
    TalkTextList* talkTextList() const override { return talkTextList_.get(); }
    VariableList* variableList() const override { return variableList_.get(); }
    Script* script() const override { return script_.get(); }
    WorldLoading& worldLoading() const override { return *worldLoading_; }
    std::uint64_t currentScriptExecutionId() const override;

    // The current map's name (the world state's), empty without one.
    std::string currentMapName() const override;
    // The folder under "mpc\map\" holding the current map's tile sets; a
    // map load sets it before the load reads them.
    const std::string& mapTileFolder() const override { return mapTileFolder_; }
    void setMapTileFolder(std::string folder) override { mapTileFolder_ = std::move(folder); }
    // An editor run's trace writer; null otherwise.
    EditorRun::RuntimeTraceWriter* traceWriter() const override { return traceWriter_; }

    // ---- World zoom (zoom/GameManagerZoom.cpp) ----
    // The world and the weather are drawn into a canvas of the logical
    // screen size; at 125 % or 150 % its centre part is stretched over the
    // screen, and the world state's screen colour tints the copy. Pointer
    // positions reach the world through windowToZoomCanvas and world
    // positions the screen through zoomCanvasToWindow.

    // The zoom setting (WorldZoomPercent) when it is 125 or 150, else 100;
    // always 100 without a camera.
    std::int32_t worldZoomPercent() const;
    // Makes the canvas the render target for these rectangles (also used
    // by the save thumbnail); false when none is needed or it failed.
    bool beginWorldCanvas(const Rect& canvas, const Rect& shown);
    // Puts the previous target back and, when `present`, copies the canvas
    // to the screen; false when not presenting or when that failed.
    bool endWorldCanvas(const Rect& canvas, const Rect& shown, bool present);
    // Marks the mapping current and keeps the camera position it was
    // composed with.
    void snapshotCameraForCanvas();
    // Whether the mapping matches the picture on screen for the current
    // zoom setting and logical size; pointer hit tests of the world hit
    // nothing while it does not.
    bool hasCurrentWorldZoomCanvas() const override;
    // The size of the world's view in logical pixels: the shown part of
    // the canvas while the canvas matches the logical size.
    void worldViewSize(int& width, int& height) const override;
    // A window point to the canvas point shown there, and back.
    PointF windowToZoomCanvas(PointF point) const;
    PointF zoomCanvasToWindow(PointF point) const override;
    // For the hit tests of the world's elements: false without a current
    // canvas, else the window pixel becomes the canvas pixel shown there.
    bool windowPixelToZoomCanvas(int& pixelX, int& pixelY) const override;
    // The tile under a canvas point, through the live camera.
    TileCoord logicalPointToTile(PointF point) const;
    // The tile under a window pixel: with a zoom through the camera as it
    // stood when the picture on screen was composed.
    TileCoord screenToTile(int pixelX, int pixelY) const override;
    // The tile under the mouse pointer.
    TileCoord pointerTile() const;
    WorldZoomCanvas& worldZoomCanvas() { return zoomCanvas_; }
    const WorldZoomCanvas& worldZoomCanvas() const { return zoomCanvas_; }

    // ---- World pause by a menu ----

    bool isWorldPaused() const override { return worldPaused_; }
    // Pausing stops the clocks of the game controller (with the world below
    // it), the menu controller and the weather and withholds their updates;
    // a clock that was already paused stays paused after resuming.
    void setWorldPaused(bool paused) override;

    // ---- Menus ----

    // A script runs or waits to run: a request in progress or a trap
    // script due. The system menu does not open meanwhile.
    bool isEventPending() override;
    // After the system menu's loop (GameManagerStart.cpp): resumes the
    // world; a load (0x4000) with `slot` 0 or more loads save slot + 1
    // behind a fade, showing a notice when it fails; quit (2) and back to
    // the title (0x200000) end the loop with those bits added.
    void handleSystemMenuResult(std::uint32_t flags, std::int32_t slot) override;

    // Builds the in-game windows and the touch panels. Main thread only:
    // elsewhere it logs, builds nothing and returns false.
    bool initMenus();
    void closeAllMenus() override;
    bool isAnyWindowVisible();
    bool isAnyMenuOpen() override;
    // Shows the text as a system notice for 7000 ms, when there are menus.
    void showTimedNotice(const std::string& text) override;
    // Shows the text, "#name" replaced by the player's name, in the message
    // box for the time its length gives, when there are menus. The scripts'
    // ShowMessage takes this road too.
    void showMessage(const std::string& text) override;
    // Shows the text like showTimedNotice and hands both back (cheats).
    CheatResult noticeResult(bool ok, std::string text);
    // Hands the change to the menu controller, which refreshes the window
    // that shows it.
    void announceChange(WorldChange change) override;
    // The menu controller's shown shop, or the full price without menus.
    std::int32_t shopBuyPercent() override;
    std::int32_t shopRecyclePercent() override;

    // ---- Load errors ----

    const std::string& lastLoadError() const override { return lastLoadError_; }
    // Loads the save slot through WorldLoading::loadGame (saves/GameManagerSaveLoad.cpp).
    bool loadGame(std::int32_t slot) override;
    void clearLastLoadError() override { lastLoadError_.clear(); }
    void setLastLoadError(std::string text) override { lastLoadError_ = std::move(text); }

    // ---- Autosave ----

    void resetAutosaveClock() override;
    // Stores the player's automatic saving switch, restarts the clock and
    // writes the settings file; returns whether the write succeeded.
    bool setAutomaticSave(bool on) override;
    // After a map load: asks for an autosave when the switch is on and the
    // load came from a running script outside an editor run.
    void markAutosavePending() override;
    // Whether the world is in a state that may be saved right now.
    bool canAutosaveNow();

    // ---- Saving and loading (saves/GameManagerSaveLoad.cpp) ----

    // The save commit, WorldLoading::saveGame.
    bool saveGame(std::int32_t slot, const std::function<bool()>& shouldContinue = {},
                  std::string* reason = nullptr) override;
    // The save behind the loading screen, WorldLoading::saveGameWithFeedback;
    // false without the world loading.
    bool saveGameWithFeedback(std::int32_t slot, std::string* reason = nullptr) override;
    // Draws the current view into "save/shot/" as the slot's 260 x 200 PNG
    // (slot 1 to 9, 10 the autosave); the old picture stays when it cannot.
    void saveThumbnail(std::int32_t slot) override;
    AutosaveClock& autosaveClock() { return autosave_; }
    // Set for the whole of an exclusive loading task; atomic because the
    // loading worker reads it.
    std::atomic<bool>& exclusiveLoadingActive() override { return exclusiveLoadingActive_; }

    // ---- Touch controls and input ----

    // The nearest characters and objects the fast interaction buttons
    // offer, nearest first; refilled by the game controller every frame
    // while the touch controls show and no script runs.
    std::vector<FastInteractionEntry> fastInteractionList;
    // Flips the one-frame request to show or hide the touch controls.
    void requestTouchControlsToggle() override { touchControlsToggleRequested_ = !touchControlsToggleRequested_; }
    // Reads and clears that request (the per-frame visibility step).
    bool takeTouchControlsToggleRequest() { return std::exchange(touchControlsToggleRequested_, false); }
    // What the world's parts ask of the game controller, when there is one.
    void cancelControllerTargeting(bool stopWhenDropped) override;
    void releaseTouchPointers() override;
    bool hasGameController() const override { return gameController_ != nullptr; }
    bool areTouchControlsVisible() const override;
    std::shared_ptr<NPC> controllerTarget() const override;
    bool touchLayoutInput(TouchLayoutInput& input) override;
    std::array<bool, touchControlCount> previewTouchLayout(const TouchLayoutResult& result) override;
    void beginTouchLayoutEditing() override;
    void endTouchLayoutEditing() override;
    // Ends the game's loop with result 2.
    void quit() override;
    // Before a blocking wait: cancels this element's pointers and the
    // engine's action states.
    void releaseModalInput() override;

    // ---- Touch control visibility (touchvisibility/GameManagerTouchVisibility.cpp) ----
    // Once per frame the game decides whether the touch controls show: a
    // toggle (a controller action or the settings page) flips them and is
    // kept in the settings; a removed gamepad brings back controls that had
    // been shown in this game; and three fingers held still for a second
    // bring back hidden ones. While the visibility changes or the three
    // fingers are down, pointer input is locked, so the gesture neither
    // walks, attacks nor presses anything.

    // The per-frame step, called by the frame-begin input hook with the
    // pressed edge of the touch-toggle action. Without a game controller it
    // only resets the gesture.
    void updateTouchControlVisibility(bool togglePressed);
    // The decision, with the fingers on the screen (mouse left out) and the
    // element time in ms.
    void applyTouchControlVisibility(bool toggleRequested, const std::vector<TouchFingerRecord>& fingers,
                                     std::uint64_t timeMs);
    // One step of the three-finger gesture: `shownBefore` is the controls'
    // state at the frame's start, `target` what the frame makes of it, and
    // `clear` cancels a hold (an input reset, no focus). True in the frame
    // the gesture fires.
    bool updateTouchRestoreGesture(const std::vector<TouchFingerRecord>& fingers, std::uint64_t timeMs,
                                   bool shownBefore, bool target, bool clear);
    // Forgets the gesture and lets go of its input lock.
    void resetTouchRestoreGesture();
    // The gesture's input lock: a change cancels this element's pointers and
    // sets the global input lock.
    void setGestureInputLock(bool locked);
    bool isGestureInputLocked() const { return gestureInputLock_; }
    const TouchVisibilityState& touchVisibilityState() const { return touchVisibility_; }

    // ---- Start inputs ----

    void setStartSlot(std::int32_t slot) { startSlot_ = slot; }
    std::int32_t startSlot() const { return startSlot_; }
    void setStartupIntegersAuthorized(bool on) { automation_.startupIntegersAuthorized = on; }
    void setStartupIntegers(IntegerList list) { automation_.startupIntegers = std::move(list); }
    void setExpectedIntegers(IntegerList list) { automation_.expectedIntegers = std::move(list); }
    void setPostNewGameAutomation(bool on) { automation_.postNewGameAutomation = on; }
    void setAutomationWaitMilliseconds(std::uint64_t ms) { automation_.automationWaitMs = ms; }
    const AutomationInputs& automationInputs() const { return automation_; }
    bool isEditorRun() const override { return editorRun_; }
    // Tests put the world in an editor run until the editor-run start exists.
    void setEditorRunForTesting(bool on) { editorRun_ = on; }
    const std::vector<EditorRun::SearchRoot>& editorRunSearchRoots() const override { return editorRunSearchRoots_; }
    // The editor run's overlay and formal roots, in the order the run prepared them.
    void setEditorRunSearchRoots(std::vector<EditorRun::SearchRoot> roots)
    {
        editorRunSearchRoots_ = std::move(roots);
    }

    // The number of the played character, which also numbers its player,
    // magic and goods files.
    std::int32_t currentPlayerIndex() const override { return playerIndex_; }
    void setCurrentPlayerIndex(std::int32_t index) override { playerIndex_ = index; }
    bool editorRunSceneApplied() const { return editorRunSceneApplied_; }
    // The editor-run scene's result once the start applied it; null before.
    const EditorRun::SceneApplicationResult* editorRunResult() const { return editorRunResult_.get(); }

    // The editor run's scene (GameManagerEditorRun.cpp): the player
    // baseline, then the target through the six step operations; a step that
    // throws is named by the step that was running.
    EditorRun::SceneApplicationResult applyEditorRunSceneTarget();
    // The player an editor run starts with, from the first template its
    // roots hold, written to the isolated save and loaded from there.
    struct EditorRunPlayerBaseline {
        bool prepared = false;
        bool templateMissing = false;  // no root holds any template
        std::string reason;
        std::string templatePath;
        std::string isolatedSaveFile;
        std::int32_t playerIndex = -1;
    };
    EditorRunPlayerBaseline prepareEditorRunPlayer();

    // ---- Script dispatch (scripts/) ----
    // Every story script the world triggers runs here, synchronously in
    // the one Lua host. While a dispatched script runs (its commands nest
    // frame loops), a new trigger is not run but queued as a ScriptRequest,
    // or for target scripts put on pendingTargetScripts, and the per-frame
    // update runs it later in order. The player's death script empties both
    // and runs first.

    // A character's script (`script` empty: its own ScriptFile), with it as
    // the current character. `cancelPlayerAction` drops the player's queued
    // action first (the player's own talk does, a character's timer not).
    void runNpcScript(const std::shared_ptr<NPC>& character, const std::string& script, bool cancelPlayerAction) override;
    // A scene object's script (`script` empty: its ScriptFile), with it as
    // the current object; an object without either runs nothing at all.
    void runObjectScript(const std::shared_ptr<Object>& object, const std::string& script,
                                 bool cancelPlayerAction) override;
    // The Script of a used item; the player stops where it stands.
    void runGoodsScript(const std::shared_ptr<Goods>& goods) override;
    // A script run for a character and a map (death scripts); it does not
    // disarm the live effects. An empty name does nothing.
    void runTargetScript(const std::shared_ptr<NPC>& target, const std::string& script, const std::string& map);
    // The script of the current map's trap `index` (1 to 255), once until
    // the triggered traps are cleared; the player stops on it.
    void runTrapScript(std::int32_t index) override;
    // Runs a trap request now.
    void runQueuedTrapScript(const ScriptRequest& request);
    // Runs the oldest pending target script (or puts it back behind a
    // running one).
    void runPendingTargetScript();
    // Starts the player's death script when the player's death asked for
    // it: everything queued is discarded first. True when it started.
    bool runPlayerDeathScript();

    // Queues a copy; false when a parallel request is refused (cap reached).
    // Safe from any thread.
    bool enqueueScriptRequest(const ScriptRequest& request) override;
    // Runs the due requests of the queue, once per update and on demand.
    void drainScriptRequests();
    // Drops the queued parallel scripts (a load, the return to the title).
    void clearParallelScriptRequests() override;
    ScriptRequestQueue& scriptRequests() { return scriptRequests_; }
    // A trap script waits: queued, taken out by a drain and not yet run, or
    // the player's trap check still due.
    bool hasPendingTrapScript();

    // Scripts that wait for the running one to end, oldest first: the
    // target character, the script and the map it was queued on.
    std::vector<PendingTargetScript>& pendingTargetScripts() override { return pendingTargetScripts_; }

    // A script started by one of the run operations above runs.
    bool isScriptRunning() const override { return scriptRunning_; }
    // That, or any chunk of the Lua host (a parallel script, a nested run).
    bool isScriptInProgress() const;
    // The kind (ScriptRequest::Kind, 2 to 6) of the running dispatched
    // script, 0 when none; the commands find their character or object by it.
    std::int32_t currentScriptKind() const override { return currentScriptKind_; }
    const std::shared_ptr<NPC>& currentScriptNpc() const override { return currentScriptNpc_; }
    const std::shared_ptr<Object>& currentScriptObject() const override { return currentScriptObject_; }
    const std::shared_ptr<Goods>& currentScriptGoods() const override { return currentScriptGoods_; }
    // The world is emptied under a running script: its character and object
    // are gone.
    void forgetCurrentScriptTargets() override
    {
        currentScriptNpc_.reset();
        currentScriptObject_.reset();
    }
    // Whether the script running now is that character's own (kind 2).
    bool isRunningScriptOf(const NPC* character) const override
    {
        return character && currentScriptKind_ == ScriptRequest::NpcScript && currentScriptNpc_.get() == character;
    }
    // Raised as the running script's error (Script::setPendingError).
    void failRunningScript(const std::string& text) override;
    // How many times the player's death script has started.
    std::uint64_t deathScriptSerial() const { return deathScriptSerial_; }
    // The countdown timer that the update counts down.
    TimerState& timerState() override { return timer_; }

    // ---- The countdown and the parallel scripts in a save (scripts/GameManagerGameIni.cpp) ----
    // Both belong to the game manager rather than to the world's objects,
    // so a save keeps them in sections [Timer] and [ParallelScript] of the
    // current save root's "game.ini", beside the world state.

    // Adds both sections to the "game.ini" just written (into a new one
    // when there is none to read) and saves it atomically; false when the
    // write failed. The queued parallel scripts with a script are kept, in
    // queue order, the first 1024.
    bool writeGameIniSections() override;
    void addGameIniSections(INIReader& document) override;
    // After a load: the saved countdown becomes this world's (its window
    // follows), the pending target scripts go, and the whole request queue
    // is replaced by the saved parallel scripts, in order.
    void readGameIniSections() override;

    // The script commands' lookups and runs of a script by name.
    std::int32_t runScriptForCurrentMap(const std::string& fileName);
    std::int32_t runScriptForMap(const std::string& fileName, const std::string& mapName);
    // Forward to the world loading's asynchronous map, character and object loads.
    void loadMapAsync(const std::string& mapName) override;
    void loadNPCAsync(const std::string& name);
    void loadObjectAsync(const std::string& name) override;

    // ---- Music, script sounds and videos ----
    // The music the story asks for lives in Global (so a save keeps it);
    // these hold what the engine actually plays.

    // The music name a request stands for: with `useWav` off, a name without
    // an extension or with ".wav" in any case becomes its folder ("/"
    // separators) + its stem + ".mp3"; any other name stays as it is.
    static std::string requestedMusicName(const std::string& name, bool useWav);
    // The scripts' PlayMusic (GameManagerMusic.cpp): the request is stored
    // in Global (which a save keeps) and logged; the same request as the
    // playing music keeps it playing without a restart. Otherwise the first
    // of ".mp3", ".ogg", ".wma", ".wav" found under "music\" loops at the
    // music volume. A file that cannot be read leaves no music but keeps
    // both names, so asking again reads nothing. An empty name is stopMusic.
    void playMusic(const std::string& track) override;
    // StopMusic: no music, requested or playing.
    void stopMusic() override;
    // The name of the music loaded in the engine; empty when none.
    const std::string& playingMusic() const override { return playingMusic_; }
    // The scripts' PlaySound (MediaOperations::playSound).
    void playScriptSound(const std::string& file) override;

    // Where the sound a script played last came from, for the player state
    // queries.
    ScriptSoundRecord& lastScriptSound() override { return lastScriptSound_; }
    const ScriptSoundRecord& lastScriptSound() const { return lastScriptSound_; }

    // The player of the video a script is playing; null otherwise.
    const std::shared_ptr<VideoPlayer>& currentVideoPlayer() const override { return videoPlayer_; }
    void setCurrentVideoPlayer(std::shared_ptr<VideoPlayer> player) override { videoPlayer_ = std::move(player); }

    // ---- Cheats (GameManagerCheats.cpp) ----
    // Cheat mode unlocks the cheat operations; the switches live only as
    // long as this world and are never saved. Every operation shows its
    // message as a notice and hands it back.

    // Damage, losses and abnormal states spare the player and its partners,
    // and the player's mana and thew are not spent.
    bool isCheatInvincible() const override { return cheatMode_ && cheatInvincible_; }
    // Running costs the player no thew.
    bool isCheatRunWithoutStamina() const override { return cheatMode_ && cheatRunWithoutStamina_; }
    // The raw switches, as the settings' cheat page shows them.
    bool isCheatModeOn() const override { return cheatMode_; }
    bool cheatInvincibleSwitch() const override { return cheatInvincible_; }
    // Turning cheat mode off also turns both switches off.
    CheatResult setCheatMode(bool on);
    CheatResult toggleCheatMode() override;
    // Kind 0 invincibility, 1 running without stamina, 2 refill, 3 the
    // practised magic's level, 4 the player's level, 5 money.
    CheatResult applyCheat(std::uint32_t kind) override;
    // One level more for the player through the experience it lacks;
    // whether the level rose.
    bool levelUpPlayerOnce();
    // The same for the magic in the practice slot.
    bool levelUpCurrentMagicOnce();

    // ---- Player values for bound menu labels (GameManagerBindings.cpp) ----

    // The value behind a binding key ("player.level", ...), compared
    // exactly; 0 for any other key. Values are handed out as stored.
    std::int32_t getPlayerBindingValue(const std::string& key);

    // ---- Partner roster and script host, replaceable by test doubles ----
    void setPartnerManager(std::shared_ptr<PartnerManager> manager) { partnerManager_ = std::move(manager); }
    void setScript(std::shared_ptr<Script> script) { script_ = std::move(script); }

    // ---- What objects ask of the world ----
    // ---- The player's interaction requests (interaction/GameManagerInteraction.cpp) ----
    // Every way of sending the player to a character or object ends here:
    // the target is checked again, then the player gets a walk or run to it
    // with what to do on arrival (talk, use, attack). Each answers false and
    // changes nothing when a check fails, true once the player was handed
    // the action (even if it then refuses it). Distances and the ranking
    // are the commanded character's (the one the player controls, else the
    // player); the action always goes to the player.

    // The player exists and its commanded character is neither dying nor hidden.
    bool isCommandedCharacterAvailable() const;
    // Run when asked and the player may and can afford to run; else walk.
    std::int32_t approachActionKind(bool wantRun) const;
    // Pointer paths (clicks, taps, the keyboard's nearest target): they end
    // the game controller's targeting; a touch request goes through the
    // player's touch move setting, the others are queued as they are.
    bool requestObjectInteraction(const std::shared_ptr<Object>& object, bool useRightScript, bool wantRun,
                                          bool touchRequest) override;
    bool requestNpcInteraction(const std::shared_ptr<NPC>& npc, bool useRightScript, bool wantRun,
                                       bool touchRequest) override;
    // The nearest interactive object or character within `range` steps
    // (a character also within its own DialogRadius); the first in list
    // order on equal distance.
    bool interactWithNearestObject(bool useRightScript, bool wantRun, std::int32_t range) override;
    bool interactWithNearestNpc(bool useRightScript, bool wantRun, std::int32_t range) override;
    // The ranked candidates of the mode around the commanded character
    // (InteractionKind's modes); empty when it is unavailable or there is no map.
    std::vector<InteractionCandidate> rankInteractionTargets(std::int32_t mode, std::int32_t maxSteps,
                                                             std::int32_t closeRange,
                                                             const std::weak_ptr<GameElement>& remembered);
    // Gamepad and touch paths: the best-ranked target, or one ranked entry.
    // The action is cancellable and the controller's targeting stays.
    bool interactWithBestTarget(std::int32_t mode, bool wantRun, std::int32_t maxSteps, std::int32_t closeRange,
                                const std::weak_ptr<GameElement>& remembered);
    bool requestObjectInteractionFromTarget(const InteractionCandidate& entry, std::int32_t mode, bool wantRun);
    bool requestNpcTalkFromTarget(const InteractionCandidate& entry, bool rightScript, bool wantRun);
    bool requestNpcAttackFromTarget(const InteractionCandidate& entry, bool wantRun);

    // ---- Element slots ----

    // The world comes to life (GameManagerStart.cpp): the world state from
    // the active pack, the save recovery, the menus, then the start slot's
    // save or, for slot 0, a new game by the pack's new-game script (the
    // base save when the script loads no map). False refuses the start,
    // with the reason in lastLoadError().
    bool start() override;
    // Every point hits: pointer events anywhere reach the world's subtree.
    bool hitTest(int px, int py) override;
    // Draws the world through the map, once per frame.
    void draw() override;
    // The world zoom canvas around the world and the weather; the game
    // controller and the menu controller are drawn after it, on the screen.
    bool beginClip() override;
    bool isOutsideClip(const std::shared_ptr<Element>& child) override;
    void endClip(bool present) override;
    // The tile under the mouse, with the script option ScriptShowMapPos.
    void drawOverlay() override;
    void freeResource() override;
    bool onHandleUIAction(UIAction action) override;
    // A trap under the player fires when the world is entered.
    void enter() override;
    void exit() override;
    // The per-frame script dispatch and countdown.
    void update() override;
    bool acceptsChild(const std::shared_ptr<Element>& child) override;
    void relayout(int width, int height) override;
    // The cheat keys (Shift with T, Q, W, E, R or F12); never takes the
    // event, so the handlers behind see the key too.
    bool onEvent(AEvent& event) override;

protected:
    // The editor-run scene steps; each records its number first. Virtual
    // so that tests can make a step fail or throw.
    virtual bool applyTargetVariable(const std::string& variable, std::int32_t value);
    virtual bool applyTargetMap(const EditorRun::ResolvedTargetFile& file);
    virtual bool applyTargetNpcList(const EditorRun::ResolvedTargetFile& file);
    virtual bool applyTargetObjectList(const EditorRun::ResolvedTargetFile& file);
    virtual bool applyTargetPlayerPosition(std::int32_t tileX, std::int32_t tileY);
    virtual EditorRun::EntryScriptOutcome runTargetEntryScript(const EditorRun::ResolvedTargetFile& file);

private:
    // The steps of the start (GameManagerStart.cpp).
    void prepareWorldState();
    bool startEditorRunScene();
    bool startNewGame();
    // Loads the slot on the loading worker or here, as "loadAsync" says.
    bool loadSlotForStart(std::int32_t slot);

    // The steps of the script dispatch (scripts/).
    void dropPlayerQueuedAction();
    // Drops the queued action and, unless the player is in the air, makes
    // it stand.
    void haltPlayerForScript();
    // Runs `run` as the dispatched script of `kind`: flags set around it,
    // the live effects disarmed first unless it is a target script.
    template <typename Run>
    void runDispatched(std::int32_t kind, Run&& run);
    // After every dispatched run: the camera follows the player again and
    // the oldest pending target script gets its turn.
    void afterDispatchedRun();
    // Runs a request of any kind but a trap's through its run operation.
    void runRequest(const ScriptRequest& request);
    // The countdown's step of the update.
    void advanceCountdown();
    // The automatic save's share of the frame: the play time since the last
    // tick and the frame delta.
    void autosave(std::uint64_t sinceLastTickMs, std::uint64_t frameDeltaMs);
    // A partner, or an enemy fighter against the player's side, is in a
    // fight (characters out of play skipped).
    bool isAnyoneFighting() const;

    // Lets the menus of the ui layer see this world (theme, bindings).
    void installMenuWorldAccess();
    void createChildren(const ChildFactories& factories);
    void attachChildren();
    // Releases what createChildren made, last first (a failed construction).
    void releaseChildren();
    // The element view of the children whose classes join later; null
    // until then.
    std::shared_ptr<Element> weatherElement() const;
    std::shared_ptr<Element> cameraElement() const;
    std::shared_ptr<Element> mapElement() const;
    std::shared_ptr<Element> playerElement() const;

    // Declaration order is the teardown order in reverse: the own state
    // goes first, then the members, then the child pointers.

    // Children, in creation order.
    std::shared_ptr<MenuController> menuController_;
    std::shared_ptr<GameController> gameController_;
    std::shared_ptr<Weather> weather_;
    std::shared_ptr<Camera> camera_;
    std::shared_ptr<Map> map_;
    std::shared_ptr<NPCManager> npcManager_;
    std::shared_ptr<ObjectManager> objectManager_;
    std::shared_ptr<EffectManager> effectManager_;
    std::shared_ptr<Player> player_;

    // The world's records, in construction order. Held by pointer so that
    // this header names the classes only; none is shared outside.
    std::shared_ptr<Global> global_;
    std::shared_ptr<Memo> memo_;
    std::shared_ptr<Traps> traps_;
    std::shared_ptr<GoodsManager> goodsManager_;
    std::shared_ptr<MagicManager> magicManager_;
    std::shared_ptr<PartnerManager> partnerManager_;
    std::shared_ptr<TalkTextList> talkTextList_;
    std::shared_ptr<VariableList> variableList_;
    std::shared_ptr<Script> script_;
    std::unique_ptr<WorldLoading> worldLoading_;

    // Own state.
    ScriptLibraryProfile scriptProfile_;
    EditorRun::RuntimeTraceWriter* traceWriter_;  // not owned; may be null
    std::vector<EditorRun::SearchRoot> editorRunSearchRoots_;
    std::int32_t startSlot_ = 0;
    std::int32_t playerIndex_ = 0;
    AutomationInputs automation_;
    bool editorRun_ = false;
    bool editorRunSceneApplied_ = false;
    std::unique_ptr<EditorRunSceneSetup> editorRunScene_;
    std::unique_ptr<EditorRun::SceneApplicationResult> editorRunResult_;
    std::int32_t editorRunStep_ = -1;
    bool editorRunMapChanged_ = false;
    bool editorRunPlayerBaseline_ = false;
    std::string lastLoadError_;
    std::string mapTileFolder_;
    bool worldPaused_ = false;
    // Whether the game controller's, menu controller's and weather's clocks
    // were already paused when the world pause began.
    bool pausedBefore_[3] = {false, false, false};
    AutosaveClock autosave_;
    std::atomic<bool> exclusiveLoadingActive_{false};
    bool touchControlsToggleRequested_ = false;
    bool gestureInputLock_ = false;
    TouchVisibilityState touchVisibility_;
    bool scriptRunning_ = false;
    std::int32_t currentScriptKind_ = 0;
    std::shared_ptr<NPC> currentScriptNpc_;
    std::shared_ptr<Object> currentScriptObject_;
    std::shared_ptr<Goods> currentScriptGoods_;
    ScriptRequestQueue scriptRequests_;
    std::vector<PendingTargetScript> pendingTargetScripts_;
    std::uint64_t deathScriptSerial_ = 0;
    TimerState timer_;
    std::string playingMusic_;
    ScriptSoundRecord lastScriptSound_;
    std::shared_ptr<VideoPlayer> videoPlayer_;
    bool cheatMode_ = false;
    bool cheatInvincible_ = false;
    bool cheatRunWithoutStamina_ = false;
    WorldZoomCanvas zoomCanvas_;
};
