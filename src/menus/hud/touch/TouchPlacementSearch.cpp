// Placing one control: from its working rectangle, clamped into its region,
// to the nearest free position, at smaller and smaller widths down to its
// minimum. A position is free when the control keeps the gap to every
// obstacle and every control placed before it. The group of fast-interaction
// buttons first tries the positions flush with the edges around it; every
// control then searches square rings of growing size around its start.
//
// The rings are not tried position by position. Along any straight line of
// positions, the ones a single obstacle or control blocks form one unbroken
// run (its shape and the control's are convex, and the overlap test grows
// monotonically with the distance along the line, rounding included), so a
// run is passed with a few tests at its ends, and a position repeated by the
// clamp is tested once. A ring whose four corners one blocker blocks is
// blocked whole, and so is every smaller ring: such rings are passed
// together. The budget is still charged every position the rings hold, so
// the search ends, finds and gives up exactly where trying each position
// would.

#include "menus/hud/touch/TouchLayoutSteps.h"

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

    bool operator==(const Candidate&) const = default;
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

    // Spends `tries` of the budget at once, as that many isFree calls would:
    // false, with the budget spent and the search exhausted, when fewer are
    // left.
    bool charge(std::int64_t tries)
    {
        if (budget_ < tries) {
            budget_ = 0;
            exhausted_ = true;
            return false;
        }
        budget_ -= tries;
        return true;
    }

    // A blocker of the control standing at `at`, or kNoBlocker; spends no
    // budget. `lane` names the run of candidates `at` belongs to (a side of
    // a ring): neighbours in a run are mostly blocked by the same blocker,
    // so the one that blocked the run's last candidate is asked first. The
    // answer does not depend on the order.
    std::size_t blockerAt(const Candidate& at, std::size_t lane)
    {
        const Box box = boxAt(at);
        std::size_t& last = lastBlocker_[lane];
        if (last < blockers_.size() && blocks(blockers_[last], box))
            return last;
        for (std::size_t n = 0; n < blockers_.size(); ++n) {
            if (n != last && blocks(blockers_[n], box)) {
                last = n;
                return n;
            }
        }
        return kNoBlocker;
    }

    bool blockedBy(std::size_t blocker, const Candidate& at) const { return blocks(blockers_[blocker], boxAt(at)); }

    // Whether the control may stand at `at`. Spends one try of the budget;
    // false once the budget is spent.
    bool isFree(const Candidate& at) { return charge(1) && blockerAt(at, 0) == kNoBlocker; }

