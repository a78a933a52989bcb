#pragma once

// The later steps of reading an effect's saved section, shared by
// EffectSaveReader.cpp and EffectSaveRules.cpp: the keys that only count
// when present, applied over the state the magic gives the effect, and the
// rules for the characters it holds.

#include <memory>
#include <string>
#include <string_view>

class CharacterOrdinals;
class Effect;
class INIReader;
class IniSectionView;
class NPC;

namespace EffectSaveSteps {

// One section being read, found once in the document, with the count of
// the character list for it.
struct SectionReader {
    const INIReader& ini;
    const std::string& section;
    const IniSectionView& keys;
    const CharacterOrdinals& ordinals;

    bool present(std::string_view key) const;
};

// The characters of the section's single references, resolved before the
// magic is loaded and applied by the rules afterwards.
struct HeldReferences {
    std::shared_ptr<NPC> parasiticTarget;
    std::shared_ptr<NPC> carriedUser;
    std::shared_ptr<NPC> stickyTarget;
};

// The timing group: applied whole, or not at all when it names no mode or
// fails its checks.
void applyTimingGroup(Effect& effect, const SectionReader& in);
// EffectSpeed ... LeapFlying, each only when present.
void applySpeedsAndCounters(Effect& effect, const SectionReader& in);
// The follow-up, explosion and movement flags with their values.
void applyMovementState(Effect& effect, const SectionReader& in);
// The parasitic, carry, sticky and attached rules.
void applyHolds(Effect& effect, const SectionReader& in, const HeldReferences& held);

}  // namespace EffectSaveSteps
