// The game controller's skills by gamepad: support targets, the bottom-bar
// magics with aiming, jumps, quick items and points at a screen distance.
#include "game/GameController.h"

#include "actors/NPCManager.h"
#include "actors/actions/NPCActionKind.h"
#include "game/GameManager.h"
#include "game/controller/GameControllerInput.h"
#include "game/controller/touch/SkillsPanel.h"
#include "magic/launch/CasterRules.h"
#include "magic/manager/MagicManager.h"
#include "npc/core/NPC.h"
#include "player/core/NextAction.h"
#include "player/core/Player.h"
#include "player/goods/Goods.h"
#include "player/inventory/GoodsManager.h"
#include "player/nextaction/InteractionTargets.h"
#include "world/camera/Camera.h"
#include "world/geometry/MapGeometry.h"
#include "world/geometry/SaturatingConversions.h"
#include "world/map/Map.h"

#include <cmath>
#include <numbers>

namespace gamepad_skill_detail {

// Used both as the search limit when support targets are ranked and in the re-check of a stored
// one, so changing it moves both together.
constexpr std::int32_t kSearchSteps = 13;
// Given only to the attack ranking in useSkill; the support rankings pass 0 in its place.
constexpr std::int32_t kCloseRange = 2;
// Aimed skills and jumps land this far away on screen, sideways doubled.
constexpr double kAimDistance = 400.0;
// Applied to x alone: an aim straight right reaches 800 pixels, while one straight down reaches
// 400.
constexpr double kAimSideScale = 2.0;
// Points are measured from this far above the foot point.
constexpr std::int32_t kAimLift = 16;
// From this stick magnitude a jump follows the stick, else the facing.
constexpr float kJumpAimMagnitude = 0.35f;

constexpr const char* kControllingNotice = "控制中不能使用武功";
constexpr const char* kNoFriendThere = "该方向没有可用的友方目标";
constexpr const char* kSupportGone = "支援目标已失效，请重新选择";
constexpr const char* kSupportPrefix = "支援目标：";
constexpr const char* kSelf = "自己";

// Zero points down the screen and the angle grows towards the left: (0, 1) gives 0 and (-1, 0)
// gives pi/2. Facing directions times pi/4 use the same scale, so gamepadJump can mix the two, and
// tileAtScreenOffset turns the angle back with -sin for x and cos for y.
double stickAngle(float x, float y)
{
    return std::atan2(-static_cast<double>(x), static_cast<double>(y));
}

// A friendly character still usable as a support target near the player.
bool isUsableSupport(const std::shared_ptr<NPC>& character, const Player& player)
{
    // The null check must stay first, since the later tests read the character. The distance limit
    // is inclusive: 13 steps still count, 14 do not.
    return character && canActAsCaster(character) && tileStepDistance(player.tile(), character->tile()) <= kSearchSteps;
}

}  // namespace gamepad_skill_detail

namespace skDetail = gamepad_skill_detail;
namespace gcInput = GameControllerInput;

// A support drag in progress wins over the stored target. A stored character that has moved out of
// range or can no longer act gives null but stays stored, so it counts again once it is usable.
// Only the blocked case at the top clears the choice.
std::shared_ptr<GameElement> GameController::currentSupportTarget()
{
    GameManager* world = GameManager::getInstance();
    if (!world || !world->player() || !isWorldInputAllowed() || world->player()->isControllingNpc()) {
        clearSupportTarget();
        return nullptr;
    }
    // A skill button dragged to aim picks its target by the drag.
    if (skillsPanel && skillsPanel->visible) {
        std::int32_t dragX = 0;
        std::int32_t dragY = 0;
        const int dragged = skillsPanel->draggedSkillButton(dragX, dragY);
        // The drag's answer is final even when it is null: a drag that points at nobody must not
        // fall back to the stored target.
        if (dragged >= 0 && isSupportMagicSlot(dragged))
            return supportTargetForAim(dragged, dragX, dragY);
    }
    // No support skill is being dragged here, so the cached aim is dropped and the next drag
    // searches afresh.
    aimTarget.reset();
    aimSlot = -1;
    const std::shared_ptr<GameElement> target = supportTarget.lock();
    if (!target)
        return nullptr;
    const std::shared_ptr<Player>& player = world->player();
    // The player is accepted as they are; the caster and distance checks apply only to other
    // characters.
    if (target == std::static_pointer_cast<GameElement>(player))
        return target;
    const auto character = std::dynamic_pointer_cast<NPC>(target);
    return skDetail::isUsableSupport(character, *player) ? target : nullptr;
}

