/*
 * Picks one frame of a sprite by direction and time, or the first or last of a direction. Both
 * entry points get the index from the IMP lookup and leave the range check and the offsets to
 * frameWithOffset.
 */
#include "actors/actions/ActionFrame.h"

#include "engine/sprites/IMPFrameLookup.h"

namespace {

ActionFrame frameWithOffset(const IMPImagePtr& image, std::int32_t index, std::int32_t& offsetX,
                            std::int32_t& offsetY)
{
    ActionFrame frame{image, index};
    if (frame.isEmpty())
        return {};
    // isEmpty has ruled out a null image and an index outside the frames, so this access needs no
    // check.
    const IMPFrame& picture = image->frames[static_cast<std::size_t>(index)];
    offsetX = picture.offsetX;
    offsetY = picture.offsetY;
    return frame;
}

}  // namespace

ActionFrame ActionFrame::atTime(const IMPImagePtr& image, std::int32_t direction, std::uint64_t timeMs,
                                std::int32_t& offsetX, std::int32_t& offsetY, bool once, bool reverse)
{
    return frameWithOffset(image, IMP::directionFrameIndexAtTime(image, direction, timeMs, once, reverse), offsetX,
                           offsetY);
}

ActionFrame ActionFrame::edge(const IMPImagePtr& image, std::int32_t direction, std::int32_t& offsetX,
                              std::int32_t& offsetY, bool first)
{
    return frameWithOffset(image, IMP::directionEdgeFrameIndex(image, direction, first), offsetX, offsetY);
}
