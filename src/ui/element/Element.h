#pragma once

#include "engine/core/Timer.h"
#include "engine/input/AEvent.h"
#include "ui/element/UIAction.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Engine;

// The node of the one tree the whole program runs in: every scene, menu,
// dialog, component and game object is an Element. A parent owns its children
// by shared pointer and orders them by an 8-bit priority (smaller is in front:
// it gets input first and is drawn last). Each element has its own clock,
// linked to its parent's, a rectangle in logical-screen pixels, pointer state
// and a flags word in which components report UI events and modal loops
// leave their result.
//
// Element::run is the program's only loop; blocking work is a nested run.
// The whole tree is timed, updated and drawn from its root every frame while
// input reaches only the subtree of the innermost running element.
//
// Elements must be made with make_shared: running, dragging and adding to a
// tree need the owning pointer (std::bad_weak_ptr otherwise). Main thread only.
//
// The implementation is split by concern:
//   Element.cpp          construction, flags, the default hooks
//   ElementTree.cpp      children, priority order, layout, listener counts
//   ElementTime.cpp      the element clock and the frame delta
//   ElementRun.cpp       the modal loop, quitting, aborting, system pause
//   ElementFrame.cpp     one frame and the passes over the tree
//   ElementDraw.cpp      the draw step
//   ElementHooks.cpp     the process-wide hooks
//   ElementPump.cpp      the event pump and the application events
//   ElementPointer.cpp   hover, press, click, drag and drop
//   ElementDispatch.cpp  listeners, raw events, UI actions, after-events walk
//   ElementCancel.cpp    pointer cancellation, the leave walk, the input lock
//   ElementState.h/.cpp  the process-wide state: run stack, quit flag, drag capture, hooks
class Element : public std::enable_shared_from_this<Element> {
public:
    // Pointer ids are 64-bit: the mouse's id is 0xFFFFFFFF (the low 32 bits
    // set, not -1), fingers keep the platform's ids, and -2 means none.
    static constexpr std::int64_t kNoPointer = -2;
    static constexpr std::int64_t kMousePointer = static_cast<std::int64_t>(kMousePointerId);
    // A frame never advances an element clock by more than this.
    static constexpr std::uint64_t kMaxFrameDelta = 40;
    static constexpr std::uint8_t kDefaultPriority = 128;

    using CloseRequestHook = std::function<bool(Element& root)>;
    using FrameBeginHook = std::function<void(Engine*)>;
    using EventObserverHook = std::function<void(const AEvent&, Engine*)>;
    using AfterEventsHook = std::function<bool(Engine*)>;
    using BeforeUpdateHook = std::function<void(Engine*)>;
    using AfterDrawHook = std::function<void(Engine*)>;
    using NestedRunHook = std::function<void()>;

    Element();
    virtual ~Element();

    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    // ---- Time (ElementTime.cpp) ----

    // The own timer's elapsed milliseconds.
    virtual std::uint64_t now();
    // Advances the element time by this frame's delta (capped for a root).
    virtual void updateTime();
    virtual void resetTimeTree();
    virtual void resetTime();
    virtual void setTime(std::uint64_t newTime);
    virtual std::uint64_t time();
    virtual std::uint64_t frameDelta();
    virtual void pauseTime(bool paused);
    bool isTimePaused() const { return timer.isPaused(); }

    // ---- Hooks of the frame passes and of input (defaults in Element.cpp) ----

    // False when input-transparent or empty; else whether the point is inside.
    virtual bool hitTest(int px, int py);
    // True keeps hover and press while the pressing pointer is outside.
    virtual bool keepsPressOutside(int px, int py);
    // Releases what the element loaded; the default clears the flags word.
    virtual void freeResource();
    virtual void onEventsDone();
    virtual void onPointerEvent(const AEvent& event);
    virtual bool acceptsPointer(std::int64_t pointerId);
    virtual bool onHandleMouseWheel(AEvent& event);
    virtual bool onEvent(AEvent& event);
    virtual bool onHandleUIAction(UIAction action);
    virtual void onPointerEnter(int px, int py);
    virtual void onPointerLeave();
    virtual void onPointerMove(int px, int py);
    virtual void onPointerDown(int px, int py);
    virtual void onPointerUp(int px, int py);
    virtual void onClick();
    virtual void onDrop(std::shared_ptr<Element> dragged, int dataA, int dataB);
    virtual void positionChanged();
    virtual void childScale(float& sx, float& sy);
    virtual void childOffset(int& dx, int& dy);
    virtual void onDragStart(int& dataA, int& dataB);
    virtual void onDragMove(int px, int py);
    virtual void onDragEnd(std::shared_ptr<Element> target, int px, int py);
    virtual bool onPointerCancel(std::int64_t pointerId);
    virtual void onPointersReset();
    virtual void drawDragged(int px, int py);
    virtual void draw();
    // True when the children are drawn into a clipped or composed region.
    virtual bool beginClip();
    // True for a child to be drawn after endClip, outside that region.
    virtual bool isOutsideClip(const std::shared_ptr<Element>& child);
    virtual void endClip(bool completed);
    virtual void drawOverlay();
    // False refuses the run: Element::run then returns ElementFlags::kStartRefused.
    virtual bool start();
    virtual void enter();
    virtual void exit();
    virtual void update();
    // False keeps the child out of the time and update passes (it is still drawn).
    virtual bool acceptsChild(const std::shared_ptr<Element>& child);
    virtual void relayout(int width, int height);
    virtual void afterTimeUpdate();
    virtual void afterDraw();
    virtual void onChildClick(std::shared_ptr<Element> sender);

