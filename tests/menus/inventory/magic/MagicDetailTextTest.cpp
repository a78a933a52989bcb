// The detail pane's text, line by line: the level shown, the experience
// line and the level limit, the costs with and without the rage system,
// the cooldown and what is left of it, the bonuses of the level, the
// talent tab's shorter text and the missing description.
#include "MagicDetailWorld.h"

#include "ui/components/containers/ImageContainer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace MagicMenuTest {
namespace {

using Lines = std::vector<std::string>;
using MagicTest::MagicIniText;

// Far above the list, quick bar and practice slots, so that a talent index cannot be mistaken for
// one of them.
constexpr std::int32_t kTalentBegin = 100;

// The talent range is set while the world is being configured, before the magic window is used.
// All text cases run with it, so the player and partner cases also show that having a talent tab
// does not change their text.
MenuWorld::Options withTalents()
{
    MenuWorld::Options options;
    options.configure = [](Global& global) {
        global.magicLayout.talentBegin = kTalentBegin;
        global.magicLayout.talentEnd = kTalentBegin + 35;
    };
    return options;
}

// Ten level sections: level L costs L mana and needs 100 x L experience.
MagicIniText tenLevels(const std::string& intro = "Plain intro.")
{
    // The cooldown of 1500 milliseconds is shown as 1.5 seconds. With cost and experience tied to
    // the level, a line taken from the wrong level shows a wrong number: level 3 must read cost 3
    // and 300 experience.
    MagicIniText text;
    text.init("Name", "Plain").init("Intro", intro).init("ColdMilliSeconds", "1500");
    for (int level = 1; level <= 10; ++level)
        text.level(level, "ManaCost", std::to_string(level)).level(level, "LevelupExp", std::to_string(100 * level));
    return text;
}

// Level sections up to 5 only; level 5 and the values above it need 500.
MagicIniText fiveLevels()
{
    // No costs and no cooldown are given, so these lines read zero and 0.0 seconds. The 500
    // outside the level sections is what level 9 shows, as it has no section of its own.
    MagicIniText text;
    text.init("Name", "Five").init("Intro", "Five levels.").init("LevelupExp", "500");
    for (int level = 1; level <= 5; ++level)
        text.level(level, "LevelupExp", std::to_string(100 * level));
    return text;
}

// Whose magic is shown and on which tab; this decides how the slot is filled and which index is
// opened.
enum class Where { Player, Talent, Partner };

// One slot and the complete text expected for it. Both functions may be empty: features changes
// the settings before the magic is placed, adjust changes the slot after it has been filled.
struct TextCase {
    const char* what;
    MagicIniText file;
    std::int32_t level;
    Where where = Where::Player;
    std::function<void(Global&)> features;
    std::function<void(MagicSlot&)> adjust;
    Lines expected;
};

TEST_F(MagicWindowTest, TheDetailTextShowsTheSlotLineByLine)
{
    // Levels outside 1 to 10 are shown as the nearest end, so 0 reads as 1 and 12 as 10. The rage
    // line needs the rage system and a cost set at the shown level or below it: a cost from level
    // 1 counts at level 2, one from level 3 does not, and a cost set to 0 still gives a line.
    // Bonuses follow the pane's order, not the file's, and a bonus of zero gives no line.
    const std::vector<TextCase> cases{
        {"level 0 shows level 1", tenLevels(), 0, Where::Partner, {}, [](MagicSlot& s) { s.Exp = 7; },
         {"武功等级：1", "升级经验：7 / 100", "消耗：命0 体0 气1", "冷却：1.5 秒", "", "Plain intro."}},
        {"a level above 10 shows 10", tenLevels(), 12, Where::Partner, {}, {},
         {"武功等级：10", "已达等级上限", "消耗：命0 体0 气10", "冷却：1.5 秒", "", "Plain intro."}},
        {"level 3 of 10", tenLevels(), 3, Where::Player, {}, [](MagicSlot& s) { s.Exp = 250; },
         {"武功等级：3", "升级经验：250 / 300", "消耗：命0 体0 气3", "冷却：1.5 秒", "", "Plain intro."}},
        {"sections up to 5, the limit from the file: 5 is the top", fiveLevels(), 5, Where::Player,
         [](Global& g) { g.magicLevelLimitFromDefinition = true; }, {},
         {"武功等级：5", "已达等级上限", "消耗：命0 体0 气0", "冷却：0.0 秒", "", "Five levels."}},
        {"sections up to 5, no limit from the file: 9 still levels up", fiveLevels(), 9, Where::Player, {}, {},
         {"武功等级：9", "升级经验：0 / 500", "消耗：命0 体0 气0", "冷却：0.0 秒", "", "Five levels."}},
        {"sections up to 5, no limit from the file: 10 is the top", fiveLevels(), 10, Where::Player, {}, {},
         {"武功等级：10", "已达等级上限", "消耗：命0 体0 气0", "冷却：0.0 秒", "", "Five levels."}},
        {"rage cost set at level 1, shown at level 2", tenLevels().level(1, "RageCost", "6"), 2, Where::Player,
         [](Global& g) { g.rageSystem = true; }, {},
         {"武功等级：2", "升级经验：0 / 200", "消耗：命0 体0 气2", "怒气消耗：6", "冷却：1.5 秒", "", "Plain intro."}},
        {"rage cost set to 0 counts", tenLevels().level(2, "RageCost", "0"), 2, Where::Player,
         [](Global& g) { g.rageSystem = true; }, {},
         {"武功等级：2", "升级经验：0 / 200", "消耗：命0 体0 气2", "怒气消耗：0", "冷却：1.5 秒", "", "Plain intro."}},
        {"rage cost set only above the level", tenLevels().level(3, "RageCost", "6"), 2, Where::Player,
         [](Global& g) { g.rageSystem = true; }, {},
         {"武功等级：2", "升级经验：0 / 200", "消耗：命0 体0 气2", "冷却：1.5 秒", "", "Plain intro."}},
        {"rage cost without the rage system", tenLevels().level(1, "RageCost", "6"), 2, Where::Player, {}, {},
         {"武功等级：2", "升级经验：0 / 200", "消耗：命0 体0 气2", "冷却：1.5 秒", "", "Plain intro."}},
        {"bonuses in the pane's order, zeros left out",
         tenLevels()
             .level(1, "JumpRadius", "1")
             .level(1, "Attack", "-3")
             .level(1, "Evade", "0")
             .level(1, "Defend2", "7")
             .level(1, "LifeMax", "5")
             .level(1, "LifeCost", "2")
             .level(1, "ThewCost", "4"),
         1, Where::Player, {}, {},
         {"武功等级：1", "升级经验：0 / 100", "消耗：命2 体4 气1", "冷却：1.5 秒", "生命上限 +5", "攻击 -3",
          "附加防御一 +7", "跳跃距离 +1", "", "Plain intro."}},
        {"all eleven bonuses",
         tenLevels()
             .level(1, "LifeMax", "1")
             .level(1, "ThewMax", "2")
             .level(1, "ManaMax", "3")
             .level(1, "Attack", "4")
             .level(1, "Attack2", "5")
             .level(1, "Attack3", "6")
             .level(1, "Defend", "-7")
             .level(1, "Defend2", "8")
             .level(1, "Defend3", "9")
             .level(1, "Evade", "10")
             .level(1, "JumpRadius", "11"),
         1, Where::Player, {}, {},
         {"武功等级：1", "升级经验：0 / 100", "消耗：命0 体0 气1", "冷却：1.5 秒", "生命上限 +1", "体力上限 +2",
          "内力上限 +3", "攻击 +4", "附加攻击一 +5", "附加攻击二 +6", "防御 -7", "附加防御一 +8", "附加防御二 +9",
          "身法 +10", "跳跃距离 +11", "", "Plain intro."}},
        {"the talent tab: no costs, no cooldown", tenLevels().level(1, "Attack", "4"), 1, Where::Talent,
         [](Global& g) { g.rageSystem = true; }, [](MagicSlot& s) { s.cooldownMs = 900; },
         {"天赋等级：1", "升级经验：0 / 100", "攻击 +4", "", "Plain intro."}},
        {"a partner's magic", tenLevels(), 2, Where::Partner, {}, {},
         {"武功等级：2", "升级经验：0 / 200", "消耗：命0 体0 气2", "冷却：1.5 秒", "", "Plain intro."}},
        {"an empty description", tenLevels(""), 1, Where::Player, {}, {},
         {"武功等级：1", "升级经验：0 / 100", "消耗：命0 体0 气1", "冷却：1.5 秒", "", "暂无简介"}},
        {"cooling down: the seconds rounded up", tenLevels(), 1, Where::Player, {},
         [](MagicSlot& s) { s.cooldownMs = 2001; },
         {"武功等级：1", "升级经验：0 / 100", "消耗：命0 体0 气1", "冷却：1.5 秒", "剩余：3 秒", "", "Plain intro."}},
    };
    // Numbers the files from detail-text-1.ini upwards, so no case shares a definition file with
    // another.
    int number = 0;
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        MagicDetailWorld d({}, withTalents());
        if (c.features)
            c.features(d.global());
        const std::string file = d.writeMagic("detail-text-" + std::to_string(++number) + ".ini", c.file);
        std::int32_t index = 0;
        // Slot 5 of the player serves as a workbench: the magic is loaded there, copied into the
        // partner's list and then cleared. The text can then come only from the partner's copy,
        // which is also the one that adjust changes.
        if (c.where == Where::Partner) {
            const auto scout = d.w.addPartner();
            d.magic().setViewedCharacter(scout);
            ASSERT_TRUE(d.magic().viewingPartner);
            d.putMagic(5, file, 1);
            // Written straight into the slot after loading at level 1, so that 0 and 12 reach the
            // pane as they are.
            d.slot(5).Level = c.level;
            scout->partnerMagics.assign(1, d.slot(5));
            d.slot(5).clear();
            if (c.adjust)
                c.adjust(scout->partnerMagics[0]);
        } else {
            // The tab is selected before the pane opens, because index 100 belongs to the talent
            // tab and the shorter text depends on it.
            if (c.where == Where::Talent) {
                index = kTalentBegin;
                d.magic().selectTab(true);
                ASSERT_TRUE(d.magic().talentTabSelected);
            }
            d.putMagic(index, file, c.level);
            if (c.adjust)
                c.adjust(d.slot(index));
        }
        ASSERT_TRUE(d.magic().showMagicDetail(index, false));
        // The whole list is compared, so an extra line, a missing line or a wrong order fails just
        // as a wrong number does.
        EXPECT_EQ(d.textLines(), c.expected);
    }
}

