/*
 * Folds, trims and compares text through new strings, so the caller's bytes stay untouched.
 */
#include "ResourceManagerText.h"

#include "platform/text/StringUtils.h"

std::string asciiLowerCopy(std::string_view text)
{
    return toLowerCopy(text);
}

std::string trimWhitespace(std::string_view text)
{
    constexpr std::string_view kBlanks = " \t\n\v\f\r";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    // A non-blank byte exists by now, so this search succeeds: "  ab " gives first 2, last 3 and
    // length 2.
    const std::size_t last = text.find_last_not_of(kBlanks);
    return std::string(text.substr(first, last - first + 1));
}

bool lessCaseInsensitive(std::string_view a, std::string_view b)
{
    // std::string compares bytes as unsigned char.
    return asciiLowerCopy(a) < asciiLowerCopy(b);
}

bool lessCaseInsensitiveThenExact(std::string_view a, std::string_view b)
{
    const std::string lowerA = asciiLowerCopy(a);
    const std::string lowerB = asciiLowerCopy(b);
    // Exact bytes count only after a folded tie, so "a" sorts before "B".
    if (lowerA != lowerB)
        return lowerA < lowerB;
    return std::string(a) < std::string(b);
}