    // ---- Tree (ElementTree.cpp) ----

    // Moves the child here from any previous parent and appends it.
    void addChild(std::shared_ptr<Element> child);
    void removeChild(const std::shared_ptr<Element>& child);
    // Removes each listed child as removeChild would, in the order given,
    // with one pass over the children (removeChild walks them once per
    // child). Entries that are empty or not children are ignored.
    void removeChildren(const std::vector<std::shared_ptr<Element>>& leaving);
    void removeAllChildren();
    // The owning pointer; throws std::bad_weak_ptr when there is none.
    std::shared_ptr<Element> sharedFromThis();
    void setPriority(std::uint8_t newPriority);
    void sortChildren();
    // Turns the children's parent-relative rectangles absolute; depth 0 does
    // only the direct children, a negative depth the whole subtree.
    void applyChildLayout(int depth);
    void offsetTree(int dx, int dy);
    void setPointerListener(bool on);
    // The topmost ancestor (the element itself without a parent).
    Element* root();

    // ---- Flags word (Element.cpp) ----

    std::uint32_t takeFlags();
    // Whether any bit of `mask` is set; clears the whole word either way.
    bool testAndClearFlags(std::uint32_t mask);

    // ---- Drag capture (ElementPointer.cpp) ----

    // What the drag capture holds, for components that behave differently
    // while anything is dragged or that follow the dragging pointer.
    struct DragCaptureView {
        bool exists = false;  // a drag is under way
        std::int64_t pointerId = kNoPointer;
        int pointerX = 0;  // the capturing pointer's latest position
        int pointerY = 0;
    };

    bool isDragged() const;
    void releaseCapture();
    static DragCaptureView dragCapture();

    // ---- Modal loop (ElementRun.cpp, ElementFrame.cpp, ElementDraw.cpp) ----

    // Runs the element's loop until it ends; returns its flags word.
    std::uint32_t run();
    // One frame of this element's loop.
    void frame();
    // Ends the loop; the whole flags word becomes `result`.
    void exitLoop(std::uint32_t result);
    // True when the current pass or dispatch step must stop at once.
    bool shouldAbort();
    // The draw step: from the nearest screen-covering element, then the dragged element.
    void drawFrame();

    static void requestQuit();
    static void resetGlobals();
    static void pauseRunStackTimers(bool pause);
    static bool modalInputActive();
    static bool isTopOfRunStack(const Element* element);
    static bool isModalChildOnTop();
    static void callFrameBeginHook(Engine* frameEngine);

    // ---- Process-wide hooks (ElementHooks.cpp); an empty function uninstalls ----

    static void setCloseRequestHook(CloseRequestHook hook);
    static void setFrameBeginHook(FrameBeginHook hook);
    static void setEventObserverHook(EventObserverHook hook);
    static void setAfterEventsHook(AfterEventsHook hook);
    static void setBeforeUpdateHook(BeforeUpdateHook hook);
    static void setAfterDrawHook(AfterDrawHook hook);
    static void setNestedRunHook(NestedRunHook hook);

    // ---- Events and input (ElementPump.cpp, ElementPointer.cpp, ElementDispatch.cpp) ----

    // The event step of a frame, on the running element.
    void pumpEvents();
    // True when the event was quit, close request or logical-size change.
    bool dispatchApplicationEvent(AEvent& event);
    static bool relayoutRunStack(int width, int height);
    void relayoutTree(int width, int height);

