#pragma once

#include "MagicSlot.h"

#include "magic/experience/MagicExperienceOwner.h"
#include "player/skilltree/SkillTreeDefinition.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

class Effect;
class INIReader;
class IniSectionView;
class Magic;
struct MagicLevelData;

// One character's magic list: numbered slots, each holding its own magic
// definition with the slot's level, experience, visibility count and
// cooldown, cut into ranges by the world's layout (the magic page, the
// bottom bar's quick slots, the practice slot). The game manager owns the
// player's for the whole life of a world; script commands, character
// switching and partner loading make short-lived ones to read or write
// another character's list.
//
// Copyable: a copy shares the slot definitions, so effects launched before
// the copy still find their slots in it (a player change restores a copy).
//
// The implementation is split by concern:
//   manager/MagicManager.cpp                     lifecycle, layout, cache, refreshes
//   manager/MagicManagerSlots.cpp                queries, lookups, current magic, cooldowns, edits
//   experience/MagicManagerExperience.cpp        the rules, levels and experience
//   experience/MagicManagerEffectExperience.cpp  experience earned by effects
//   experience/ExperienceOwnerKeys.cpp           the owner's save keys
class MagicManager {
public:
    // The slot count while no layout says otherwise.
    static constexpr std::int32_t kDefaultSlotCount = 42;

    MagicManager();
    MagicManager(const MagicManager&) = default;
    MagicManager(MagicManager&&) = default;
    MagicManager& operator=(const MagicManager&) = default;
    MagicManager& operator=(MagicManager&&) = default;
    virtual ~MagicManager();

    // ---- Lifecycle ----

    // Slot-count empty slots in the active and hidden lists, no current
    // magic, the rules read again. Replacements, cache and skill tree stay.
    void initializeSlots();
    // Everything back to empty (the list lengths stay) except the rules.
    // An active replacement ends without its state being remembered.
    void reset();
    // Ends a replacement, forgets every list and the current magic, then
    // refreshes the player and the menus. Cache, rules and tree stay.
    void clearForWorldLoad();

    // ---- Layout (the world's, or the fixed defaults without a game) ----

    std::int32_t storeIndexBegin() const;
    std::int32_t storeIndexEnd() const;
    std::int32_t bottomIndexBegin() const;
    std::int32_t bottomIndexEnd() const;
    // 0 when the bottom range is reversed.
    std::int32_t bottomSlotCount() const;
    std::int32_t bottomSlotToIndex(std::int32_t position) const;
    std::int32_t indexToBottomSlot(std::int32_t index) const;
    std::int32_t xiuLianIndex() const;
    std::int32_t hideStartIndex() const;
    bool isStoreIndex(std::int32_t index) const;
    bool isBottomIndex(std::int32_t index) const;
    bool isXiuLianIndex(std::int32_t index) const;
    // The length of the active list.
    std::int32_t slotCount() const;

    // ---- Slot queries (out-of-range indices answer false) ----

    bool isUsableSlot(std::int32_t index) const;
    bool hasMagicAt(std::int32_t index) const;
    bool hasPrimaryMagicAt(std::int32_t index) const;
    // The character's own list: the stashed one while a replacement is in use.
    MagicSlotList& primaryList();
    const MagicSlotList& primaryList() const;

    // ---- Lookups: usable slots only, ASCII case ignored, first in index order ----

    MagicSlot* findSlotByFile(std::string_view name);
    MagicSlot* findActiveSlotByFile(std::string_view name);
    // The primary list, then the hidden one.
    MagicSlot* findOwnedSlotByFile(std::string_view name);
    bool isHiddenMagic(std::string_view name) const;
    static std::int32_t indexOfFile(const MagicSlotList& list, std::string_view name);
    // By identity of the definition, not by name; -1 when it is gone.
    static std::int32_t indexOfMagic(const MagicSlotList& list, const std::weak_ptr<Magic>& definition);
    // The slot holding exactly the owner's definition, searched over every
    // list; `label` gets "primary", "hidden" or "replacement:<key>" and
    // `number` the 1-based slot number, when given.
    MagicSlot* findSlotByOwner(const MagicExperienceOwner& owner, std::string* label = nullptr,
                               std::int32_t* number = nullptr);

