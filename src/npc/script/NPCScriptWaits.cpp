// A script that waits on a character runs a nested element loop on it: the
// world goes on being timed, updated and drawn, and the character's own
// update ends the loop once the wait's condition holds. Waits nest (a
// script started inside a wait may wait again), so each running wait keeps
// a node on the character's stack, and cancellations from outside mark the
// nodes they end.
#include "npc/core/NPC.h"

#include "actors/actions/NPCActionKind.h"
#include "engine/Engine.h"
#include "platform/log/Log.h"
#include "ui/element/Element.h"
#include "ui/element/ElementFlags.h"
#include "world/LiveWorld.h"

#include <exception>

namespace {

// Every script wait running at once, over all characters. A pack can start
// scripts inside waits that wait again (a timer script waiting on its own
// character every interval); without a limit the nesting runs the stack out.
constexpr int kMaxNestedScriptWaits = 32;
int runningScriptWaits = 0;  // main thread only

constexpr std::uint32_t kWaitEndedForGood = ElementFlags::kQuit | ElementFlags::kStartRefused;

bool isDyingOrHiddenWaiter(const NPC& npc)
{
    return npc.actionKind == NPCActionKind::Death || npc.actionKind == NPCActionKind::Hide;
}

std::uint64_t scriptWaitClock()
{
    LiveWorld* world = LiveWorld::current();
    return world ? world->worldElement().time() : 0;
}

bool isProgramQuitting()
{
    return Engine::getInstance().isQuitRequested();
}

// Whether the wait of `kind` still holds while the character is idle or
// not idle; the inactive node and the overlay kind are decided before.
bool keepsWaiting(const NPC& npc, std::int32_t kind)
{
    if (npc.isIdleOrForcedMoving()) {
        if (kind != ScriptWaitKind::Movement)
            return false;
        // An idle character blocked on its way waits until the deadline.
        return npc.scriptWaitTimed && scriptWaitClock() < npc.scriptWaitDeadline && !isDyingOrHiddenWaiter(npc)
               && npc.isPresent;
    }
    if (isDyingOrHiddenWaiter(npc))
        return false;
    return kind != ScriptWaitKind::Movement || npc.isPresent;
}

void markAllInactive(ScriptWaitNode* node)
{
    for (; node; node = node->next)
        node->active = false;
}

// Counts the wait among the running ones for as long as it runs.
class RunningWaitCount {
public:
    RunningWaitCount() { ++runningScriptWaits; }
    ~RunningWaitCount() { --runningScriptWaits; }
    RunningWaitCount(const RunningWaitCount&) = delete;
    RunningWaitCount& operator=(const RunningWaitCount&) = delete;
};

// Takes the wait's node off the character's stack however the nested loop
// ends; when an exception passes, every other wait on the character ends
// too, as the loops below cannot be resumed meaningfully.
class WaitNodeGuard {
public:
    WaitNodeGuard(NPC& npc, ScriptWaitNode& node) : npc_(npc), node_(node), exceptions_(std::uncaught_exceptions()) {}
    ~WaitNodeGuard()
    {
        npc_.hitTestable = 1;
        npc_.scriptWaitTop = node_.next;
        if (std::uncaught_exceptions() > exceptions_) {
            npc_.cancelScriptWaits();
            markAllInactive(npc_.scriptWaitTop);
            npc_.running = 0;
        }
    }
    WaitNodeGuard(const WaitNodeGuard&) = delete;
    WaitNodeGuard& operator=(const WaitNodeGuard&) = delete;

private:
    NPC& npc_;
    ScriptWaitNode& node_;
    int exceptions_;
};

}  // namespace

std::uint32_t NPC::waitForScriptAction(std::int32_t waitKind)
{
    if (runningScriptWaits >= kMaxNestedScriptWaits) {
        logMessage("NPC: script wait nesting limit reached for %s\n", Name.c_str());
        return ElementFlags::kStartRefused;
    }
    // Held for the whole wait: a script inside it may remove the character
    // and drop every other owner, and the code below still touches it.
    const std::shared_ptr<Element> self = sharedFromThis();
    const RunningWaitCount counted;
    ScriptWaitNode node{scriptWaitTop, waitKind, true};
    // An enclosing wait resumes afterwards only when its loop was running.
    if (node.next)
        node.next->active = running != 0;
    std::uint32_t result = 0;
    {
        // The character cannot be clicked while a script waits on it.
        hitTestable = 0;
        scriptWaitTop = &node;
        const WaitNodeGuard guard(*this, node);
        result = run();
        if (isProgramQuitting()) {
            flags |= ElementFlags::kQuit;
            result |= ElementFlags::kQuit;
        }
    }
    if (result & kWaitEndedForGood) {
        cancelScriptWaits();
        markAllInactive(scriptWaitTop);
        running = 0;
        return result;
    }
    if (scriptWaitTop && scriptWaitTop->active) {
        // The enclosing wait's loop goes on, and may already be over.
        running = 1;
        checkScriptWaitEnd();
        return result;
    }
    running = 0;
    return result;
}

void NPC::checkScriptWaitEnd()
{
    ScriptWaitNode* node = scriptWaitTop;
    if (!node) {
        if (isIdleOrForcedMoving() || isDyingOrHiddenWaiter(*this))
            running = 0;
        return;
    }
    bool ends = !node->active;
    if (!ends) {
        if (node->kind == ScriptWaitKind::UntilOverlayEnds)
            ends = !overlayActive;
        else
            ends = !keepsWaiting(*this, node->kind);
    }
    if (!ends)
        return;
    node->active = false;
    running = 0;
}

void NPC::checkScriptWaitEndIfRunning()
{
    if (running)
        checkScriptWaitEnd();
}

void NPC::cancelScriptWaits()
{
    ++scriptWaitGeneration;
    scriptMoveActive = false;
    scriptWaitTimed = false;
    for (ScriptWaitNode* node = scriptWaitTop; node; node = node->next)
        if (node->kind == ScriptWaitKind::Movement)
            node->active = false;
    // The innermost movement wait's loop ends in this frame.
    if (scriptWaitTop && scriptWaitTop->kind == ScriptWaitKind::Movement)
        running = 0;
}

void NPC::abortScriptWaits()
{
    cancelScriptWaits();
    markAllInactive(scriptWaitTop);
    running = 0;
}
