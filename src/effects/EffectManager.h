#pragma once

#include "effects/manager/EffectQueueRecords.h"
#include "ui/element/Element.h"
#include "world/geometry/WorldCoords.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Effect;
class GameElement;
class INIReader;
class Magic;
class NPC;
struct MagicDispatchContext;

// The effects standing on each tile of a window of the map: per tile (row by
// row, `columnCount` per row) the indices into the manager's effect list.
struct EffectTileIndex {
    std::int32_t firstColumn = 0;
    std::int32_t firstRow = 0;
    std::int32_t columnCount = 0;
    std::int32_t rowCount = 0;
    std::vector<std::vector<std::size_t>> tiles;

    // The list of the tile, empty outside the window.
    const std::vector<std::size_t>& at(TileCoord tile) const;
};

// The element that owns every live magic effect. Launchers hand it each new
// effect; from then on the effect is its child (the element tree gives it
// time and updates, in order of addition) and one of `effects()`, until the
// effect sets its finished bit and the removal pass at the end of the frame
// lets it go. The map's world draw draws the effects through the tile index.
//
// Besides ownership it keeps what effects and characters share per frame:
// the frame serial the collision pass compares against, super mode (while a
// MoveKind-23 effect lives only it moves), the trail and delayed-effect
// queues, and the queries the world asks of the effects.
//
// The implementation is split by concern:
//   EffectManager.cpp                 construction, the frame, adding, removal
//   manager/EffectManagerSuperMode.cpp  super mode and its child filter
//   manager/EffectManagerQueries.cpp    blocking, tile index, damage, pauses
//   manager/EffectManagerReferences.cpp replacing an outgoing character
//   manager/EffectQueues.cpp            trails and delayed launches
class EffectManager : public Element {
public:
    static constexpr std::uint8_t kPriority = 85;

    EffectManager();
    ~EffectManager() override;

    // ---- Element operations ----

    // Lets go of every effect and both queues; the serial and the grid stay.
    void freeResource() override;
    // After the effects' own updates: the queues and collisions (outside
    // super mode), then the removal pass.
    void update() override;
    // Outside super mode every effect passes; in it only the current
    // super-mode effect.
    bool acceptsChild(const std::shared_ptr<Element>& child) override;
    // The start of a frame: a new serial, the characters' snapshots and the
    // effects' per-frame movement records cleared.
    void afterTimeUpdate() override;

    // ---- The effect list ----

    // Registers an effect that its launcher has set up and started; the
    // manager restarts its clock but never starts it.
    void addEffect(const std::shared_ptr<Effect>& effect);
    // Removes that one effect now (the first entry of it); unlisted or empty
    // references are ignored.
    void removeEffect(const std::shared_ptr<Effect>& effect);
    // Drops every effect whose finished bit is set, keeping the order of the
    // rest; every effect's flags word is cleared on the way.
    void removeFinishedEffects();

    // The live effects in list order; entries may be empty.
    const std::vector<std::shared_ptr<Effect>>& effects() const { return effects_; }
    std::uint64_t frameSerial() const { return frameSerial_; }
    // Asks for the frame state of the effects listed right after `effect`:
    // the element pass updates the effects in list order, and each is far
    // from the one before in memory. Only a hint; no value changes. True
    // when `effect` was found at its place, past the first three (whose
    // lines nobody asked for).
    bool prefetchFollowing(const Effect& effect) const;
    // The same for the element tree's time pass, which asks the child
    // filter about each child in list order: the element lines of the
    // effect a few places after `child` (the update pass has its effects
    // read ahead themselves). Only a hint; true when `child` was found at
    // its place in the list.
    bool prefetchAfterChild(const Element* child);

    // ---- Super mode (manager/EffectManagerSuperMode.cpp) ----

    // The effect exists, its level's MoveKind is 23 and it is not finished.
    static bool isLiveSuperModeEffect(const std::shared_ptr<Effect>& effect);
    // The remembered super-mode effect while it lives, else the first live
    // one of the list (which is then remembered); none without one.
    std::shared_ptr<Effect> currentSuperModeEffect();
    // True while a super-mode effect lives: the world holds still around it.
    // Asked once per character and pass, so it, the two below and the
    // child filter rescan the list at most once per pass.
    virtual bool isSuperModeActive();
    bool isSuperModeEffect(const Element* element);
    // The caster of the current super-mode effect, who alone may act.
    std::shared_ptr<GameElement> superModeUser();
    // The effect's magic copy was replaced: whether it may be a super-mode
    // effect is taken again. Unlisted effects are ignored.
    void effectMagicChanged(const Effect& effect);