    // ---- Current magic and cooldowns ----

    // The current magic, or null when there is none or it is gone.
    std::shared_ptr<Magic> currentMagicDefinition() const { return currentMagic.lock(); }
    // Every slot of every list holding this definition gets the cooldown;
    // a definition no slot holds (another character's cast) changes nothing.
    void markMagicUsed(const std::shared_ptr<Magic>& definition, std::uint64_t cooldownMs, bool makeCurrent);
    void tickCooldowns(std::uint64_t elapsedMs);
    void selectBottomMagic(std::int32_t index);

    // ---- Edits ----

    // Exchanges two whole slots of the active list; no refresh (the
    // callers refresh the windows they changed).
    void swapSlots(std::int32_t a, std::int32_t b);
    void removeMagic(std::string_view name);
    void clearAllMagic();

    // ---- Definitions ----

    // A new definition of the slot's own, owning itself as experience owner;
    // null (with one log line naming `context`) when the file does not load.
    std::shared_ptr<Magic> makeSlotMagic(std::string_view name, std::string_view context);
    // The shared definition of a magic outside every list; a failed load is
    // cached too (its `loaded` is false). Null only for an empty name.
    std::shared_ptr<Magic> getCachedMagic(std::string_view name);
    // Drops the cached definitions nobody else holds.
    void purgeUnusedMagicCache();

    // ---- Refreshes ----

    // The player's effective attributes; only for the game's own manager.
    void refreshOwnerAttributes();
    // Announce a change of every list, or of the list holding `index`,
    // and of the magics known: the windows that show them refresh.
    void refreshMagicMenus();
    void refreshMenuForIndex(std::int32_t index);

    // ---- Experience and levels ----

    void loadExperienceRules();
    bool levelUpSlot(MagicSlot& slot, std::int32_t maximumLevel);
    void addSlotExperience(MagicSlot& slot, std::int32_t amount, std::int32_t maximumLevel);
    void addPracticeExperience(std::int32_t amount);
    bool completePracticeLevel();
    void setMagicLevel(std::string_view file, std::int32_t level);
    void addMagicExperience(std::string_view file, std::int32_t amount);
    void addActiveExperienceByFile(std::string_view file, std::int32_t amount);
    // 0 when the amount or the hit factor is below 1; clamped to int32.
    std::int32_t hitExperienceFor(std::int32_t amount) const;
    // After a cast by the player (the "oncast" mode).
    void gainUseExperience(const std::shared_ptr<Magic>& definition, const MagicLevelData& level,
                           std::int32_t casterLevel);
    // Defeat experience split by the given fractions: practice slot and current magic.
    void splitExperience(double amount, double practiceFraction, double useFraction);

    // ---- Experience earned by effects ----

    void addEffectOwnerExperience(const Effect* effect, std::int32_t amount);
    void gainEffectExperience(const Effect& effect);
    void gainExperience(const Effect* effect, double amount);
    void gainHitExperience(const Effect* effect, std::int32_t targetLevel);

    // ---- The experience owner's save keys ----

    void writeExperienceOwner(INIReader& writer, std::string_view section, const MagicExperienceOwner& owner);
    MagicExperienceOwner readExperienceOwner(const INIReader& reader, std::string_view section);
    // The same from a section already found.
    MagicExperienceOwner readExperienceOwner(const IniSectionView& keys);

    // ---- Learning, visibility and replacement lists ----
    //   manager/MagicManagerLearning.cpp     free slots, learning, talent bonus
    //   manager/MagicManagerVisibility.cpp   the visibility count (hide and show)
    //   manager/MagicManagerReplacement.cpp  replacement lists
    //   listfile/MagicListFile.cpp           the list file of a save

