/*
 * Checks how the attribute point rules are read from ini/other/Point.ini. The rules are taken as a
 * whole: one bad value, a wrong file size or a missing file resets the entire record to its
 * defaults, even if other values were fine. Each load starts from a record with old values in it,
 * so anything not reset would be noticed. The file must also lie in the active pack itself.
 */
#include "SaveFolderFixture.h"

#include "player/points/AttributePointRules.h"

#include "platform/routing/ResourceExistence.h"
#include "platform/routing/RoutingState.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class AttributePointRulesTest : public TestSupport::SaveFolderFixture {
protected:
    // Rules loaded into a record that held other values.
    static AttributePointRules loaded()
    {
        // The 77 and the 7.0 do not occur in the files below, so a value left over from before
        // cannot pass for one that was read.
        AttributePointRules rules;
        rules.enabled = true;
        rules.totalRatio = 77;
        rules.critChanceRatio = 7.0;
        loadAttributePointRules(rules);
        return rules;
    }

    static void expectDisabled(const AttributePointRules& rules, const std::string& what)
    {
        // The whole record is compared with a default one, so a single ratio that stayed behind
        // makes the test fail.
        EXPECT_EQ(rules, AttributePointRules()) << what;
    }

    void writeRules(const std::string& keys) { writePack("ini/other/Point.ini", "[Init]\r\n" + keys); }
};

TEST_F(AttributePointRulesTest, ReadsEveryValue)
{
    // AttackRatio carries a plus sign, which is accepted.
    writeRules("Enable=1\r\nTotalRatio=5\r\nLifeRatio=10\r\nThewRatio=11\r\nManaRatio=12\r\nAttackRatio=+13\r\n"
               "EvadeRatio=14\r\nDefendRatio=15\r\nCritChanceRatio=0.5\r\nCritDamageRatio=16\r\n");
    const AttributePointRules rules = loaded();
    EXPECT_TRUE(rules.enabled);
    EXPECT_EQ(rules.totalRatio, 5);
    EXPECT_EQ(rules.lifeRatio, 10.0);
    EXPECT_EQ(rules.thewRatio, 11.0);
    EXPECT_EQ(rules.manaRatio, 12.0);
    EXPECT_EQ(rules.attackRatio, 13.0);
    EXPECT_EQ(rules.evadeRatio, 14.0);
    EXPECT_EQ(rules.defendRatio, 15.0);
    EXPECT_EQ(rules.critChanceRatio, 0.5);
    EXPECT_EQ(rules.critDamageRatio, 16.0);

    // Only Enable: on, with nothing granted.
    writeRules("enable=1\r\n");
    const AttributePointRules bare = loaded();
    EXPECT_TRUE(bare.enabled);
    // Keys that are absent become zero and do not keep the earlier 77 and 7.0. The lower-case key
    // shows that letter case does not matter.
    EXPECT_EQ(bare.totalRatio, 0);
    EXPECT_EQ(bare.critChanceRatio, 0.0);
}

TEST_F(AttributePointRulesTest, AnyInvalidValueDisablesAll)
{
    // The cases cover an Enable that is neither valid nor present, negative values, a fraction
    // where a whole number is needed, empty values, trailing text, infinity, NaN, a hexadecimal
    // number and a line that is no pair.
    const char* files[] = {
        "Enable=2\r\nTotalRatio=5\r\n",
        "TotalRatio=5\r\n",
        "Enable=1\r\nTotalRatio=-5\r\n",
        "Enable=1\r\nTotalRatio=5\r\nAttackRatio=1.5\r\n",
        "Enable=1\r\nLifeRatio=\r\n",
        "Enable=1\r\nCritChanceRatio=0.5x\r\n",
        "Enable=1\r\nCritChanceRatio=-0.5\r\n",
        "Enable=1\r\nCritChanceRatio=inf\r\n",
        "Enable=1\r\nCritChanceRatio=nan\r\n",
        "Enable=1\r\nCritChanceRatio=\r\n",
        "Enable=1\r\nCritChanceRatio=0x1p1\r\n",
        "Enable=1\r\nCritDamageRatio=3x\r\n",
        "Enable=1\r\nbroken\r\n",
    };
    for (const char* keys : files) {
        writeRules(keys);
        expectDisabled(loaded(), keys);
    }
    // Only the chance ratio may have a fraction or an exponent. Minus zero is accepted because it
    // is not below zero.
    const std::pair<const char*, double> chances[] = {{"1e1", 10.0}, {".25", 0.25}, {"+2", 2.0}, {"-0", 0.0}};
    for (const auto& [text, expected] : chances) {
        writeRules(std::string("Enable=1\r\nCritChanceRatio=") + text + "\r\n");
        EXPECT_EQ(loaded().critChanceRatio, expected) << text;
    }
}

TEST_F(AttributePointRulesTest, FileSizeAndPlace)
{
    expectDisabled(loaded(), "missing");
    writePack("ini/other/Point.ini", "");
    expectDisabled(loaded(), "empty");

    const std::string keys = "[Init]\r\nEnable=1\r\nTotalRatio=3\r\n";
    // The keys, the semicolons and the final two bytes add up to exactly the limit, and the
    // semicolons form a comment line that changes no value.
    const std::string atLimit = keys + std::string(kPointRulesFileLimit - keys.size() - 2, ';') + "\r\n";
    writePack("ini/other/Point.ini", atLimit);
    EXPECT_TRUE(loaded().enabled);
    // One more byte goes over the limit, and the whole file is refused, not cut off.
    writePack("ini/other/Point.ini", atLimit + ";");
    expectDisabled(loaded(), "one byte over");

    // Only the active pack's own root counts, not a dependency's.
    std::filesystem::remove(dir.path() / "assets/pack/ini/other/Point.ini");
    dir.writeFile("assets/base/ini/other/Point.ini", keys);
    File::setDependencyRoots({(dir.path() / "assets/base").string() + "/"});
    // Without this check a wrong path would also give disabled rules, and the test would pass for
    // the wrong reason.
    ASSERT_TRUE(File::exists("ini/other/Point.ini"));  // the ordinary reads see it
    expectDisabled(loaded(), "dependency");
}

}  // namespace
