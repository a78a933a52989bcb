/*
 * Folds, trims and compares the short strings of the catalog, and maps UI profile names and game
 * types to one fixed spelling. The comparisons all rest on catalogLower, which changes single
 * bytes and so keeps the length of the text. Two functions, canonicalUiProfile and
 * saveNamespaceFolderName, also rewrite the string passed to them.
 */
#include "CatalogText.h"

#include "platform/routing/ResourcePath.h"

#include <algorithm>

namespace {

constexpr std::string_view kCatalogBlanks = "\t\n\r ";

char lowerAscii(char c)
{
    // The explicit range keeps the result independent of the locale, which std::tolower would not.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string catalogLower(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), lowerAscii);
    return result;
}

std::string catalogTrim(std::string_view text)
{
    const size_t first = text.find_first_not_of(kCatalogBlanks);
    if (first == std::string_view::npos)
        return {};
    // A non-blank character is known to exist here, so the search succeeds. For "  ab " first is 2
    // and last is 3, which gives a length of 2.
    const size_t last = text.find_last_not_of(kCatalogBlanks);
    return std::string(text.substr(first, last - first + 1));
}

bool matchesLowerKey(std::string_view lowerKey, std::string_view text)
{
    return lowerKey == catalogLower(text);
}

bool equalsIgnoreAsciiCase(std::string_view a, std::string_view b)
{
    // Folding keeps the length, so unequal sizes settle the answer without building two copies.
    return a.size() == b.size() && catalogLower(a) == catalogLower(b);
}

bool lessIgnoreAsciiCase(std::string_view a, std::string_view b)
{
    // std::string compares bytes as unsigned char, which is the byte order
    // the catalog sorts by.
    const int folded = catalogLower(a).compare(catalogLower(b));
    if (folded != 0)
        return folded < 0;
    return a.compare(b) < 0;
}

void appendUniqueIgnoreCase(std::vector<std::string>& target, const std::vector<std::string>& source)
{
    for (const std::string& candidate : source) {
        // The scan covers strings appended earlier in this call: target "Fire" with source "fire",
        // "Ice", "ICE" ends as "Fire", "Ice". The two vectors must be different objects, since
        // appending could invalidate the loop over the source.
        const bool known = std::any_of(target.begin(), target.end(), [&](const std::string& present) {
            return equalsIgnoreAsciiCase(present, candidate);
        });
        if (!known)
            target.push_back(candidate);
    }
}

std::string canonicalUiProfile(std::string& text)
{
    // The caller's string is changed even when no profile matches.
    text = catalogLower(catalogTrim(text));
    if (text == "vesk2")
        return "VESK2";
    if (text == "tolm")
        return "TOLM";
    if (text == "lorun")
        return "LORUN";
    return {};
}

std::string uiProfileForGameType(int32_t gameType)
{
    switch (gameType) {
    case 0:
        return "VESK2";
    case 1:
        return "TOLM";
    case 2:
        return "LORUN";
    default:
        return {};
    }
}

std::string saveNamespaceFolderName(std::string& text)
{
    std::replace(text.begin(), text.end(), '\\', '/');
    return safeFolderName(text);
}
