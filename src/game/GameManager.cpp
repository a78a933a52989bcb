#include "game/GameManager.h"

#include "actors/NPCManager.h"
#include "actors/ObjectManager.h"
#include "effects/EffectManager.h"
#include "engine/Engine.h"
#include "game/GameController.h"
#include "loading/WorldLoading.h"
#include "magic/manager/MagicManager.h"
#include "menus/control/MenuController.h"
#include "menus/inventory/character/MemoMenu.h"
#include "player/core/Player.h"
#include "player/inventory/GoodsManager.h"
#include "player/partners/PartnerManager.h"
#include "script/Script.h"
#include "ui/components/panels/MenuWorldAccess.h"
#include "world/camera/Camera.h"
#include "world/global/Global.h"
#include "world/map/Map.h"
#include "world/state/Memo.h"
#include "world/state/TalkTextList.h"
#include "world/state/Traps.h"
#include "world/state/VariableList.h"
#include "world/weather/Weather.h"

namespace {

// The live world; a plain pointer read on the main thread only.
GameManager* currentInstance = nullptr;

template <typename T>
std::shared_ptr<T> makeChild(const std::function<std::shared_ptr<T>()>& factory)
{
    return factory ? factory() : nullptr;
}

// Undoes a construction that stopped after the instance pointer was set:
// unless dismissed, it releases the children made so far, last first, and
// clears the pointer, while the exception goes on.
class ConstructionGuard {
public:
    explicit ConstructionGuard(std::function<void()> undo) : undo_(std::move(undo)) {}
    ~ConstructionGuard()
    {
        if (undo_)
            undo_();
    }
    ConstructionGuard(const ConstructionGuard&) = delete;
    ConstructionGuard& operator=(const ConstructionGuard&) = delete;

    void dismiss() { undo_ = nullptr; }

private:
    std::function<void()> undo_;
};

}  // namespace

GameManager::ChildFactories GameManager::ChildFactories::defaults()
{
    ChildFactories factories;
    factories.menuController = [] { return std::make_shared<MenuController>(); };
    factories.gameController = [] { return std::make_shared<GameController>(); };
    factories.weather = [] { return std::make_shared<Weather>(); };
    factories.camera = [] { return std::make_shared<Camera>(); };
    factories.map = [] { return std::make_shared<Map>(); };
    factories.npcManager = [] { return std::make_shared<NPCManager>(); };
    factories.objectManager = [] { return std::make_shared<ObjectManager>(); };
    factories.effectManager = [] { return std::make_shared<EffectManager>(); };
    factories.player = [] { return std::make_shared<Player>(); };
    factories.goodsManager = [] { return std::make_shared<GoodsManager>(); };
    return factories;
}

GameManager::GameManager(ScriptLibraryProfile profile, EditorRun::RuntimeTraceWriter* traceWriter)
    : GameManager(profile, traceWriter, ChildFactories::defaults())
{
}

GameManager::GameManager(ScriptLibraryProfile profile, EditorRun::RuntimeTraceWriter* traceWriter,
                         ChildFactories factories)
    : scriptProfile_(profile), traceWriter_(traceWriter)
{
    // The records, in their table order. The inventory and the script
    // commands take their places here as they join.
    global_ = std::make_shared<Global>();
    memo_ = std::make_shared<Memo>();
    traps_ = std::make_shared<Traps>();
    magicManager_ = std::make_shared<MagicManager>();
    partnerManager_ = std::make_shared<PartnerManager>();
    talkTextList_ = std::make_shared<TalkTextList>();
    variableList_ = std::make_shared<VariableList>();
    script_ = std::make_shared<Script>(scriptProfile_, traceWriter_);
    worldLoading_ = std::make_unique<WorldLoading>(this);
    // Variable changes carry the execution id of the script that made them.
    variableList_->setTraceSink(traceWriter_, [this] { return script_ ? script_->currentExecutionId() : 0; });

    // From here on the children's constructors find the world.
    currentInstance = this;
    LiveWorld::setCurrent(this);
    installMenuWorldAccess();
    ConstructionGuard guard([this] {
        MenuWorldAccess::remove();
        currentInstance = nullptr;
        LiveWorld::setCurrent(nullptr);
        releaseChildren();
    });

    name = "GameManager";
    clickReport = true;
    exclusiveLoadingActive_.store(false, std::memory_order_seq_cst);
    coversScreen = 1;
    setPriority(kPriority);
    flags = 0;

    createChildren(factories);
    resetAutosaveClock();
    guard.dismiss();
}

GameManager::~GameManager()
{
    GameManager::freeResource();
    removeAllChildren();
    if (currentInstance == this) {
        MenuWorldAccess::remove();
        currentInstance = nullptr;
        LiveWorld::setCurrent(nullptr);
    }
    // The members go in reverse declaration order: the own state, the
    // records from the script commands back to the world state, then the
    // child pointers from the player back to the menu controller. A child
    // outlives the world only while someone else holds it.
}

std::uint64_t GameManager::currentScriptExecutionId() const
{
    return script_ ? script_->currentExecutionId() : 0;
}

GameManager* GameManager::getInstance()
{
    return currentInstance;
}

void GameManager::cancelControllerTargeting(bool stopWhenDropped)
{
    if (gameController_)
        gameController_->cancelControllerTargeting(stopWhenDropped);
}

void GameManager::releaseTouchPointers()
{
    if (gameController_)
        gameController_->releaseTouchPointers();
}

bool GameManager::areTouchControlsVisible() const
{
    return gameController_ && gameController_->areTouchControlsVisible();
}