    bool dispatchPointerDown(std::int64_t pointerId, int px, int py);
    bool dispatchPointerMove(std::int64_t pointerId, int px, int py, bool taken);
    bool dispatchPointerUp(std::int64_t pointerId, int px, int py);
    bool handlePointerDown(std::int64_t pointerId, int px, int py);
    bool handlePointerMove(std::int64_t pointerId, int px, int py, bool taken);
    bool handlePointerUp(std::int64_t pointerId, int px, int py);
    void dispatchPointerListeners(AEvent& event);
    bool dispatchEvent(AEvent& event);
    // The raw dispatch of a wheel event; false for any other type.
    bool dispatchWheel(AEvent& event);
    static bool dispatchUIAction(UIAction action);
    // The deepest reachable, hit-testable element under the point, or null.
    Element* hitTestTree(int px, int py);
    bool isPressedInTree(std::int64_t pointerId);

    // ---- Cancellation and the input lock (ElementCancel.cpp) ----

    void cancelPointer(std::int64_t pointerId);
    void cancelPointerAndCapture(std::int64_t pointerId);
    void resetPointersTree();
    void cancelPointers();
    void cancelPointersOfCoveredModal();
    void leaveTree();
    static void setInputLocked(bool locked);
    static bool isInputLocked();

    // ---- Fields ----

    // Free for the window or scene that owns the element: the value a
    // choice or button stands for, and a number of its own (-1 none). They
    // sit where the byte flags leave room, so that the element keeps its
    // size and the fields of the world's elements their cache lines.
    std::int32_t resultValue = -1;
    std::int32_t tag = -1;
    Engine* engine;            // the engine singleton; never owned
    Timer timer;               // linked to the parent's timer while a child
    std::string name = "Element";
    // The children, the parent and the clock share one cache line of an
    // element that starts on one, as a character does: every frame's time
    // pass reads them of each child, and its update pass the clock.
    std::vector<std::shared_ptr<Element>> children;
    Element* parent = nullptr;  // non-owning
    std::uint64_t childDelta = 0;  // the delta handed to the children (unscaled)
    std::uint64_t frameDeltaMs = 0;  // this frame's delta (read through frameDelta())
    std::uint64_t elementTime = 0;
    std::int32_t dragSourceKind = -1;
    std::int32_t dragSourceIndex = -1;
    std::int32_t droppedIndex = -1;
    std::int32_t droppedKind = -1;
    std::uint8_t visible = 1;
    std::uint8_t enabled = 1;
    std::uint8_t coversScreen = 0;
    std::uint8_t inputTransparent = 0;
    std::uint8_t eventBarrier = 0;
    std::uint8_t hitTestable = 1;
    std::uint8_t inputEnabled = 1;
    std::uint8_t keepSorted = 1;
    std::uint8_t drawable = 1;
    std::uint8_t orderDirty = 0;
    std::uint8_t draggable = 0;
    std::uint8_t dropTarget = 0;
    std::uint8_t focusHighlight = 0;
    bool clickReport = false;  // report clicks, presses and drag ends to the parent
    std::int32_t pressX = 0;
    std::int32_t pressY = 0;
    std::int64_t hoverId = kNoPointer;
    std::int64_t pressId = kNoPointer;
    std::uint64_t pressTime = 0;
    std::uint64_t clickLimit = 1000;  // longest touch press that is still a click, ms
    std::int32_t dragThreshold = 1;   // pixels
    std::uint8_t pointerListener = 0;
    std::uint32_t listenerCount = 0;  // listeners in the subtree, this element included
    std::uint8_t running = 0;
    std::uint8_t freeOnExit = 0;
    std::uint8_t priority = kDefaultPriority;
    std::uint32_t flags = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t w = 0;
    std::int32_t h = 0;

    // Visible, enabled and input-enabled: input may walk through it.
    bool isReachable() const { return visible && enabled && inputEnabled; }

private:
    // The quit part of shouldAbort: the quit flag, or the engine's quit
    // request (which then becomes the element quit).
    bool isQuitting();
    // Passes over the tree (ElementFrame.cpp).
    bool startTree();
    void enterTree();
    void exitTree();
    void timeTree();
    void updateTree();
    void postDrawTree();
    void sortIfNeeded();
    // Draws the element and its subtree (ElementDraw.cpp).
    void drawSelf();
    // Input helpers (ElementPointer.cpp, ElementDispatch.cpp).
    void startDrag(std::int64_t pointerId);
    void afterEventsWalk();
    void clearPointerEventFlags();
    // Adds `delta` to this element's listener count and every ancestor's, never below 0.
    void adjustListenerCounts(std::int64_t delta);
};
