/*
 * Turns live characters into kind and index pairs for a save, and turns such pairs back into
 * characters. Both directions count along the NPCManager list with listedReferenceKind, so an
 * index names the right character while the list restored at loading has the same order as the one
 * that was saved. Saving runs from write through of, loading from load through read and resolve,
 * and the two list functions repeat these steps for each entry. A caller that passes a
 * CharacterOrdinals gets its answer in place of a list walk.
 */
#include "effects/save/EntityReference.h"

#include "actors/NPCManager.h"
#include "effects/save/CharacterOrdinals.h"
#include "effects/save/DetachedCasters.h"
#include "effects/save/SaveValues.h"
#include "npc/core/NPC.h"
#include "platform/ini/INIReader.h"
#include "platform/ini/IniSectionView.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"

#include <cstring>
#include <string>

namespace {

// A name with its suffix: on the stack when short, as every key of a save
// is, since an effect file writes and reads ten of them for each effect.
class SuffixedKey {
public:
    SuffixedKey(std::string_view name, std::string_view suffix)
    {
        char* out = inline_;
        // Exactly 64 characters still fit inline_, because the view carries its own length and no
        // terminator is stored.
        if (name.size() + suffix.size() > sizeof inline_) {
            long_.resize(name.size() + suffix.size());
            out = long_.data();
        }
        std::memcpy(out, name.data(), name.size());
        std::memcpy(out + name.size(), suffix.data(), suffix.size());
        view_ = std::string_view(out, name.size() + suffix.size());
    }
    // A copied view_ would still point into the source object's buffer, so copying is ruled out.
    SuffixedKey(const SuffixedKey&) = delete;
    SuffixedKey& operator=(const SuffixedKey&) = delete;

    std::string_view view() const { return view_; }

private:
    char inline_[64];
    std::string long_;
    std::string_view view_;
};

std::string numbered(std::string_view name, std::int64_t number)
{
    return std::string(name) + std::to_string(number);
}

// The reference the list walk gives a listed character; the per-pass
// CharacterOrdinals must give the same.
EntityReference walkForCharacter(const NPCManager& manager, const NPC* character)
{
    std::int32_t partners = 0;
    std::int32_t others = 0;
    for (const std::shared_ptr<NPC>& entry : manager.npcs()) {
        // Entries of kind none are passed over without using up a number, here and in
        // walkForReference, which keeps the two counts in step.
        const std::int32_t kind = listedReferenceKind(manager, entry);
        if (kind == EntityReference::kNone)
            continue;
        std::int32_t& counted = kind == EntityReference::kPartner ? partners : others;
        // Compared before counting, so the index is the number of earlier entries of the same
        // kind. In a list of partner, other, partner, the last one gets {kPartner, 1}.
        if (entry.get() == character)
            return {kind, counted};
        ++counted;
    }
    return {};
}

std::shared_ptr<NPC> walkForReference(const NPCManager& manager, EntityReference reference)
{
    std::int32_t counted = 0;
    for (const std::shared_ptr<NPC>& entry : manager.npcs()) {
        if (listedReferenceKind(manager, entry) != reference.kind)
            continue;
        // Also tested before counting: index 0 is the first entry of the wanted kind. An index
        // past the last such entry ends in null.
        if (counted == reference.index)
            return entry;
        ++counted;
    }
    return nullptr;
}

}  // namespace

EntityReference EntityReference::of(const GameElement* element, const CharacterOrdinals* ordinals)
{
    const auto* character = dynamic_cast<const NPC*>(element);
    if (!character)
        return {};
    // The prepared count answers alone, without a look at the live world, so it has to cover the
    // player as well.
    if (ordinals)
        return ordinals->find(character);
    const LiveWorld* game = LiveWorld::current();
    if (!game || !game->npcManager())
        return {};
    // The player has a kind of its own and is therefore settled before the list is walked.
    if (game->player().get() == character)
        return {kPlayer, 0};
    return walkForCharacter(*game->npcManager(), character);
}

EntityReference EntityReference::read(const INIReader& ini, std::string_view section, std::string_view name)
{
    return read(ini.section(section), name);
}

EntityReference EntityReference::read(const IniSectionView& keys, std::string_view name)
{
    const std::int32_t kind = SaveValues::readInt32(keys, SuffixedKey(name, "ReferenceKind").view(), kNone);
    // A missing index reads as -1 while the kind is kept, so {3, -1} can come out of here; resolve
    // turns it away.
    const std::int32_t index = SaveValues::readInt32(keys, SuffixedKey(name, "ReferenceIndex").view(), -1);
    // None is always index -1, however it was stored.
    if (kind <= kNone || kind > kDetachedCaster)
        return {};
    return {kind, index};
}

