/*
 * Ties the element tree's hooks to the game's input handling for the lifetime of one object. The
 * constructor resets the controller input and fills the hooks; from then on the element tree calls
 * them while scenes run. The destructor empties them in reverse order, except that the after-draw
 * hook and the hint state go first. The two test callbacks are kept outside the object, so they
 * can be set before it exists and stay set after it is gone.
 */
#include "game/start/GameInputRegistration.h"

#include "engine/Engine.h"
#include "game/GameController.h"
#include "game/GameManager.h"
#include "game/controller/GameControllerHints.h"
#include "game/start/ApplicationCloseConfirmation.h"
#include "menus/control/focus/GamepadActions.h"
#include "menus/control/focus/GlobalInputMode.h"
#include "menus/control/hints/ControllerHintState.h"
#include "ui/element/Element.h"

#include <utility>

namespace game_input_registration_detail {

std::function<void(std::string_view, bool)>& installTrace()
{
    static std::function<void(std::string_view, bool)> trace;
    return trace;
}

std::function<void(Engine*)>& afterDrawObserver()
{
    static std::function<void(Engine*)> observer;
    return observer;
}

void traced(std::string_view hook, bool installed)
{
    // Without a trace set, installing and emptying go unreported.
    if (installTrace())
        installTrace()(hook, installed);
}

// Installed only together with the hint bar, so the observer is not called in an editor run.
void afterDraw(Engine* engine)
{
    drawGameControllerHints(engine);
    // The observer is copied before the call, so it may replace or clear itself while it runs
    // without destroying the function being executed.
    if (const auto observer = afterDrawObserver())
        observer(engine);
}

void beforeUpdate(Engine*)
{
    GameManager* game = GameManager::getInstance();
    // The hook stays installed in scenes without a world, such as the title, so a missing game or
    // controller is normal here and nothing is moved.
    if (game && game->gameController())
        game->gameController()->applyGamepadFrame();
}

}  // namespace game_input_registration_detail

ScopedGameInputRegistration::ScopedGameInputRegistration(bool installCloseConfirmation,
                                                         bool installControllerHints)
{
    namespace registration = game_input_registration_detail;
    // Reset here and again in the destructor, so that controller state is not carried into or out
    // of the object's lifetime.
    resetControllerInput();
    if (installControllerHints) {
        // activate() frees a cache an earlier registration left behind.
        controllerHintState().activate();
        Element::setAfterDrawHook(registration::afterDraw);
        registration::traced("after draw", true);
    }
    // The hook is set either way: without the confirmation it answers true at once, which lets the
    // close request through.
    if (installCloseConfirmation)
        Element::setCloseRequestHook([](Element& root) { return confirmApplicationClose(root); });
    else
        Element::setCloseRequestHook([](Element&) { return true; });
    registration::traced("close request", true);
    Element::setFrameBeginHook(gameFrameBeginHook);
    registration::traced("frame begin", true);
    Element::setEventObserverHook(observeInputEvent);
    registration::traced("event observer", true);
    Element::setAfterEventsHook(pollGamepadUIActions);
    registration::traced("after events", true);
    Element::setBeforeUpdateHook(registration::beforeUpdate);
    registration::traced("before update", true);
    // A run started on top of another begins with every action let go.
    Element::setNestedRunHook([] { Engine::getInstance().resetActionStates(); });
    registration::traced("nested run", true);
}

ScopedGameInputRegistration::~ScopedGameInputRegistration()
{
    namespace registration = game_input_registration_detail;
    // Emptied even when the constructor did not install it, so a trace can see "after draw" go
    // false without an earlier true. It goes before the hints are deactivated, so that no later
    // draw reaches them.
    Element::setAfterDrawHook({});
    registration::traced("after draw", false);
    ControllerHintState& hints = controllerHintState();
    // Active only when the hint bar was asked for, hence the test.
    if (hints.active)
        hints.deactivate();
    resetControllerInput();
    Element::setNestedRunHook({});
    registration::traced("nested run", false);
    Element::setBeforeUpdateHook({});
    registration::traced("before update", false);
    Element::setAfterEventsHook({});
    registration::traced("after events", false);
    Element::setEventObserverHook({});
    registration::traced("event observer", false);
    Element::setFrameBeginHook({});
    registration::traced("frame begin", false);
    Element::setCloseRequestHook({});
    registration::traced("close request", false);
}

void ScopedGameInputRegistration::setInstallTraceForTesting(std::function<void(std::string_view, bool)> trace)
{
    game_input_registration_detail::installTrace() = std::move(trace);
}

void ScopedGameInputRegistration::setAfterDrawObserverForTesting(std::function<void(Engine*)> observer)
{
    game_input_registration_detail::afterDrawObserver() = std::move(observer);
}
