#pragma once

#include "actors/npcmanager/NPCRelations.h"
#include "engine/sprites/IMPImage.h"
#include "ui/element/Element.h"
#include "world/geometry/WorldCoords.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CombatScanIndex;
class GameElement;
class LiveWorld;
class INIReader;
class Map;
class NPC;
class Player;
struct PreparedNpcList;

// One character death that the AI of its friends still reacts to for a
// couple of manager updates: where it died, what it was and whom it fought.
struct DeathAlarm {
    TileCoord tile;
    std::int32_t kind = 0;
    std::int32_t relation = 0;
    std::weak_ptr<NPC> fighter;
    std::int32_t remaining = 2;  // manager updates left
};

// The element that owns the live characters of the map (never the player):
// townsfolk, enemies, partners (Kind 3) and summoned creatures, in one
// ordered list of at most 4096. Every listed character is a child element,
// so the frame loop times, updates and hit-tests it, and is registered in
// the map's occupancy index. The manager answers who has a name, who stands
// near a tile and who may be talked to, and keeps the character sprites in a
// cache that every character shares. The relation and hostility questions
// are free functions (NPCRelations.h). The map's world draw draws the
// characters, so this element draws nothing itself.
//
// One exists per live world, a child of the game manager; main thread only.
// The implementation is split by concern:
//   NPCManager.cpp                          construction, release, element hooks
//   npcmanager/NPCManagerList.cpp           adding, removing, clearing
//   npcmanager/NPCManagerPlacement.cpp      partners around a tile, standing, reloads
//   npcmanager/NPCManagerLookups.cpp        by name, area and side
//   npcmanager/NPCManagerInteraction.cpp    who can be talked to or fought from a tile
//   npcmanager/NPCManagerImages.cpp         the character image cache
//   npcmanager/NPCManagerFiles.cpp          characters made from character files
//   npcmanager/NPCRelations.cpp             relations, hostility, world membership
//   npcmanager/NPCManagerFrame.cpp          the frame: deaths, super mode, draw order, draws
//   npcmanager/NPCDeathLoot.cpp             the drops of a dying character
//   npcmanager/DeathDropTable.cpp           drop tables read into object files
//   npcmanager/NPCCombatAI.cpp              target priorities, the target search
//   npcmanager/CombatScanIndex.cpp          where the characters stand, for the search
//   npcmanager/NPCCombatPursuit.cpp         chasing and attacking the chosen target
//   npcmanager/NPCDeathAlarms.cpp           the death alarms
//   npcmanager/NPCIdleBehaviour.cpp         wanderers, route walkers, shy characters
class NPCManager : public Element {
public:
    static constexpr std::uint8_t kPriority = 82;
    static constexpr std::size_t kMaxNpcs = 4096;

    using NpcList = std::vector<std::shared_ptr<NPC>>;
    using ImageCache = std::map<std::string, IMPImagePtr>;

    NPCManager();
    ~NPCManager() override;

    // ---- Element operations ----

    // clear(true): every character leaves and the cached images go.
    void freeResource() override;
    // Once per frame after the event pump: the hovered character's index.
    void onEventsDone() override;
    // Opens the update pass in which the combat scan may use its index.
    void afterTimeUpdate() override;
    // The frame's work on the characters joins with the manager's frame;
    // it also ends the pass of the combat scan's index.
    void update() override;
    bool acceptsChild(const std::shared_ptr<Element>& child) override;

    // Called once by the game manager right after it created the player.
    virtual void setPlayer(std::shared_ptr<Player> player);

    // ---- The live list (npcmanager/NPCManagerList.cpp) ----

    // Appends the character: a child element, registered in the map's
    // index, standing unless `keepAction`. Nothing for an empty pointer, the
    // player or a character some manager already lists; refused with a log
    // line once the list is full.
    virtual void addNpc(const std::shared_ptr<NPC>& npc, bool keepAction);
    // Takes the character out of the world: the player's control, the
    // others' references to it, the camera, its waits, movement, effects and
    // tiles. Its list entry is left to the caller.
    void removeNpc(const std::shared_ptr<NPC>& npc);
    // Removes every listed character of that name except partners; "#name"
    // is first resolved in place to the player's name.
    void removeNpcsByName(std::string& characterName);
    // Removes the characters at those list positions; others keep their
    // order. Positions outside the list are ignored.
    void removeNpcsAt(const std::vector<std::int32_t>& positions);
    // Removes the character at one list position and erases the entry.
    void removeNpcAt(std::int32_t position);
    // Takes a listed character out of the list and the index only: its
    // movement, effects, waits and the others' references stay, so a caller
    // holding it can add it back (the partners across a list replacement).
    void detachNpc(const std::shared_ptr<NPC>& npc);
    // Removes every character and drops the death alarms; the cached images
    // stay unless `releaseImages`.
    void clear(bool releaseImages);
    // Empties the list but brings the partners back with their actions,
    // then reloads every sprite through an emptied cache.
    void clearKeepingPartners(bool rebuildOccupancy);
    // Empties the list, partners included, and reloads the player's sprites.
    void clearAndReloadPlayer(bool rebuildOccupancy);
    void clearHoverFlags();

