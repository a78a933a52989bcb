#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class CharacterOrdinals;
class DetachedCasterCollector;
class DetachedCasterList;
class GameElement;
class INIReader;
class IniSectionView;
class NPC;

// How saved data names a character: a kind and an index that count the
// character out again among what the save itself restores. Kind 0 is none
// (index -1), 1 the player (index 0), 2 a partner and 3 another listed
// character (their place among the persistent partners or other characters
// of the character list, from 0), 4 a detached caster (its place in the
// detached casters of the same file). A character of Kind 2 and a character
// summoned by a magic have no place of their own; as an effect's user they
// are saved as detached casters.
//
// In a file a reference named N is the integer keys N + "ReferenceKind" and
// N + "ReferenceIndex"; a list named N is N + "Count" and the references
// N + "1", N + "2", ...
//
// Every operation takes an optional CharacterOrdinals: a file pass counts
// the character list once and hands the count to each reference. Without
// one, each call walks the list itself. Main thread only.
struct EntityReference {
    static constexpr std::int32_t kNone = 0;
    static constexpr std::int32_t kPlayer = 1;
    static constexpr std::int32_t kPartner = 2;
    static constexpr std::int32_t kCharacter = 3;
    static constexpr std::int32_t kDetachedCaster = 4;
    // Reference lists keep at most this many entries.
    static constexpr std::int64_t kMaxListCount = 4096;

    std::int32_t kind = kNone;
    std::int32_t index = -1;

    bool operator==(const EntityReference&) const = default;

    // The reference of a live element; none for anything but a character,
    // without a game or its character manager, or for a character not counted.
    static EntityReference of(const GameElement* element, const CharacterOrdinals* ordinals = nullptr);
    static EntityReference of(const std::shared_ptr<GameElement>& element,
                              const CharacterOrdinals* ordinals = nullptr)
    {
        return of(element.get(), ordinals);
    }
    // The reference stored under `name`; kind 0, a kind outside 0..4 or a
    // kind beyond 32 bits reads as none {0, -1}, an index beyond 32 bits as -1.
    static EntityReference read(const INIReader& ini, std::string_view section, std::string_view name);
    static EntityReference read(const IniSectionView& keys, std::string_view name);
    // The character the reference names now, or nothing. Detached casters
    // (kind 4) resolve only when `detachedFlag` is 1 and `casters` is given.
    static std::shared_ptr<NPC> resolve(EntityReference reference, std::int32_t detachedFlag,
                                        const DetachedCasterList* casters,
                                        const CharacterOrdinals* ordinals = nullptr);
    // read, then resolve.
    static std::shared_ptr<NPC> load(const INIReader& ini, std::string_view section, std::string_view name,
                                     std::int32_t detachedFlag, const DetachedCasterList* casters,
                                     const CharacterOrdinals* ordinals = nullptr);
    static std::shared_ptr<NPC> load(const IniSectionView& keys, std::string_view name, std::int32_t detachedFlag,
                                     const DetachedCasterList* casters, const CharacterOrdinals* ordinals = nullptr);
    // Writes the element's reference. With `detachedFlag` 1 and a collector,
    // a character that has no place in the world becomes a detached caster
    // of the file being written.
    static void write(INIReader& ini, std::string_view section, std::string_view name,
                      const std::shared_ptr<GameElement>& element, std::int32_t detachedFlag,
                      DetachedCasterCollector* collector, const CharacterOrdinals* ordinals = nullptr);
    // Writes the live entries that have a place, in order, without detached
    // casters; the count is written also when it is 0.
    static void writeList(INIReader& ini, std::string_view section, std::string_view name,
                          const std::vector<std::weak_ptr<NPC>>& list, const CharacterOrdinals* ordinals = nullptr);
    // The characters of a list that still resolve, in file order, at most
    // kMaxListCount of them.
    static std::vector<std::weak_ptr<NPC>> readList(const INIReader& ini, std::string_view section,
                                                    std::string_view name,
                                                    const CharacterOrdinals* ordinals = nullptr);
    static std::vector<std::weak_ptr<NPC>> readList(const IniSectionView& keys, std::string_view name,
                                                    const CharacterOrdinals* ordinals = nullptr);
};

// True when the reference is empty or expired, or refers to the element:
// what the effect's detach and clean-up use to decide which of their
// references to drop when a character leaves.
template <class T>
bool referenceMatchesOrGone(const std::weak_ptr<T>& reference, const GameElement* element)
{
    const std::shared_ptr<T> held = reference.lock();
    return !held || static_cast<const GameElement*>(held.get()) == element;
}
