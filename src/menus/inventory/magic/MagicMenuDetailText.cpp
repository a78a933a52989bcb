// What the magic window's detail pane shows: the name, picture and button
// captions of the slot, its text (level, experience, costs, cooldown, the
// level's bonuses and the description) wrapped to the width of the line
// labels, and the page of it the labels show.
#include "menus/inventory/magic/MagicMenu.h"

#include "magic/definition/Magic.h"
#include "magic/definition/MagicLevels.h"
#include "magic/manager/MagicManager.h"
#include "magic/manager/MagicSlot.h"
#include "ui/components/buttons/FlatTextButton.h"
#include "ui/components/containers/ImageContainer.h"
#include "ui/components/labels/Label.h"
#include "ui/components/lists/MemoText.h"
#include "ui/components/text/TextCharacters.h"
#include "ui/components/text/TextWrap.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace magic_detail_text {

// Builds the detail pane's text for one magic slot and shows one page of it. refreshDetail first
// checks that the slot still holds the magic the pane was opened for, then sets captions, title
// and picture, and has composeText write the whole text. That text is wrapped into detailLines
// only when it or the label width differs from the cached copy, and the line labels then show the
// slice that detailPage selects. The cache also steers the picture: an empty cache makes the pane
// load it again, so the picture step must come before the cache is filled.
struct Bonus {
    const char* label;
    // A pointer to member, so one loop in composeText can read a different field of the level's
    // data for each row of the table.
    std::int32_t MagicLevelData::*value;
};

// In the order the pane lists them.
constexpr Bonus kBonuses[] = {
    {"生命上限", &MagicLevelData::LifeMax},   {"体力上限", &MagicLevelData::ThewMax},
    {"内力上限", &MagicLevelData::ManaMax},   {"攻击", &MagicLevelData::Attack},
    {"附加攻击一", &MagicLevelData::Attack2}, {"附加攻击二", &MagicLevelData::Attack3},
    {"防御", &MagicLevelData::Defend},        {"附加防御一", &MagicLevelData::Defend2},
    {"附加防御二", &MagicLevelData::Defend3}, {"身法", &MagicLevelData::Evade},
    {"跳跃距离", &MagicLevelData::JumpRadius},
};

constexpr const char* kNoIntro = "暂无简介";

#if defined(__GNUC__)
// Lets the compiler check the arguments against the format: the format is parameter 2 and its
// values start at parameter 3, with text counted as parameter 1.
__attribute__((format(printf, 2, 3)))
#endif
void appendFormat(std::string& text, const char* format, ...)
{
    char line[256];
    va_list arguments;
    va_start(arguments, format);
    // vsnprintf returns the length the full line would have had, not what fitted. A result of 300
    // therefore appends only the 255 bytes present before the terminator; an error (negative) or
    // an empty line appends nothing.
    const int written = std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    if (written > 0)
        text.append(line, static_cast<std::size_t>(std::min<int>(written, static_cast<int>(sizeof line) - 1)));
}

// The pane's text for a slot, line by line.
std::string composeText(const MagicSlot& slot, const Magic& magic, bool talent, bool rageSystem)
{
    // The level is used directly as the index into levels, so it is forced into 1..10 first: a
    // stored 0 reads entry 1, a stored 12 reads entry 10.
    const std::int32_t level = std::clamp<std::int32_t>(slot.Level, 1, 10);
    // Only a limit of 1 to 9 lowers the cap; anything else, such as 0 or 15, counts as 10. With a
    // limit of 7, a slot at level 7 gets the "limit reached" line instead of its experience.
    const std::int32_t limit = magic.levelLimit >= 1 && magic.levelLimit <= 9 ? magic.levelLimit : 10;
    const MagicLevelData& data = magic.levels[static_cast<std::size_t>(level)];
    std::string text;
    appendFormat(text, talent ? "天赋等级：%d\n" : "武功等级：%d\n", level);
    if (level < limit)
        appendFormat(text, "升级经验：%d / %d\n", slot.Exp, data.LevelupExp);
    else
        text += "已达等级上限\n";
    if (!talent) {
        appendFormat(text, "消耗：命%d 体%d 气%d\n", data.LifeCost, data.ThewCost, data.ManaCost);
        // Both the world's rage switch and the level's own flag are needed. The flag decides, not
        // the amount, so a flagged cost of 0 is still listed.
        if (rageSystem && data.hasRageCost)
            appendFormat(text, "怒气消耗：%d\n", data.RageCost);
        appendFormat(text, "冷却：%.1f 秒\n", static_cast<double>(magic.ColdMilliSeconds) / 1000.0);
        // Rounded up to whole seconds: 1200 ms gives 1 + 1 = 2 and 2000 ms gives 2, so a running
        // cooldown is not shown as 0.
        if (slot.cooldownMs > 0)
            appendFormat(text, "剩余：%" PRIu64 " 秒\n", slot.cooldownMs / 1000 + (slot.cooldownMs % 1000 != 0 ? 1 : 0));
    }
    // Bonuses of zero are left out, and the sign is always printed: 5 becomes +5, -3 stays -3.
    for (const Bonus& bonus : kBonuses)
        if (const std::int32_t value = data.*(bonus.value); value != 0)
            appendFormat(text, "%s %+d\n", bonus.label, value);
    text += "\n";
    text += magic.Intro.empty() ? kNoIntro : magic.Intro;
    return text;
}

