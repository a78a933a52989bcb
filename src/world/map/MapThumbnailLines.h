#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

// The canvas reduction's arithmetic shared by the thumbnail's two painters
// (through the renderer, and on the processor from frame pixels).
namespace MapThumbnailLines {

// One axis of the canvas's reduction, a power of two. A frame edge at map
// pixel p lands on canvas line floor(p / scale + 0.5), which for whole
// pixels is floor((2p + scale) / (2 scale)): a shift, with no rounding.
class CanvasAxis {
public:
    explicit CanvasAxis(std::int64_t scale)
        : scale_(scale), shift_(std::countr_zero(static_cast<std::uint64_t>(scale)) + 1)
    {
    }

    std::int64_t scale() const { return scale_; }
    int edge(std::int64_t position) const { return static_cast<int>((2 * position + scale_) >> shift_); }

private:
    std::int64_t scale_;
    int shift_;
};

// The distinct (offset, extent) pairs, sorted, of the frames that `shown`
// accepts, along the axis of the two members given: what SampledLines
// weighs.
template <typename Frames, typename Frame, typename Shown>
std::vector<std::pair<std::int32_t, int>> distinctPlacements(const Frames& frames, std::int32_t Frame::*offset,
                                                            int Frame::*extent, Shown shown)
{
    std::vector<std::pair<std::int32_t, int>> found;
    for (const Frame& frame : frames) {
        if (shown(frame))
            found.emplace_back(frame.*offset, frame.*extent);
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

// Which anchor lines (rows by their y, columns by their x) can put any
// pixel on the canvas: a frame of extent e placed at p - offset covers a
// canvas line only when its two edges round apart, and at a reduction of s
// that depends on p only modulo s (the edges move by whole lines when p
// moves by s). So each remainder is decided once, over every distinct
// placement of the map's frames; a line that no placement lets reach the
// canvas is left out whole. With too many placements and remainders to
// weigh, every line is kept. Reductions are powers of two.
class SampledLines {
public:
    SampledLines(std::vector<std::pair<std::int32_t, int>> placements, CanvasAxis axis)
        : placements_(std::move(placements)), axis_(axis)
    {
        constexpr std::int64_t kMostWeighings = std::int64_t{1} << 20;
        keepAll_ = axis_.scale() > kMostWeighings ||
                   static_cast<std::int64_t>(placements_.size()) > kMostWeighings / axis_.scale();
        if (!keepAll_)
            decided_.assign(static_cast<std::size_t>(axis_.scale()), kUndecided);
    }

    bool reachesCanvas(std::int64_t anchor)
    {
        if (keepAll_)
            return true;
        const auto remainder = static_cast<std::size_t>(anchor & (axis_.scale() - 1));
        if (decided_[remainder] == kUndecided) {
            decided_[remainder] = kLeftOut;
            for (const auto& [offset, extent] : placements_) {
                const std::int64_t from = anchor - offset;
                if (axis_.edge(from + extent) > axis_.edge(from)) {
                    decided_[remainder] = kReaches;
                    break;
                }
            }
        }
        return decided_[remainder] == kReaches;
    }

private:
    static constexpr std::int8_t kUndecided = -1;
    static constexpr std::int8_t kLeftOut = 0;
    static constexpr std::int8_t kReaches = 1;

    std::vector<std::pair<std::int32_t, int>> placements_;
    CanvasAxis axis_;
    bool keepAll_ = false;
    std::vector<std::int8_t> decided_;
};

}  // namespace MapThumbnailLines
