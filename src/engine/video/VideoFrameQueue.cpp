/*
 * Holds frames in one deque and reusable textures in another, with a running byte total for each.
 * A frame enters by push, leaves by popFront and may then return to the caller through takeSpare.
 * Callers ask hasRoomFor before push, since push itself refuses nothing.
 */
#include "engine/video/VideoFrameQueue.h"

#include <cmath>
#include <utility>

bool VideoFrameQueue::hasRoomFor(std::int64_t frameBytes) const
{
    // Spares are left out of this sum because push drops them when a frame needs their bytes.
    return entries_.size() < kMaxFrames && frameBytes <= kMaxBytes - bytes_;
}

void VideoFrameQueue::push(Entry entry)
{
    bytes_ += entry.bytes;
    entries_.push_back(std::move(entry));
    while (!spares_.empty() && spareBytes_ > kMaxBytes - bytes_)
        dropOldestSpare();
}

void VideoFrameQueue::popFront()
{
    if (entries_.empty())
        return;
    Entry leaving = std::move(entries_.front());
    entries_.pop_front();
    bytes_ -= leaving.bytes;
    // The entry was moved out of the deque, so a count of 1 means that only this local holds the
    // texture. A texture shared elsewhere must not be refilled while in use.
    if (!leaving.image || leaving.image.use_count() != 1)
        return;
    if (spares_.size() == kMaxSpares)
        dropOldestSpare();
    spareBytes_ += leaving.bytes;
    spares_.push_back(std::move(leaving));
}

void VideoFrameQueue::clear()
{
    entries_.clear();
    bytes_ = 0;
    spares_.clear();
    spareBytes_ = 0;
}

Image VideoFrameQueue::takeSpare(int width, int height, SDL_PixelFormat format)
{
    for (auto spare = spares_.begin(); spare != spares_.end(); ++spare) {
        SDL_Texture* texture = spare->image.get();
        if (texture->w != width || texture->h != height || texture->format != format)
            continue;
        // A frame on screen may have been drawn faded or tinted.
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        SDL_SetTextureBlendMode(texture, SDL_ISPIXELFORMAT_ALPHA(format) ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(texture, SDL_SCALEMODE_LINEAR);
        Image image = std::move(spare->image);
        // The bytes are read before erase, which destroys the entry and invalidates the iterator.
        spareBytes_ -= spare->bytes;
        spares_.erase(spare);
        return image;
    }
    return {};
}

void VideoFrameQueue::dropOldestSpare()
{
    spareBytes_ -= spares_.front().bytes;
    spares_.pop_front();
}

std::size_t VideoFrameQueue::indexToShow(float timeMs) const
{
    if (entries_.size() <= 1)
        return 0;
    // Whole milliseconds decide: a frame stamped 40.5 is not yet due at 40.9, but is at 41.0.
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
    // Going through popFront lets the skipped frames leave their textures as spares.
    for (std::size_t i = 0; i < index && !entries_.empty(); ++i)
        popFront();
}