    // ---- Queries and bulk changes (manager/EffectManagerQueries.cpp) ----

    // The first listed effect on the tile that keeps characters off it (a
    // solid effect in flight); none when no effect blocks there.
    virtual std::shared_ptr<Effect> blockingEffectAt(TileCoord tile);

    // Indexes the live effects by the tile they stand on, for the window of
    // tiles given. The index is owned by the manager and reused while the
    // window keeps its size; it is valid until the next call or until the
    // effect list changes.
    virtual const EffectTileIndex& indexEffectsByTile(std::int32_t firstColumn, std::int32_t firstRow,
                                                      std::int32_t columnCount, std::int32_t rowCount);

    // A script starting makes the effects already alive harmless.
    void clearAllEffectDamage();
    void pauseAllEffects();
    void resumeAllEffects();

    // ---- Characters leaving (manager/EffectManagerReferences.cpp) ----

    // Puts `replacement` wherever effects, queued launches and characters'
    // pushes still refer to `outgoing` (the controlled character being
    // swapped out). Empty arguments change nothing.
    void replaceCharacterReferences(const std::shared_ptr<NPC>& outgoing, const std::shared_ptr<NPC>& replacement);

    // ---- Trails and delayed launches (manager/EffectQueues.cpp) ----

    void addTrail(const std::shared_ptr<Magic>& magic, const std::shared_ptr<GameElement>& user, std::int32_t level,
                  std::int32_t effectValue, std::int32_t evade, std::int32_t launcher,
                  const std::shared_ptr<MagicDispatchContext>& context);
    void addDelayedEffect(const std::shared_ptr<Magic>& magic, const std::shared_ptr<GameElement>& user,
                          TileCoord fromTile, TileCoord destinationTile, std::int32_t level, std::int32_t launcher,
                          const std::weak_ptr<GameElement>& target, std::uint64_t delayMs,
                          const std::shared_ptr<MagicDispatchContext>& context);
    // One frame of each queue; the manager's update runs them outside
    // super mode.
    void updateDelayedEffects();
    void updateTrails();
    std::shared_ptr<GameElement> trailUser(std::size_t index) const;
    std::shared_ptr<GameElement> delayedEffectUser(std::size_t index) const;
    const std::vector<TrailRecord>& trails() const { return trails_; }
    const std::vector<DelayedEffectRecord>& delayedEffects() const { return delayedEffects_; }

    // ---- The effect persistence file "proj.ini" (save/EffectPersistence*.cpp) ----
    // Main thread only: the save publication and the load commit call them.

    // Writes every live effect, trail, delayed launch and the detached
    // casters they use into the current save folder. False, with the old
    // file kept, when a list is too long or the write fails.
    bool saveProjIni();
    // Replaces the effect state with the file's; no file empties the
    // manager. False only for a damaged file (it is kept aside).
    bool loadProjIni();
    void writeSections(INIReader& ini);
    void readSections(const INIReader& ini);
    // A trail's or delayed launch's magic with its experience owner; none
    // when the name is empty or the magic does not load.
    std::shared_ptr<Magic> readPersistedMagic(const INIReader& ini, const std::string& section);

    // ---- Work kept out of the manager's passes (manager/EffectPassDepth.cpp) ----
    // A screen strike runs a nested loop whose frames advance the serial,
    // clear the frame records and remove effects. Asked for inside one of
    // the manager's passes (an effect's update, the collisions, the removal)
    // or while another strike runs, it waits for the top of the next frame.

    // Marks a pass or a strike for as long as it lives; null marks nothing.
    class PassScope {
    public:
        explicit PassScope(EffectManager* manager);
        ~PassScope();
        PassScope(const PassScope&) = delete;
        PassScope& operator=(const PassScope&) = delete;

