/*
 * Turns version text into numbers and identifier lists, ranks two parsed versions and writes them
 * back as text. The strict parse peels the text from its right end, first the build part, then the
 * prerelease, then the three core numbers, and the first step that fails decides the status. The
 * lenient parse tries the strict one first and, where that fails on plain dotted numbers, rebuilds
 * the text and sends it through the strict parse again. Comparison and formatting never look at
 * the status, so callers check it before using either.
 */
#include "SemanticVersion.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace {

using Status = SemanticVersionStatus;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// True for an empty text as well, so callers for which that matters test for emptiness themselves.
bool isAllDigits(std::string_view text)
{
    for (const char c : text) {
        if (!isDigit(c))
            return false;
    }
    return true;
}

bool isIdentifierByte(char c)
{
    return isDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
}

// Splits `text` at "." into `identifiers`; Ok or the status of the first
// bad identifier.
Status parseIdentifiers(std::string_view text, bool refuseLeadingZero, std::vector<std::string>& identifiers)
{
    if (text.empty())
        return Status::EmptyIdentifier;
    size_t start = 0;
    while (true) {
        const size_t dot = text.find('.', start);
        const std::string_view identifier =
            text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        // Catches "a..b" and also "a.": after a final dot `start` equals the size, where substr
        // still gives a valid empty view.
        if (identifier.empty())
            return Status::EmptyIdentifier;
        for (const char c : identifier) {
            if (!isIdentifierByte(c))
                return Status::BadIdentifier;
        }
        // Only purely numeric identifiers are refused: "01" fails, while "0" and "0a" pass. Build
        // identifiers come in with the flag off, so "+001" is kept as written.
        if (refuseLeadingZero && identifier.size() > 1 && identifier[0] == '0' && isAllDigits(identifier))
            return Status::PrereleaseLeadingZero;
        identifiers.emplace_back(identifier);
        if (dot == std::string_view::npos)
            return Status::Ok;
        start = dot + 1;
    }
}

Status parseCoreNumber(std::string_view text, uint64_t& value)
{
    if (text.empty() || !isAllDigits(text))
        return Status::BadCore;
    if (text.size() > 1 && text[0] == '0')
        return Status::CoreLeadingZero;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The text is known to be all digits here, so the only failure left is overflow:
    // 18446744073709551615 is accepted and 18446744073709551616 is not.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return Status::CoreTooLarge;
    return Status::Ok;
}

Status parseCore(std::string_view core, SemanticVersion& version)
{
    const size_t firstDot = core.find('.');
    if (firstDot == std::string_view::npos || firstDot + 1 >= core.size())
        return Status::BadCore;
    const size_t secondDot = core.find('.', firstDot + 1);
    // Exactly two dots may appear. Empty parts, as in ".1.2" or "1.2.", get past this and are
    // refused by parseCoreNumber.
    if (secondDot == std::string_view::npos || core.find('.', secondDot + 1) != std::string_view::npos)
        return Status::BadCore;
    const std::string_view parts[3] = {core.substr(0, firstDot), core.substr(firstDot + 1, secondDot - firstDot - 1),
                                       core.substr(secondDot + 1)};
    uint64_t* const fields[3] = {&version.major, &version.minor, &version.patch};
    for (int i = 0; i < 3; ++i) {
        const Status status = parseCoreNumber(parts[i], *fields[i]);
        if (status != Status::Ok)
            return status;
    }
    return Status::Ok;
}

Status parseInto(std::string_view text, SemanticVersion& version)
{
    if (text.empty())
        return Status::Empty;
    // The build part has to be cut off before the search for "-", because its identifiers may
    // contain one: in "1.0.0+a-b" the dash must not start a prerelease.
    const size_t plus = text.find('+');
    if (plus != std::string_view::npos) {
        const std::string_view buildPart = text.substr(plus + 1);
        if (buildPart.find('+') != std::string_view::npos)
            return Status::BadIdentifier;
        const Status status = parseIdentifiers(buildPart, false, version.build);
        if (status != Status::Ok)
            return status;
        text = text.substr(0, plus);
        if (text.empty())
            return Status::BadCore;
    }
    // Only the first "-" starts the prerelease; later ones belong to its
    // identifiers ('1.0.0-alpha-1').
    const size_t dash = text.find('-');
    if (dash != std::string_view::npos) {
        const Status status = parseIdentifiers(text.substr(dash + 1), true, version.prerelease);
        if (status != Status::Ok)
            return status;
        text = text.substr(0, dash);
        if (text.empty())
            return Status::BadCore;
    }
    return parseCore(text, version);
}