private:
    bool blocks(const Blocker& blocker, const Box& box) const
    {
        // Each shape lies inside its box, so boxes the gap apart along one
        // axis keep their shapes apart; the overlap test agrees exactly, as
        // the distance along that axis alone already reaches the sum it is
        // compared with, rounding being monotonic.
        const Box& other = blocker.box;
        if (box.x >= other.right() + gap_ || other.x >= box.right() + gap_ || box.y >= other.bottom() + gap_ ||
            other.y >= box.bottom() + gap_)
            return false;
        return shapesOverlap(box, isRect_, other, blocker.isRect, gap_);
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

// The clamped values of `offsets` from `origin`, each once, in the order of
// their first appearance.
std::vector<std::int64_t> firstClamped(const std::vector<std::int64_t>& offsets, std::int64_t origin,
                                       std::int64_t low, std::int64_t high)
{
    std::vector<std::int64_t> values;
    for (const std::int64_t offset : offsets) {
        const std::int64_t value = std::clamp(origin + offset, low, high);
        if (std::find(values.begin(), values.end(), value) == values.end())
            values.push_back(value);
    }
    return values;
}

// Every offset pair is a try; the pairs the clamp makes equal are one
// position, looked at once where it is first met.
std::optional<Candidate> edgeSearch(WidthSearch& search, const Box& shape, std::int64_t gap,
                                    const std::vector<Blocker>& blockers)
{
    const Candidate origin = search.origin();
    const std::vector<std::int64_t> dxs =
        edgeOffsets(origin.x, search.minX(), search.maxX(), shape.w, gap, blockers, true);
    const std::vector<std::int64_t> dys =
        edgeOffsets(origin.y, search.minY(), search.maxY(), shape.h, gap, blockers, false);
    if (!search.charge(static_cast<std::int64_t>(dxs.size() * dys.size())))
        return std::nullopt;
    std::optional<Candidate> best;
    double bestDistance = 0.0;
    const std::vector<std::int64_t> xs = firstClamped(dxs, origin.x, search.minX(), search.maxX());
    for (const std::int64_t y : firstClamped(dys, origin.y, search.minY(), search.maxY())) {
        for (const std::int64_t x : xs) {
            if (search.blockerAt({x, y}, 0) != kNoBlocker)
                continue;
            const double dx = static_cast<double>(x - origin.x);
            const double dy = static_cast<double>(y - origin.y);
            const double distance = dx * dx + dy * dy;
            if (!best || distance < bestDistance) {
                best = Candidate{x, y};
                bestDistance = distance;
            }
        }
    }
    return best;
}

// The best free position of a ring so far: the nearest to the start, and
// on a tie the one a ring walked in order (t ascending, the four sides in
// turn at each t) would meet first.
struct RingBest {
    std::optional<Candidate> at;
    double distance = 0.0;
    std::int64_t t = 0;
    std::size_t lane = 0;

    void offer(const Candidate& candidate, double candidateDistance, std::int64_t candidateT, std::size_t candidateLane)
    {
        if (at && (distance < candidateDistance ||
                   (distance == candidateDistance && (t < candidateT || (t == candidateT && lane < candidateLane)))))
            return;
        at = candidate;
        distance = candidateDistance;
        t = candidateT;
        lane = candidateLane;
    }
};

// One ring of half size r: its four sides (lanes 0 to 3: left and right
// columns, top and bottom rows), each the positions of t = -r to r.
class Ring {
public:
    Ring(WidthSearch& search, std::int64_t r, std::int64_t step) : search_(search), r_(r), step_(step) {}

    std::int64_t size() const { return 2 * r_ / step_ + 1; }

    Candidate at(std::size_t lane, std::int64_t index) const
    {
        const Candidate origin = search_.origin();
        const std::int64_t t = -r_ + index * step_;
        switch (lane) {
        case 0:
            return {search_.clampX(origin.x - r_), search_.clampY(origin.y + t)};
        case 1:
            return {search_.clampX(origin.x + r_), search_.clampY(origin.y + t)};
        case 2:
            return {search_.clampX(origin.x + t), search_.clampY(origin.y - r_)};
        default:
            return {search_.clampX(origin.x + t), search_.clampY(origin.y + r_)};
        }
    }

    // Where a side stands: the x of a column, the y of a row.
    std::int64_t sideLine(std::size_t lane) const
    {
        const Candidate origin = search_.origin();
        switch (lane) {
        case 0:
            return search_.clampX(origin.x - r_);
        case 1:
            return search_.clampX(origin.x + r_);
        case 2:
            return search_.clampY(origin.y - r_);
        default:
            return search_.clampY(origin.y + r_);
        }
    }

    // The free positions of one side into `best`; false when it has none. A
    // position the clamp repeats is looked at once: it answers as before,
    // and meeting a free one again is never the better meeting.
    bool scanSide(std::size_t lane, RingBest& best)
    {
        bool found = false;
        for (std::int64_t index = 0; index < size();) {
            const std::size_t blocker = search_.blockerAt(at(lane, index), lane);
            if (blocker != kNoBlocker)
                index = lastBlockedBy(lane, blocker, index);
            else
                found = offer(lane, index, best) || found;
            index = nextDistinct(lane, index);
        }
        return found;
    }

    // The same for a side that stands where the same side of the ring
    // before stood, all blocked: it holds the positions it held then, and
    // at most a new one at each end.
    bool scanSideEnds(std::size_t lane, RingBest& best)
    {
        bool found = false;
        for (const std::int64_t index : {std::int64_t{0}, size() - 1}) {
            const std::int64_t inner = index == 0 ? 1 : size() - 2;
            if (at(lane, index) != at(lane, inner) && search_.blockerAt(at(lane, index), lane) == kNoBlocker)
                found = offer(lane, index, best) || found;
        }
        return found;
    }

private:
    bool offer(std::size_t lane, std::int64_t index, RingBest& best) const
    {
        const Candidate candidate = at(lane, index);
        const Candidate origin = search_.origin();
        const double dx = static_cast<double>(candidate.x - origin.x);
        const double dy = static_cast<double>(candidate.y - origin.y);
        best.offer(candidate, dx * dx + dy * dy, -r_ + index * step_, lane);
        return true;
    }

    // The first index after `index` whose position differs from its own
    // (size() when none does): past the clamp limit a side stands still.
    std::int64_t nextDistinct(std::size_t lane, std::int64_t index) const
    {
        const bool column = lane < 2;
        const std::int64_t origin = column ? search_.origin().y : search_.origin().x;
        const std::int64_t low = column ? search_.minY() : search_.minX();
        const std::int64_t high = column ? search_.maxY() : search_.maxX();
        const std::int64_t moving = origin - r_ + index * step_;
        if (moving >= high)
            return size();
        if (moving >= low)
            return index + 1;
        // The first index whose position passes the low limit.
        return (low - (origin - r_)) / step_ + 1;
    }

    // The last index of the run that `blocker` blocks from `first` on.
    std::int64_t lastBlockedBy(std::size_t lane, std::size_t blocker, std::int64_t first) const
    {
        std::int64_t blocked = first;
        std::int64_t open = size();
        for (std::int64_t leap = 1; blocked + leap < size(); leap *= 2) {
            if (!search_.blockedBy(blocker, at(lane, blocked + leap))) {
                open = blocked + leap;
                break;
            }
            blocked += leap;
        }
        while (open - blocked > 1) {
            const std::int64_t middle = blocked + (open - blocked) / 2;
            if (search_.blockedBy(blocker, at(lane, middle)))
                blocked = middle;
            else
                open = middle;
        }
        return blocked;
    }

    WidthSearch& search_;
    std::int64_t r_;
    std::int64_t step_;
};

// The tries of the rings from half size `first` to `last` (both multiples
// of `step`): 4 (2r / step + 1) each.
std::int64_t ringTries(std::int64_t first, std::int64_t last, std::int64_t step)
{
    const std::int64_t low = first / step;
    const std::int64_t high = last / step;
    return 4 * ((high + 1) * (high + 1) - low * low);
}

// Whether `blocker` blocks the four corners of the ring of half size r, and
// with them the whole ring and every smaller one.
bool cornersBlockedBy(WidthSearch& search, std::size_t blocker, std::int64_t r)
{
    const Candidate origin = search.origin();
    for (const std::int64_t dy : {-r, r}) {
        for (const std::int64_t dx : {-r, r}) {
            if (!search.blockedBy(blocker, {search.clampX(origin.x + dx), search.clampY(origin.y + dy)}))
                return false;
        }
    }
    return true;
}

// The largest ring from `r` to `last` that one blocker blocks whole, when
// that blocker blocks ring r whole; r otherwise.
std::int64_t lastRingBlockedWhole(WidthSearch& search, std::int64_t r, std::int64_t last, std::int64_t step)
{
    const Candidate origin = search.origin();
    const std::size_t blocker = search.blockerAt({search.clampX(origin.x - r), search.clampY(origin.y - r)}, 0);
    if (blocker == kNoBlocker || !cornersBlockedBy(search, blocker, r))
        return r;
    std::int64_t blocked = r;
    std::int64_t open = last + step;
    for (std::int64_t leap = step; blocked + leap <= last; leap *= 2) {
        if (!cornersBlockedBy(search, blocker, blocked + leap)) {
            open = blocked + leap;
            break;
        }
        blocked += leap;
    }
    while (open - blocked > step) {
        const std::int64_t middle = blocked + (open - blocked) / (2 * step) * step;
        if (cornersBlockedBy(search, blocker, middle))
            blocked = middle;
        else
            open = middle;
    }
    return blocked;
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
    // The last ring tried: the first one reaching the region's size or the
    // farthest clamp limit.
    const std::int64_t limit = std::min(reach, saturation);
    const std::int64_t last = limit <= step ? step : (limit + step - 1) / step * step;
    // Where each side of the ring before stood; all of them were blocked.
    std::array<std::optional<std::int64_t>, 4> blockedLines;
    for (std::int64_t r = step;; r += step) {
        Ring ring(search, r, step);
        if (!search.charge(4 * ring.size()))
            return std::nullopt;
        RingBest best;
        for (std::size_t lane = 0; lane < 4; ++lane) {
            const std::int64_t line = ring.sideLine(lane);
            if (blockedLines[lane] == line)
                ring.scanSideEnds(lane, best);
            else
                ring.scanSide(lane, best);
            blockedLines[lane] = line;
        }
        if (best.at)
            return best.at;
        if (r >= last)
            return std::nullopt;
        const std::int64_t blockedTo = lastRingBlockedWhole(search, r, last, step);
        if (blockedTo > r) {
            if (!search.charge(ringTries(r + step, blockedTo, step)) || blockedTo >= last)
                return std::nullopt;
            r = blockedTo;
            const Ring blocked(search, r, step);
            for (std::size_t lane = 0; lane < 4; ++lane)
                blockedLines[lane] = blocked.sideLine(lane);
        }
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

// How many of the widths from `widest` down to `minimum` (each `shrink`
// less, the last one `minimum`) give a shape taller than the region. The
// height grows with the width, so those widths come first.
std::int64_t tallWidthCount(const Box& working, std::int64_t widest, std::int64_t minimum, std::int64_t shrink,
                            std::int64_t regionHeight)
{
    const std::int64_t lastStep = (widest - minimum + shrink - 1) / shrink;
    const auto widthAt = [&](std::int64_t k) { return std::max(widest - shrink * k, minimum); };
    const auto tall = [&](std::int64_t k) { return centredBoxOfWidth(working, widthAt(k)).h > regionHeight; };
    if (!tall(0))
        return 0;
    if (tall(lastStep))
        return lastStep + 1;
    std::int64_t isTall = 0;
    std::int64_t fits = lastStep;
    while (fits - isTall > 1) {
        const std::int64_t middle = isTall + (fits - isTall) / 2;
        if (tall(middle))
            isTall = middle;
        else
            fits = middle;
    }
    return fits;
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
    // The widths too tall for the region are passed at once, each still
    // spending the try it would spend on its own.
    const std::int64_t shrink = 2 * frame.gap;
    const std::int64_t tall = tallWidthCount(working, widest, minimum, shrink, region.h);
    if (tall > 0) {
        const std::int64_t widths = (widest - minimum + shrink - 1) / shrink + 1;
        if (tall >= widths || budget <= tall) {
            budget = std::max<std::int64_t>(0, budget - std::min(tall, widths));
            return std::nullopt;
        }
        budget -= tall;
        width = std::max(widest - shrink * tall, minimum);
    }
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
