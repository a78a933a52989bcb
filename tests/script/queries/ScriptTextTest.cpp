// The text functions the script commands share, one table each.
#include "ScriptWorld.h"

#include "game/GameManager.h"
#include "script/queries/ScriptText.h"
#include "world/state/VariableList.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <string>

namespace {

TEST(ScriptTextTest, TrimWhitespaceDropsTheSixBlanksAtBothEndsOnly)
{
    struct Case {
        std::string text;
        std::string trimmed;
    };
    // The NUL row passes its length, since a literal alone would end at the first NUL and leave an
    // empty string; a NUL is not trimmed.
    const Case cases[] = {
        {" \t\r\n\v\fa b\t c \f\v\n\r\t ", "a b\t c"},
        {"abc", "abc"},
        {"  ", ""},
        {"\t\r\n\v\f", ""},
        {"", ""},
        {std::string("\0a\0", 3), std::string("\0a\0", 3)},
        {"\xc2\xa0x\xc2\xa0", "\xc2\xa0x\xc2\xa0"},  // a no-break space is no blank
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScriptText::trimWhitespace(c.text), c.trimmed);
        EXPECT_EQ(ScriptText::trimmedView(c.text), c.trimmed);
    }
    EXPECT_EQ(ScriptText::trimmedLowerCase("  MiXeD Case\t"), "mixed case");
    // Only ASCII letters change: the two UTF-8 bytes of an accented capital come back as they
    // were.
    EXPECT_EQ(ScriptText::lowerCaseString("ABC xyz \xc3\x84"), "abc xyz \xc3\x84");
}

TEST(ScriptTextTest, StrictIntegersAcceptOnlyAWholeDecimalInRange)
{
    struct Case {
        const char* text;
        bool accepted;
        std::int32_t value;
    };
    // Leading blanks and one sign are accepted, a trailing blank is not. The lowest value is
    // written as -2147483647 - 1 because 2147483648 does not fit a 32-bit int.
    const Case cases[] = {
        {" 12", true, 12},           {"+7", true, 7},
        {"-0", true, 0},             {"\t\n-15", true, -15},
        {"2147483647", true, 2147483647}, {"-2147483648", true, -2147483647 - 1},
        {"0007", true, 7},           {"12 ", false, 0},
        {"1e2", false, 0},           {"0x10", false, 0},
        {"2147483648", false, 0},    {"-2147483649", false, 0},
        {"99999999999999999999", false, 0}, {"", false, 0},
        {" ", false, 0},             {"+", false, 0},
        {"-", false, 0},             {"+-1", false, 0},
        {"1.0", false, 0},           {"12ab", false, 0},
    };
    for (const Case& c : cases) {
        // No row expects -99, so it shows that a refused text leaves the output untouched: after
        // "12ab" it must still be -99.
        std::int32_t out = -99;
        EXPECT_EQ(ScriptText::parseStrictInt32(c.text, out), c.accepted) << c.text;
        EXPECT_EQ(out, c.accepted ? c.value : -99) << c.text;
    }

    // The trimmed form also takes trailing blanks; blanks alone fail.
    const Case trimmed[] = {
        {" -5 ", true, -5}, {"12 \r\n", true, 12}, {"  ", false, 0}, {"", false, 0}, {"5 5", false, 0},
    };
    for (const Case& c : trimmed) {
        std::int32_t out = -99;
        EXPECT_EQ(ScriptText::parseTrimmedInt32(c.text, out), c.accepted) << c.text;
        EXPECT_EQ(out, c.accepted ? c.value : -99) << c.text;
    }
}