// The pane stays open while the slot changes under it. The remaining time is not fixed at opening,
// and its line has to come and go with the slot's value.
TEST_F(MagicWindowTest, TheRemainingCooldownFollowsTheSlotFrameByFrame)
{
    MagicDetailWorld d;
    const std::string file = d.writeMagic("detail-cooling.ini", tenLevels());
    d.putMagic(0, file);
    d.w.open();
    ASSERT_TRUE(d.magic().showMagicDetail(0, false));
    // Finds the line by its beginning, since rfind with position 0 matches at the start or not at
    // all. The word "none" stands for a missing line, which keeps it apart from a line that shows
    // 0.
    const auto remaining = [&d] {
        for (const std::string& line : d.textLines())
            if (line.rfind("剩余：", 0) == 0)
                return line;
        return std::string("none");
    };
    struct Step {
        std::uint64_t cooldownMs;
        const char* shown;
    };
    // Seconds are rounded up: 2999 still shows 3, exactly 2000 shows 2, and the last millisecond
    // shows 1. At 0 the line disappears, and 1200 afterwards brings it back with 2.
    const std::vector<Step> steps{{3000, "剩余：3 秒"}, {2999, "剩余：3 秒"}, {2000, "剩余：2 秒"},
                                  {1, "剩余：1 秒"},    {0, "none"},          {1200, "剩余：2 秒"}};
    std::vector<std::string> seen;
    std::vector<MenuWorld::Frame> frames;
    // The slot is set at the start of the frame and the text is read at its end, so each value has
    // one frame to reach the pane. The step is captured by value, while the results go to the
    // shared list by reference.
    for (const Step& step : steps)
        frames.push_back({[&d, step] { d.slot(0).cooldownMs = step.cooldownMs; }, [&] { seen.push_back(remaining()); }});
    d.w.world.runFrames(frames);
    std::vector<std::string> expected;
    for (const Step& step : steps)
        expected.push_back(step.shown);
    EXPECT_EQ(seen, expected);
}

