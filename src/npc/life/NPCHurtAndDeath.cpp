// The reaction to a blow and the single orderly death sequence that
// releases everything the character holds and starts the Death action.
#include "npc/core/NPC.h"

#include "actors/NPCManager.h"
#include "actors/actions/NPCActionBase.h"
#include "effects/Effect.h"
#include "npc/core/NPCKinds.h"
#include "platform/log/Log.h"
#include "player/core/Player.h"
#include "player/goodslist/Base64.h"
#include "player/goodslist/GoodsList.h"
#include "player/inventory/GoodsManager.h"
#include "world/LiveWorld.h"
#include "world/geometry/MapGeometry.h"

namespace {

constexpr std::int32_t kHurtAction = 9;
constexpr std::int32_t kDeathAction = 11;

bool isWalkOrRunKind(std::int32_t kind)
{
    return kind == 2 || kind == 3 || kind == 21 || kind == 22;
}

// A character the player steers by magic stops being steered as it dies.
void releasePlayerControl(NPC& npc)
{
    const LiveWorld* world = LiveWorld::current();
    const std::shared_ptr<Player> player = world ? world->player() : nullptr;
    if (!player)
        return;
    const std::shared_ptr<NPC> controlled = player->controlledNpc();
    if (controlled && controlled.get() == &npc)
        player->releaseNpcIfControlled(controlled);
}

// An effect already vanishing is left alone, so its vanish is not started a second time.
void vanishAtOwnTile(const std::shared_ptr<Effect>& effect)
{
    if (!effect || effect->Vanishing)
        return;
    effect->Vanishing = true;
    effect->beginVanish(effect->tile());
}

// Tells the world of the death: the alarm for the character's allies, then
// a merchant's stock goes to the player's bag.
void recordDeathAndHandOverGoods(const NPC& npc, const std::shared_ptr<NPC>& self)
{
    const LiveWorld* world = LiveWorld::current();
    if (!world)
        return;
    if (self && world->npcManager())
        world->npcManager()->recordDeathAlarm(self);
    if (GoodsManager* goods = world->goodsManager())
        for (const auto& [iniFile, count] : npc.deathGoods())
            goods->addGoods(iniFile, count);
}

}  // namespace

// Plays the reaction to a blow without touching Life; the caller deals with the loss itself.
void NPC::hurt(TileCoord source)
{
    if (Invincible > 0 || isPlayerSideInvincible())
        return;
    if (immobilized || petrified) {
        logMessage("immobilized or petrified, not hurt %s, %d, %d", name.c_str(), immobilized ? 1 : 0,
                   petrified ? 1 : 0);
        return;
    }
    enterHurtAction();
    // The Hurt action may have been refused, so the character turns towards the source only when
    // it is really in it.
    if (actionKind == kHurtAction)
        direction = directionBetweenTiles(tile(), source);
}

// Repeats the guards of hurt because takeDamage, takeCollisionHurt and hitBumpVictim come here
// directly.
void NPC::enterHurtAction()
{
    if (Invincible >= 1 || isPlayerSideInvincible() || !canPerformAction(kHurtAction) || immobilized || petrified ||
        !actionController)
        return;
    followElement.reset();
    // A second blow during the Hurt action does not pass this test, so the walk remembered at the
    // first one is not overwritten.
    if (isWalkOrRunKind(actionKind)) {
        // Remembered so that the walk resumes after the Hurt action.
        interruptedMoveKind = actionKind;
        interruptedMoveDir = direction;
        interruptedMoveTime = time();
        interruptedStepState = stepState;
        const std::optional<TileCoord> destination = actionController->destination();
        interruptedHasReservedTile = destination.has_value();
        interruptedReservedTile = destination.value_or(TileCoord{});
        interruptedMoveActive = true;
    }
    // The plan is dropped only when the current action gives way to Hurt; otherwise the character
    // would lose its plan without reacting. This is settled before the request, which may change
    // the current action.
    const std::shared_ptr<NPCActionBase>& current = actionController->current();
    if ((!current || current->canSwitchTo(kHurtAction)) && actionPlan.active)
        actionPlan = AIActionPlan{};
    actionController->request(kHurtAction, false);
}

void NPC::onDeath()
{
    if (!DeathScript.empty())
        dieWithScript();
    else
        die();
}

// The script is tested again after die, so one cleared during the death sequence raises no flag.
void NPC::dieWithScript()
{
    die();
    if (!DeathScript.empty())
        flags |= NPCFlags::DeathScriptPending;
}

// Runs the death sequence once. The dying flag turns away calls that come back in from the
// effects, goods or magic released here; after it is cleared, the Hidden and Death action tests
// refuse a repeat.
void NPC::die()
{
    if (dying || isHidden() || isInDeathAction() || !canPerformAction(kDeathAction))
        return;
    dying = true;
    // Null when no shared pointer owns the character; the death alarm is then skipped.
    const std::shared_ptr<NPC> self = std::static_pointer_cast<NPC>(weak_from_this().lock());
    if (const std::shared_ptr<Effect> summoning = summoningEffect.lock()) {
        // The reference goes first: the effect's release may call back.
        summoningEffect.reset();
        summoning->onSummonedNpcDied(self);
    }
    if (shieldCount > 0) {
        shieldCount = 0;
        vanishAtOwnTile(shieldEffect.lock());
        shieldEffect.reset();
    }
    // The list is emptied before the walk, so a vanishing effect that reaches back into it cannot
    // disturb the loop.
    for (const std::weak_ptr<Effect>& entry : std::exchange(protectionEffects, {}))
        vanishAtOwnTile(entry.lock());
    recordDeathAndHandOverGoods(*this, self);
    castDeathMagic();
    releasePlayerControl(*this);
    clearTarget();
    IsBodyIniAdded = 0;
    // Zero leaves the revive countdown as it was.
    if (ReviveMilliseconds != 0)
        LeftMillisecondsToRevive = ReviveMilliseconds;
    if (actionController)
        actionController->setActionUnlessFinal(kDeathAction);
    detachAllEffects();
    dying = false;
}

// Decodes the Base64 stock text and parses it as a goods list. An empty, undecodable or unparsable
// text gives no goods, and entries without a file name or with a count below 1 are dropped.
std::vector<std::pair<std::string, std::int32_t>> NPC::deathGoods() const
{
    std::vector<std::pair<std::string, std::int32_t>> goods;
    std::string text;
    GoodsList list;
    if (BuyIniString.empty() || !base64Decode(BuyIniString, text) || !GoodsList::parse(text, list))
        return goods;
    for (const GoodsListEntry& entry : list.entries)
        if (!entry.iniFile.empty() && entry.number > 0)
            goods.emplace_back(entry.iniFile, entry.number);
    return goods;
}
