#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// Finds the markup of talk texts: the page-break tag "<enter>", colour tags
// "<color=...>" and line breaks (CR LF, CR, LF). Tag names match in any
// case; a colour value is at least one byte and runs to the next ">", so it
// may span line breaks and "<". Matches are found leftmost first, as the
// regular expression "<(enter|color=[^>]+)>|\r\n|\r|\n" (case-insensitive)
// would find them, but without a regex engine: talk texts come from packs,
// and the scan must stay linear and use no stack however long they are.
class TalkMarkupScanner {
public:
    struct Match {
        std::size_t position = 0;
        std::size_t length = 0;
        // The tag's body between "<" and ">" ("enter" or "color=..." as
        // written); empty for a line break.
        std::string_view group;
    };

    explicit TalkMarkupScanner(std::string_view text) : text_(text) {}

    // The leftmost match that starts at or after `from`. Calls are expected
    // with growing `from`, as a scan goes; any order is still answered right.
    std::optional<Match> next(std::size_t from);

private:
    // The length of a tag at `position`, or 0.
    std::size_t tagAt(std::size_t position);
    // The first ">" at or after `start`; remembered, so that a text full of
    // unclosed colour tags costs one search for them all.
    std::size_t closingBracketFrom(std::size_t start);

    std::string_view text_;
    bool closeKnown_ = false;
    std::size_t closeSearchedFrom_ = 0;
    std::size_t closeAt_ = std::string_view::npos;
};