    // ---- Placement (npcmanager/NPCManagerPlacement.cpp) ----

    // Puts every partner next to the tile, alternately behind it facing
    // `facing` and in front of it facing back.
    void placePartnersAround(std::int32_t column, std::int32_t row, std::int32_t facing);
    // The player (unless in the air of a jump) and every shown character stand.
    void standAll();

    // ---- Character files (npcmanager/NPCManagerFiles.cpp) ----

    // A new character from "ini\npc\" + fileName, section [Init], teleported
    // onto the tile facing `facing` and added.
    void addNpcFromFile(const std::string& fileName, std::int32_t column, std::int32_t row, std::int32_t facing);
    // The character a character file is read into (also a revived body's).
    virtual std::shared_ptr<NPC> createNpc();

    // ---- Character list files (lists/NPCListFiles.cpp, lists/NPCListCommit.cpp) ----
    using BeforeReplace = std::function<void()>;
    using ShouldContinue = std::function<bool()>;
    // Reads a list from NUL-terminated text: `exact` for bytes handed in,
    // `compatible` for file loads that take what they can. Any thread.
    static bool parseNpcList(const char* text, const std::string& sourceName, bool exact, bool compatible,
                             PreparedNpcList& out);
    // From the save folder, else the pack's base save. Any thread.
    static bool prepareNpcListFromFile(const std::string& fileName, PreparedNpcList& out, bool compatible);
    static bool prepareNpcListFromBytes(const std::string& sourceName, std::string_view bytes, PreparedNpcList& out);
    // Checks a list file without preparing it. Any thread.
    static bool preflightNpcList(const std::string& fileName);
    // Builds the characters, then adds them (or replaces the list, keeping
    // the partners); a refused or cancelled commit changes nothing. Main
    // thread only; the list stays usable.
    bool commitPreparedNpcList(const PreparedNpcList& list, bool replace, const BeforeReplace& beforeReplace,
                               const ShouldContinue& shouldContinue, bool pickOneAtRandom);
    virtual bool loadNpcList(const std::string& fileName, bool replace, const BeforeReplace& beforeReplace,
                             const ShouldContinue& shouldContinue, bool compatible);
    bool loadNpcListFromBytes(const std::string& sourceName, std::string_view bytes, bool replace,
                              const BeforeReplace& beforeReplace, const ShouldContinue& shouldContinue);
    // Writes the kept characters into the save folder; true without writing
    // for an empty name.
    virtual bool saveNpcList(const std::string& fileName);

    // ---- Lookups (npcmanager/NPCManagerLookups.cpp) ----
    // Results keep list order unless said otherwise; empty entries and
    // empty arguments are skipped.

    // The player first when its name matches, then the listed characters;
    // "#name" stands for the player's name. Case-sensitive.
    NpcList findNpcsByName(const std::string& characterName) const;
    // 0 for the player, 1 + list position for a listed character, else -1.
    std::int32_t referenceIndexOf(const std::shared_ptr<NPC>& npc) const;
    // Shown, and the player or a listed character.
    virtual bool isActiveNpc(const std::shared_ptr<NPC>& character) const;
    // A character that the list files keep: not summoned.
    bool isPersistentNpc(const std::shared_ptr<NPC>& entry) const;
    std::shared_ptr<NPC> firstNpcOfKind2() const;
    // Shown fighters and partners of the player's side.
    NpcList alliedFighters() const;
    // Shown characters within `radius` steps; every shown one for radius <= 0.
    NpcList npcsWithin(TileCoord tile, std::int32_t radius) const;
    // Side 2 is the player alone; sides 1, 0 and 3 the shown fighters of
    // Relation 0, 1 and 2, within `radius` steps when it is above 0.
    NpcList npcsOfSide(std::int32_t side, TileCoord tile, std::int32_t radius) const;
    NpcList allNpcsOfSide(std::int32_t side) const;
    // The nearest of npcsOfSide within `radius` steps; ties go to list order.
    std::shared_ptr<NPC> nearestNpcOfSide(std::int32_t side, TileCoord tile, std::int32_t radius) const;
    // As nearestNpcOfSide, counting only those in line of sight of the tile.
    std::shared_ptr<NPC> nearestVisibleNpcOfSide(std::int32_t side, TileCoord tile, std::int32_t radius) const;

