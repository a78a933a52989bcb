#pragma once

#include "MagicLevels.h"
#include "SharedLevelRecords.h"

#include "engine/sprites/IMPImage.h"
#include "magic/experience/MagicExperienceOwner.h"
#include "magic/region/RegionPattern.h"
#include "world/geometry/WorldCoords.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Effect;
class GameElement;
struct MagicDispatchContext;
struct MagicUseRequest;
struct MagicLaunchArguments;
struct LinkedMagicLoadState;
struct LinkedMagicContext;

// The sprites of a definition, one per picture key; empty until loaded.
// Copies of a definition share them.
struct MagicSprites {
    // The ones a live effect shows first (its draw reads them every frame).
    IMPImagePtr flying;          // FlyingImage
    IMPImagePtr vanish;          // VanishImage
    IMPImagePtr leap;            // LeapImage
    IMPImagePtr superMode;       // SuperModeImage
    IMPImagePtr action;          // ActionFile
    IMPImagePtr actionShadow;    // ActionShadowFile
    IMPImagePtr useAction;       // UseActionFile
    IMPImagePtr hitCountFlying;  // HitCountFlyingImage
    IMPImagePtr hitCountVanish;  // HitCountVanishImage
};

// The values of a definition, apart from what it does with them, so that
// they copy member by member.
struct MagicValues {
    static constexpr int kLevelCount = 11;

    // ---- Values a live effect reads every frame ----
    // First, so that they sit next to the effect's own frame values (an
    // effect's magic copy follows them): those every effect reads, the
    // sprites (the ones shown first lead), then those read only while the
    // first ones switch them on (tracing, circling, range pulses, ...).
    std::int32_t CarryUser = 0;
    std::int32_t Solid = 0;
    std::int32_t MoveImitateUser = 0;
    std::int32_t TraceEnemy = 0;
    std::int32_t FollowMouse = 0;
    std::int32_t RandomMoveDegree = 0;
    std::int32_t CircleMoveClockwise = 0;
    std::int32_t CircleMoveAnticlockwise = 0;
    std::int32_t RangeEffect = 0;
    std::int32_t PassThroughWall = 0;
    std::int32_t PassThrough = 0;
    std::int32_t DiscardOppositeMagic = 0;
    std::int32_t ExchangeUser = 0;
    std::int32_t AttackAll = 0;
    std::int32_t Ball = 0;
    std::int32_t FlyingImageDirectionCompensation = 0;  // 0, 1 or 2
    MagicSprites sprites;
    std::int32_t HideUserWhenCarry = 0;
    std::int32_t Sticky = 0;
    std::int32_t Bounce = 0;
    std::int32_t NoSpecialKindEffect = 0;
    std::int32_t VibratingScreen = 0;
    std::int32_t TraceSpeed = 0;
    std::int32_t MoveBack = 0;
    std::int32_t MeteorMove = 0;
    std::int32_t MeteorMoveDir = 5;
    std::int32_t RoundMoveClockwise = 0;
    std::int32_t RoundMoveAnticlockwise = 0;
    std::int32_t RoundMoveCount = 1;
    std::int32_t RoundMoveDegreeSpeed = 1;
    std::int32_t RoundRadius = 0;
    std::int32_t NoExplodeWhenLifeFrameEnd = 0;
    std::int32_t ExplodeWhenLifeFrameEnd = 0;
    std::int32_t RangeRadius = 0;
    std::int32_t RangeSpeedUp = 0;
    std::int64_t TraceEnemyDelayMilliseconds = 0;
    std::int64_t RangeTimeInterval = 0;

    // ---- Identity and state ----
    std::string fileName;      // as asked for, relative to "ini\magic\"
    std::string rootFileName;  // the top-level magic credited with the experience
    MagicExperienceOwner experienceOwner;
    bool loaded = false;

    // ---- Texts and presentation ----
    SharedText Name;
    SharedText Type;
    SharedText InjuryType;
    bool hasInjuryType = false;  // present in [Init], even empty
    std::int32_t SpriteType = 0;
    bool hasSpriteType = false;
    std::int32_t Attribute = 0;
    bool hasAttribute = false;
    SharedText ScriptFile;
    bool hasScriptFile = false;
    SharedText Intro;
    SharedText Image;
    SharedText Icon;
    SharedText FlyingImage;
    SharedText FlyingSound;
    SharedText VanishImage;
    SharedText VanishSound;
    SharedText LeapImage;
    SharedText ActionFile;
    SharedText ActionShadowFile;
    SharedText UseActionFile;

