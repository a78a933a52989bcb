/*
 * Checks single catalog values, with no state kept between calls. Digits, hex digits and letter
 * case are decided by ASCII ranges written out here, so the C locale has no influence on them. The
 * two text rules rest on findControlCharacter, and a release name must pass both the identifier
 * and the folder rule.
 */
#include "update/catalog/CatalogValueRules.h"

#include "update/catalog/CatalogIdentifier.h"
#include "update/catalog/PackDirectoryName.h"

#include "resources/manager/ResourceManagerText.h"

#include <charconv>

namespace OnlineUpdate {

namespace {
constexpr std::size_t kMaxPlainVersionBytes = 128;
constexpr std::size_t kMaxDisplayTextBytes = 256;

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
}  // namespace

bool isValidReleaseName(std::string_view text)
{
    return isValidCatalogIdentifier(text) && isValidPackDirectoryName(text);
}

bool parseDecimalUint64(std::string_view text, std::uint64_t& value)
{
    if (text.empty())
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    std::uint64_t parsed = 0;
    // Only digits get this far, so what can still fail is the range: 18446744073709551616 is one
    // too large and is refused. Parsing into a separate variable keeps value untouched in that
    // case.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    value = parsed;
    return true;
}

bool startsWithIgnoreCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (lowerAscii(text[i]) != lowerAscii(prefix[i]))
            return false;
    }
    return true;
}

std::size_t findControlCharacter(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Plain char may be signed; without the cast a UTF-8 byte such as 0xC3 would be negative
        // and count as below 0x20.
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F)
            return i;
    }
    return std::string_view::npos;
}

std::size_t findNonHexDigit(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!isHexDigit(text[i]))
            return i;
    }
    return std::string_view::npos;
}

bool isPlainTextVersion(std::string_view text)
{
    return !text.empty() && text.size() <= kMaxPlainVersionBytes &&
           findControlCharacter(text) == std::string_view::npos;
}

bool isDisplayText(std::string_view text)
{
    // Empty text passes here, unlike in isPlainTextVersion. The limit counts bytes, so it is
    // reached after 128 two-byte UTF-8 characters.
    return text.size() <= kMaxDisplayTextBytes && findControlCharacter(text) == std::string_view::npos;
}

bool readCatalogBoolean(std::string_view text)
{
    const std::string lower = asciiLowerCopy(text);
    return lower == "true" || lower == "yes" || lower == "on" || lower == "1";
}

}  // namespace OnlineUpdate