    // ---- Interaction (npcmanager/NPCManagerInteraction.cpp) ----

    // Shown, in the world, free of transports and timed magic states, and
    // something to talk to or fight: a script, a fighter (Kind 1) of
    // Relation 0, 1 or 3, or a partner of the player's side.
    static bool isApproachableNpc(const NPC& npc);
    // Characters that can be talked to or fought from the tile: approachable
    // and within max(their DialogRadius, radius).
    NpcList interactableNpcsNear(TileCoord tile, std::int32_t radius) const;
    // interactableNpcsNear, but a script character beyond its DialogRadius
    // (and not CanInteractDirectly) only when a walk of at most `radius`
    // steps from the tile, round walls, brings it within that radius; those
    // come last, in list order.
    NpcList interactionCandidates(TileCoord tile, std::int32_t radius) const;
    std::shared_ptr<NPC> nearestInteractableNpc(TileCoord tile, std::int32_t radius) const;

    // ---- Character images (npcmanager/NPCManagerImages.cpp) ----

    // The sprite of that name from the character folders, cached by name
    // (a failed load too); empty for an empty name or a miss.
    IMPImagePtr loadCharacterImage(const std::string& imageName);
    // The same cache for exactly one resource path (with its variants).
    IMPImagePtr loadImageByPath(const std::string& path);
    // Drops every entry that is empty or held by nothing but the cache.
    void pruneImageCache();
    // Empties the image cache and the npcres files kept beside it.
    void clearImageCache();
    const ImageCache& imageCache() const { return imageCache_; }
    // The parsed npcres file of that name (readNpcResourceDocument), read
    // once and kept beside the images until clearImageCache: characters
    // that share a look share its file. Null for no usable file (also
    // remembered). Readers take it as it is and change nothing in it.
    std::shared_ptr<INIReader> npcResourceDocument(const std::string& fileName);

    // ---- The frame, draw order and deaths (npcmanager/NPCManagerFrame.cpp,
    //      npcmanager/NPCDeathLoot.cpp) ----

    // Sorts the child elements (never the live list) into draw order: the
    // character lowest on the screen first, so pointer hit tests find the
    // front one first. Stable; the camera asks once per frame too.
    virtual void sortChildrenByDrawOrder();
    // The order of two children: characters by tile row (larger first),
    // pixel offset Y (larger first, a NaN offset as 0), tile column (smaller
    // first) and address; then every other child by address; empty last.
    // A strict weak ordering, as the stable sort needs.
    static bool drawOrderBefore(const Element* a, const Element* b);
    // Draws one listed character for the map's world draw, when it is shown.
    virtual void drawNpc(const std::shared_ptr<NPC>& character, TileCoord viewTile, PointI viewPixel,
                         std::int32_t colourMode, PointF viewOffset);
    // Draws the highlight of the first listed character that is shown and
    // hovered; false when there is none.
    virtual bool drawHoverHighlight(TileCoord viewTile, PointI viewPixel, PointF viewOffset);
    // What a hostile character leaves behind as it dies: a generic pickup or
    // the objects of its drop table, on its tile.
    void dropDeathLoot(const std::shared_ptr<NPC>& npc);

    // ---- Combat AI (npcmanager/NPCCombatAI.cpp, npcmanager/NPCCombatPursuit.cpp) ----

    // Scratch of one target search: the seeker, the best scanned candidate
    // with its priority and distance, and the choice made so far.
    struct TargetSearch {
        std::shared_ptr<NPC> seeker;
        std::shared_ptr<NPC> best;
        std::int32_t bestPriority = kNoHostilityRank;
        std::int32_t bestDistance = 0;
        std::shared_ptr<NPC> choice;
    };

