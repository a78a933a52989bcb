// A pack's manifest ("game_profile.ini"): the profile parser on raw bytes,
// as the manifest reader hands them over, capped as the catalog caps a
// manifest; then everything the program derives from the parsed record
// (rules, dependency ids, level-up effects, release metadata checks and the
// engine version check).
#include "FuzzSupport.h"
#include "resources/catalog/ResourceCatalogLimits.h"
#include "resources/profile/GameProfile.h"
#include "resources/profile/ProgramVersion.h"
#include "resources/profile/ReleaseMetadata.h"

#include <string>

namespace {

// Results are thrown away because no particular value is expected: each getter only has to cope
// with whatever fields the parse left behind. The level-up effects are asked for at levels 1 and
// 2, and the name lookup is fed the mode the profile itself derives.
void deriveRules(const GameProfile& profile)
{
    (void)profile.defeatedNpcExperienceMode();
    (void)profile.isLevelUpThresholdExclusive();
    (void)profile.supportMagicExperienceMode();
    (void)profile.partnerFollowRadius();
    (void)profile.partnerFollowRunRadius();
    (void)profile.minimumMagicDamage();
    (void)profile.damageProfile();
    (void)profile.magicEffectCalculationMode();
    (void)profile.npcActionProfile();
    (void)profile.npcRuntimeProfile();
    (void)profile.specialActionMode();
    (void)profile.addLifeMode();
    (void)profile.equipmentSexRestriction();
    (void)profile.sharePartnerDrugEffects();
    (void)profile.levelUpEffects(1);
    (void)profile.levelUpEffects(2);
    (void)defeatedNpcExperienceModeName(profile.defeatedNpcExperienceMode());
}

// Holds a ratio to a fraction above zero and at most one: 1/1 passes, while 0/5, 3/2 and any zero
// denominator fail.
void checkRatio(const FrameRatio& ratio)
{
    FUZZ_REQUIRE(ratio.numerator > 0 && ratio.denominator > 0 && ratio.numerator <= ratio.denominator);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Returning -1 tells libFuzzer to keep the input out of the corpus; the test comes before the
    // size is narrowed to a signed 32-bit length.
    if (size > kCatalogFileByteLimit)
        return -1;
    GameProfile profile;
    const std::string_view text = Fuzz::asText(data, size);
    const bool parsed = profile.parse(text.data(), static_cast<std::int32_t>(size));
    // Only empty input may be refused: a single garbage byte must still parse, so malformed text
    // has to end in a usable profile.
    FUZZ_REQUIRE(parsed == (size > 0));
    if (!parsed)
        return 0;

    checkRatio(profile.attackReleaseFrameRatio);
    checkRatio(profile.specialAttackReleaseFrameRatio);
    checkRatio(profile.magicReleaseFrameRatio);
    FUZZ_REQUIRE(profile.runSpeedPixelsPerSecond >= 0);
    deriveRules(profile);

    for (const std::string& id : profile.dependencyIds())
        FUZZ_REQUIRE(!id.empty());
    (void)isValidResourceId(profile.id);
    (void)isValidReleaseDate(profile.releaseDate);
    // Issues themselves are acceptable for arbitrary bytes; only a field value beyond
    // DescriptionFile fails.
    for (const ReleaseMetadataIssue& issue : validateReleaseMetadata(profile))
        FUZZ_REQUIRE(issue.field <= ReleaseMetadataField::DescriptionFile);
    const EngineCompatibility compatibility = checkEngineCompatibility(profile, kProgramVersion);
    FUZZ_REQUIRE(compatibility.status <= EngineCompatibilityStatus::EngineVersionInvalid);
    return 0;
}
