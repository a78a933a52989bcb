// Placing one control: from its working rectangle, clamped into its region,
// to the nearest free position, at smaller and smaller widths down to its
// minimum. A position is free when the control keeps the gap to every
// obstacle and every control placed before it. The group of fast-interaction
// buttons first tries the positions flush with the edges around it; every
// control then searches square rings of growing size around its start.

#include "game/controller/touch/TouchLayoutSteps.h"

#include <algorithm>
#include <array>

namespace TouchLayoutSteps {

namespace {

using TouchGeometry::centredBoxOfWidth;
using TouchGeometry::shapesOverlap;
using TouchGeometry::unitFraction;

constexpr std::size_t kNoBlocker = static_cast<std::size_t>(-1);

struct Blocker {
    Box box;
    bool isRect = false;
};

struct Candidate {
    std::int64_t x = 0;
    std::int64_t y = 0;
};

enum class Outcome { Placed, NextWidth, GiveUp };

// The search for one control at one width: the start, the clamp limits and
// what it must keep clear of.
class WidthSearch {
public:
    WidthSearch(const std::vector<Blocker>& blockers, bool isRect, std::int64_t gap, std::int64_t& budget)
        : blockers_(blockers), isRect_(isRect), gap_(gap), budget_(budget)
    {
    }

    void start(const Box& shape, const Box& region)
    {
        shape_ = shape;
        minX_ = region.x;
        maxX_ = region.right() - shape.w;
        minY_ = region.y;
        maxY_ = region.bottom() - shape.h;
        origin_ = {clampX(shape.x), clampY(shape.y)};
    }

    std::int64_t clampX(std::int64_t x) const { return std::clamp(x, minX_, maxX_); }
    std::int64_t clampY(std::int64_t y) const { return std::clamp(y, minY_, maxY_); }
    Candidate origin() const { return origin_; }
    Box boxAt(const Candidate& at) const { return {at.x, at.y, shape_.w, shape_.h}; }
    std::int64_t minX() const { return minX_; }
    std::int64_t maxX() const { return maxX_; }
    std::int64_t minY() const { return minY_; }
    std::int64_t maxY() const { return maxY_; }
    // A candidate was refused because the budget was spent: the search is
    // over and the control is given up.
    bool exhausted() const { return exhausted_; }

    // Whether the control may stand at `at`. Spends one try of the budget;
    // false once the budget is spent. `lane` names the run of candidates
    // `at` belongs to (a side of a ring): neighbours in a run are mostly
    // blocked by the same blocker, so the one that blocked the run's last
    // candidate is asked first. The answer does not depend on the order.
    bool isFree(const Candidate& at, std::size_t lane = 0)
    {
        if (budget_ <= 0) {
            exhausted_ = true;
            return false;
        }
        --budget_;
        const Box box = boxAt(at);
        std::size_t& last = lastBlocker_[lane];
        if (last < blockers_.size() && blocks(blockers_[last], box))
            return false;
        for (std::size_t n = 0; n < blockers_.size(); ++n) {
            if (n != last && blocks(blockers_[n], box)) {
                last = n;
                return false;
            }
        }
        return true;
    }

    // Keeps the free candidate nearest the start; the first one on a tie.
    void consider(const Candidate& at, std::optional<Candidate>& best, double& bestDistance, std::size_t lane = 0)
    {
        if (!isFree(at, lane))
            return;
        const double dx = static_cast<double>(at.x - origin_.x);
        const double dy = static_cast<double>(at.y - origin_.y);
        const double distance = dx * dx + dy * dy;
        if (!best || distance < bestDistance) {
            best = at;
            bestDistance = distance;
        }
    }

private:
    bool blocks(const Blocker& blocker, const Box& box) const
    {
        return shapesOverlap(box, isRect_, blocker.box, blocker.isRect, gap_);
    }