// Numeric identifiers of any length: more significant digits is higher.
int compareNumericIdentifiers(std::string_view a, std::string_view b)
{
    // For an all-zero text find_first_not_of gives npos, which min turns into the full size, so
    // "000" becomes empty and equals "0". After stripping, the longer text is the larger number
    // ("10" over "9"), and at equal length byte order is numeric order.
    a.remove_prefix(std::min(a.find_first_not_of('0'), a.size()));
    b.remove_prefix(std::min(b.find_first_not_of('0'), b.size()));
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int compareIdentifiers(const std::string& a, const std::string& b)
{
    const bool aNumeric = !a.empty() && isAllDigits(a);
    const bool bNumeric = !b.empty() && isAllDigits(b);
    if (aNumeric && bNumeric)
        return compareNumericIdentifiers(a, b);
    // A numeric identifier ranks below one with letters or dashes, so "1.0.0-1" comes before
    // "1.0.0-alpha".
    if (aNumeric != bNumeric)
        return aNumeric ? -1 : 1;
    // std::string compares bytes as unsigned char, a proper prefix lower.
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int compareNumbers(uint64_t a, uint64_t b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace

SemanticVersion parseSemanticVersion(std::string_view text)
{
    SemanticVersion version;
    // Parts read before a failure stay in the result: "1.x+7" ends as BadCore but still carries
    // the build identifier "7".
    version.status = parseInto(text, version);
    return version;
}

SemanticVersion normalizeVersionText(std::string_view text)
{
    SemanticVersion strict = parseSemanticVersion(text);
    if (strict.status == Status::Ok || strict.status == Status::Empty)
        return strict;

    std::vector<std::string_view> groups;
    size_t start = 0;
    while (true) {
        const size_t dot = text.find('.', start);
        groups.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    if (groups.size() > 3)
        return strict;
    std::string rebuilt;
    for (std::string_view group : groups) {
        if (group.empty() || !isAllDigits(group))
            return strict;
        // The size() - 1 bound spares the last digit, so "000" becomes "0" rather than an empty
        // group.
        group.remove_prefix(std::min(group.find_first_not_of('0'), group.size() - 1));
        if (!rebuilt.empty())
            rebuilt += '.';
        rebuilt += group;
    }
    // Missing groups count as zero: "01.2" is rebuilt as "1.2" and completed to "1.2.0".
    for (size_t missing = groups.size(); missing < 3; ++missing)
        rebuilt += ".0";
    // The second strict parse still does the range check, so an oversized number is reported as
    // CoreTooLarge.
    return parseSemanticVersion(rebuilt);
}

int compareSemanticVersions(const SemanticVersion& a, const SemanticVersion& b)
{
    for (const auto& [x, y] : {std::pair{a.major, b.major}, std::pair{a.minor, b.minor}, std::pair{a.patch, b.patch}}) {
        if (const int order = compareNumbers(x, y); order != 0)
            return order;
    }
    // With equal numbers, a version without a prerelease is the higher one: "1.0.0" ranks above
    // "1.0.0-rc".
    if (a.prerelease.empty() || b.prerelease.empty()) {
        if (a.prerelease.empty() && b.prerelease.empty())
            return 0;
        return a.prerelease.empty() ? 1 : -1;
    }
    const size_t shared = std::min(a.prerelease.size(), b.prerelease.size());
    for (size_t i = 0; i < shared; ++i) {
        if (const int order = compareIdentifiers(a.prerelease[i], b.prerelease[i]); order != 0)
            return order;
    }
    // When the shared identifiers are equal the longer list wins, so "1.0.0-a" ranks below
    // "1.0.0-a.1".
    return compareNumbers(a.prerelease.size(), b.prerelease.size());
}

// For a version parsed with status Ok this gives back exactly the text that was parsed.
std::string formatSemanticVersion(const SemanticVersion& version)
{
    auto number = [](uint64_t value) {
        // The largest 64-bit value has 20 digits, so to_chars cannot run out of room and its error
        // code needs no check.
        char buffer[24];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        return std::string(buffer, result.ptr);
    };
    auto joined = [](const std::vector<std::string>& identifiers) {
        std::string text;
        for (const std::string& identifier : identifiers) {
            if (!text.empty())
                text += '.';
            text += identifier;
        }
        return text;
    };
    // Appended piece by piece: "." + std::string trips g++ 12's -Wrestrict at -O2.
    std::string text = number(version.major);
    text += '.';
    text += number(version.minor);
    text += '.';
    text += number(version.patch);
    if (!version.prerelease.empty()) {
        text += '-';
        text += joined(version.prerelease);
    }
    if (!version.build.empty()) {
        text += '+';
        text += joined(version.build);
    }
    return text;
}
