/*
 * Checks how a MagicManager reads its experience rules from ini/level/MagicExp.ini and which
 * levels count as support levels. The constructor reads the file, so a test writes it first and
 * then builds the manager; loadExperienceRules and initializeSlots read it again. A file is taken
 * whole or not at all: one bad or missing value puts all three numbers back to 0, 1 and 1.
 */
#include "MagicFixture.h"
#include "SampleMagicExp.h"

#include "magic/experience/MagicExperienceRules.h"
#include "magic/manager/MagicManager.h"
#include "platform/routing/RoutingState.h"

#include <cmath>
#include <filesystem>

namespace MagicTest {
namespace {

using MagicExperienceRulesTest = MagicFixture;

// Leaves out the key of an empty argument, which is how the table gets its files with a missing
// value. Both section headings are written regardless. The views are turned into std::string
// because a string literal and a string_view cannot be joined with +.
std::string rulesText(std::string_view hit, std::string_view practice, std::string_view use)
{
    std::string text = "[LevelFactor]\r\n";
    if (!hit.empty())
        text += "HitMagicExp=" + std::string(hit) + "\r\n";
    text += "\r\n[Fraction]\r\n";
    if (!practice.empty())
        text += "XiuLianMagicExp=" + std::string(practice) + "\r\n";
    if (!use.empty())
        text += "UseMagicExp=" + std::string(use) + "\r\n";
    return text;
}

TEST_F(MagicExperienceRulesTest, FileTable)
{
    struct Case {
        const char* label;
        std::string text;
        bool loaded;
        std::int32_t hit;
        float practice;
        float use;
    };
    // The two large factors sit on either side of the limit: 2147483647 is INT32_MAX and loads,
    // one more is refused. In the refused rows the good values are dropped too: "no use share" has
    // a valid 3 and 0.5, yet 0 and 1 are expected.
    const Case cases[] = {
        {"valid", rulesText("3", "0.5", "0.25"), true, 3, 0.5f, 0.25f},
        {"hex and zero", rulesText("0x10", "0", "0"), true, 16, 0.0f, 0.0f},
        {"largest factor", rulesText("2147483647", "1", "1"), true, INT32_MAX, 1.0f, 1.0f},
        {"negative factor", rulesText("-1", "0.5", "0.25"), false, 0, 1.0f, 1.0f},
        {"factor too large", rulesText("2147483648", "0.5", "0.25"), false, 0, 1.0f, 1.0f},
        {"no factor", rulesText("", "0.5", "0.25"), false, 0, 1.0f, 1.0f},
        {"no practice share", rulesText("3", "", "0.25"), false, 0, 1.0f, 1.0f},
        {"no use share", rulesText("3", "0.5", ""), false, 0, 1.0f, 1.0f},
        {"negative share", rulesText("3", "-0.1", "0.25"), false, 0, 1.0f, 1.0f},
        {"broken line", rulesText("3", "0.5", "0.25") + "just words\r\n", false, 0, 1.0f, 1.0f},
        {"empty file", "", false, 0, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        writePack("ini/level/MagicExp.ini", c.text);
        // A new manager for each row, so no values carry over from the previous file.
        MagicManager magics;
        EXPECT_EQ(magics.experienceRulesLoaded, c.loaded) << c.label;
        EXPECT_EQ(magics.hitMagicExp, c.hit) << c.label;
        // Exact comparison works here because 0, 0.25, 0.5 and 1 have exact binary forms.
        EXPECT_EQ(magics.xiuLianMagicExp, c.practice) << c.label;
        EXPECT_EQ(magics.useMagicExp, c.use) << c.label;
    }
}

TEST_F(MagicExperienceRulesTest, NotANumberPasses)
{
    writePack("ini/level/MagicExp.ini", rulesText("2", "nan", "0.25"));
    MagicManager magics;
    EXPECT_TRUE(magics.experienceRulesLoaded);
    // NaN is not equal even to itself, so EXPECT_EQ could not check this.
    EXPECT_TRUE(std::isnan(magics.xiuLianMagicExp));
}

TEST_F(MagicExperienceRulesTest, MissingFileKeepsTheDefaults)
{
    // No file has been written yet, so this manager shows the plain defaults.
    MagicManager magics;
    EXPECT_FALSE(magics.experienceRulesLoaded);
    EXPECT_EQ(magics.hitMagicExp, 0);
    EXPECT_EQ(magics.xiuLianMagicExp, 1.0f);
    // Reading again resets what an earlier file gave.
    writePack("ini/level/MagicExp.ini", rulesText("4", "1", "1"));
    magics.loadExperienceRules();
    EXPECT_EQ(magics.hitMagicExp, 4);
    std::filesystem::remove(dir / "assets/pack/ini/level/MagicExp.ini");
    // initializeSlots reads the rules again as well. With the file gone, the 4 from before must
    // not linger.
    magics.initializeSlots();
    EXPECT_FALSE(magics.experienceRulesLoaded);
    EXPECT_EQ(magics.hitMagicExp, 0);
}

TEST_F(MagicExperienceRulesTest, ARejectedCandidateLetsTheNextBeTried)
{
    writePack("ini/level/MagicExp.ini", rulesText("-1", "0.5", "0.5"));
    dir.writeFile("base/ini/level/MagicExp.ini", rulesText("6", "0.5", "0.5"));
    // The roots have to be set before the manager is built, since its constructor does the search.
    // The pack's file comes first and fails on its factor of -1, and the one under base then
    // supplies the 6.
    File::setDependencyRoots({(dir / "base").string() + "/"});
    MagicManager magics;
    EXPECT_TRUE(magics.experienceRulesLoaded);
    EXPECT_EQ(magics.hitMagicExp, 6);
}

TEST_F(MagicExperienceRulesTest, AFileOverOneMebibyteIsRefused)
{
    std::string text = rulesText("3", "0.5", "0.25");
    const std::string padding = "; padding\r\n";
    // Adds comment lines until the text is just over the limit. The rules stay valid, so size is
    // the one reason left to refuse the file.
    while (text.size() <= static_cast<std::size_t>(kMagicExperienceRulesLimit))
        text += padding;
    writePack("ini/level/MagicExp.ini", text);
    MagicManager magics;
    EXPECT_FALSE(magics.experienceRulesLoaded);

    // Cuts the text to one padding line below the limit. The rules stand at the head and survive,
    // and a padding line cut short still begins with a semicolon.
    text.resize(static_cast<std::size_t>(kMagicExperienceRulesLimit) - padding.size());
    writePack("ini/level/MagicExp.ini", text);
    magics.loadExperienceRules();
    EXPECT_TRUE(magics.experienceRulesLoaded);
}

TEST_F(MagicExperienceRulesTest, TheSamplePacksRulesLoad)
{
    writePack(SampleGen::kSampleMagicExpPath, SampleGen::sampleMagicExpText());
    MagicManager magics;
    EXPECT_TRUE(magics.experienceRulesLoaded);
    EXPECT_EQ(magics.hitMagicExp, 2);
    EXPECT_FLOAT_EQ(magics.xiuLianMagicExp, 0.2f);
    // 0.2 and 0.0333 have no exact binary form, so the comparison allows for a small rounding
    // difference.
    EXPECT_FLOAT_EQ(magics.useMagicExp, 0.0333f);
}

// Needs no fixture, as isSupportLevel is given everything it judges by. Three conditions must hold
// together: move kind 13, no RangeDamage and one of the six listed kinds.
TEST(MagicSupportLevel, OnlySelfMagicsWithoutRangeDamageAndASupportingKind)
{
    MagicLevelData level;
    level.MoveKind = 13;
    for (const std::int32_t kind : {1, 2, 3, 6, 8, 11}) {
        level.SpecialKind = kind;
        EXPECT_TRUE(isSupportLevel(level)) << kind;
    }
    for (const std::int32_t kind : {0, 4, 5, 7, 9, 10, 12, 99}) {
        level.SpecialKind = kind;
        EXPECT_FALSE(isSupportLevel(level)) << kind;
    }
    // The loop above ended on kind 99, so a supporting kind is restored first; otherwise the next
    // check would pass for the wrong reason.
    level.SpecialKind = 1;
    level.RangeDamage = 1;
    EXPECT_FALSE(isSupportLevel(level));
    // RangeDamage goes back to 0 so that the move kind is all that is wrong.
    level.RangeDamage = 0;
    level.MoveKind = 12;
    EXPECT_FALSE(isSupportLevel(level));
}

}  // namespace
}  // namespace MagicTest