    private:
        EffectManager* manager_;
    };
    bool isInPass() const { return passDepth_ > 0; }
    // Queues work for the next frame's top (outside every pass).
    void deferToFrameTop(std::function<void()> work);
    std::size_t deferredWorkCount() const { return deferred_.size(); }
    // Runs the work queued so far, unless a pass or strike is under way;
    // work queued while it runs waits for the frame after.
    void runDeferredWork();

protected:
    // Replaces a user that is `outgoing`, or moves the experience owner of a
    // summon that `outgoing` owns; true when the reference itself changed.
    static bool replaceUserReference(std::shared_ptr<GameElement>& user, const std::shared_ptr<NPC>& outgoing,
                                     const std::shared_ptr<NPC>& replacement);
    static bool replaceSourceReference(std::weak_ptr<NPC>& source, const std::shared_ptr<NPC>& outgoing,
                                       const std::shared_ptr<NPC>& replacement);
    // The pushes (forced move, knock-back) of one character.
    static void replaceMotionSources(NPC& character, const std::shared_ptr<NPC>& outgoing,
                                     const std::shared_ptr<NPC>& replacement);
    // Remembers `effect` as the current super-mode effect.
    void setSuperModeEffect(const std::shared_ptr<Effect>& effect);
    // The current super-mode effect as the per-child filters see it: the
    // remembered one while it lives, else a scan at most once per pass.
    std::shared_ptr<Effect> passSuperModeEffect();
    // Appends to the effect list (the only way in besides a copy of the
    // whole list), noting whether the effect may be in super mode.
    void listEffect(const std::shared_ptr<Effect>& effect);

    std::vector<std::shared_ptr<Effect>> effects_;
    EffectTileIndex tileIndex_;
    std::weak_ptr<Effect> superModeEffect_;
    std::vector<TrailRecord> trails_;
    std::vector<DelayedEffectRecord> delayedEffects_;
    std::uint64_t frameSerial_ = 0;

private:
    // One solid effect's place in the blocking index.
    struct SolidTileEntry {
        std::int64_t tileKey = 0;
        std::size_t position = 0;  // in `effects_`
    };

    // Below this many effects a walk over the list answers blockingEffectAt
    // faster than any index.
    static constexpr std::size_t kSolidIndexThreshold = 32;

    std::shared_ptr<Effect> scanForBlockingEffect(TileCoord tile) const;
    void rebuildSolidIndex();
    // Something may have moved or changed an effect: the blocking index is
    // rebuilt on its next use.
    void touchEffects() { ++effectsStamp_; }

    // Path searches ask blockingEffectAt for every tile they test. The
    // effects with a solid magic are indexed by tile, sorted by tile and
    // then list position, so the first live one of a tile is the same
    // effect the walk over the list finds. Effects move in their own
    // update, and the list changes only through the manager, so the index
    // is rebuilt after any of those (each effect's update is announced by
    // the child filter). The live state (Doing, vanishing, finished) is
    // checked at each query.
    std::vector<SolidTileEntry> solidIndex_;
    std::uint64_t effectsStamp_ = 1;
    std::uint64_t solidIndexStamp_ = 0;

    // The child filter runs once per effect and pass; scanning the list for
    // a super-mode effect each time would make a frame quadratic. A scan
    // that finds none is remembered for the rest of the pass (new effects
    // are checked as they are added), so each pass scans at most once while
    // no super-mode effect is remembered.
    std::uint64_t passStamp_ = 1;
    std::uint64_t noSuperModeStamp_ = 0;

    // Parallel to `effects_`: whether the effect may be a super-mode effect
    // at all (some level of its magic copy has MoveKind 23, or its class
    // answers moveKind itself). A frame scans for the current super-mode
    // effect three times; reading each effect's level record would fetch
    // three lines of every effect from memory once their count outgrows
    // the cache, where these bytes stay in it. The class never changes
    // and the levels only with the magic copy (effectMagicChanged), so an
    // effect marked 0 cannot answer MoveKind 23 at any Level.
    std::vector<std::uint8_t> superModeCandidates_;
    static bool mayBeSuperMode(const Effect* effect);
    // Retakes every mark when the list was changed without them.
    void syncSuperModeCandidates();

    // The collision and removal passes of a frame in which no listed effect
    // moves or has finished (and no place is empty): every state word
    // cleared, true. Otherwise false, with every word as it was.
    bool clearStillFrameStateWords();
    // The words that walk cleared, by list place, to put back.
    std::vector<std::pair<std::size_t, std::uint32_t>> clearedWords_;

    // The list place of the child the filter was last asked about; a hint
    // for prefetchAfterChild, checked before use.
    std::size_t childCursor_ = 0;
    // The time pass comes between the manager's update and its
    // afterTimeUpdate.
    bool inTimePass_ = true;

    // Passes and strikes under way, and the work waiting for them (above).
    std::int32_t passDepth_ = 0;
    std::vector<std::function<void()>> deferred_;
};
