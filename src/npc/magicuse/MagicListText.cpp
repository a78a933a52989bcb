/*
 * Turns a "name:number;" text into entries in one forward pass: the separators are brought to
 * ASCII, each piece is cut off the front at the next semicolon and trimmed, then split at its
 * first colon. The helpers report no errors, so a malformed piece yields a zero number or no entry
 * and the rest of the list is still read.
 */
#include "npc/magicuse/MagicListText.h"

#include "platform/text/StringUtils.h"

#include <charconv>

// A named namespace: the library builds in unity batches, where file-local
// names must not meet.
namespace MagicListTextDetail {

std::string_view trimListBlanks(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// A base-10 integer in the 32-bit range, else 0: a number never wraps.
std::int32_t listNumber(std::string_view text)
{
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both tests are needed: from_chars stops quietly at the first foreign character, so "12a"
    // parses as 12 but ends early and reads 0.
    if (error != std::errc{} || end != text.data() + text.size())
        return 0;
    return value;
}

}  // namespace MagicListTextDetail

std::vector<MagicListEntry> readMagicListText(std::string_view text)
{
    using namespace MagicListTextDetail;
    // The views below point into this copy, so it must outlive the loop, and each name is copied
    // out.
    std::string normalized(text);
    replaceAll(normalized, "\xEF\xBC\x9A", ":");  // full-width colon
    replaceAll(normalized, "\xEF\xBC\x9B", ";");  // full-width semicolon
    std::vector<MagicListEntry> entries;
    std::string_view rest = normalized;
    for (;;) {
        const std::size_t cut = rest.find(';');
        const std::string_view piece = trimListBlanks(rest.substr(0, cut));
        rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
        if (!piece.empty()) {
            const std::size_t colon = piece.find(':');
            const std::string_view name = trimListBlanks(piece.substr(0, colon));
            const std::int32_t number =
                colon == std::string_view::npos ? 0 : listNumber(trimListBlanks(piece.substr(colon + 1)));
            if (!name.empty())
                entries.push_back({std::string(name), number});
        }
        if (cut == std::string_view::npos)
            break;
    }
    return entries;
}