// Only the angle of the vector matters, not its length, so supportTargetForAim can pass a raw
// pixel drag where useSkill passes stick values. Null means a zero vector, no world to search, or
// no friend that way.
std::shared_ptr<NPC> GameController::supportTargetInDirection(float stickX, float stickY)
{
    GameManager* world = GameManager::getInstance();
    if ((stickX == 0.0f && stickY == 0.0f) || !world || !world->player() || !world->map())
        return nullptr;
    const std::shared_ptr<Player>& player = world->player();
    // The angle is first turned into a tile on screen and only then into a direction between
    // tiles, so the aim follows what the player sees and not the raw angle.
    const TileCoord aimed = tileAtScreenOffset(skDetail::stickAngle(stickX, stickY), skDetail::kAimDistance,
                                               skDetail::kAimSideScale);
    InteractionQuery query;
    query.origin = player->tile();
    query.facing = directionBetweenTiles(query.origin, aimed);
    query.maxSteps = skDetail::kSearchSteps;
    query.closeRange = 0;
    const std::vector<InteractionCandidate> ranked = collectInteractionCandidates(
        InteractionKind::Support, query, world->map().get(), world->npcManager().get(), nullptr, player);
    // The list is in rank order, so the first candidate whose direction is at most one off the
    // aimed one is the best match.
    for (const InteractionCandidate& candidate : ranked)
        if (candidate.npc && candidate.directionDifference <= 1)
            return candidate.npc;
    return nullptr;
}

// Steps through the ranking and then back to the player. With A and B ranked and the ranking
// unchanged, repeated calls choose A, B, the player, then A again. A current target that is not in
// the list also leads to the first entry.
void GameController::cycleSupportTarget()
{
    GameManager* world = GameManager::getInstance();
    if (!world || !world->player() || world->player()->isControllingNpc())
        return;
    const std::shared_ptr<GameElement> self = world->player();
    const std::vector<InteractionCandidate> ranked =
        world->rankInteractionTargets(InteractionKind::Support, skDetail::kSearchSteps, 0, {});
    const std::shared_ptr<GameElement> current = currentSupportTarget();
    std::shared_ptr<GameElement> chosen = self;
    if (!ranked.empty()) {
        chosen = candidateElement(ranked.front());
        // Without a current target the loop does not run and the front entry chosen above stands.
        for (std::size_t i = 0; current && i < ranked.size(); ++i)
            if (candidateElement(ranked[i]) == current) {
                chosen = i + 1 < ranked.size() ? candidateElement(ranked[i + 1]) : self;
                break;
            }
    }
    // Marking the choice as made matters to useSkill: if this target is later lost, the next
    // unaimed use reports it instead of quietly falling back to the player.
    supportTarget = chosen;
    supportTargetChosen = true;
    std::string shownName = skDetail::kSelf;
    if (chosen != self)
        if (const auto character = std::dynamic_pointer_cast<NPC>(chosen))
            shownName = character->displayName();
    world->showMessage(skDetail::kSupportPrefix + shownName);
}

// Position is the zero-based slot of the bottom bar. Magnitude only tells an aimed use (above
// zero) from an unaimed one; its size does not change the reach.
void GameController::useSkill(std::int32_t position, float stickX, float stickY, float magnitude)
{
    GameManager* world = GameManager::getInstance();
    if (!world || !world->player())
        return;
    MagicManager* magics = world->magicManager();
    if (!magics || position < 0 || position >= magics->bottomSlotCount())
        return;
    const std::shared_ptr<Player>& player = world->player();
    if (player->isControllingNpc()) {
        world->showMessage(skDetail::kControllingNotice);
        return;
    }
    const std::shared_ptr<NPC> character = player->controlledNpcOrSelf();
    if (!gcInput::canMove(character))
        return;
    // This runs before a target is looked for, so a press that ends in one of the notices below
    // has still cancelled the earlier action.
    player->cancelNextAction(false, false);
    auto record = std::make_shared<NextAction>();
    record->kind = NPCActionKind::Magic;
    record->magicIndex = position;
    const bool aimed = magnitude > 0.0f;
    if (isSupportMagicSlot(position)) {
        // An aimed use looks only along the stick and never takes the stored target instead.
        std::shared_ptr<GameElement> target =
            aimed ? std::static_pointer_cast<GameElement>(supportTargetInDirection(stickX, stickY)) : currentSupportTarget();
        if (!target && aimed) {
            world->showMessage(skDetail::kNoFriendThere);
            return;
        }
        // An unaimed use without a target has two meanings: a target chosen earlier is lost, which
        // stops the skill, or none was ever chosen, which makes the player the target.
        if (!target && supportTargetChosen) {
            world->showMessage(skDetail::kSupportGone);
            return;
        }
        const std::shared_ptr<GameElement> self = player;
        if (!target)
            target = self;
        record->tile = target->tile();
        // For the player only the tile is recorded; the record's target stays empty.
        if (target != self)
            record->target = target;
        // Whatever was used becomes the stored choice, including an aimed friend and the player as
        // default, so the next unaimed use repeats it.
        supportTarget = target;
        supportTargetChosen = true;
    } else if (aimed) {
        // Aiming by hand drops the remembered enemy, so it no longer influences the ranking of the
        // next unaimed use.
        rememberedTarget.reset();
        record->tile =
            tileAtScreenOffset(skDetail::stickAngle(stickX, stickY), skDetail::kAimDistance, skDetail::kAimSideScale);
    } else {
        const std::vector<InteractionCandidate> ranked = world->rankInteractionTargets(
            InteractionKind::Attack, skDetail::kSearchSteps, skDetail::kCloseRange, rememberedTarget);
        // Only the front entry is considered. If it is no character, the skill goes to the tile in
        // front of the character, without a target.
        if (!ranked.empty() && ranked.front().type == InteractionCandidate::kNpc && ranked.front().npc) {
            record->target = ranked.front().npc;
            record->tile = ranked.front().npc->tile();
        } else {
            record->tile = neighborTile(character->tile(), character->direction);
        }
    }
    // Set only here, after the early returns, so a refused use leaves the selected slot unchanged.
    selectedMagicSlot = position;
    player->queueNextAction(record);
}

