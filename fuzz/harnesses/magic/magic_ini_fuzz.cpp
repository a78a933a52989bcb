// fuzz-links: veskara_game
// Magic files as the magic loader reads them: the input is split at
// "\n@@@\n" into up to eight files "ini/magic/m0.ini" .. "m7.ini" of a
// temporary pack, and "m0.ini" is loaded with its linked magics (which the
// files name as "m1.ini" and so on, in any spelling). Whatever loads must
// keep the definition's promises: clamped values, overrides marked on all
// levels or none, whole-magic links equal to level 0's, and a link graph
// without cycles, at most 16 deep and of at most 256 magics.
#include "FuzzPack.h"
#include "FuzzSupport.h"

#include "magic/definition/Magic.h"
#include "platform/routing/RoutingState.h"
#include "platform/routing/UserDataRoot.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFiles = 8;

// The magic folder of a private pack, made once per process.
const fs::path& magicFolder()
{
    static const fs::path folder = [] {
        const fs::path path = FuzzPack::root("magic-ini-fuzz") / "assets/pack/ini/magic";
        fs::create_directories(path);
        return path;
    }();
    return folder;
}

std::vector<const Magic*> linksOf(const Magic& magic)
{
    std::vector<const Magic*> found;
    const auto add = [&](const std::shared_ptr<Magic>& link) {
        if (link)
            found.push_back(link.get());
    };
    for (const auto& link : magic.explodeMagicByLevel)
        add(link);
    for (const MagicLevelLinks& level : magic.links) {
        for (const auto* link : {&level.attackMagic, &level.flyMagic, &level.parasiticMagic, &level.randMagic,
                                 &level.secondMagic, &level.magicWhenNewPos, &level.magicToUseWhenKillEnemy,
                                 &level.bounceFlyEndMagic, &level.changeMagic, &level.jumpEndMagic})
            add(*link);
    }
    return found;
}

void checkDefinition(const Magic& magic)
{
    FUZZ_REQUIRE(magic.KeepMilliseconds >= 0);
    FUZZ_REQUIRE(magic.FlyingImageDirectionCompensation >= 0 && magic.FlyingImageDirectionCompensation <= 2);
    FUZZ_REQUIRE(magic.MaxCount >= 0 && magic.BodyRadius >= 0 && magic.VibratingScreen >= 0);
    FUZZ_REQUIRE(magic.AdditionalEffect >= 0 && magic.AdditionalEffect <= 3);
    FUZZ_REQUIRE(magic.SideEffectType >= 0 && magic.SideEffectType <= 2);
    FUZZ_REQUIRE(magic.RestoreType >= 0 && magic.RestoreType <= 2);
    for (const std::int32_t percent : {magic.RandMagicProbability, magic.SideEffectProbability,
                                       magic.RestoreProbability, magic.WeakAttackPercent, magic.WeakDefendPercent})
        FUZZ_REQUIRE(percent >= 0 && percent <= 100);
    FUZZ_REQUIRE(magic.BounceFlySpeed > 0 && magic.JumpMoveSpeed > 0);
    FUZZ_REQUIRE(magic.RoundMoveCount > 0 && magic.RoundMoveDegreeSpeed > 0 && magic.MeteorMoveDir >= 0);
    FUZZ_REQUIRE(magic.ParasiticInterval >= 0 && magic.ColdMilliSeconds >= 0);
    // No world: the level limit stays off.
    FUZZ_REQUIRE(magic.levelLimit == 0);
    for (int level = 0; level < Magic::kLevelCount; ++level) {
        const MagicLevelData& data = magic.levels[level];
        FUZZ_REQUIRE(data.hasLevelOverrides == magic.levels[0].hasLevelOverrides);
        FUZZ_REQUIRE(data.KeepMilliseconds >= 0 && data.MaxCount >= 0 && data.SpecialKindMilliSeconds >= 0);
        FUZZ_REQUIRE(data.WeakAttackPercent >= 0 && data.WeakAttackPercent <= 100);
        const MagicLevelLinks& links = magic.links[level];
        FUZZ_REQUIRE(links.BounceFlySpeed > 0 && links.JumpMoveSpeed > 0 && links.ParasiticInterval >= 0);
        FUZZ_REQUIRE(links.RandMagicProbability >= 0 && links.RandMagicProbability <= 100);
    }
    const MagicLevelLinks& base = magic.links[0];
    FUZZ_REQUIRE(magic.flyMagic == base.flyMagic && magic.attackMagic == base.attackMagic);
    FUZZ_REQUIRE(magic.jumpEndMagic == base.jumpEndMagic && magic.explodeMagic == magic.explodeMagicByLevel[0]);
    FUZZ_REQUIRE(magic.rootFileName.size() > 0);
}

// Depth-first over the link graph: 0 on the path, 1 done. Returns the
// longest chain below `magic`, itself included.
int walk(const Magic& magic, std::map<const Magic*, int>& state, std::map<const Magic*, int>& depth)
{
    if (const auto seen = state.find(&magic); seen != state.end()) {
        FUZZ_REQUIRE(seen->second == 1);  // reaching a magic on the path is a cycle
        return depth[&magic];
    }
    state[&magic] = 0;
    FUZZ_REQUIRE(magic.loaded);
    checkDefinition(magic);
    int longest = 0;
    for (const Magic* link : linksOf(magic))
        longest = std::max(longest, walk(*link, state, depth));
    state[&magic] = 1;
    return depth[&magic] = longest + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fs::path& folder = magicFolder();
    const std::vector<std::string_view> pieces = Fuzz::splitPieces(Fuzz::asText(data, size), "\n@@@\n", kFiles);
    for (std::size_t i = 0; i < kFiles; ++i) {
        const fs::path path = folder / ("m" + std::to_string(i) + ".ini");
        if (i < pieces.size())
            FuzzPack::writeFile(path, pieces[i]);
        else
            fs::remove(path);
    }

    Magic magic;
    magic.loadFromFile("m0.ini");
    FUZZ_REQUIRE(magic.fileName == "m0.ini" && magic.rootFileName == "m0.ini");
    if (!magic.loaded) {
        FUZZ_REQUIRE(linksOf(magic).empty());
        return 0;
    }
    std::map<const Magic*, int> state;
    std::map<const Magic*, int> depth;
    FUZZ_REQUIRE(walk(magic, state, depth) <= Magic::kMaxLinkDepth);
    FUZZ_REQUIRE(state.size() <= Magic::kMaxLinkedNodes);

    // A copy shares every link; loading again gives the same values.
    const Magic copy = magic;
    FUZZ_REQUIRE(copy.flyMagic == magic.flyMagic && copy.explodeMagicByLevel == magic.explodeMagicByLevel);
    Magic again;
    again.loadFromFile("m0.ini");
    FUZZ_REQUIRE(again.loaded && again.Name == magic.Name && again.levels[10].Effect == magic.levels[10].Effect);
    return 0;
}
