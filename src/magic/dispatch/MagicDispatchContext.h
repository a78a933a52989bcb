#pragma once

#include "magic/experience/MagicExperienceOwner.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class Magic;

// What one launch chain shares: a cast and every linked magic it sets off,
// however deep. Pack files may link magics in circles or in huge trees, so
// a chain admits at most kMaxDispatchContexts links, and each truncation is
// logged once per chain rather than once per refused launch.
struct MagicDispatchBudget {
    // Contexts created in the chain, the root included.
    std::uint64_t nodesUsed = 1;
    // Keys of the truncation warnings already logged for this chain.
    std::set<std::string, std::less<>> reportedWarnings;
};

// One link of a launch chain. Created with shared ownership; the effects of
// the link hold it (and through it the budget) for as long as they live.
struct MagicDispatchContext {
    std::shared_ptr<MagicDispatchBudget> budget;
    // Identities of the magics from the chain's root down to this link.
    std::vector<std::string> path;
    // Who earns the experience of this link's hits.
    MagicExperienceOwner experienceOwner;
    // The link's FlyingSound has been played.
    bool flyingSoundPlayed = false;
};

// The chain limits: contexts per chain, magics on one path.
inline constexpr std::uint64_t kMaxDispatchContexts = 1024;
inline constexpr std::size_t kMaxDispatchPathLength = 16;

// A new chain rooted at `magic`: a fresh budget, the magic's identity as
// the only path entry, the magic's experience owner. Empty for no magic.
std::shared_ptr<MagicDispatchContext> makeMagicDispatchContext(const std::shared_ptr<Magic>& magic);
// The same for a definition held by value: the context keeps nothing of it,
// so no shared copy is needed (an effect's own definition is large).
std::shared_ptr<MagicDispatchContext> makeMagicDispatchContext(const Magic& magic);

// The text by which a chain recognises a magic it already holds: the
// normalised file name, "<null>" for no magic, and for a definition made
// in memory without a file its address.
std::string magicIdentity(const Magic* magic);

// A child context for launching `link` from the chain of `parent`, or empty
// when the link may not run: no link, a link whose file did not load
// (silently), a cycle, a path already at its length limit or a spent
// budget (each logged once per chain). Without a parent chain the link
// starts a new one. `label` names the link ("FlyMagic", "SecondMagic", ...)
// in messages and decides what the child inherits.
std::shared_ptr<MagicDispatchContext> enterRuntimeLinkedMagic(const std::shared_ptr<MagicDispatchContext>& parent,
                                                              const std::shared_ptr<Magic>& link,
                                                              std::string_view label = "linked magic");

// The context's experience owner; unknown for no context.
MagicExperienceOwner copyExperienceOwner(const std::shared_ptr<MagicDispatchContext>& context);

// Logs "Magic: " + message the first time `key` is reported in the
// context's chain; nothing without a context or budget.
void reportLinkedMagicWarningOnce(const std::shared_ptr<MagicDispatchContext>& context, std::string_view key,
                                  const std::string& message);
