#pragma once

// Small text rules shared by the game profile and its manifest reader.

#include <string>
#include <string_view>
#include <vector>

namespace GameProfileText {

// Blanks, tabs, CR and LF: what manifest values lose at both ends.
inline constexpr std::string_view kBlanks = " \t\r\n";

inline std::string trimmed(std::string_view text, std::string_view leading = kBlanks,
                           std::string_view trailing = kBlanks)
{
    const size_t first = text.find_first_not_of(leading);
    if (first == std::string_view::npos)
        return {};
    text.remove_prefix(first);
    const size_t last = text.find_last_not_of(trailing);
    return std::string(last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1));
}

// Splits at every ",", trims each piece and drops the empty ones; order and
// repeats are kept.
inline std::vector<std::string> commaList(std::string_view text, std::string_view leading = kBlanks,
                                          std::string_view trailing = kBlanks)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string piece = trimmed(text.substr(start, end - start), leading, trailing);
        if (!piece.empty())
            pieces.push_back(std::move(piece));
        start = end + 1;
    }
    return pieces;
}

}  // namespace GameProfileText
