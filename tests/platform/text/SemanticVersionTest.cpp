/*
 * Pins down how version texts are parsed, compared and written back. The strict parser is tested
 * through a table of statuses and then through the fields it fills; its results feed the
 * comparison tests, which cover a whole ordered chain and then single rules. The lenient parser is
 * checked by formatting its result, and a round trip ties the strict parser to the formatter.
 */
#include "platform/text/SemanticVersion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using S = SemanticVersionStatus;
using namespace std::string_literals;

// The text is a std::string so that the row with a NUL in the middle keeps its full length; a
// const char pointer would end at the NUL.
struct StatusCase {
    std::string text;
    SemanticVersionStatus status;
};

TEST(SemanticVersionTest, StrictParseReportsEachStatus)
{
    // Each row has one expected status, so the order of checks matters where a text has several
    // faults. A lone "-" has an empty prerelease as well as an empty core, and the prerelease is
    // reported; "+x" has a valid build, so its empty core is reported. 18446744073709551615 is the
    // largest 64-bit value and passes, while one more is too large.
    const StatusCase cases[] = {
        {"", S::Empty},
        {"1.0", S::BadCore},
        {"1.0.0.0", S::BadCore},
        {"1..0", S::BadCore},
        {"1.0.", S::BadCore},
        {"1.", S::BadCore},
        {"a.b.c", S::BadCore},
        {"1.0.x", S::BadCore},
        {" 1.0.0", S::BadCore},
        {"-1.0.0", S::BadCore},
        {"+x", S::BadCore},
        {"-", S::EmptyIdentifier},
        {"+", S::EmptyIdentifier},
        {"01.0.0", S::CoreLeadingZero},
        {"1.00.0", S::CoreLeadingZero},
        {"1.0.01", S::CoreLeadingZero},
        {"01.x.0", S::CoreLeadingZero},   // the first failing part decides
        {"x.01.0", S::BadCore},
        {"18446744073709551616.0.0", S::CoreTooLarge},
        {"0.0.99999999999999999999", S::CoreTooLarge},
        {"1.0.0-", S::EmptyIdentifier},
        {"1.0.0+", S::EmptyIdentifier},
        {"1.0.0-a..b", S::EmptyIdentifier},
        {"1.0.0-a.", S::EmptyIdentifier},
        {"1.0.0-.a", S::EmptyIdentifier},
        {"1.0.0-al_pha", S::BadIdentifier},
        {"1.0.0+a+b", S::BadIdentifier},
        {"1.0.0-a\0b"s, S::BadIdentifier},
        {"1.0.0-\xc3\xa9", S::BadIdentifier},
        {"1.0.0-01", S::PrereleaseLeadingZero},
        {"1.0.0-a.00", S::PrereleaseLeadingZero},
        {"01.0.0-01", S::PrereleaseLeadingZero},  // prerelease is checked before the core
        {"1.0.0+a..b-01", S::EmptyIdentifier},   // build is checked before the prerelease
        {"1.0.0-0.3.7", S::Ok},
        {"1.0.0-x-y-z.--", S::Ok},
        {"1.0.0+001", S::Ok},
        {"1.0.0-0a", S::Ok},
        {"18446744073709551615.0.0", S::Ok},
        {"0.0.0", S::Ok},
    };
    for (const StatusCase& c : cases)
        EXPECT_EQ(parseSemanticVersion(c.text).status, c.status) << "text: " << c.text;
}

TEST(SemanticVersionTest, StrictParseFillsFields)
{
    // The first hyphen after the core starts the prerelease; the next one belongs to the
    // identifier "alpha-1". Prerelease and build identifiers stay text, which is why "001" keeps
    // its zeros, and the patch sits at the 64-bit maximum.
    const SemanticVersion version = parseSemanticVersion("12.34.18446744073709551615-alpha-1.7+b.001");
    ASSERT_EQ(version.status, S::Ok);
    EXPECT_EQ(version.major, 12u);
    EXPECT_EQ(version.minor, 34u);
    EXPECT_EQ(version.patch, 18446744073709551615u);
    EXPECT_EQ(version.prerelease, (std::vector<std::string>{"alpha-1", "7"}));
    EXPECT_EQ(version.build, (std::vector<std::string>{"b", "001"}));
}

TEST(SemanticVersionTest, PrecedenceChain)
{
    // The entries must stay in strictly ascending order, because the expected result is worked out
    // from the positions alone.
    const char* chain[] = {"1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta",
                           "1.0.0-beta.2", "1.0.0-beta.11", "1.0.0-rc.1",      "1.0.0",
                           "1.0.1",        "1.1.0",         "1.99.99",         "2.0.0"};
    const size_t count = std::size(chain);
    for (size_t i = 0; i < count; ++i) {
        for (size_t j = 0; j < count; ++j) {
            // Each pair is compared in both directions and each entry with itself, so the result
            // must be exactly -1, 0 or 1 and must change sign when the sides are swapped.
            const int expected = i < j ? -1 : (i > j ? 1 : 0);
            EXPECT_EQ(compareSemanticVersions(parseSemanticVersion(chain[i]), parseSemanticVersion(chain[j])),
                      expected)
                << chain[i] << " vs " << chain[j];
        }
    }
}