    // The first free index of the talent range (talent, with a range), else
    // of the magic page, then of the bottom bar; -1 when none is free.
    std::int32_t findFreeSlotIndex(bool talent) const;
    // The slot now holding the magic (an existing one when it is already
    // there), or null: empty name, no room, an unloadable file, or talents
    // without a talent range.
    MagicSlot* learnMagic(std::string_view file, bool showNotice, bool refreshPlayer, bool talent);
    // The new magic of a level the player reached.
    MagicSlot* learnLevelMagic(std::string_view file);
    // A magic granted by an equipped item.
    MagicSlot* learnGrantedMagic(std::string_view file, bool showNotice, bool refreshPlayer);
    // One source more (hide false) or less (hide true) keeps the magic
    // visible; the last one gone moves it to the hidden list and a returning
    // one brings it back. The slot now holding it, or null.
    MagicSlot* setMagicHidden(std::string_view file, bool hide, bool refreshPlayer, bool skipMenus);
    // Puts the replacement named by the magic file list and owner in place of
    // the list in use, remembering the state of the one it replaces.
    void applyReplacement(std::string_view listText, std::string_view ownerName);
    // Brings the own list back, remembering the replacement's state.
    void restoreReplacedMagics();
    // The magic files a replacement list text names, in order.
    static std::vector<std::string> replacementEntries(std::string_view listText);
    // The list file "magic<index>.ini" of the current save folder.
    static std::string listFileName(std::int32_t characterIndex);
    bool saveList(std::int32_t characterIndex);
    // All or nothing: on failure the list is unchanged and `error` (emptied
    // first) holds the reason and the file name. A missing file is an empty
    // list.
    bool loadList(std::int32_t characterIndex, std::string* error = nullptr);
    // The five slot keys; false (the slot cleared) without a file name or
    // when the magic does not load.
    bool readMagicSlotSection(const INIReader& reader, std::string_view section, MagicSlot& slot, bool visible);
    static void writeMagicSlotSection(INIReader& writer, std::string_view section, const MagicSlot& slot);

    // ---- Skill tree progress (manager/MagicManagerSkillTree.cpp) ----

    // Loads the tree of the character's index after a list was installed;
    // false (with one log line) for an unreadable or invalid tree file.
    bool reloadSkillTree(std::int32_t characterIndex, std::string* error = nullptr);
    // Learned levels from the lists; unlocked flags only ever grow.
    void refreshSkillTreeState();
    // The tree with its state brought up to date.
    const SkillTreeDefinition& skillTree();
    // Empty when the node can be upgraded now, else the reason to show.
    std::string skillNodeUpgradeError(std::string_view nodeId);
    // Spends one skill point to learn the node's magic or raise it a level.
    bool upgradeSkillNode(std::string_view nodeId, std::string* error = nullptr);

    // ---- State ----

    MagicSlotList activeSlots;
    MagicSlotList hiddenSlots;  // from index 0 up, each remembering LastIndexWhenHide
    MagicSlotList stashedPrimarySlots;  // the own list while a replacement is in use
    std::map<std::string, MagicSlotList> replacementLists;  // by key, their last state
    bool replacementActive = false;
    std::string replacementKey;
    std::map<std::string, std::shared_ptr<Magic>> magicCache;  // by exact file name
    std::int32_t hitMagicExp = 0;
    float xiuLianMagicExp = 1.0f;
    float useMagicExp = 1.0f;
    bool experienceRulesLoaded = false;
    std::weak_ptr<Magic> currentMagic;
    SkillTreeDefinition skillTreeState;  // the loaded tree, dropped by reset

private:
    // Adds to `Exp` (saturated) unless the definition's level limit stops it.
    static void addRawExperience(MagicSlot& slot, std::int32_t amount);
    // The player refresh, the practice page's labels and the notice of a
    // gained level.
    void onLevelGained(const MagicSlot& slot);
    // The talent bonus of a magic in a talent slot (joins with learning).
    void applyTalentBonus(MagicSlot& slot);
    void endReplacementWithoutSaving();
    void setCurrentFrom(const std::shared_ptr<Magic>& definition);
};

// Same length and the same bytes after lower-casing the ASCII letters of
// both; other bytes compare exactly.
bool equalsIgnoreCase(std::string_view a, std::string_view b);
