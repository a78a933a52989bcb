#pragma once

#include "platform/config/TouchControlNames.h"
#include "world/geometry/WorldCoords.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Camera;
class EffectManager;
class Element;
class Global;
class Goods;
class INIReader;
class GoodsManager;
class MagicManager;
class Map;
class Memo;
class MenuController;
struct TouchLayoutInput;
struct TouchLayoutResult;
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
struct CheatResult;
struct ScriptRequest;
struct TimerState;
enum class WorldChange : std::uint8_t;
namespace EditorRun {
class RuntimeTraceWriter;
struct SearchRoot;
}

// The live game world as everything outside the game's own folder sees it:
// the registry of the world's parts and the services of the world that the
// characters, objects, effects, menus and script commands call. The game
// manager is the one implementation; it registers itself while a game runs.
//
// Every accessor is null (or empty) while its part is absent. Main thread
// only, like the world itself.
class LiveWorld {
public:
    // How long a system notice shows.
    static constexpr std::int32_t kNoticeDurationMs = 7000;
    // What goods cost and fetch without a shop's own percentages.
    static constexpr std::int32_t kFullPricePercent = 100;

    // The live world, or null outside a game.
    static LiveWorld* current();
    // Hands the change to the live world's windows; nothing outside a game.
    static void announce(WorldChange change);

    virtual ~LiveWorld() = default;
    LiveWorld(const LiveWorld&) = delete;
    LiveWorld& operator=(const LiveWorld&) = delete;

    // ---- The world's parts ----

    virtual const std::shared_ptr<MenuController>& menuController() const = 0;
    virtual const std::shared_ptr<Weather>& weather() const = 0;
    virtual const std::shared_ptr<Camera>& camera() const = 0;
    virtual const std::shared_ptr<Map>& map() const = 0;
    virtual const std::shared_ptr<NPCManager>& npcManager() const = 0;
    virtual const std::shared_ptr<ObjectManager>& objectManager() const = 0;
    virtual const std::shared_ptr<EffectManager>& effectManager() const = 0;
    virtual const std::shared_ptr<Player>& player() const = 0;

    virtual Global* global() const = 0;
    virtual Memo* memo() const = 0;
    virtual Traps* traps() const = 0;
    virtual GoodsManager* goodsManager() const = 0;
    virtual MagicManager* magicManager() const = 0;
    virtual PartnerManager* partnerManager() const = 0;
    virtual TalkTextList* talkTextList() const = 0;
    virtual VariableList* variableList() const = 0;
    virtual Script* script() const = 0;
    // Loading and saving the world (maps, lists, saved games).
    virtual WorldLoading& worldLoading() const = 0;
    // The innermost traced execution id of the script host; 0 outside
    // traced runs and without a host.
    virtual std::uint64_t currentScriptExecutionId() const = 0;

    // The world as an element of the scene tree (the menus hang windows on
    // it and cancel its pointers).
    virtual Element& worldElement() = 0;

    // The current map's name (the world state's), empty without one.
    virtual std::string currentMapName() const = 0;
    // The folder under "mpc\map\" holding the current map's tile sets.
    virtual const std::string& mapTileFolder() const = 0;
    virtual void setMapTileFolder(std::string folder) = 0;
    // An editor run's trace writer; null otherwise.
    virtual EditorRun::RuntimeTraceWriter* traceWriter() const = 0;
    virtual bool isEditorRun() const = 0;
    // The roots an editor run reads its scripts from, in lookup order; empty otherwise.
    virtual const std::vector<EditorRun::SearchRoot>& editorRunSearchRoots() const = 0;
    // The number of the played character, which also numbers its player,
    // magic and goods files.
    virtual std::int32_t currentPlayerIndex() const = 0;
    virtual void setCurrentPlayerIndex(std::int32_t index) = 0;

    // ---- The view: zoom and the tiles under the screen ----

    virtual bool hasCurrentWorldZoomCanvas() const = 0;
    virtual void worldViewSize(int& width, int& height) const = 0;
    virtual PointF zoomCanvasToWindow(PointF point) const = 0;
    virtual bool windowPixelToZoomCanvas(int& pixelX, int& pixelY) const = 0;
    virtual TileCoord screenToTile(int pixelX, int pixelY) const = 0;