TEST(SemanticVersionTest, PrecedenceDetails)
{
    auto compare = [](const char* a, const char* b) {
        return compareSemanticVersions(parseSemanticVersion(a), parseSemanticVersion(b));
    };
    EXPECT_EQ(compare("1.0.0+a", "1.0.0+b"), 0);                      // build plays no part
    EXPECT_EQ(compare("1.0.0-rc.1+x", "1.0.0-rc.1"), 0);
    EXPECT_EQ(compare("1.0.0-9", "1.0.0-10"), -1);                    // numbers, not text
    // Both identifiers are too large for 64 bits, yet they must still be ordered as numbers.
    EXPECT_EQ(compare("1.0.0-99999999999999999999999", "1.0.0-100000000000000000000000"), -1);
    EXPECT_EQ(compare("1.0.0-99999999999999999999", "1.0.0-a"), -1);  // numeric below alphanumeric
    EXPECT_EQ(compare("1.0.0-B", "1.0.0-a"), -1);                     // byte order
    EXPECT_EQ(compare("1.0.0-a", "1.0.0-a-"), -1);                    // a proper prefix is lower
    EXPECT_EQ(compare("10.0.0", "9.0.0"), 1);
    // The parts differ by 18446744073709551614, which would become -2 if the difference were
    // narrowed to int, so the sign cannot come from a subtraction.
    EXPECT_EQ(compare("18446744073709551615.0.0", "1.0.0"), 1);

    // Numeric identifiers compare by value even when a caller built them with
    // leading zeros.
    SemanticVersion padded = parseSemanticVersion("1.0.0-7");
    // The strict parser refuses "007", so the field is set by hand. Against "10" the longer text
    // is the smaller number, so comparing lengths needs the leading zeros dropped first.
    padded.prerelease = {"007"};
    EXPECT_EQ(compareSemanticVersions(padded, parseSemanticVersion("1.0.0-7")), 0);
    EXPECT_EQ(compareSemanticVersions(padded, parseSemanticVersion("1.0.0-10")), -1);
}

TEST(SemanticVersionTest, LenientParse)
{
    struct Case {
        std::string text;
        SemanticVersionStatus status;
        std::string formatted;  // checked when the status is Ok
    };
    // Missing core parts become zero and leading zeros in the core are dropped, but the leniency
    // ends there: a prerelease needs all three core parts, and its own leading zeros are still
    // refused. Size is judged by value, not by digit count, so a long run of zeros before a 1 is
    // simply 1.
    const Case cases[] = {
        {"1", S::Ok, "1.0.0"},
        {"1.2", S::Ok, "1.2.0"},
        {"01.02.003", S::Ok, "1.2.3"},
        {"007", S::Ok, "7.0.0"},
        {"0.00", S::Ok, "0.0.0"},
        {"1.2.3-rc.1", S::Ok, "1.2.3-rc.1"},
        {"", S::Empty, ""},
        {"1.", S::BadCore, ""},
        {".1", S::BadCore, ""},
        {"1.2.3.4", S::BadCore, ""},
        {"r1.2", S::BadCore, ""},
        {"1.2-rc", S::BadCore, ""},
        {"01.0.0-01", S::PrereleaseLeadingZero, ""},
        {"18446744073709551616", S::CoreTooLarge, ""},
        {"000000000000000000000000001", S::Ok, "1.0.0"},
    };
    for (const Case& c : cases) {
        const SemanticVersion version = normalizeVersionText(c.text);
        EXPECT_EQ(version.status, c.status) << "text: " << c.text;
        if (c.status == S::Ok) {
            EXPECT_EQ(formatSemanticVersion(version), c.formatted) << "text: " << c.text;
        }
    }
}

TEST(SemanticVersionTest, FormatRoundTrip)
{
    // These texts are already in the form the formatter writes, so parsing and formatting must
    // return them byte for byte, including the build and its leading zeros.
    for (const char* text : {"1.2.3-rc.1+build.5", "0.0.0", "18446744073709551615.1.2", "1.0.0+001",
                             "1.0.0-x-y-z.--", "4.5.6-alpha"}) {
        const SemanticVersion version = parseSemanticVersion(text);
        ASSERT_EQ(version.status, S::Ok) << text;
        EXPECT_EQ(formatSemanticVersion(version), text);
    }
    EXPECT_EQ(formatSemanticVersion(SemanticVersion{}), "0.0.0");
}

}  // namespace
