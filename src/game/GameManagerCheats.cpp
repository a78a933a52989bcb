// Cheat mode and its operations for players and testers, reached from the
// settings' cheat page and from Shift key combinations in the world.
#include "game/GameManager.h"

#include "engine/Engine.h"
#include "game/controller/GameControllerInput.h"
#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "npc/core/NPC.h"
#include "platform/text/StringUtils.h"
#include "player/core/Player.h"
#include "player/partners/PartnerManager.h"
#include "world/global/Global.h"

#include <SDL3/SDL_scancode.h>

#include <memory>
#include <vector>

namespace cheat_detail {

constexpr std::int32_t kMoneyGift = 100000;
// The top level itself is refused: a slot at 9 may still rise to 10, while a slot at 10 gets the
// notice and no level-up is tried.
constexpr std::int32_t kTopMagicLevel = 10;

// Ends the abnormal states and both disable timers of one character.
void clearAbnormalStates(NPC& character)
{
    // The two timers are set to 0 by hand in addition to the status effect call, so movement and
    // skills are released at the same moment.
    character.clearStatusEffects();
    character.disableMoveRemaining = 0;
    character.disableSkillRemaining = 0;
}

}  // namespace cheat_detail

// Switching off also drops the two lasting toggles, so neither outlives the mode; levels, money
// and refilled pools gained earlier stay as they are. Switching on leaves both toggles untouched.
CheatResult GameManager::setCheatMode(bool on)
{
    cheatMode_ = on;
    if (!on) {
        cheatInvincible_ = false;
        cheatRunWithoutStamina_ = false;
    }
    return noticeResult(true, on ? "作弊模式已开启" : "作弊模式已关闭");
}

CheatResult GameManager::toggleCheatMode()
{
    return setCheatMode(!cheatMode_);
}

// Does not ask for cheat mode; that gate sits in applyCheat. False means either that there is no
// player or that the character refused the level.
bool GameManager::levelUpPlayerOnce()
{
    return player_ && player_->levelUpOnce();
}

bool GameManager::levelUpCurrentMagicOnce()
{
    return magicManager_ && magicManager_->completePracticeLevel();
}

// The mode and the player are checked before the kind, so the cases may use player_ freely. Each
// outcome, refusals included, leaves through noticeResult, which is why onEvent can ignore the
// returned value.
CheatResult GameManager::applyCheat(std::uint32_t kind)
{
    if (!cheatMode_)
        return noticeResult(false, "请先开启作弊模式");
    if (!player_)
        return noticeResult(false, "角色数据不可用");

    // Partners are looked for only while the characters are there at all.
    const auto partners = [this] {
        // The conditional yields a vector by value, so the loops below walk their own list, and an
        // absent manager simply means no passes.
        return npcManager_ && partnerManager_ ? partnerManager_->partners() : std::vector<std::shared_ptr<NPC>>{};
    };

    switch (kind) {
    case 0:
        // Flipped first, so the code after it speaks of the new state. Only switching on clears
        // the abnormal states already present; switching off returns before that.
        cheatInvincible_ = !cheatInvincible_;
        if (!cheatInvincible_)
            return noticeResult(true, "无敌模式已关闭");
        cheat_detail::clearAbnormalStates(*player_);
        for (const std::shared_ptr<NPC>& partner : partners())
            if (partner)
                cheat_detail::clearAbnormalStates(*partner);
        return noticeResult(true, "已开启无敌：主角与伙伴免伤、免异常状态，主角内力、体力不消耗");
    case 1:
        cheatRunWithoutStamina_ = !cheatRunWithoutStamina_;
        return noticeResult(true, cheatRunWithoutStamina_ ? "已开启跑步不消耗体力" : "已关闭跑步不消耗体力");
    case 2:
        player_->refillMana();
        player_->refillLife();
        player_->refillThew();
        // Partners with no life left, in their death action or hidden are passed over, so this
        // refill does not bring back a dying partner.
        for (const std::shared_ptr<NPC>& partner : partners())
            if (partner && partner->Life > 0 && !partner->isInDeathAction() && !partner->isHidden())
                partner->changeLife(partner->LifeMax);
        return noticeResult(true, "主角生命、内力和体力及伙伴生命已补满");
    case 3: {
        // Without a magic manager the index is -1, and the test below checks the pointer before
        // asking about the slot. The index is used as a subscript only after isUsableSlot accepts
        // it.
        const std::int32_t index = magicManager_ ? magicManager_->xiuLianIndex() : -1;
        if (!magicManager_ || !magicManager_->isUsableSlot(index))
            return noticeResult(false, "当前没有正在修炼的武功");
        // Looks the slot up anew on each call instead of keeping a reference across the level-up,
        // so the final message reads the level reached: a slot at 4 that rises by one is announced
        // as 5.
        const auto slotAt = [this, index]() -> const MagicSlot& {
            return magicManager_->activeSlots[static_cast<std::size_t>(index)];
        };
        // Copied before the level-up, so the message does not depend on what the slot's magic
        // pointer holds afterwards.
        const std::string magicName = slotAt().magic->Name;
        if (slotAt().Level >= cheat_detail::kTopMagicLevel)
            return noticeResult(false, formatString("%s已达到最高等级", magicName.c_str()));
        if (!levelUpCurrentMagicOnce())
            return noticeResult(false, "当前修炼武功无法继续提升");
        return noticeResult(true, formatString("%s已提升至%d级", magicName.c_str(), slotAt().Level));
    }
    case 4:
        // The number of level records is the top level: with 80 records a player at 79 may go on
        // and one at 80 is refused.
        if (player_->Level >= static_cast<std::int32_t>(player_->levelRecords.size()))
            return noticeResult(false, "角色已达到最高等级");
        if (!levelUpPlayerOnce())
            return noticeResult(false, "当前角色无法继续提升");
        return noticeResult(true, formatString("角色已提升至%d级", player_->Level));
    case 5: {
        // The balance is compared before and after, since the call itself reports nothing here; an
        // unchanged amount is taken as the limit being reached.
        const std::int32_t before = player_->Money;
        player_->addMoney(cheat_detail::kMoneyGift);
        if (player_->Money == before)
            return noticeResult(false, "银两已达到上限");
        return noticeResult(true, formatString("已增加100000两银子，当前银两：%d", player_->Money));
    }
    default:
        return noticeResult(false, "未知作弊操作");
    }
}

// T, Q, W, E and R map to kinds 0, 2, 3, 4 and 5; kind 1 has no key here. F12 works while cheat
// mode is off, as it has to switch it on, whereas the others are then refused inside applyCheat.
bool GameManager::onEvent(AEvent& event)
{
    // Only while the scripts let the player act, and only with Shift alone.
    if (event.type != AEventType::KeyDown || !global_ || !global_->canInput)
        return false;
    if (!GameControllerInput::isShiftHeld(engine) || GameControllerInput::isAltHeld(engine)
        || GameControllerInput::isCtrlHeld(engine))
        return false;
    switch (static_cast<SDL_Scancode>(event.id)) {
    case SDL_SCANCODE_T:
        applyCheat(0);
        break;
    case SDL_SCANCODE_Q:
        applyCheat(2);
        break;
    case SDL_SCANCODE_W:
        applyCheat(3);
        break;
    case SDL_SCANCODE_E:
        applyCheat(4);
        break;
    case SDL_SCANCODE_R:
        applyCheat(5);
        break;
    case SDL_SCANCODE_F12:
        toggleCheatMode();
        break;
    default:
        break;
    }
    // Handlers behind see the key as well.
    return false;
}
