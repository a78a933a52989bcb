// The launch chain's bookkeeping: which magics a chain holds, how many links
// it has made, and the truncation warnings it has already logged.
#include "MagicDispatchContext.h"

#include "magic/definition/Magic.h"
#include "magic/definition/MagicFileKey.h"
#include "platform/log/Log.h"
#include "platform/text/StringUtils.h"

#include <algorithm>
#include <array>

namespace {

// Links launched as part of the parent's own action credit the parent's
// owner; any other link is a cast of its own.
bool inheritsExperienceOwner(std::string_view label)
{
    // The match is exact, case included; a label outside this list takes the link's own
    // experienceOwner.
    constexpr std::array<std::string_view, 4> kInheriting = {"FlyMagic", "ParasiticMagic", "JumpEndMagic",
                                                             "ExplodeMagicFile"};
    return std::find(kInheriting.begin(), kInheriting.end(), label) != kInheriting.end();
}

}  // namespace

std::shared_ptr<MagicDispatchContext> makeMagicDispatchContext(const std::shared_ptr<Magic>& magic)
{
    // A null context is usable: enterRuntimeLinkedMagic treats it as no parent and starts a new
    // chain.
    if (!magic)
        return nullptr;
    return makeMagicDispatchContext(*magic);
}

std::shared_ptr<MagicDispatchContext> makeMagicDispatchContext(const Magic& magic)
{
    auto context = std::make_shared<MagicDispatchContext>();
    // One budget serves the whole chain, since children copy the pointer; node counts and logged
    // warnings therefore span all branches, while each context has its own path.
    context->budget = std::make_shared<MagicDispatchBudget>();
    context->path.push_back(magicIdentity(&magic));
    context->experienceOwner = magic.experienceOwner;
    return context;
}

std::string magicIdentity(const Magic* magic)
{
    if (!magic)
        return "<null>";
    // Copies of a magic from one file share an identity, so a cycle through a copy is still found.
    // Without a file name the address stands in, and a copy counts as a different magic.
    if (!magic->fileName.empty())
        return normalizeMagicFileKey(magic->fileName);
    return formatString("<memory:%p>", static_cast<const void*>(magic));
}

std::shared_ptr<MagicDispatchContext> enterRuntimeLinkedMagic(const std::shared_ptr<MagicDispatchContext>& parent,
                                                              const std::shared_ptr<Magic>& link,
                                                              std::string_view label)
{
    if (!link || !link->loaded)
        return nullptr;
    if (!parent || !parent->budget)
        return makeMagicDispatchContext(link);
    const std::string id = magicIdentity(link.get());
    const std::string name(label);
    // Only the ancestors are searched, not sibling branches: A to B to A is cut, but A to B beside
    // A to C to B is allowed.
    if (std::find(parent->path.begin(), parent->path.end(), id) != parent->path.end()) {
        reportLinkedMagicWarningOnce(
            parent, "cycle:" + id,
            formatString("runtime linked magic cycle truncated at %s (%s)", id.c_str(), name.c_str()));
        return nullptr;
    }
    // The path includes the root, so a limit of N allows N - 1 nested links below it.
    if (parent->path.size() >= kMaxDispatchPathLength) {
        reportLinkedMagicWarningOnce(parent, "depth:" + id,
                                     formatString("runtime linked magic depth limit %d truncated %s (%s)",
                                                  static_cast<int>(kMaxDispatchPathLength), id.c_str(),
                                                  name.c_str()));
        return nullptr;
    }
    // Checked last and raised only once the link is accepted, so refused links use up no budget.
    // The warning key carries no identity, which gives one message per chain however many branches
    // are cut.
    if (parent->budget->nodesUsed >= kMaxDispatchContexts) {
        reportLinkedMagicWarningOnce(
            parent, "node-budget",
            formatString("runtime linked magic node limit %zu truncated remaining branches at %s (%s)",
                         static_cast<std::size_t>(kMaxDispatchContexts), id.c_str(), name.c_str()));
        return nullptr;
    }
    ++parent->budget->nodesUsed;
    auto child = std::make_shared<MagicDispatchContext>();
    child->budget = parent->budget;
    // A copy, so that adding this link leaves the parent's path, and with it the later siblings,
    // untouched.
    child->path = parent->path;
    child->path.push_back(id);
    // A ChangeMagic replaces the cast it belongs to, whose sound has played.
    child->flyingSoundPlayed = label == "ChangeMagic" && parent->flyingSoundPlayed;
    child->experienceOwner = inheritsExperienceOwner(label) ? parent->experienceOwner : link->experienceOwner;
    return child;
}

MagicExperienceOwner copyExperienceOwner(const std::shared_ptr<MagicDispatchContext>& context)
{
    return context ? context->experienceOwner : MagicExperienceOwner{};
}

void reportLinkedMagicWarningOnce(const std::shared_ptr<MagicDispatchContext>& context, std::string_view key,
                                  const std::string& message)
{
    if (!context || !context->budget)
        return;
    // emplace reports true only for a key not yet in the set, so a repeated key logs nothing, even
    // when its message names another label.
    if (context->budget->reportedWarnings.emplace(key).second)
        logMessage("Magic: %s\n", message.c_str());
}
