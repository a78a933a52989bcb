#include "engine/video/VideoFrameQueue.h"

#include <cmath>
#include <utility>

bool VideoFrameQueue::hasRoomFor(std::int64_t frameBytes) const
{
    return entries_.size() < kMaxFrames && frameBytes <= kMaxBytes - bytes_;
}

void VideoFrameQueue::push(Entry entry)
{
    bytes_ += entry.bytes;
    entries_.push_back(std::move(entry));
}

void VideoFrameQueue::popFront()
{
    if (entries_.empty())
        return;
    bytes_ -= entries_.front().bytes;
    entries_.pop_front();
}

void VideoFrameQueue::clear()
{
    entries_.clear();
    bytes_ = 0;
}

std::size_t VideoFrameQueue::indexToShow(float timeMs) const
{
    if (entries_.size() <= 1)
        return 0;
    const float due = std::trunc(timeMs);
    std::size_t chosen = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].displayMs <= due)
            chosen = i;
    }
    return chosen;
}

void VideoFrameQueue::dropBefore(std::size_t index)
{
    for (std::size_t i = 0; i < index && !entries_.empty(); ++i)
        popFront();
}