void GameController::gamepadJump(float stickX, float stickY, float magnitude)
{
    GameManager* world = GameManager::getInstance();
    if (!world || !world->player())
        return;
    Player& player = *world->player();
    const std::shared_ptr<NPC> character = player.controlledNpcOrSelf();
    if (!gcInput::canMove(character))
        return;
    player.cancelNextAction(false, true);
    // Below the threshold the facing supplies the angle: direction 2 gives pi/2, which is 800
    // pixels to the left. The mask keeps the value within 0 to 7.
    const double angle = magnitude >= skDetail::kJumpAimMagnitude
                             ? skDetail::stickAngle(stickX, stickY)
                             : (character->direction & 7) * (std::numbers::pi / 4.0);
    auto record = std::make_shared<NextAction>();
    record->kind = NPCActionKind::Jump;
    record->tile = tileAtScreenOffset(angle, skDetail::kAimDistance, skDetail::kAimSideScale);
    player.queueNextAction(record);
}

// Turns a button position into its bottom-bar slot, or null when nothing usable is there. Cooldown
// is not tested, so callers check it themselves. The pointer leads into the manager's own slots
// and should be used at once, not kept.
const GoodsSlot* GameController::usableQuickItemSlot(std::int32_t position)
{
    GameManager* world = GameManager::getInstance();
    GoodsManager* goods = world ? world->goodsManager() : nullptr;
    if (!goods || position < 0 || position >= goods->bottomSlotCount())
        return nullptr;
    const std::int32_t index = goods->bottomIndexOfSlot(position);
    // The index is checked for both ends before the cast, because a negative value would become a
    // huge unsigned one.
    if (!goods->hasGoodsAt(index) || index < 0 || static_cast<std::size_t>(index) >= goods->slots().size())
        return nullptr;
    const GoodsSlot& slot = goods->slots()[static_cast<std::size_t>(index)];
    // Only goods of kind 0 without a script count as quick items.
    if (!slot.holdsGoods() || slot.goods->kind != 0 || !slot.goods->script.empty())
        return nullptr;
    return &slot;
}

// Checks only the manager and the range. The kind, script and cooldown tests are made by
// onQuickItemButton before it calls this.
void GameController::useQuickItem(std::int32_t position)
{
    GameManager* world = GameManager::getInstance();
    GoodsManager* goods = world ? world->goodsManager() : nullptr;
    if (!goods || position < 0 || position >= goods->bottomSlotCount())
        return;
    goods->useGoods(goods->bottomIndexBegin() + position);
}

// Measures from the controlled character, or from the player when none is controlled. Without a
// world, camera or character it returns a default tile, which the caller cannot tell from a real
// result.
TileCoord GameController::tileAtScreenOffset(double angle, double distance, double scale)
{
    GameManager* world = GameManager::getInstance();
    if (!world || !world->player() || !world->camera())
        return {};
    const std::shared_ptr<NPC> character = world->player()->controlledNpcOrSelf();
    if (!character)
        return {};
    using SaturatingConversions::clampToInt32;
    using SaturatingConversions::roundHalfAwayToInt32;
    // With angle pi/4, distance 400 and scale 2 this gives dx -566 and dy 283. The 64-bit type
    // lets the sums with the screen position below go past the 32-bit range before they are
    // clamped.
    const std::int64_t dx = roundHalfAwayToInt32(-std::sin(angle) * distance * scale);
    const std::int64_t dy = roundHalfAwayToInt32(distance * std::cos(angle));
    const Camera& camera = *world->camera();
    const PointI from = character->toScreenPosition(camera.tile(), camera.offset());
    const PointF point{static_cast<float>(clampToInt32(from.x + dx)),
                       static_cast<float>(clampToInt32(from.y + dy - skDetail::kAimLift))};
    return world->logicalPointToTile(point);
}
