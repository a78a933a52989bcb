/*
 * Records how elements are called and lets a test decide what they answer. Most overridden hooks
 * append an entry to a log and store their arguments, while public fields supply the return values
 * and callbacks. Probes that share one log give a single sequence, in which a test can check the
 * order of calls across elements. The fields are set before the elements are driven, and the log
 * and stored values are read afterwards.
 */
#pragma once

#include "ui/element/Element.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ElementTest {

// The calls of many probes in one order, as "name.operation" entries.
class CallLog {
public:
    void add(const std::string& entry) { entries_.push_back(entry); }
    void clear() { entries_.clear(); }
    const std::vector<std::string>& entries() const { return entries_; }
    // The entries that end with "." + operation, as the names of the callers.
    std::vector<std::string> callersOf(const std::string& operation) const
    {
        // The leading dot makes the whole operation match: for draw, the entry a.draw gives a,
        // while a.redraw is passed over. A caller appears once for each matching entry, in call
        // order. An entry with an empty name is skipped, because it is no longer than the suffix.
        std::vector<std::string> callers;
        const std::string suffix = "." + operation;
        for (const auto& entry : entries_)
            if (entry.size() > suffix.size() && entry.ends_with(suffix))
                callers.push_back(entry.substr(0, entry.size() - suffix.size()));
        return callers;
    }
    int count(const std::string& entry) const
    {
        return static_cast<int>(std::count(entries_.begin(), entries_.end(), entry));
    }
    // The position of the first entry, or -1.
    int indexOf(const std::string& entry) const
    {
        // The -1 for a missing entry is less than any position found, so comparing two positions
        // does not prove by itself that the first call happened.
        const auto found = std::find(entries_.begin(), entries_.end(), entry);
        return found == entries_.end() ? -1 : static_cast<int>(found - entries_.begin());
    }

private:
    std::vector<std::string> entries_;
};

// An element that logs its hooks and whose answers and side effects a test sets.
class Probe : public Element {
public:
    // The log is borrowed and must outlive the probe's calls; with a null log the probe still
    // counts calls and stores arguments. The name belongs to the base class, so it is assigned in
    // the body and not in the initializer list.
    explicit Probe(std::string probeName, CallLog* callLog = nullptr) : log(callLog) { name = std::move(probeName); }

    CallLog* log;
    bool startAnswer = true;
    bool clipAnswer = false;
    // Children are compared by address and not dereferenced, so an entry here does not keep its
    // child alive.
    std::vector<const Element*> outsideClip;
    bool wheelAnswer = false;
    bool eventAnswer = false;
    bool uiActionAnswer = false;
    bool cancelAnswer = false;
    bool keepPress = false;
    std::vector<const Element*> refusedChildren;
    int dragDataA = 0;
    int dragDataB = 0;
    // Side effects, called after the call is logged.
    std::function<void(Probe&)> onUpdate;
    std::function<void(Probe&)> onDraw;
    std::function<void(Probe&)> onEnter;
    // When this is set, its result becomes the answer of onEvent and eventAnswer is ignored.
    std::function<bool(Probe&, AEvent&)> onEventDo;
    // What the last calls received.
    // Weak: a drop between two probes must not tie them together for good.
    std::weak_ptr<Element> lastDropped;
    std::weak_ptr<Element> lastDragEndTarget;
    int lastX = 0;
    int lastY = 0;
    int lastDataA = 0;
    int lastDataB = 0;
    int updateCount = 0;
    int drawCount = 0;
    std::vector<std::uint32_t> eventTypes;  // raw events seen by onEvent, in order
    std::vector<std::uint32_t> listenedTypes;
    int lastRelayoutWidth = 0;
    int lastRelayoutHeight = 0;