    const std::vector<Blocker>& blockers_;
    bool isRect_;
    std::int64_t gap_;
    std::int64_t& budget_;
    Box shape_;
    std::int64_t minX_ = 0;
    std::int64_t maxX_ = 0;
    std::int64_t minY_ = 0;
    std::int64_t maxY_ = 0;
    Candidate origin_;
    std::array<std::size_t, 4> lastBlocker_{kNoBlocker, kNoBlocker, kNoBlocker, kNoBlocker};
    bool exhausted_ = false;
};

std::vector<Blocker> blockersFor(std::int32_t id, const LayoutFrame& frame, const ControlBoxes& placed)
{
    std::vector<Blocker> blockers;
    for (const Box& obstacle : frame.obstacles)
        blockers.push_back({obstacle, true});
    for (std::int32_t other = 0; other < touchControlCount; ++other) {
        const Box& box = placed[static_cast<std::size_t>(other)];
        if (other != id && !box.isEmpty())
            blockers.push_back({box, other == fastInteractionsControl});
    }
    return blockers;
}

// The group's offsets along one axis: none, to either clamp limit, and
// flush with either side of every obstacle and placed control, the gap
// between.
std::vector<std::int64_t> edgeOffsets(std::int64_t origin, std::int64_t low, std::int64_t high, std::int64_t size,
                                      std::int64_t gap, const std::vector<Blocker>& blockers, bool horizontal)
{
    std::vector<std::int64_t> offsets{0, low - origin, high - origin};
    for (const Blocker& blocker : blockers) {
        const std::int64_t start = horizontal ? blocker.box.x : blocker.box.y;
        const std::int64_t end = horizontal ? blocker.box.right() : blocker.box.bottom();
        offsets.push_back(start - gap - size - origin);
        offsets.push_back(end + gap - origin);
    }
    return offsets;
}

std::optional<Candidate> edgeSearch(WidthSearch& search, const Box& shape, std::int64_t gap,
                                    const std::vector<Blocker>& blockers)
{
    const Candidate origin = search.origin();
    const std::vector<std::int64_t> dxs =
        edgeOffsets(origin.x, search.minX(), search.maxX(), shape.w, gap, blockers, true);
    const std::vector<std::int64_t> dys =
        edgeOffsets(origin.y, search.minY(), search.maxY(), shape.h, gap, blockers, false);
    std::optional<Candidate> best;
    double bestDistance = 0.0;
    for (const std::int64_t dy : dys) {
        for (const std::int64_t dx : dxs) {
            search.consider({search.clampX(origin.x + dx), search.clampY(origin.y + dy)}, best, bestDistance);
            if (search.exhausted())
                return std::nullopt;
        }
    }
    return best;
}

// Rings of growing half size r around the start, each tried whole: its left
// and right columns and its top and bottom rows, position by position.
std::optional<Candidate> ringSearch(WidthSearch& search, const Box& region, std::int64_t unit)
{
    const std::int64_t eighth = unitFraction(8, unit);
    const std::int64_t step = eighth > 5 ? eighth / 2 : 2;
    const std::int64_t reach = std::max(region.w, region.h);
    if (reach < 1)
        return std::nullopt;
    const Candidate origin = search.origin();
    // Past the farthest clamp limit every ring repeats the one before it.
    const std::int64_t saturation = std::max({origin.x - search.minX(), search.maxX() - origin.x,
                                              origin.y - search.minY(), search.maxY() - origin.y});
    for (std::int64_t r = step;; r += step) {
        std::optional<Candidate> best;
        double bestDistance = 0.0;
        for (std::int64_t t = -r; t <= r && !search.exhausted(); t += step) {
            search.consider({search.clampX(origin.x - r), search.clampY(origin.y + t)}, best, bestDistance, 0);
            search.consider({search.clampX(origin.x + r), search.clampY(origin.y + t)}, best, bestDistance, 1);
            search.consider({search.clampX(origin.x + t), search.clampY(origin.y - r)}, best, bestDistance, 2);
            search.consider({search.clampX(origin.x + t), search.clampY(origin.y + r)}, best, bestDistance, 3);
        }
        if (search.exhausted())
            return std::nullopt;
        if (best)
            return best;
        if (r >= reach || r >= saturation)
            return std::nullopt;
    }
}

// The region a control must stay inside: the area, or its right half for
// the medicine buttons.
Box regionFor(std::int32_t id, const Box& area)
{
    const bool medicine = id >= TouchControlId::firstMedicineButton && id < TouchControlId::minimapButton;
    if (!medicine)
        return area;
    return {area.x + area.w / 2, area.y, area.w - area.w / 2, area.h};
}

Outcome searchAtWidth(std::int32_t id, WidthSearch& search, const Box& shape, const Box& region, bool atMinimum,
                      const LayoutFrame& frame, const std::vector<Blocker>& blockers, Candidate& found)
{
    search.start(shape, region);
    if (search.isFree(search.origin())) {
        found = search.origin();
        return Outcome::Placed;
    }
    std::optional<Candidate> best;
    if (id == fastInteractionsControl) {
        best = edgeSearch(search, shape, frame.gap, blockers);
        // Above its minimum width the group rather shrinks than wanders.
        if (!best && !atMinimum)
            return search.exhausted() ? Outcome::GiveUp : Outcome::NextWidth;
    }
    if (!best)
        best = ringSearch(search, region, frame.unit);
    if (best) {
        found = *best;
        return Outcome::Placed;
    }
    return search.exhausted() ? Outcome::GiveUp : Outcome::NextWidth;
}

}  // namespace

std::optional<Box> placeControl(std::int32_t id, const Box& working, const LayoutFrame& frame,
                                const ControlBoxes& placed, std::int64_t& budget)
{
    const Box region = regionFor(id, frame.area);
    const bool isGroup = id == fastInteractionsControl;
    const std::vector<Blocker> blockers = blockersFor(id, frame, placed);
    WidthSearch search(blockers, isGroup, frame.gap, budget);

    const std::int64_t widest = std::min(working.w, region.w);
    const std::int64_t minimum =
        std::max<std::int64_t>(1, std::min<std::int64_t>(widest, unitFraction(isGroup ? 112 : 44, frame.unit)));
    std::int64_t width = widest;
    while (budget > 0) {
        --budget;
        const Box shape = centredBoxOfWidth(working, width);
        if (shape.h <= region.h) {
            Candidate found;
            const Outcome outcome =
                searchAtWidth(id, search, shape, region, width == minimum, frame, blockers, found);
            if (outcome == Outcome::Placed)
                return search.boxAt(found);
            if (outcome == Outcome::GiveUp)
                return std::nullopt;
        }
        if (width <= minimum)
            return std::nullopt;
        width = std::max(width - 2 * frame.gap, minimum);
    }
    return std::nullopt;
}

}  // namespace TouchLayoutSteps
