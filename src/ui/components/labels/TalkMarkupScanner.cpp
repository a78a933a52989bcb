/*
 * Finds talk markup by hopping between the bytes that can start it: a line break matches at once,
 * while "<" goes to tagAt, whose 0 sends the search on past that byte. The last search for ">" is
 * kept in the scanner and shared by later calls. A match's group is a view into the scanned text,
 * which must outlive it.
 */
#include "ui/components/labels/TalkMarkupScanner.h"

#include "ui/components/text/TextCharacters.h"

namespace {

constexpr std::string_view kPageBreakTag = "<enter>";
constexpr std::string_view kColourTagStart = "<color=";

// The position must not lie past the end of the text, or the unsigned subtraction wraps.
bool startsWithIgnoringCase(std::string_view text, std::size_t position, std::string_view prefix)
{
    return text.size() - position >= prefix.size() &&
           textEqualsIgnoreAsciiCase(text.substr(position, prefix.size()), prefix);
}

}  // namespace

std::optional<TalkMarkupScanner::Match> TalkMarkupScanner::next(std::size_t from)
{
    for (std::size_t position = text_.find_first_of("<\r\n", from); position != std::string_view::npos;
         position = text_.find_first_of("<\r\n", position + 1)) {
        const char c = text_[position];
        if (c == '\n')
            return Match{position, 1, {}};
        if (c == '\r') {
            const bool crLf = position + 1 < text_.size() && text_[position + 1] == '\n';
            return Match{position, crLf ? 2u : 1u, {}};
        }
        // The group drops both brackets: "<enter>" has length 7 and leaves the 5 bytes "enter".
        if (const std::size_t length = tagAt(position))
            return Match{position, length, text_.substr(position + 1, length - 2)};
    }
    return std::nullopt;
}

std::size_t TalkMarkupScanner::tagAt(std::size_t position)
{
    if (startsWithIgnoringCase(text_, position, kPageBreakTag))
        return kPageBreakTag.size();
    if (!startsWithIgnoringCase(text_, position, kColourTagStart))
        return 0;
    // At least one byte of value before the closing ">".
    const std::size_t valueStart = position + kColourTagStart.size();
    const std::size_t close = closingBracketFrom(valueStart);
    if (close == std::string_view::npos || close == valueStart)
        return 0;
    return close - position + 1;
}

std::size_t TalkMarkupScanner::closingBracketFrom(std::size_t start)
{
    // After a search from 7 that found 20, a start of 15 reuses the answer and 25 searches again.
    // Nothing found from 7 means nothing for later starts either.
    const bool stillValid = closeKnown_ && start >= closeSearchedFrom_ &&
                            (closeAt_ == std::string_view::npos || closeAt_ >= start);
    if (!stillValid) {
        closeAt_ = text_.find('>', start);
        closeSearchedFrom_ = start;
        closeKnown_ = true;
    }
    return closeAt_;
}