// The sample fire ball's large picture does not load: with LargeMenuImages
// the pane falls back to the icon, as without.
TEST_F(MagicWindowTest, TheIconFallsBackFromTheMenuPictureToTheIcon)
{
    // Both settings must give the same icon, so the setting is changed before the pane opens.
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large);
        MagicDetailWorld d;
        d.global().largeMenuImages = large;
        d.w.putFireball(0);
        // The fallback is tested only if the large picture really fails to load. Should the sample
        // ever gain one, this stops the test instead of letting it pass for the wrong reason.
        ASSERT_FALSE(d.slot(0).magic->loadImage());
        const IMPImagePtr icon = d.slot(0).magic->loadIcon();
        // A usable icon is needed for the comparison below, which reads the first frame.
        ASSERT_TRUE(icon && !icon->frames.empty());
        ASSERT_TRUE(d.magic().showMagicDetail(0, false));
        // The cast gives null if the part is not an image container, and the next check stops
        // before the image is used.
        const auto shown = std::dynamic_pointer_cast<ImageContainer>(d.part("detailIcon"));
        ASSERT_TRUE(shown && shown->image && !shown->image->frames.empty());
        // The pictures are compared by their number of frames and the width of the first one, so
        // the pane does not have to hold the same image object.
        EXPECT_EQ(shown->image->frames.size(), icon->frames.size());
        EXPECT_EQ(shown->image->frames[0].width, icon->frames[0].width);
        EXPECT_EQ(d.caption("detailName"), "火球术");
    }
}

}  // namespace
}  // namespace MagicMenuTest
