/*
 * Claims mouse motion while the mouse pointer holds the scrollbar pressed, and leaves other events
 * unclaimed.
 */
#include "resourceselect/packlist/DescriptionScrollbar.h"

#include "engine/input/AEvent.h"

DescriptionScrollbar::DescriptionScrollbar() = default;

DescriptionScrollbar::~DescriptionScrollbar() = default;

bool DescriptionScrollbar::onEvent(AEvent& event)
{
    return event.type == AEventType::MouseMotion && isPressedBy(kMousePointer);
}
