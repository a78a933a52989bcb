// The linked magics of a definition: every magic a magic file names is
// loaded with it, recursively, inside one top-level load. Pack files may
// link in circles, in long chains and in wide trees, so each top-level load
// cuts cycles, stops at a depth of 16 and at 256 magics, and loads each
// (identity, root, attack) combination once; a link that fails is an empty
// link, never a failure of the magic that names it.
#include "LinkedMagicLoad.h"

#include "magic/definition/Magic.h"
#include "magic/definition/MagicFileKey.h"
#include "platform/log/Log.h"
#include "platform/routing/ResourceExistence.h"
#include "platform/text/StringUtils.h"

#include <algorithm>

namespace {

constexpr std::string_view kMagicFolder = "ini\\magic\\";

std::string text(std::string_view view)
{
    return std::string(view);
}

// The links a level names besides its attack magic, in the order they load.
struct NamedLink {
    SharedText MagicLevelLinks::*name;
    std::shared_ptr<Magic> MagicLevelLinks::*link;
    std::string_view key;
};

constexpr NamedLink kNamedLinks[] = {
    {&MagicLevelLinks::FlyMagic, &MagicLevelLinks::flyMagic, "FlyMagic"},
    {&MagicLevelLinks::ParasiticMagic, &MagicLevelLinks::parasiticMagic, "ParasiticMagic"},
    {&MagicLevelLinks::RandMagicFile, &MagicLevelLinks::randMagic, "RandMagicFile"},
    {&MagicLevelLinks::SecondMagicFile, &MagicLevelLinks::secondMagic, "SecondMagicFile"},
    {&MagicLevelLinks::MagicWhenNewPos, &MagicLevelLinks::magicWhenNewPos, "MagicWhenNewPos"},
    {&MagicLevelLinks::MagicToUseWhenKillEnemy, &MagicLevelLinks::magicToUseWhenKillEnemy, "MagicToUseWhenKillEnemy"},
    {&MagicLevelLinks::BounceFlyEndMagic, &MagicLevelLinks::bounceFlyEndMagic, "BounceFlyEndMagic"},
    {&MagicLevelLinks::ChangeMagic, &MagicLevelLinks::changeMagic, "ChangeMagic"},
    {&MagicLevelLinks::JumpEndMagic, &MagicLevelLinks::jumpEndMagic, "JumpEndMagic"},
};

}  // namespace

void LinkedMagicLoadState::report(const std::string& key, const std::string& message)
{
    if (reported.insert(key).second)
        logMessage("Magic: %s\n", message.c_str());
}

std::shared_ptr<Magic> Magic::loadLinkedMagic(const LinkedMagicContext& context, std::string_view linkedName,
                                              std::string_view rootName, bool loadAttack, std::string_view keyName)
{
    if (linkedName.empty())
        return nullptr;
    LinkedMagicLoadState& state = context.state;
    std::string id = normalizeMagicFileKey(linkedName);
    if (std::find(state.path.begin(), state.path.end(), id) != state.path.end()) {
        state.report("cycle:" + id, formatString("linked magic cycle truncated at %s -> %s (%s)",
                                                 context.parentFileName.c_str(), text(linkedName).c_str(),
                                                 text(keyName).c_str()));
        return nullptr;
    }
    auto cacheKey = std::make_tuple(id, std::string(rootName), loadAttack);
    if (const auto cached = state.cache.find(cacheKey); cached != state.cache.end())
        return cached->second;
    if (context.parentDepth >= kMaxLinkDepth) {
        state.report("depth:" + id, formatString("linked magic depth limit %d truncated %s -> %s (%s)",
                                                 kMaxLinkDepth, context.parentFileName.c_str(),
                                                 text(linkedName).c_str(), text(keyName).c_str()));
        return nullptr;
    }
    if (state.nodeCount >= kMaxLinkedNodes) {
        state.report("node-budget",
                     formatString("linked magic node limit %zu truncated remaining branches at %s -> %s (%s)",
                                  kMaxLinkedNodes, context.parentFileName.c_str(), text(linkedName).c_str(),
                                  text(keyName).c_str()));
        return nullptr;
    }
    ++state.nodeCount;
    state.path.push_back(std::move(id));
    auto magic = std::make_shared<Magic>();
    magic->loadFresh(linkedName, true, loadAttack, rootName, state, context.parentDepth + 1);
    state.path.pop_back();
    if (!magic->loaded)
        magic.reset();
    state.cache.emplace(std::move(cacheKey), magic);
    return magic;
}

void Magic::loadLinkedMagics(LinkedMagicLoadState& state, int depth, bool loadAttack)
{
    const LinkedMagicContext context{state, fileName, depth};
    for (int level = 0; level < kLevelCount; ++level)
        loadLevelLinks(context, level, loadAttack);

    const MagicLevelLinks& base = links[0];
    attackMagic = base.attackMagic;
    flyMagic = base.flyMagic;
    parasiticMagic = base.parasiticMagic;
    randMagic = base.randMagic;
    secondMagic = base.secondMagic;
    magicWhenNewPos = base.magicWhenNewPos;
    magicToUseWhenKillEnemy = base.magicToUseWhenKillEnemy;
    bounceFlyEndMagic = base.bounceFlyEndMagic;
    changeMagic = base.changeMagic;
    jumpEndMagic = base.jumpEndMagic;

    for (int level = 0; level < kLevelCount; ++level) {
        const SharedText& name = explodeMagicFileByLevel[level];
        if (level > 0 && name == explodeMagicFileByLevel[0])
            explodeMagicByLevel[level] = explodeMagicByLevel[0];  // as for the level links
        else
            explodeMagicByLevel[level] =
                name.empty() ? nullptr : loadLinkedMagic(context, name, rootFileName, true, "ExplodeMagicFile");
    }
    explodeMagic = explodeMagicByLevel[0];
}

// One level's links. A level's own AttackFile counts only when its file
// exists and loads; otherwise the level keeps level 0's attack magic. The
// attack magic is its own experience root and loads no attack magics itself.
void Magic::loadLevelLinks(const LinkedMagicContext& context, int level, bool loadAttack)
{
    MagicLevelLinks& record = links[level];
    const MagicLevelLinks& base = links[0];
    const auto ownAttackFile = [&] { return level > 0 && record.AttackFile != base.AttackFile; };
    if (ownAttackFile() && !File::exists(std::string(kMagicFolder) + record.AttackFile.str()))
        record.AttackFile = base.AttackFile;
    record.attackMagic = loadAttack ? loadLinkedMagic(context, record.AttackFile, {}, false, "AttackFile") : nullptr;
    if (ownAttackFile() && !record.attackMagic) {
        record.AttackFile = base.AttackFile;
        record.attackMagic = base.attackMagic;
    }

    // A level that names the same magic as level 0 gets level 0's link: the
    // same name asked for the same parent gives the same answer (the
    // cached magic, or a cut for the same reason, already reported).
    const MagicLevelLinks* const same = level > 0 ? &base : nullptr;
    for (const NamedLink& named : kNamedLinks) {
        const SharedText& name = record.*(named.name);
        if (same && name == same->*(named.name))
            record.*(named.link) = same->*(named.link);
        else
            record.*(named.link) = loadLinkedMagic(context, name, rootFileName, true, named.key);
    }
}
