/*
 * Validates the text fields a pack declares about its release and compares its minimum engine
 * version with a given one. The id and date checks work on plain bytes and answer yes or no, while
 * the profile check collects issues so that one bad field does not hide the next. Both public
 * engine checks go through one comparison, which parses the two versions and keeps whatever
 * parsed. The functions hold no state and need no call order.
 */
#include "ReleaseMetadata.h"

#include "platform/routing/ResourcePath.h"
#include "platform/text/CalendarDate.h"
#include "resources/catalog/PackTextChecks.h"

#include <utility>

namespace {

constexpr std::size_t kMaxResourceIdBytes = 128;

bool isLowerLetterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool isIdSeparator(char c)
{
    return c == '-' || c == '.' || c == '_';
}

bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The caller must have checked that all characters are digits, since nothing is checked here.
// "2024" builds up as 2, 20, 202, 2024; the four digits used at most stay far below the 32-bit
// limit.
int32_t digitsValue(std::string_view digits)
{
    int32_t value = 0;
    for (const char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

// An empty path means the field was not declared and raises no issue. Broken UTF-8 keeps its own
// kind; every other failure becomes InvalidRelativePath.
void checkRelativePathField(uint32_t field, const std::string& value, std::vector<ReleaseMetadataIssue>& issues)
{
    if (value.empty())
        return;
    const RelativePathStatus status = normalizeRelativeResourcePath(value).status;
    if (status == RelativePathStatus::InvalidUtf8)
        issues.push_back({field, ReleaseMetadataIssueKind::InvalidUtf8, 0});
    else if (status != RelativePathStatus::Ok)
        issues.push_back({field, ReleaseMetadataIssueKind::InvalidRelativePath, 0});
}

}  // namespace

bool isValidResourceId(std::string_view text)
{
    if (text.empty() || text.size() > kMaxResourceIdBytes)
        return false;
    if (!isLowerLetterOrDigit(text.front()) || !isLowerLetterOrDigit(text.back()))
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isLowerLetterOrDigit(text[i]))
            continue;
        // Reading text[i - 1] is in range because the first character was already found to be a
        // letter or digit, so i is at least 1 here. "a.b-c" passes; "a-.b" fails at the ".", whose
        // neighbour is "-".
        if (!isIdSeparator(text[i]) || isIdSeparator(text[i - 1]))
            return false;
    }
    return true;
}

bool isValidReleaseDate(std::string_view text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    // These are the positions around the two dashes. They must be digits before digitsValue runs,
    // as it would turn other characters into meaningless numbers.
    for (const std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (!isAsciiDigit(text[i]))
            return false;
    }
    // The shape alone is not enough: "2023-02-30" gets this far and is left to the calendar check.
    const CalendarDate date{digitsValue(text.substr(0, 4)), digitsValue(text.substr(5, 2)),
                            digitsValue(text.substr(8, 2))};
    return isValidCalendarDate(date);
}

std::vector<ReleaseMetadataIssue> validateReleaseMetadata(const GameProfile& profile)
{
    std::vector<ReleaseMetadataIssue> issues;
    if (!profile.version.empty()) {
        if (!isValidUtf8(profile.version))
            issues.push_back({ReleaseMetadataField::Version, ReleaseMetadataIssueKind::InvalidUtf8, 0});
        else if (containsLineControlCharacters(profile.version))
            issues.push_back({ReleaseMetadataField::Version, ReleaseMetadataIssueKind::ControlCharacter, 0});
    }
    if (!profile.releaseDate.empty() && !isValidReleaseDate(profile.releaseDate))
        issues.push_back({ReleaseMetadataField::ReleaseDate, ReleaseMetadataIssueKind::InvalidDate, 0});
    if (!profile.minimumEngineVersion.empty()) {
        const SemanticVersion parsed = parseSemanticVersion(profile.minimumEngineVersion);
        // The parse status travels as the issue's detail, so the caller can tell why the version
        // was refused.
        if (parsed.status != SemanticVersionStatus::Ok)
            issues.push_back({ReleaseMetadataField::MinimumEngineVersion, ReleaseMetadataIssueKind::NotSemanticVersion,
                              static_cast<uint32_t>(parsed.status)});
    }
    checkRelativePathField(ReleaseMetadataField::Cover, profile.cover, issues);
    checkRelativePathField(ReleaseMetadataField::DescriptionFile, profile.descriptionFile, issues);
    return issues;
}

namespace {

// The requirement is parsed first, so if both texts are bad the result is RequirementInvalid. With
// an empty requirement the status stays NotDeclared and the engine version is not looked at.
EngineCompatibility compareEngineVersions(std::string_view minimumVersion, std::string_view engineVersion)
{
    EngineCompatibility result;
    if (minimumVersion.empty())
        return result;
    SemanticVersion required = parseSemanticVersion(minimumVersion);
    if (required.status != SemanticVersionStatus::Ok) {
        result.status = EngineCompatibilityStatus::RequirementInvalid;
        return result;
    }
    result.required = std::move(required);
    SemanticVersion engine = parseSemanticVersion(engineVersion);
    if (engine.status != SemanticVersionStatus::Ok) {
        result.status = EngineCompatibilityStatus::EngineVersionInvalid;
        return result;
    }
    result.engine = std::move(engine);
    // The comparison reads the copies in the result because the local ones have been moved from. A
    // minimum of 1.2.0 against engine 1.2.7 compares below zero and is compatible, as is an equal
    // version.
    result.status = compareSemanticVersions(*result.required, *result.engine) <= 0
                        ? EngineCompatibilityStatus::Compatible
                        : EngineCompatibilityStatus::EngineTooOld;
    return result;
}

}  // namespace

EngineCompatibility checkEngineCompatibility(const GameProfile& profile, std::string_view programVersion)
{
    return compareEngineVersions(profile.minimumEngineVersion, programVersion);
}

uint32_t checkMinimumEngineVersion(std::string_view minimumVersion, std::string_view engineVersion)
{
    return compareEngineVersions(minimumVersion, engineVersion).status;
}
