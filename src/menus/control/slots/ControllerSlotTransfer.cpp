// The transfer's set-up, its areas and the refresh of the windows' marks.
#include "menus/control/slots/ControllerSlotTransfer.h"

#include <algorithm>

ControllerSlotTransfer::~ControllerSlotTransfer()
{
    clear();
}

// The windows are not told to redraw their marks, since the records that would do it are dropped
// here too.
void ControllerSlotTransfer::clear()
{
    policies_.clear();
    domains_.clear();
    transferKind_.reset();
    sourceDomain_.reset();
    targetDomain_.reset();
    clearPicked();
}

void ControllerSlotTransfer::registerPolicy(ControllerSlotKind kind, ControllerTransferPolicy policy)
{
    // Keeps one policy for each kind, so the first match in findPolicy is the only one. An open
    // transfer goes on with the new policy.
    for (auto& [registered, existing] : policies_) {
        if (registered == kind) {
            existing = std::move(policy);
            return;
        }
    }
    policies_.emplace_back(kind, std::move(policy));
}

void ControllerSlotTransfer::registerDomain(ControllerTransferDomain domain)
{
    // Kind and domain together form the key. A replaced record keeps its place, which is the order
    // refreshSelection follows.
    for (ControllerTransferDomain& existing : domains_) {
        if (existing.kind == domain.kind && existing.domain == domain.domain) {
            existing.enter = std::move(domain.enter);
            existing.leave = std::move(domain.leave);
            existing.window = std::move(domain.window);
            existing.refreshSelection = std::move(domain.refreshSelection);
            return;
        }
    }
    domains_.push_back(std::move(domain));
}

// The pointer leads into policies_ and may dangle after a registration or clear(), so callers copy
// what they need before running a hook.
const ControllerTransferPolicy* ControllerSlotTransfer::findPolicy(ControllerSlotKind kind) const
{
    for (const auto& [registered, policy] : policies_)
        if (registered == kind)
            return &policy;
    return nullptr;
}

const ControllerTransferDomain* ControllerSlotTransfer::findDomain(ControllerSlotKind kind,
                                                                  ControllerSlotDomain domain) const
{
    for (const ControllerTransferDomain& record : domains_)
        if (record.kind == kind && record.domain == domain)
            return &record;
    return nullptr;
}

std::function<bool()> ControllerSlotTransfer::enterHook(ControllerSlotKind kind, ControllerSlotDomain domain) const
{
    const ControllerTransferDomain* record = findDomain(kind, domain);
    // The null turns into an empty function, so one test by the caller covers both a missing
    // record and a missing hook.
    return record ? record->enter : nullptr;
}

std::function<void()> ControllerSlotTransfer::leaveHook(ControllerSlotKind kind, ControllerSlotDomain domain) const
{
    const ControllerTransferDomain* record = findDomain(kind, domain);
    return record ? record->leave : nullptr;
}

bool ControllerSlotTransfer::enterDomain(ControllerSlotKind kind, ControllerSlotDomain domain)
{
    // Already aimed at this area: nothing is entered again and a held content stays held.
    if (isHoldingFrom(kind) && targetDomain_ == domain)
        return true;
    const std::function<bool()> enter = enterHook(kind, domain);
    // Checked before the open transfer is cancelled, so an area that cannot be entered at all does
    // not end it.
    if (!findPolicy(kind) || !enter)
        return false;
    if (isActive())
        cancelPickUp();
    // A refusal here leaves the transfer Idle, as any earlier one has been cancelled by now.
    if (!enter())
        return false;
    transferKind_ = kind;
    sourceDomain_ = domain;
    targetDomain_ = domain;
    clearPicked();
    refreshSelection();
    return true;
}

bool ControllerSlotTransfer::cycleTargetDomain(std::int32_t step)
{
    if (step == 0 || !isActive())
        return false;
    const ControllerSlotKind kind = *transferKind_;
    const ControllerTransferPolicy* policy = findPolicy(kind);
    if (!policy || policy->domains.size() < 2)
        return false;
    // A copy: the hooks may register the policy again.
    const std::vector<ControllerSlotDomain> order = policy->domains;
    const std::size_t count = order.size();
    const ControllerSlotDomain current = *targetDomain_;
    const auto listed = std::find(order.begin(), order.end(), current);
    // A target missing from the policy's list counts as position 0, so a forward step tries
    // position 1 first and position 0 last.
    const std::size_t from = listed == order.end() ? 0 : static_cast<std::size_t>(listed - order.begin());
    const bool hasCurrent = findDomain(kind, current) != nullptr;
    for (std::size_t i = 1; i <= count; ++i) {
        // Both directions wrap. With 3 areas, from = 0 and step = -1, i = 1 gives (0 + 3 - 1) % 3
        // = 2, i = 2 gives 1 and i = 3 gives 0, the start again.
        const std::size_t at = step > 0 ? (from + i) % count : (from + count - (i % count)) % count;
        const ControllerSlotDomain candidate = order[at];
        if (candidate == current)
            continue;
        // Looked up before the current area is left, so an area without an enter hook is passed
        // over with no change of focus.
        const std::function<bool()> enter = enterHook(kind, candidate);
        if (!enter)
            continue;
        if (hasCurrent)
            if (const std::function<void()> leave = leaveHook(kind, current))
                leave();
        if (enter()) {
            // The hooks may have ended the transfer meanwhile.
            if (!isHoldingFrom(kind))
                return false;
            // Only the target moves. The source and the held content stay, which lets a drop land
            // in another area.
            targetDomain_ = candidate;
            refreshSelection();
            return true;
        }
        // The candidate refused, so the current area takes the focus back before the next one is
        // tried.
        if (hasCurrent)
            if (const std::function<bool()> reenter = enterHook(kind, current))
                reenter();
    }
    return false;
}

// Runs the hook only; a refusal does not end the transfer or change its target.
bool ControllerSlotTransfer::enterTargetDomain()
{
    if (!isActive())
        return false;
    const std::function<bool()> enter = enterHook(*transferKind_, *targetDomain_);
    return enter && enter();
}

std::shared_ptr<Element> ControllerSlotTransfer::targetWindow() const
{
    if (!isActive())
        return nullptr;
    const ControllerTransferDomain* record = findDomain(*transferKind_, *targetDomain_);
    if (!record || !record->window)
        return nullptr;
    const auto window = record->window;
    return window();
}

void ControllerSlotTransfer::refreshSelection()
{
    // By index, each hook from a copy: a window may register or clear
    // records while it marks its slots.
    for (std::size_t index = 0; index < domains_.size(); ++index) {
        const std::function<void()> refresh = domains_[index].refreshSelection;
        if (refresh)
            refresh();
    }
}

// Leaves the windows' marks as they are; callers that change what is shown follow it with
// refreshSelection.
void ControllerSlotTransfer::clearPicked()
{
    pickedAddress_.reset();
    pickedContent_ = ControllerSlotContent{};
}