    // ---- Pause, menus, messages ----

    virtual bool isWorldPaused() const = 0;
    virtual void setWorldPaused(bool paused) = 0;
    // A script runs or waits to run; the system menu does not open meanwhile.
    virtual bool isEventPending() = 0;
    virtual void handleSystemMenuResult(std::uint32_t flags, std::int32_t slot) = 0;
    virtual void closeAllMenus() = 0;
    virtual bool isAnyMenuOpen() = 0;
    // Shows the text as a system notice for a while, when there are menus.
    virtual void showTimedNotice(const std::string& text) = 0;
    // Shows the text, "#name" replaced by the player's name, in the message
    // box, when there are menus.
    virtual void showMessage(const std::string& text) = 0;
    // Refreshes the windows that show what changed, when there are menus.
    virtual void announceChange(WorldChange change) = 0;
    // The shown shop's buy and recycle percentages; kFullPricePercent while
    // no shop is shown.
    virtual std::int32_t shopBuyPercent() = 0;
    virtual std::int32_t shopRecyclePercent() = 0;
    // Ends the game's loop with the quit result.
    virtual void quit() = 0;
    // Before a blocking wait: cancels the world's pointers and the engine's
    // action states.
    virtual void releaseModalInput() = 0;

    // ---- Loading and saving ----

    virtual const std::string& lastLoadError() const = 0;
    virtual void setLastLoadError(std::string text) = 0;
    virtual void clearLastLoadError() = 0;
    virtual bool loadGame(std::int32_t slot) = 0;
    // Writes the live world into the current save and, for slot 1 to 9 or
    // a negative slot (the autosave), copies it into the slot; see the game
    // manager for the whole contract.
    virtual bool saveGame(std::int32_t slot, const std::function<bool()>& shouldContinue = {},
                          std::string* reason = nullptr) = 0;
    // Saves as saveGame does, behind the loading screen "正在保存" over the
    // world's picture (the system menu's save and the autosave); true when
    // the save succeeded. `reason` as saveGame's.
    virtual bool saveGameWithFeedback(std::int32_t slot, std::string* reason = nullptr) = 0;
    // Adds the game manager's own sections (the countdown, the parallel
    // scripts) to the "game.ini" of the current save root; false when the
    // write failed.
    virtual bool writeGameIniSections() = 0;
    // The same sections added to `document`, a "game.ini" being written.
    virtual void addGameIniSections(INIReader& document) = 0;
    virtual void saveThumbnail(std::int32_t slot) = 0;
    virtual bool setAutomaticSave(bool on) = 0;
    virtual void resetAutosaveClock() = 0;
    virtual void markAutosavePending() = 0;
    virtual void readGameIniSections() = 0;
    // Set for the whole of an exclusive loading task; the loading worker
    // reads it.
    virtual std::atomic<bool>& exclusiveLoadingActive() = 0;
    virtual void loadMapAsync(const std::string& mapName) = 0;
    virtual void loadObjectAsync(const std::string& name) = 0;

    // ---- Scripts ----

    virtual bool isScriptRunning() const = 0;
    virtual void runNpcScript(const std::shared_ptr<NPC>& character, const std::string& script,
                              bool cancelPlayerAction) = 0;
    virtual void runObjectScript(const std::shared_ptr<Object>& object, const std::string& script,
                                 bool cancelPlayerAction) = 0;
    virtual void runGoodsScript(const std::shared_ptr<Goods>& goods) = 0;
    virtual void runTrapScript(std::int32_t index) = 0;
    virtual bool enqueueScriptRequest(const ScriptRequest& request) = 0;
    virtual void clearParallelScriptRequests() = 0;
    // The kind of the running dispatched script (0 when none) and its
    // character, object or item.
    virtual std::int32_t currentScriptKind() const = 0;
    virtual const std::shared_ptr<NPC>& currentScriptNpc() const = 0;
    virtual const std::shared_ptr<Object>& currentScriptObject() const = 0;
    virtual const std::shared_ptr<Goods>& currentScriptGoods() const = 0;
    virtual void forgetCurrentScriptTargets() = 0;
    // Whether the script running now is that character's own.
    virtual bool isRunningScriptOf(const NPC* character) const = 0;
    // Fails the running script with the text as its error once the command
    // that caused it returns; nothing outside a script run.
    virtual void failRunningScript(const std::string& text) = 0;