    // ---- Linked magic names ----
    SharedText AttackFile;
    SharedText FlyMagic;
    SharedText ExplodeMagicFile;
    std::array<SharedText, kLevelCount> explodeMagicFileByLevel;
    SharedText ParasiticMagic;
    SharedText RandMagicFile;
    SharedText SecondMagicFile;
    SharedText MagicWhenNewPos;
    SharedText MagicToUseWhenKillEnemy;
    SharedText BounceFlyEndMagic;
    SharedText ChangeMagic;
    SharedText JumpEndMagic;
    // Stored only: other code loads these when it needs them.
    SharedText ReplaceMagic;
    SharedText SpecialKind9ReplaceFlyIni;
    SharedText SpecialKind9ReplaceFlyIni2;
    SharedText FlyIni;
    SharedText FlyIni2;
    SharedText MagicToUseWhenBeAttacked;
    std::int32_t MagicDirectionWhenBeAttacked = 0;
    SharedText HitCountFlyingImage;
    SharedText HitCountVanishImage;
    std::int64_t FlyInterval = 0;
    std::int64_t SecondMagicDelay = 0;
    SharedText SuperModeImage;
    SharedText SuperModeSound;
    SharedText RegionFile;

    // ---- Region pattern (one for all levels) ----
    RegionPattern regionPattern;
    bool regionLoaded = false;

    // ---- Whole-magic values ----
    std::int32_t KeepMilliseconds = 0;  // 0..2147483647
    std::int32_t MaxLevel = 0;
    // The highest level this definition has a section for, when the pack's
    // feature MagicLevelLimitFromDefinition was on while it was read (1
    // without level sections); 0 otherwise.
    std::int32_t levelLimit = 0;
    SharedText GoodsName;
    SharedText NpcFile;
    SharedText NpcIni;

    // ---- Behaviour values of [Init] ----
    std::int32_t MaxCount = 0;
    std::int32_t BodyRadius = 0;
    std::int32_t DisableUse = 0;
    std::int32_t LifeFullToUse = 0;
    std::int32_t AdditionalEffect = 0;
    std::int32_t Belong = 0;
    std::int32_t BounceHurt = 0;
    std::int32_t BounceFly = 0;
    std::int32_t BounceFlySpeed = 32;
    std::int32_t BounceFlyEndHurt = 0;
    std::int32_t BounceFlyTouchHurt = 0;
    std::int32_t MagicDirectionWhenBounceFlyEnd = 0;
    std::int32_t CarryUserSpriteIndex = 0;
    std::int32_t RandMagicProbability = 0;
    std::int32_t SideEffectType = 0;
    std::int32_t SideEffectPercent = 0;
    std::int32_t SideEffectProbability = 0;
    std::int32_t NoInterruption = 0;
    std::int64_t DisableMoveMilliseconds = 0;
    std::int64_t DisableSkillMilliseconds = 0;
    std::int64_t ColdMilliSeconds = 0;
    std::int32_t DieAfterUse = 0;
    std::int32_t RestoreType = 0;
    std::int32_t RestorePercent = 0;
    std::int32_t RestoreProbability = 0;
    std::int32_t AttackAddPercent = 0;
    std::int32_t DefendAddPercent = 0;
    std::int32_t EvadeAddPercent = 0;
    std::int32_t SpeedAddPercent = 0;
    std::int64_t MorphMilliseconds = 0;
    std::int64_t WeakMilliseconds = 0;
    std::int32_t WeakAttackPercent = 0;
    std::int32_t WeakDefendPercent = 0;
    std::int64_t BlindMilliseconds = 0;
    std::int32_t Parasitic = 0;
    std::int64_t ParasiticInterval = 1000;
    std::int32_t ParasiticMaxEffect = 0;
    std::int32_t MagicDirectionWhenKillEnemy = 0;
    std::int64_t ChangeToFriendMilliseconds = 0;
    std::int32_t BeginAtMouse = 0;
    std::int32_t BeginAtUser = 0;
    std::int32_t BeginAtUserAddDirectionOffset = 0;
    std::int32_t BeginAtUserAddUserDirectionOffset = 0;
    std::int32_t PassThroughWithDestroyEffect = 0;
    std::int32_t ReviveBodyRadius = 0;
    std::int32_t ReviveBodyMaxCount = 0;
    std::int64_t ReviveBodyLifeMilliSeconds = 0;
    std::int32_t JumpToTarget = 0;
    std::int32_t JumpMoveSpeed = 32;
    std::int32_t HitCountToChangeMagic = 0;
    std::int32_t HitCountFlyRadius = 0;
    std::int32_t HitCountFlyAngleSpeed = 0;

