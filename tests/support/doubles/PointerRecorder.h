#pragma once

// An element that counts the pointer input it gets, placed under or behind
// a window to show whether presses and clicks pass through to it.

#include "ui/element/Element.h"

namespace TestSupport {

class PointerRecorder : public Element {
public:
    void onPointerDown(int, int) override { ++downs; }
    void onPointerUp(int, int) override { ++ups; }
    void onClick() override { ++clicks; }
    int downs = 0;
    int ups = 0;
    int clicks = 0;
};

}  // namespace TestSupport
