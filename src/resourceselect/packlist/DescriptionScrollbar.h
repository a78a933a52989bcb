#pragma once

#include "ui/components/scroll/FlatScrollbar.h"

// The scrollbar of the scene's description area. While the mouse drags it,
// the motion is its own: nothing behind it hovers or selects meanwhile.
class DescriptionScrollbar : public FlatScrollbar {
public:
    DescriptionScrollbar();
    ~DescriptionScrollbar() override;

    bool onEvent(AEvent& event) override;
};