std::shared_ptr<NPC> EntityReference::resolve(EntityReference reference, std::int32_t detachedFlag,
                                              const DetachedCasterList* casters, const CharacterOrdinals* ordinals)
{
    // Stops none and any stored negative index before they reach a lookup by position.
    if (reference.index < 0)
        return nullptr;
    // Handled ahead of the range check below, which would reject kind 4, and ahead of the live
    // world, which this lookup does not need.
    if (reference.kind == kDetachedCaster)
        return detachedFlag == 1 && casters ? casters->at(reference.index) : nullptr;
    if (reference.kind < kPlayer || reference.kind > kCharacter)
        return nullptr;
    if (ordinals)
        return ordinals->at(reference);
    const LiveWorld* game = LiveWorld::current();
    if (!game || !game->npcManager())
        return nullptr;
    if (reference.kind == kPlayer)
        return game->player();
    return walkForReference(*game->npcManager(), reference);
}

std::shared_ptr<NPC> EntityReference::load(const INIReader& ini, std::string_view section, std::string_view name,
                                           std::int32_t detachedFlag, const DetachedCasterList* casters,
                                           const CharacterOrdinals* ordinals)
{
    return load(ini.section(section), name, detachedFlag, casters, ordinals);
}

std::shared_ptr<NPC> EntityReference::load(const IniSectionView& keys, std::string_view name,
                                           std::int32_t detachedFlag, const DetachedCasterList* casters,
                                           const CharacterOrdinals* ordinals)
{
    return resolve(read(keys, name), detachedFlag, casters, ordinals);
}

void EntityReference::write(INIReader& ini, std::string_view section, std::string_view name,
                            const std::shared_ptr<GameElement>& element, std::int32_t detachedFlag,
                            DetachedCasterCollector* collector, const CharacterOrdinals* ordinals)
{
    EntityReference reference = of(element, ordinals);
    if (reference.kind == kNone && detachedFlag == 1 && collector) {
        const std::int32_t ordinal = collector->add(std::dynamic_pointer_cast<NPC>(element));
        // A negative ordinal leaves the reference at none. Both keys are written even then, as 0
        // and -1.
        if (ordinal >= 0)
            reference = {kDetachedCaster, ordinal};
    }
    ini.setInteger(section, SuffixedKey(name, "ReferenceKind").view(), reference.kind);
    ini.setInteger(section, SuffixedKey(name, "ReferenceIndex").view(), reference.index);
}

void EntityReference::writeList(INIReader& ini, std::string_view section, std::string_view name,
                                const std::vector<std::weak_ptr<NPC>>& list, const CharacterOrdinals* ordinals)
{
    // Filtered before anything is written, so that Count and the numbering agree without gaps: a
    // live, an expired and another live entry with a place give Count 2 and the numbers 1 and 2.
    std::vector<std::shared_ptr<NPC>> named;
    named.reserve(list.size());
    for (const std::weak_ptr<NPC>& entry : list) {
        std::shared_ptr<NPC> character = entry.lock();
        if (character && of(character.get(), ordinals).kind != kNone)
            named.push_back(std::move(character));
    }
    ini.setInteger(section, SuffixedKey(name, "Count").view(), static_cast<std::int64_t>(named.size()));
    // The flag 0 and the null collector keep detached casters out of lists. The temporary string
    // from numbered lives until write returns, so the view of it stays valid.
    for (std::size_t i = 0; i < named.size(); ++i)
        write(ini, section, numbered(name, static_cast<std::int64_t>(i) + 1), named[i], 0, nullptr, ordinals);
}

std::vector<std::weak_ptr<NPC>> EntityReference::readList(const INIReader& ini, std::string_view section,
                                                          std::string_view name, const CharacterOrdinals* ordinals)
{
    return readList(ini.section(section), name, ordinals);
}

std::vector<std::weak_ptr<NPC>> EntityReference::readList(const IniSectionView& keys, std::string_view name,
                                                          const CharacterOrdinals* ordinals)
{
    // The clamp to 0..kMaxListCount keeps a damaged count from making the reserve or the loop
    // below huge.
    const std::int64_t count = SaveValues::readCount(keys, SuffixedKey(name, "Count").view(), kMaxListCount);
    std::vector<std::weak_ptr<NPC>> list;
    list.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = 1; i <= count; ++i) {
        // An entry that no longer resolves is skipped, so the result can be shorter than the
        // count. The result holds weak pointers and keeps no character alive.
        if (std::shared_ptr<NPC> character = load(keys, numbered(name, i), 0, nullptr, ordinals))
            list.push_back(character);
    }
    return list;
}