    // ---- Linked magics of the whole magic ----
    // Each equals the level-0 pointer of `links`; explodeMagic equals the
    // level-0 entry of explodeMagicByLevel.
    std::shared_ptr<Magic> attackMagic;
    std::shared_ptr<Magic> flyMagic;
    std::shared_ptr<Magic> explodeMagic;
    std::array<std::shared_ptr<Magic>, kLevelCount> explodeMagicByLevel;
    std::shared_ptr<Magic> parasiticMagic;
    std::shared_ptr<Magic> randMagic;
    std::shared_ptr<Magic> secondMagic;
    std::shared_ptr<Magic> magicWhenNewPos;
    std::shared_ptr<Magic> magicToUseWhenKillEnemy;
    std::shared_ptr<Magic> bounceFlyEndMagic;
    std::shared_ptr<Magic> changeMagic;
    std::shared_ptr<Magic> jumpEndMagic;

    // ---- Levels 0..10 ----
    // The level links are as large as the rest of an effect: shared by the
    // effects' copies of the values (Magic::copyValuesFrom) until one
    // writes, so that a frame's walks over thousands of effects span half
    // the memory. A copied definition holds its own (Magic's copy
    // constructor).
    SharedLevelRecords<MagicLevelLinks, kLevelCount> links;
    SharedLevelRecords<MagicLevelData, kLevelCount> levels;
};

// The complete definition of one magic, read from one magic INI file of the
// pack (see magic/file/MagicIniFile.cpp for the file and its keys).
//
// A value type: the magic manager keeps one shared, unchanged instance per
// file name, and every effect holds a copy it may change (a level's
// overrides are applied to the copy). Copies share the heavy parts, the
// sprites, the linked magics and the level values (until a copy writes
// one), and copy everything else. The linked magics form a graph without
// cycles: cycles are cut while loading.
//
// Field names are the INI keys; the lower-case ones are not read from [Init].
class Magic : public MagicValues {
public:
    // The deepest magic of a chain that still loads, the top-level one at
    // depth 1.
    static constexpr int kMaxLinkDepth = 16;
    // Magics one top-level load may load, the top-level one included.
    static constexpr std::size_t kMaxLinkedNodes = 256;

    Magic();
    Magic(const Magic& other);
    Magic(Magic&& other) noexcept;
    // The same result as the copy constructor; the target's former sprites
    // and linked magics are released. Safe when the source is kept alive
    // only by the target (a definition assigned from its own linked magic).
    Magic& operator=(const Magic& other);
    Magic& operator=(Magic&& other) noexcept;
    virtual ~Magic();
    // The copy assignment's result without its temporary copy, for a source
    // that is kept alive apart from this definition (not through one of its
    // linked magics) and is not this definition. The level links are shared
    // with the source until either writes them.
    void copyValuesFrom(const Magic& other);

    // Every definition value back to its default and the level links
    // dropped; the file name, the sprites and the whole-magic links stay for
    // the loader, which releases them right after.
    void reset();
    // Drops the sprites and every linked magic (whole-magic, per level and
    // per-level explode links); names and numbers stay.
    void releaseResources();
    // Releases what the definition holds shared and loads its sprites.
    void loadSprites();

    // ---- Pictures (magic/images) ----
    // The menus' large picture and slot icon, loaded on each call and not
    // kept; empty for an empty name or when nothing loads.
    IMPImagePtr loadImage() const;
    IMPImagePtr loadIcon() const;
    // The casting sprite a user shows: a player character's own numbered
    // variant of ActionFile when the definition holds none itself.
    IMPImagePtr actionSpriteForUser(const std::shared_ptr<GameElement>& user) const;

    // Loads a top-level magic from "ini\magic\" + fileName; `loaded` tells
    // whether it worked. Loading twice gives the same result as once. With
    // `loadLinked` false, names are read but no linked file is opened.
    void loadFromFile(std::string_view name);
    void loadFromFile(std::string_view name, bool loadLinked);

    // One file of a load (a top-level one or a linked one): `loadAttack`
    // false leaves the AttackFile magics out (an attack magic itself);
    // `rootName` empty makes this magic its own experience root; `depth` is
    // 1 for the top-level magic.
    void loadFromIni(std::string_view name, bool loadLinked, bool loadAttack, std::string_view rootName,
                     LinkedMagicLoadState& state, int depth);
    // loadFromIni on a definition just constructed, with nothing to reset.
    void loadFresh(std::string_view name, bool loadLinked, bool loadAttack, std::string_view rootName,
                   LinkedMagicLoadState& state, int depth);
    // The magic `linkedName` names for the parent of `context`, or null when
    // the name is empty, its file does not load, or a cycle, the depth limit
    // or the node limit cuts it. Results are cached for the whole top-level
    // load, failures included.
    static std::shared_ptr<Magic> loadLinkedMagic(const LinkedMagicContext& context, std::string_view linkedName,
                                                  std::string_view rootName, bool loadAttack,
                                                  std::string_view keyName);