TEST(ScriptTextTest, IntegersIgnoreTheProcessLocale)
{
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string behind the pointer.
    const std::string saved = previous ? previous : "C";
    // A locale with other digit grouping, when the system has one.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        std::setlocale(LC_ALL, "C.UTF-8");
    std::int32_t out = 0;
    EXPECT_TRUE(ScriptText::parseStrictInt32("1234567", out));
    EXPECT_EQ(out, 1234567);
    // German text groups thousands with a dot, yet "1.234" must fail rather than give 1234.
    EXPECT_FALSE(ScriptText::parseStrictInt32("1.234", out));
    // The locale belongs to the whole process, so it is put back for later tests; the EXPECTs
    // above do not return early and skip this.
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(ScriptTextTest, ResourcePathsCompareNormalised)
{
    EXPECT_EQ(ScriptText::normaliseResourcePath(" INI\\Magic\\A.ini "), "ini/magic/a.ini");
    EXPECT_EQ(ScriptText::normaliseResourcePath("\t"), "");
    EXPECT_EQ(ScriptText::pathBaseName("ini/magic/a.ini"), "a.ini");
    EXPECT_EQ(ScriptText::pathBaseName("a.ini"), "a.ini");
    EXPECT_EQ(ScriptText::pathBaseName("ini/"), "");

    // The wanted path and base name are prepared once, while candidates are passed raw. An equal
    // base name is enough, so "other/folder/A.ini" matches through "a.ini", but "xa.ini" does not,
    // since a mere suffix is no match.
    const std::string wanted = ScriptText::normaliseResourcePath("INI\\Magic\\A.ini");
    const std::string wantedBase(ScriptText::pathBaseName(wanted));
    struct Case {
        const char* candidate;
        bool matches;
    };
    const Case cases[] = {
        {"ini/magic/a.ini", true},   {"INI\\MAGIC\\A.INI", true}, {" ini\\magic\\a.ini\t", true},
        {"a.ini", true},             {"other/folder/A.ini", true}, {"", false},
        {"   ", false},              {"ini/magic/b.ini", false},  {"ini/magic/a.ini.bak", false},
        {"ini/magic/xa.ini", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScriptText::resourcePathMatches(c.candidate, wanted, wantedBase), c.matches) << c.candidate;
    // An empty candidate never matches, not even an empty wanted name.
    EXPECT_FALSE(ScriptText::resourcePathMatches("", "", ""));
}

TEST(ScriptTextTest, VariableSigilsAreStrippedOnce)
{
    // Blanks go first, then one leading sigil, so " $hp " gives "hp".
    EXPECT_EQ(ScriptText::stripVariableSigil(" $hp "), "hp");
    EXPECT_EQ(ScriptText::stripVariableSigil("hp"), "hp");
    EXPECT_EQ(ScriptText::stripVariableSigil("$$hp"), "$hp");
    EXPECT_EQ(ScriptText::stripVariableSigil("$"), "");
    EXPECT_EQ(ScriptText::stripVariableSigil("h$p"), "h$p");
}

class ResolveIntOperandTest : public TestSupport::ScriptWorldTest {};

TEST_F(ResolveIntOperandTest, NumbersFirstThenVariables)
{
    VariableList& variables = *world->game().variableList();
    variables.setInt("hp", 42);
    variables.setInt("$money", 9);
    struct Case {
        const char* text;
        std::int32_t value;
    };
    // "$$money" loses one sigil and finds the variable set as "$money", so it gives 9. "HP" gives
    // 0, the answer for an unknown name, because names are case-sensitive.
    const Case cases[] = {
        {" -5 ", -5}, {"+3", 3}, {"hp", 42}, {"$hp", 42}, {" $hp\t", 42}, {"12ab", 0},
        {"HP", 0},    {"", 0},   {"$", 0},   {"$$money", 9}, {"2147483648", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScriptText::resolveIntOperand(world->game(), c.text), c.value) << c.text;
    // A text that starts with digits is a variable name when it goes on.
    variables.setInt("12ab", 77);
    EXPECT_EQ(ScriptText::resolveIntOperand(world->game(), "12ab"), 77);
    // One past the largest int32, so the number parse refuses it and the text is looked up as a
    // name. It is set only now because the table above expects 0 while no such variable exists.
    variables.setInt("2147483648", 8);
    EXPECT_EQ(ScriptText::resolveIntOperand(world->game(), "2147483648"), 8);
}

TEST(ScriptTextTest, NormalisedKeysFitTheBufferOrMatchNothing)
{
    const ScriptText::NormalisedKey key(" \tAI_Type\n");
    EXPECT_TRUE(key.fits());
    EXPECT_EQ(key.view(), "ai_type");
    const std::string longest(ScriptText::NormalisedKey::kCapacity, 'K');
    // The blanks do not count against the capacity: only the trimmed text has to fit.
    const ScriptText::NormalisedKey full("  " + longest + "  ");
    EXPECT_TRUE(full.fits());
    EXPECT_EQ(full.view(), std::string(ScriptText::NormalisedKey::kCapacity, 'k'));
    const ScriptText::NormalisedKey overlong(longest + "k");
    EXPECT_FALSE(overlong.fits());
    // An overlong key gives an empty view and not a cut one, which could equal a shorter,
    // different name.
    EXPECT_EQ(overlong.view(), "");
}

}  // namespace
