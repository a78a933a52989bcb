#pragma once

// An element behind the menus and the game controller that notes the
// events the world would hear, of the kinds it is told to watch. It never
// takes an event. Header-only.
#include "ui/element/Element.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace TestSupport {

class WorldEventSpy : public Element {
public:
    explicit WorldEventSpy(std::initializer_list<std::uint32_t> watched) : watched_(watched)
    {
        name = "worldSpy";
        setPriority(250);
    }
    bool onEvent(AEvent& event) override
    {
        if (std::find(watched_.begin(), watched_.end(), event.type) != watched_.end())
            heard.push_back(event.type);
        return false;
    }
    std::vector<std::uint32_t> heard;

private:
    std::vector<std::uint32_t> watched_;
};

}  // namespace TestSupport
