// TalkLabel's page layout: the markup applied in order, every character in
// one cell of the grid, and closing punctuation kept off the start of a page.
#include "ui/components/labels/TalkLabel.h"

#include "platform/text/StringUtils.h"
#include "platform/text/Utf8.h"
#include "ui/components/labels/TalkMarkupScanner.h"
#include "ui/components/text/RichTextColor.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<std::string_view, 30> kClosingPunctuation{
    "\xEF\xBC\x8C", "\xE3\x80\x82", "\xEF\xBC\x81", "\xEF\xBC\x9F", "\xEF\xBC\x9A", "\xEF\xBC\x9B",
    "\xE3\x80\x81", "\xEF\xBC\x85", "\xE2\x80\xA6", "\xEF\xBC\x89", "\xEF\xBC\xBD", "\xEF\xBD\x9D",
    "\xE3\x80\x8B", "\xE3\x80\x89", "\xE3\x80\x91", "\xE3\x80\x95", "\xE3\x80\x8D", "\xE3\x80\x8F",
    "\xE2\x80\x9D", "\xE2\x80\x99", ".",            ",",            "!",            "?",
    ":",            ";",            "%",            ")",            "]",            "}",
};

bool isBlank(std::string_view character)
{
    return character == " " || character == "\t" || character == "\xE3\x80\x80";  // U+3000, the wide blank
}

// The pages of one talk text as they are filled.
class PageBuilder {
public:
    PageBuilder(int charactersPerLine, int charactersPerPage, std::uint32_t colour)
        : perLine_(charactersPerLine), perPage_(charactersPerPage),
          linesPerPage_(std::max(charactersPerPage / charactersPerLine, 1)), colour_(colour), rangeDefault_(colour),
          baseColour_(colour)
    {
    }

    std::vector<TalkPage> build(std::string_view text)
    {
        TalkMarkupScanner scanner(text);
        std::size_t placedTo = 0;
        while (const auto match = scanner.next(placedTo)) {
            place(text.substr(placedTo, match->position - placedTo));
            apply(toLowerCopy(match->group));
            placedTo = match->position + match->length;
        }
        place(text.substr(placedTo));
        return std::move(pages_);
    }

private:
    void apply(const std::string& group)
    {
        constexpr std::string_view kColour = "color=";
        if (group == "enter") {
            ++page_;
            column_ = 0;
            row_ = 0;
        } else if (group.empty()) {
            column_ = 0;
            nextRow();
        } else if (group == "color=beginrangedefault") {
            rangeDefault_ = colour_;
            inRange_ = true;
        } else if (group == "color=endrangedefault") {
            inRange_ = false;
        } else if (group.starts_with(kColour)) {
            parseRichTextColor(std::string_view(group).substr(kColour.size()), inRange_ ? rangeDefault_ : baseColour_,
                               colour_);
        }
    }

    // One row down; past the last row, the next page. True when a page was opened.
    bool nextRow()
    {
        if (++row_ < linesPerPage_)
            return false;
        row_ = 0;
        ++page_;
        return true;
    }

    void place(std::string_view piece)
    {
        for (std::size_t position = 0; position < piece.size();) {
            const int announced = utf8SequenceLength(static_cast<unsigned char>(piece[position]));
            const std::size_t length =
                std::min<std::size_t>(static_cast<std::size_t>(std::max(announced, 1)), piece.size() - position);
            const std::string_view character = piece.substr(position, length);
            position += length;
            if (column_ >= perLine_) {
                column_ = 0;
                if (nextRow() && isClosingPunctuation(character))
                    keepPunctuationOffPageStart();
            }
            currentPage().push_back(TalkGlyph{colour_, std::string(character), column_, row_});
            ++column_;
        }
    }

    TalkPage& currentPage()
    {
        if (pages_.size() <= static_cast<std::size_t>(page_))
            pages_.resize(static_cast<std::size_t>(page_) + 1);
        return pages_[static_cast<std::size_t>(page_)];
    }

    // Moves the last word-like character of the previous page, with the
    // punctuation and blanks after it on its row, to the new page, so that
    // the punctuation about to be placed does not open the page alone.
    void keepPunctuationOffPageStart()
    {
        TalkPage& page = currentPage();  // may grow the list: take it before the previous page
        TalkPage& previous = pages_[static_cast<std::size_t>(page_) - 1];
        if (previous.size() <= 1)
            return;
        const std::int32_t lastRow = previous.back().row;
        std::size_t stop = previous.size() - 1;
        while (previous[stop - 1].row == lastRow &&
               (isClosingPunctuation(previous[stop].text) || isBlank(previous[stop].text))) {
            if (--stop == 0)
                return;  // the whole page is punctuation: nothing to take
        }
        const TalkGlyph& first = previous[stop];
        const std::size_t count = previous.size() - stop;
        if (isClosingPunctuation(first.text) || isBlank(first.text) || count >= static_cast<std::size_t>(perPage_))
            return;
        for (std::size_t k = 0; k < count; ++k) {
            TalkGlyph moved = std::move(previous[stop + k]);
            moved.column = static_cast<std::int32_t>(k % static_cast<std::size_t>(perLine_));
            moved.row = static_cast<std::int32_t>(k / static_cast<std::size_t>(perLine_));
            page.push_back(std::move(moved));
        }
        previous.resize(stop);
        column_ = static_cast<std::int32_t>(count % static_cast<std::size_t>(perLine_));
        row_ = static_cast<std::int32_t>(count / static_cast<std::size_t>(perLine_));
    }

    int perLine_;
    int perPage_;
    int linesPerPage_;
    std::uint32_t colour_;
    std::uint32_t rangeDefault_;
    std::uint32_t baseColour_;  // the label's colour
    bool inRange_ = false;
    std::int32_t column_ = 0;
    std::int32_t row_ = 0;
    std::int32_t page_ = 0;
    std::vector<TalkPage> pages_{TalkPage{}};
};

}  // namespace

bool isClosingPunctuation(std::string_view character)
{
    return std::find(kClosingPunctuation.begin(), kClosingPunctuation.end(), character) != kClosingPunctuation.end();
}

std::vector<TalkPage> TalkLabel::layoutPages(std::string_view talkText) const
{
    return PageBuilder(charactersPerLine(), charactersPerPage(), color).build(talkText);
}