    bool start() override { note("start"); return startAnswer; }
    void enter() override
    {
        note("enter");
        if (onEnter)
            onEnter(*this);
    }
    // The base class still does its own work here and in updateTime; the other hooks replace the
    // base behaviour completely.
    void exit() override { note("exit"); Element::exit(); }
    void update() override
    {
        ++updateCount;
        note("update");
        if (onUpdate)
            onUpdate(*this);
    }
    void updateTime() override { note("time"); Element::updateTime(); }
    void afterTimeUpdate() override { note("afterTime"); }
    void draw() override
    {
        ++drawCount;
        note("draw");
        if (onDraw)
            onDraw(*this);
    }
    void drawOverlay() override { note("overlay"); }
    void afterDraw() override { note("afterDraw"); }
    bool beginClip() override { note("beginClip"); return clipAnswer; }
    // Leaves no log entry, like acceptsChild and keepsPressOutside, so a comparison of the whole
    // log does not depend on how often these questions are asked.
    bool isOutsideClip(const std::shared_ptr<Element>& child) override
    {
        return std::find(outsideClip.begin(), outsideClip.end(), child.get()) != outsideClip.end();
    }
    void endClip(bool completed) override { note(completed ? "endClip" : "endClipEarly"); }
    bool acceptsChild(const std::shared_ptr<Element>& child) override
    {
        return std::find(refusedChildren.begin(), refusedChildren.end(), child.get()) == refusedChildren.end();
    }
    void onEventsDone() override { note("eventsDone"); }
    void onPointerEnter(int px, int py) override { at(px, py); note("pointerEnter"); }
    void onPointerLeave() override { note("pointerLeave"); }
    void onPointerDown(int px, int py) override { at(px, py); note("pointerDown"); }
    void onPointerUp(int px, int py) override { at(px, py); note("pointerUp"); }
    void onClick() override { note("click"); }
    bool keepsPressOutside(int, int) override { return keepPress; }
    void onPointerEvent(const AEvent& event) override { listenedTypes.push_back(event.type); note("listen"); }
    bool onHandleMouseWheel(AEvent&) override { note("wheel"); return wheelAnswer; }
    bool onEvent(AEvent& event) override
    {
        eventTypes.push_back(event.type);
        // The raw type is part of the entry: type 5 on probe a is logged as a.event:5, and
        // callersOf needs event:5 to find it.
        note("event:" + std::to_string(event.type));
        return onEventDo ? onEventDo(*this, event) : eventAnswer;
    }
    bool onHandleUIAction(UIAction) override { note("uiAction"); return uiActionAnswer; }
    void onDragStart(int& dataA, int& dataB) override
    {
        note("dragStart");
        dataA = dragDataA;
        dataB = dragDataB;
    }
    void onDragMove(int px, int py) override { at(px, py); note("dragMove"); }
    void onDragEnd(std::shared_ptr<Element> target, int px, int py) override
    {
        at(px, py);
        lastDragEndTarget = target;
        note("dragEnd");
    }
    void onDrop(std::shared_ptr<Element> dragged, int dataA, int dataB) override
    {
        lastDropped = dragged;
        lastDataA = dataA;
        lastDataB = dataB;
        note("drop");
    }
    void drawDragged(int px, int py) override { at(px, py); note("drawDragged"); }
    bool onPointerCancel(std::int64_t) override { note("cancel"); return cancelAnswer; }
    void onPointersReset() override { note("reset"); }
    void relayout(int width, int height) override
    {
        lastRelayoutWidth = width;
        lastRelayoutHeight = height;
        note("relayout");
    }
    void positionChanged() override { note("positionChanged"); }

private:
    void note(const std::string& operation)
    {
        if (log)
            log->add(name + "." + operation);
    }
    // Shared by the pointer and drag hooks, so lastX and lastY hold the position of the latest of
    // these calls, whichever it was.
    void at(int px, int py)
    {
        lastX = px;
        lastY = py;
    }
};

// The geometry is assigned straight to the fields after construction, so it adds nothing to the
// log.
inline std::shared_ptr<Probe> makeProbe(const std::string& name, CallLog* log, int x = 0, int y = 0, int w = 0,
                                        int h = 0)
{
    auto probe = std::make_shared<Probe>(name, log);
    probe->x = x;
    probe->y = y;
    probe->w = w;
    probe->h = h;
    return probe;
}

}  // namespace ElementTest
