#pragma once

#include "ui/element/Element.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// The process-wide element state, private to the element module. It lives as
// long as the process and survives nested runs; only Element::resetGlobals
// puts its flags back.
namespace ElementState {

// The element being dragged and where it is held.
struct DragCapture {
    std::shared_ptr<Element> element;
    std::int64_t pointerId = Element::kNoPointer;
    int grabX = 0;  // press position minus the element position at drag start
    int grabY = 0;
    int pointerX = 0;  // the capturing pointer's latest position
    int pointerY = 0;
    int dataA = 0;  // filled by onDragStart, handed to onDrop
    int dataB = 0;

    bool belongsTo(std::int64_t id) const { return pointerId != Element::kNoPointer && pointerId == id; }
    bool exists() const { return element != nullptr || pointerId != Element::kNoPointer; }
    // Releases the dragged element last, so that its destruction sees a clear capture.
    void drop()
    {
        pointerId = Element::kNoPointer;
        std::shared_ptr<Element> released = std::move(element);
    }
};

struct Hooks {
    Element::CloseRequestHook closeRequest;
    Element::FrameBeginHook frameBegin;
    Element::EventObserverHook eventObserver;
    Element::AfterEventsHook afterEvents;
    Element::BeforeUpdateHook beforeUpdate;
    Element::AfterDrawHook afterDraw;
    Element::NestedRunHook nestedRun;
};

struct Globals {
    std::vector<std::shared_ptr<Element>> runStack;  // innermost last
    std::atomic<bool> quit{false};
    bool firstRunDone = false;
    bool inputLocked = false;
    bool modalInputLatch = false;
    bool timersPausedBySystem = false;
    std::vector<std::weak_ptr<Element>> systemPausedElements;
    DragCapture drag;
    Hooks hooks;
};

Globals& globals();

// Per-thread depths that make Element::shouldAbort stricter inside a frame
// or an acknowledged relayout.
int& frameDepth();
int& relayoutDepth();

// Raises a depth for a scope; never lets it go below 0.
class DepthGuard {
public:
    explicit DepthGuard(int& depth) : depth_(depth) { ++depth_; }
    ~DepthGuard()
    {
        if (depth_ > 0)
            --depth_;
    }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& depth_;
};

// Removes the last run-stack entry that holds `element` (the top one first).
void removeFromRunStack(const Element* element);

}  // namespace ElementState