std::shared_ptr<NPC> GameManager::controllerTarget() const
{
    return gameController_ ? gameController_->controllerTarget() : nullptr;
}

bool GameManager::touchLayoutInput(TouchLayoutInput& input)
{
    if (!gameController_)
        return false;
    input = gameController_->touchLayoutInputFor();
    return true;
}

std::array<bool, touchControlCount> GameManager::previewTouchLayout(const TouchLayoutResult& result)
{
    return gameController_ ? gameController_->previewTouchLayout(result) : std::array<bool, touchControlCount>{};
}

void GameManager::beginTouchLayoutEditing()
{
    if (gameController_)
        gameController_->beginTouchLayoutEditing();
}

void GameManager::endTouchLayoutEditing()
{
    if (gameController_)
        gameController_->endTouchLayoutEditing();
}

void GameManager::installMenuWorldAccess()
{
    // The menus read the theme from this world's profile and the values of
    // bound labels from its player.
    MenuWorldAccess access;
    access.themeActive = [this] { return global_ && global_->varneoThemeActive; };
    access.bindingValue = [this](const std::string& key) { return getPlayerBindingValue(key); };
    MenuWorldAccess::install(std::move(access));
}

void GameManager::createChildren(const ChildFactories& factories)
{
    menuController_ = makeChild(factories.menuController);
    // The memo tells its window when its lines change, once the window is made.
    memo_->setMenuLocator([this]() -> std::shared_ptr<MemoMenuHooks> {
        return menuController_ ? menuController_->memoMenu : nullptr;
    });
    gameController_ = makeChild(factories.gameController);
    weather_ = makeChild(factories.weather);
    camera_ = makeChild(factories.camera);
    map_ = makeChild(factories.map);
    npcManager_ = makeChild(factories.npcManager);
    objectManager_ = makeChild(factories.objectManager);
    effectManager_ = makeChild(factories.effectManager);
    player_ = makeChild(factories.player);
    goodsManager_ = makeChild(factories.goodsManager);
    if (npcManager_)
        npcManager_->setPlayer(player_);
    talkTextList_->load("");
    attachChildren();
}

void GameManager::attachChildren()
{
    // addChild skips absent children.
    addChild(gameController_);
    addChild(menuController_);
    addChild(weatherElement());
    if (!gameController_)
        return;
    gameController_->addChild(cameraElement());
    gameController_->addChild(playerElement());
    gameController_->addChild(mapElement());
    gameController_->addChild(npcManager_);
    gameController_->addChild(objectManager_);
    gameController_->addChild(effectManager_);
}

void GameManager::releaseChildren()
{
    removeAllChildren();
    player_.reset();
    effectManager_.reset();
    objectManager_.reset();
    npcManager_.reset();
    map_.reset();
    camera_.reset();
    weather_.reset();
    gameController_.reset();
    menuController_.reset();
}

std::shared_ptr<Element> GameManager::weatherElement() const
{
    return weather_;
}

std::shared_ptr<Element> GameManager::cameraElement() const
{
    return camera_;
}

std::shared_ptr<Element> GameManager::mapElement() const
{
    return map_;
}

std::shared_ptr<Element> GameManager::playerElement() const
{
    return player_;
}

bool GameManager::hitTest(int, int)
{
    return true;
}

void GameManager::draw()
{
    if (map_)
        map_->drawWorld();
    // Drawn straight to the screen, the picture is composed now; into the
    // canvas, only once endClip has copied it.
    if (!zoomCanvas_.canvasActive)
        snapshotCameraForCanvas();
}

void GameManager::freeResource()
{
    zoomCanvas_.reset();
    touchControlsToggleRequested_ = false;
    resetTouchRestoreGesture();
    if (weather_)
        weather_->clear();
    if (camera_)
        camera_->followTarget.reset();
    const std::shared_ptr<Element> firstFreed[] = {gameController_, menuController_, effectManager_};
    for (const auto& element : firstFreed)
        if (element)
            element->freeResource();
    // The partner roster is cleared here.
    const std::shared_ptr<Element> thenFreed[] = {npcManager_, objectManager_, playerElement()};
    for (const auto& element : thenFreed)
        if (element)
            element->freeResource();
    // The player's magics forget their slots and their experience owners;
    // the map goes last because the others still refer to it while they
    // let go.
    if (magicManager_)
        magicManager_->reset();
    if (const auto map = mapElement())
        map->freeResource();
}

bool GameManager::onHandleUIAction(UIAction action)
{
    if (menuController_ && menuController_->visible)
        return menuController_->onHandleUIAction(action);
    return false;
}

void GameManager::exit()
{
    GameManager::freeResource();
    engine->stopMusic();
}

bool GameManager::acceptsChild(const std::shared_ptr<Element>& child)
{
    const std::shared_ptr<Element> weather = weatherElement();
    if (worldPaused_)
        return child != gameController_ && child != menuController_ && !(weather && child == weather);
    if (!effectManager_)
        return true;
    return !(weather && child == weather && effectManager_->isSuperModeActive());
}

void GameManager::relayout(int width, int height)
{
    // A new size lets a failed zoom try again; the picture on screen no
    // longer matches the canvas until one is composed for that size.
    zoomCanvas_.zoomForcedTo100 = false;
    const Rect& canvas = zoomCanvas_.canvasRect;
    if (canvas.w > 0 && canvas.h > 0 && (canvas.w != width || canvas.h != height))
        zoomCanvas_.canvasCurrent = false;
    if (gameController_)
        gameController_->createTouchPanels();
}