    // ---- Launch rules (magic/launch/MagicLevelRules.cpp, CasterRules.cpp) ----
    // Per-level lookups clamp the level to 1..10 unless they say otherwise.
    // A user counts as a character when it is an NPC (the player included).

    // BeginAtUser or BeginAtUserAddDirectionOffset is on.
    static bool beginsAtUser(const Magic& magic);
    // A level 1..10 (others give false) that acts on the caster itself with
    // SpecialKind 1..9 and does not share with partners.
    static bool isSelfSpecialKindLevel(const Magic& magic, int level);
    // The effect value of a level cast by `user`: the level's Effect, the
    // user's attack, or both under the profile's "addtoattack" rule.
    // `base` when the magic is missing or the user is no character.
    static std::int32_t effectValueForUser(const Magic* magic, const std::shared_ptr<GameElement>& user, int level,
                                           std::int32_t base);
    // The value with the user's magic-effect bonus; unchanged for a user
    // that is no character or without a magic.
    static std::int32_t applyEffectBonusForUser(const std::shared_ptr<GameElement>& user, const Magic* magic,
                                                std::int32_t value);
    // The level's Effect (or the character's attack when it is 0) plus
    // EffectExt, never negative. The level is used as given (0..10).
    static std::int32_t levelEffectAmountForUser(const Magic& magic, const std::shared_ptr<GameElement>& user,
                                                 int level);
    // Index 0: Effect2 for a Kind-2 character when set, else the
    // character's attack2; index 1 the same with Effect3 and attack3.
    // 0 without a character.
    static std::int32_t secondaryEffectValueForUser(const Magic& magic, int level,
                                                    const std::shared_ptr<GameElement>& user, int index);
    // The effect's second and third hit values at launch: the secondary
    // values above with the user's magic-effect bonus; 0 without a character.
    static std::int32_t damage2ForUser(const Magic& magic, int level, const std::shared_ptr<GameElement>& user);
    static std::int32_t damage3ForUser(const Magic& magic, int level, const std::shared_ptr<GameElement>& user);
    // Plays the FlyingSound at the user's place relative to the camera;
    // silent without a magic, a sound, a user or a camera.
    static void playFlyingSound(const Magic* magic, const std::shared_ptr<GameElement>& user);

    static const MagicLevelLinks& levelRecord(const Magic& magic, int level);
    static const std::string& explodeMagicFileForLevel(const Magic& magic, int level);
    static std::shared_ptr<Magic> explodeMagicForLevel(const Magic& magic, int level);
    // The level's KeepMilliseconds when the levels override it, else the
    // definition's.
    static std::int32_t keepMillisecondsForLevel(const Magic& magic, int level);
    // The level's SpecialKindMilliSeconds, or (level + 1) seconds when 0.
    static std::int64_t specialKindMillisecondsForLevel(const Magic& magic, int level);
    // Copies the level's twenty overrides into the definition-wide values
    // when the levels carry overrides. Applied to an effect's own copy only.
    static void applyLevelOverrides(Magic& magic, int level);
    // The level acts at the aimed tile; the character AI caps the cast
    // distance of such magics.
    static bool targetsTile(const Magic& magic, int level);

    // ---- The launch (magic/dispatch/MagicUse.cpp, MagicUseTail.cpp) ----

    // Launches one level of `magic` for `user` from `origin` toward
    // `destination` and returns the effects it created (already handed to
    // the effect manager). Costs, cool-downs and experience are the
    // caller's. A ChangeMagic that takes over replaces `magic` and
    // `context`; an empty `context` starts a new chain and is written back.
    static std::vector<std::shared_ptr<Effect>> use(std::shared_ptr<Magic>& magic,
                                                    const std::shared_ptr<GameElement>& user, TileCoord origin,
                                                    TileCoord destination, int level, std::int32_t effectValue,
                                                    std::int32_t evade, std::int32_t launcher,
                                                    const std::shared_ptr<GameElement>& target,
                                                    std::shared_ptr<MagicDispatchContext>& context);
    // The common end of every launch: the effects join the chain, then the
    // carry, SecondMagic, RandMagic, side-effect cost, jump and
    // DieAfterUse. Returns the effects.
    static std::vector<std::shared_ptr<Effect>> finishUse(const MagicUseRequest& request,
                                                          std::vector<std::shared_ptr<Effect>> effects);

