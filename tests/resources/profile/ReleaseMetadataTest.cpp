/*
 * Checks the rules for the text a pack publishes about itself and for the engine version it asks
 * for. The first tests take single strings: resource ids, dates and control characters. The next
 * ones run whole profiles through the validator, which returns a list of issues, empty when
 * nothing is wrong. The last ones compare a required version with the program's own, once through
 * a profile and once from bare text, and both ways must agree.
 */
#include "resources/catalog/PackTextChecks.h"
#include "resources/profile/ReleaseMetadata.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Issues = std::vector<ReleaseMetadataIssue>;

// Ids are 1 to 128 characters of lower-case ASCII letters and digits, with single separators (dot,
// underscore, hyphen) between them. A separator may not start or end an id or stand beside
// another, so "a-b" passes while "a--b" and "a-.b" fail.
TEST(ReleaseMetadata, ResourceIds)
{
    struct Case {
        std::string id;
        bool valid;
    };
    const Case cases[] = {
        {"a", true},
        {"a-b", true},
        {"pack_2.hd-remaster", true},
        {"9", true},
        {std::string(128, 'a'), true},
        {std::string(129, 'a'), false},
        {"", false},
        {"a--b", false},
        {"a-.b", false},
        {"a._b", false},
        {"-a", false},
        {"a_", false},
        {".a", false},
        {"A", false},
        {"a b", false},
        {"a/b", false},
        {"\xC3\xA9", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isValidResourceId(c.id), c.valid) << c.id;
}

// The form is exactly ten characters with hyphens and digits in fixed places. 2000 is a leap year
// because 400 divides it, while 1900 is not, so only the former has a 29 February. Year 0000 is
// refused, and 0001 is accepted.
TEST(ReleaseMetadata, ReleaseDatesFollowTheCalendar)
{
    struct Case {
        const char* date;
        bool valid;
    };
    const Case cases[] = {
        {"2024-02-29", true},  {"2000-02-29", true},  {"2023-02-28", true},  {"0001-01-01", true},
        {"2024-12-31", true},  {"2023-02-29", false}, {"1900-02-29", false}, {"0000-01-01", false},
        {"2024-1-01", false},  {"2024-04-31", false}, {"2024-13-01", false}, {"2024-00-10", false},
        {"2024-01-00", false}, {"2024/01/01", false}, {"2024-01-1a", false}, {"2024-01-011", false},
        {"+024-01-01", false}, {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isValidReleaseDate(c.date), c.valid) << c.date;
}

TEST(ReleaseMetadata, TextChecksAllowOnlyTabAndLineEnds)
{
    EXPECT_FALSE(containsControlCharacters("a\tb\r\nc"));
    // The byte pair decodes to U+00A0, just past the control range that ends at U+009F, which is
    // tested below. The check must therefore look at code points; judging the bytes singly would
    // misread such text.
    EXPECT_FALSE(containsControlCharacters("a\xC2\xA0z"));
    EXPECT_TRUE(containsControlCharacters("a\x1B[0m"));
    EXPECT_TRUE(containsControlCharacters("\xC2\x9F"));
    // The explicit length keeps the zero byte; built from the literal alone, the string would be
    // empty.
    EXPECT_TRUE(containsControlCharacters(std::string("\0", 1)));
    EXPECT_TRUE(isCleanText("Version 1.0\n"));
    EXPECT_FALSE(isCleanText("\xFF"));
    EXPECT_FALSE(isCleanText("\v"));
}

// A profile in which each checked field is filled and valid. It also shows what is tolerated: a
// pre-release version, upper case in a path and a backslash as separator.
GameProfile releaseProfile()
{
    GameProfile profile;
    profile.version = "1.4.0-beta";
    profile.releaseDate = "2024-02-29";
    profile.minimumEngineVersion = "1.2.0";
    profile.cover = "images/Cover.png";
    profile.descriptionFile = "text\\about.txt";
    return profile;
}

TEST(ReleaseMetadata, ValidMetadataAndEmptyFieldsHaveNoIssues)
{
    EXPECT_EQ(validateReleaseMetadata(releaseProfile()), Issues{});
    EXPECT_EQ(validateReleaseMetadata(GameProfile{}), Issues{});
}

TEST(ReleaseMetadata, EachFieldReportsOneIssueInFieldOrder)
{
    GameProfile profile;
    profile.version = "1.0\t";  // a description may hold tabs, a version not
    profile.releaseDate = "2023-02-29";
    profile.minimumEngineVersion = "1.2";
    profile.cover = "../cover.png";
    profile.descriptionFile = "about\xFF.txt";
    // Each issue is field, kind and detail. Fields count from 0 in the order assigned above. The
    // kinds are 0 for text that is not UTF-8, 1 for a control character, 2 for a bad date, 3 for a
    // bad version number and 4 for a bad path. The detail is filled only for kind 3, with the
    // parser's status.
    const Issues expected{{0, 1, 0},
                          {1, 2, 0},
                          {2, 3, static_cast<uint32_t>(SemanticVersionStatus::BadCore)},
                          {3, 4, 0},
                          {4, 0, 0}};
    EXPECT_EQ(validateReleaseMetadata(profile), expected);
}

TEST(ReleaseMetadata, VersionTextChecks)
{
    struct Case {
        std::string version;
        Issues issues;
    };
    // The version is held to a stricter rule than general text: a line end, which isCleanText
    // accepts, is an issue here. DEL and U+0085 count as control characters too.
    const Case cases[] = {
        {"1.0\xC0\xAF", {{0, 0, 0}}},   // not UTF-8 wins over everything else
        {"1.0\n", {{0, 1, 0}}},
        {"1.0\x7F", {{0, 1, 0}}},
        {"1.0\xC2\x85", {{0, 1, 0}}},
        {"\xE7\x89\x88 1", {}},         // any clean text will do; it need not be semantic
    };
    for (const Case& c : cases) {
        GameProfile profile;
        profile.version = c.version;
        EXPECT_EQ(validateReleaseMetadata(profile), c.issues) << c.version;
    }
    GameProfile profile;
    // A hyphen announces a pre-release part, and here nothing follows it, so the detail tells this
    // apart from the bad core of "1.2".
    profile.minimumEngineVersion = "1.0.0-";
    EXPECT_EQ(validateReleaseMetadata(profile),
              (Issues{{2, 3, static_cast<uint32_t>(SemanticVersionStatus::EmptyIdentifier)}}));
}

TEST(ReleaseMetadata, EngineCompatibility)
{
    struct Case {
        const char* required;
        const char* program;
        uint32_t status;
        bool hasRequired;
        bool hasEngine;
    };
    // Numbers compare as numbers, so 1.10.0 is above 1.9.9. Build metadata is ignored, and a
    // pre-release ranks below its release, which makes 1.2.7-rc.1 too old for 1.2.7. The
    // requirement is judged first: when it is invalid, neither version is filled in, even though
    // the engine's text is good.
    const Case cases[] = {
        {"", "1.2.7", EngineCompatibilityStatus::NotDeclared, false, false},
        {"1.2.7", "1.2.7", EngineCompatibilityStatus::Compatible, true, true},
        {"1.2.0", "1.2.7", EngineCompatibilityStatus::Compatible, true, true},
        {"1.2.7+build.5", "1.2.7", EngineCompatibilityStatus::Compatible, true, true},
        {"1.2.7", "1.2.7-rc.1", EngineCompatibilityStatus::EngineTooOld, true, true},
        {"1.3.0", "1.2.7", EngineCompatibilityStatus::EngineTooOld, true, true},
        {"1.10.0", "1.9.9", EngineCompatibilityStatus::EngineTooOld, true, true},
        {"1.2", "1.2.7", EngineCompatibilityStatus::RequirementInvalid, false, false},
        {"1.2.0", "1.2.x", EngineCompatibilityStatus::EngineVersionInvalid, true, false},
    };
    for (const Case& c : cases) {
        // The first operand is made a std::string because two plain C strings cannot be joined
        // with a plus sign.
        SCOPED_TRACE(std::string(c.required) + " vs " + c.program);
        GameProfile profile;
        profile.minimumEngineVersion = c.required;
        const EngineCompatibility result = checkEngineCompatibility(profile, c.program);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.required.has_value(), c.hasRequired);
        EXPECT_EQ(result.engine.has_value(), c.hasEngine);
        // The bare text gives the profile's verdict.
        EXPECT_EQ(checkMinimumEngineVersion(c.required, c.program), c.status);
    }
    GameProfile profile;
    profile.minimumEngineVersion = "1.3.0";
    const EngineCompatibility result = checkEngineCompatibility(profile, "1.2.7");
    // The assertion ends the test here if either version is absent, before the lines below
    // dereference them.
    ASSERT_TRUE(result.required && result.engine);
    EXPECT_EQ(result.required->minor, 3u);
    EXPECT_EQ(result.engine->patch, 7u);
}

// A package's declared minimum against this program, before it is a pack.
TEST(ReleaseMetadata, MinimumEngineVersionText)
{
    // An empty minimum settles the result before the engine text is read, so even "not a version"
    // gives NotDeclared. Parsing is strict: a leading v, a leading zero as in 1.2.07 and a fourth
    // number are all refused. A minimum of 1.2.7-beta.2 is met by 1.2.7, since the release ranks
    // higher.
    const struct {
        const char* minimum;
        const char* engine;
        uint32_t status;
    } cases[] = {
        {"", "1.2.7", EngineCompatibilityStatus::NotDeclared},
        {"", "not a version", EngineCompatibilityStatus::NotDeclared},
        {"1.2.6", "1.2.7", EngineCompatibilityStatus::Compatible},
        {"1.2.7-beta.2", "1.2.7", EngineCompatibilityStatus::Compatible},
        {"0.9.0", "1.2.7", EngineCompatibilityStatus::Compatible},
        {"1.2.8", "1.2.7", EngineCompatibilityStatus::EngineTooOld},
        {"2.0.0", "1.2.7", EngineCompatibilityStatus::EngineTooOld},
        {"v1.2.0", "1.2.7", EngineCompatibilityStatus::RequirementInvalid},
        {"1.2.07", "1.2.7", EngineCompatibilityStatus::RequirementInvalid},
        {"1.2.0.0", "1.2.7", EngineCompatibilityStatus::RequirementInvalid},
        {"1.2.0", "", EngineCompatibilityStatus::EngineVersionInvalid},
        {"1.2.0", "1.2", EngineCompatibilityStatus::EngineVersionInvalid},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkMinimumEngineVersion(c.minimum, c.engine), c.status) << c.minimum << " vs " << c.engine;
}

}  // namespace