    // The combat think of one fighting character, asked by its stand, walk
    // and run actions; true when it acted or holds the character.
    virtual bool runCombatAI(const std::shared_ptr<NPC>& seeker);
    // 0 or 1 for a target (smaller is better), kNoHostilityRank for none.
    static std::int32_t targetPriority(const LiveWorld* world, const std::shared_ptr<NPC>& seeker,
                                       const std::shared_ptr<NPC>& candidate);
    static bool canTarget(const LiveWorld* world, const std::shared_ptr<NPC>& seeker,
                          const std::shared_ptr<NPC>& candidate);
    // A character changed tile (NPC::placeOnTile and the character file
    // read tell it): keeps the scan's index current during the pass.
    void noteTileMoved(const NPC* npc);
    const CombatScanIndex& combatScanIndex() const { return *combatScanIndex_; }
    // A tracked target against the scan; true when it became the choice.
    bool considerTrackedTarget(TargetSearch& search, const std::shared_ptr<GameElement>& candidate);
    // Moves toward, attacks or gives up the target; true in every case in
    // which the character was handled.
    bool pursueTarget(const std::shared_ptr<NPC>& seeker, const std::shared_ptr<NPC>& target);

    // ---- Death alarms and the idle pass (npcmanager/NPCDeathAlarms.cpp,
    //      npcmanager/NPCIdleBehaviour.cpp) ----

    // A dying character leaves word of whom it fought for its allies.
    virtual void recordDeathAlarm(const std::shared_ptr<NPC>& dead);
    // The fighter of the first live alarm of the seeker's side within
    // `radius` steps; none without one.
    virtual std::shared_ptr<NPC> findDeathAlarmTarget(const std::shared_ptr<NPC>& seeker,
                                                      std::int32_t radius) const;
    // Once per frame: every alarm ages by one update; the spent ones go.
    void ageDeathAlarms();
    // Once per frame: wanderers wander, route walkers walk, the shy ones
    // keep away from the player.
    void updateIdleBehaviour();

    // The live list, in insertion order; partners included, never the player.
    const NpcList& npcs() const { return npcs_; }

    // The list position of the shown character under the pointer, or -1;
    // rewritten every frame.
    std::int32_t hoveredNpcIndex = -1;
    // Deaths the friends of the dead still react to, oldest first.
    std::deque<DeathAlarm> deathAlarms;

    // Every listed character forgets `gone` as attacker, target, last seen
    // or chase target; also what ends the player's control of a character.
    void forgetNpcReferences(const std::shared_ptr<NPC>& gone);

protected:
    // The partners leave the list alive before it is emptied and come back
    // after, in order and with their actions: the game manager's partner
    // manager holds them meanwhile (player/partners/).
    virtual void detachPartners();
    virtual void reattachPartners();
    // The partner record refresh of a character once it is active
    // (NPC::refreshPartnerRecord).
    virtual void refreshPartnerRecord(NPC& npc);
    // Whether the game manager runs the character's own script right now;
    // such a character is left alone by the idle pass.
    virtual bool isOwnScriptRunning(const std::shared_ptr<NPC>& npc) const;

    NpcList npcs_;

private:
    // Asks for the lines of the children after `child` that the running
    // pass will read next.
    void prefetchAfterChild(const Element* child);
    // The last step of the combat think: the seeker turns on its choice.
    bool engageChoice(const std::shared_ptr<NPC>& seeker, const std::shared_ptr<NPC>& choice);
    // removeNpc's steps after the references: camera, waits, movement,
    // effects, tiles, owner, child element, cache. Without `asChild` the
    // character stays a child element, for a caller that removes all
    // children at once afterwards.
    void leaveWorld(const std::shared_ptr<NPC>& npc, bool asChild = true);
    // The live map rebuilds its occupancy index from the player, the listed
    // characters and the objects.
    void rebuildMapOccupancy();

    std::shared_ptr<Player> player_;
    ImageCache imageCache_;
    std::map<std::string, std::shared_ptr<INIReader>, std::less<>> npcResourceCache_;
    // Where the listed characters stand, for the target scan; every change
    // of npcs_ here drops it (a subclass changing the list length or
    // storage is caught by the index itself).
    std::unique_ptr<CombatScanIndex> combatScanIndex_;
    // The place in the children of the last one acceptsChild was asked
    // about, for prefetchAfterChild; checked before use.
    std::size_t childCursor_ = 0;
    // Between the frame's update and its next time pass.
    bool inTimePass_ = true;
};