    // ---- Pattern launchers (magic/launchers) ----

    // Each appends the effects of one launch, in creation order, each
    // already handed to the effect manager. MoveKind 1, 2, 3, 4, 5, 6, 7
    // and 8 (the extra argument says whether delays are random), 9, 10, 16
    // (the extra argument is the aimed-at element), 17, 24, and the round
    // move that replaces them when the magic circles its user.
    static void launchAtTarget(std::vector<std::shared_ptr<Effect>>& result, const MagicLaunchArguments& arguments);
    static void launchSingle(std::vector<std::shared_ptr<Effect>>& result, const MagicLaunchArguments& arguments);
    static void launchLine(std::vector<std::shared_ptr<Effect>>& result, const MagicLaunchArguments& arguments);
    static void launchCircle(std::vector<std::shared_ptr<Effect>>& result, const MagicLaunchArguments& arguments);
    static void launchStaggeredCircle(std::vector<std::shared_ptr<Effect>>& result,
                                      const MagicLaunchArguments& arguments);
    static void launchSpiral(std::vector<std::shared_ptr<Effect>>& result, const MagicLaunchArguments& arguments);
    static void launchSector(std::vector<std::shared_ptr<Effect>>& result, const MagicLaunchArguments& arguments);
    static void launchWallAtTarget(std::vector<std::shared_ptr<Effect>>& result,
                                   const MagicLaunchArguments& arguments);
    static void launchMovingWall(std::vector<std::shared_ptr<Effect>>& result, const MagicLaunchArguments& arguments);
    static void launchHoming(std::vector<std::shared_ptr<Effect>>& result, const MagicLaunchArguments& arguments);
    static void launchToTargetTile(std::vector<std::shared_ptr<Effect>>& result,
                                   const MagicLaunchArguments& arguments);
    static void launchChevron(std::vector<std::shared_ptr<Effect>>& result, const MagicLaunchArguments& arguments);
    static void launchRoundMove(std::vector<std::shared_ptr<Effect>>& result, const MagicLaunchArguments& arguments);

    // ---- Region launchers (magic/launchers/Region*.cpp) ----
    // Region 1 (the extra argument is the square's side, -1 from the
    // level), 2, 3, 4, 5 and 6 of MoveKinds 11 and 999, and the square of
    // still copies a MoveKind-17 effect leaves where it lands.
    static void launchRegionSquare(std::vector<std::shared_ptr<Effect>>& result,
                                   const MagicLaunchArguments& arguments);
    static void launchRegionCross(std::vector<std::shared_ptr<Effect>>& result, const MagicLaunchArguments& arguments);
    static void launchRegionRectangle(std::vector<std::shared_ptr<Effect>>& result,
                                      const MagicLaunchArguments& arguments);
    static void launchRegionTriangle(std::vector<std::shared_ptr<Effect>>& result,
                                     const MagicLaunchArguments& arguments);
    static void launchRegionFork(std::vector<std::shared_ptr<Effect>>& result, const MagicLaunchArguments& arguments);
    static void launchRegionPattern(std::vector<std::shared_ptr<Effect>>& result,
                                    const MagicLaunchArguments& arguments);
    static void launchArrivalSquare(std::vector<std::shared_ptr<Effect>>& result,
                                    const MagicLaunchArguments& arguments);

    // ---- Character launchers (magic/launchers/Self*.cpp, ScreenStrike*.cpp, CharacterMoves.cpp) ----
    // MoveKind 13 and 23 act on the user by the extra argument, the level's
    // SpecialKind; 15 plays a strike over the screen while the world stands
    // still (the extra argument is the launch chain; its result is always
    // empty); 20 transports the user to the destination; 21 lets the player
    // control the extra argument, the aimed-at character; 22 summons.
    static void launchOnUser(std::vector<std::shared_ptr<Effect>>& result, const MagicLaunchArguments& arguments);
    static void launchScreenStrike(std::vector<std::shared_ptr<Effect>>& result,
                                   const MagicLaunchArguments& arguments);
    static void launchTransport(std::vector<std::shared_ptr<Effect>>& result, const MagicLaunchArguments& arguments);
    static void launchControlNpc(std::vector<std::shared_ptr<Effect>>& result, const MagicLaunchArguments& arguments);
    static void launchSummon(std::vector<std::shared_ptr<Effect>>& result, const MagicLaunchArguments& arguments);


private:
    bool readDefinitionFile();
    void loadLinkedMagics(LinkedMagicLoadState& state, int depth, bool loadAttack);
    void loadLevelLinks(const LinkedMagicContext& context, int level, bool loadAttack);
};