// Switches drawing and input together. handleDetailClicks tests both, so a page button hidden here
// does not react to the pointer.
void showDetailPart(BaseComponent& component, bool shown)
{
    component.visible = shown ? 1 : 0;
    component.inputEnabled = shown ? 1 : 0;
}

}  // namespace magic_detail_text

// Runs on opening, on each page turn and every frame while the pane is open. It may close the pane
// itself, so callers must look at detailOpen again afterwards, as showMagicDetail does.
void MagicMenu::refreshDetail()
{
    // The check for an empty label list also protects lines.front() and the division by perPage
    // below.
    if (!detailOpen || !detailText || detailText->lineLabels.empty())
        return;
    const std::int32_t index = detailSlotIndex();
    if (index < 0) {
        closeDetail();  // the slot no longer holds the magic the pane was opened for
        return;
    }
    // A non-negative index from detailSlotIndex means slotAt has just returned a slot for it, so
    // the dereference needs no further check.
    const MagicSlot& slot = *slotAt(index);
    const LiveWorld* game = LiveWorld::current();
    const Global* global = game ? game->global() : nullptr;
    const MagicManager* magics = game ? game->magicManager() : nullptr;
    // The practice and quick bar ranges belong to the player's manager. For a partner, equal index
    // numbers mean nothing there, so both buttons keep their "set" captions.
    const bool ownSlots = !viewingPartner && magics;

    if (auto practice = std::dynamic_pointer_cast<FlatTextButton>(getComponent("detailPractice")))
        practice->setText(ownSlots && magics->isXiuLianIndex(index) ? kCancelPractice : kSetPractice);
    if (auto quick = std::dynamic_pointer_cast<FlatTextButton>(getComponent("detailQuick")))
        quick->setText(ownSlots && magics->isBottomIndex(index) ? kTakeFromQuickBar : kPutInQuickBar);
    if (auto title = std::dynamic_pointer_cast<Label>(getComponent("detailName")))
        title->setText(slot.magic ? slot.magic->Name.str() : std::string());
    // showMagicDetail clears detailTextCache, which makes this load the new slot's picture; later
    // frames keep the loaded one. While no picture could be loaded, every refresh tries again.
    if (auto icon = std::dynamic_pointer_cast<ImageContainer>(getComponent("detailIcon"));
        icon && (!icon->image || detailTextCache.empty())) {
        IMPImagePtr picture;
        if (slot.magic) {
            picture = global && global->largeMenuImages ? slot.magic->loadImage() : nullptr;
            if (!picture)
                picture = slot.magic->loadIcon();
        }
        icon->image = picture;
    }

    // Stands in for a slot without a definition, so composeText can take a reference in either
    // case.
    static const Magic kNoDefinition;
    const std::string text = magic_detail_text::composeText(
        slot, slot.magic ? *slot.magic : kNoDefinition, talentTabSelected && !viewingPartner,
        global && global->rageSystem);
    const std::vector<std::shared_ptr<Label>>& lines = detailText->lineLabels;
    // The first label's width stands for all of them when wrapping.
    const std::int32_t width = lines.front() ? lines.front()->w : 0;
    if (text != detailTextCache || width != detailTextWidth) {
        // Only on a change: the pane is rebuilt every frame.
        detailTextCache = text;
        detailTextWidth = width;
        detailLines.clear();
        const int columns = textColumns(width, detailText->lineFontSize);
        for (const RichTextLine& wrapped : wrapRichTextColumns(text, columns, detailText->lineColor)) {
            std::string joined;
            // Each label takes one plain string, so the runs of a wrapped line are joined by their
            // text alone.
            for (const TextRun& run : wrapped)
                joined += run.text;
            detailLines.push_back(std::move(joined));
        }
    }

    const std::int64_t perPage = static_cast<std::int64_t>(lines.size());
    // Rounds up: 25 lines on 10 labels give (10 + 25 - 1) / 10 = 3 pages. No lines at all would
    // give 0, hence the minimum of 1.
    const std::int64_t pages =
        std::max<std::int64_t>(1, (perPage + static_cast<std::int64_t>(detailLines.size()) - 1) / perPage);
    // turnDetailPage adds its step without knowing the page count, so the upper bound is applied
    // here: page 3 of 3 pages (counted from 0) falls back to 2.
    detailPage = static_cast<std::int32_t>(std::clamp<std::int64_t>(detailPage, 0, pages - 1));
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::size_t line = static_cast<std::size_t>(detailPage * perPage) + k;
        if (lines[k])
            lines[k]->setText(line < detailLines.size() ? detailLines[line] : std::string());
    }
    if (auto page = std::dynamic_pointer_cast<Label>(getComponent("detailPage"))) {
        char caption[48];
        std::snprintf(caption, sizeof caption, "%d / %d", detailPage + 1, static_cast<int>(pages));
        page->setText(caption);
    }
    if (auto previous = getComponent("detailPrevious"))
        magic_detail_text::showDetailPart(*previous, detailPage > 0);
    if (auto next = getComponent("detailNext"))
        magic_detail_text::showDetailPart(*next, detailPage + 1 < pages);
}