    // Scripts that wait for the running one to end, oldest first.
    struct PendingTargetScript {
        std::shared_ptr<NPC> target;
        std::string script;
        std::string map;
    };
    virtual std::vector<PendingTargetScript>& pendingTargetScripts() = 0;

    // The countdown timer.
    virtual TimerState& timerState() = 0;

    // ---- Music, script sounds and videos ----

    virtual void playMusic(const std::string& track) = 0;
    virtual void stopMusic() = 0;
    virtual const std::string& playingMusic() const = 0;
    // Plays the file under "sound\" as the scripts' PlaySound does, which
    // also makes it the last script sound.
    virtual void playScriptSound(const std::string& name) = 0;

    // Where the sound a script played last came from: source type 0 none,
    // 1 the script target, 2 the current object; offsets are pixels times
    // 1000.
    struct ScriptSoundRecord {
        std::int32_t positioned = 0;
        std::int32_t sourceType = 0;
        std::int32_t tileX = 0;
        std::int32_t tileY = 0;
        std::int32_t offsetXThousandths = 0;
        std::int32_t offsetYThousandths = 0;
        bool operator==(const ScriptSoundRecord&) const = default;
    };
    virtual ScriptSoundRecord& lastScriptSound() = 0;

    virtual const std::shared_ptr<VideoPlayer>& currentVideoPlayer() const = 0;
    virtual void setCurrentVideoPlayer(std::shared_ptr<VideoPlayer> player) = 0;

    // ---- Cheats ----

    virtual bool isCheatInvincible() const = 0;
    virtual bool isCheatRunWithoutStamina() const = 0;
    virtual bool isCheatModeOn() const = 0;
    virtual bool cheatInvincibleSwitch() const = 0;
    virtual CheatResult toggleCheatMode() = 0;
    virtual CheatResult applyCheat(std::uint32_t kind) = 0;

    // ---- The player's interaction requests ----

    virtual bool requestObjectInteraction(const std::shared_ptr<Object>& object, bool useRightScript, bool wantRun,
                                          bool touchRequest) = 0;
    virtual bool requestNpcInteraction(const std::shared_ptr<NPC>& npc, bool useRightScript, bool wantRun,
                                       bool touchRequest) = 0;
    virtual bool interactWithNearestObject(bool useRightScript, bool wantRun, std::int32_t range) = 0;
    virtual bool interactWithNearestNpc(bool useRightScript, bool wantRun, std::int32_t range) = 0;

    // ---- The game controller ----

    // Ends a gamepad or touch targeting (a pointer took over).
    virtual void cancelControllerTargeting(bool stopWhenDropped) = 0;
    // Lets go of held touch buttons and fingers (input was switched off).
    virtual void releaseTouchPointers() = 0;
    // Whether a game controller runs and whether its touch controls show.
    virtual bool hasGameController() const = 0;
    virtual bool areTouchControlsVisible() const = 0;
    // Asks the game to show or hide the touch controls at its next input step.
    virtual void requestTouchControlsToggle() = 0;
    // The character targeted in gamepad or touch play, or null.
    virtual std::shared_ptr<NPC> controllerTarget() const = 0;
    // For the touch layout editor: what the controls' layout starts from now
    // (false, `input` untouched, without a game controller); the real
    // controls drawn at the result's rectangles, per control whether drawn;
    // and the editing span, during which the touch panels hide and after
    // which they are laid out from the settings again.
    virtual bool touchLayoutInput(TouchLayoutInput& input) = 0;
    virtual std::array<bool, touchControlCount> previewTouchLayout(const TouchLayoutResult& result) = 0;
    virtual void beginTouchLayoutEditing() = 0;
    virtual void endTouchLayoutEditing() = 0;

protected:
    LiveWorld() = default;
    // The implementation registers itself once its parts' constructors may
    // look for it, and unregisters before they go.
    static void setCurrent(LiveWorld* world);
};
