#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Line breaking of UI texts, shared by the labels and by every window that
// lays text out itself (message box, tooltips, pages, credits).
//
// Explicit breaks are "<enter>", LF, CR and CR LF. Plain wrapping knows
// "<enter>" only in lower case and lays colour tags out as text; rich
// wrapping knows "<enter>" in any case and reads the "<color=...>" tags
// (see parseRichTextColor). Lines break between any two characters, with no
// word rule: the texts are mostly CJK.
//
// Widths come from a measuring function (pixels of a text in some font) or,
// without one, from the unit measure: 2 units for a one-byte character and
// 5 for a longer one, so that a CJK character is one column of 5 units.
// A measuring function is given the growing line (plain) or run (rich) once
// per character, except where no width it can report (at most the largest
// int) could break the line: without a line limit (a width of the largest
// int) a plain paragraph, and a line's first run, are not measured while
// they grow, which would cost time with the square of their length.

// A piece of a laid-out line in one colour (0xAARRGGBB).
struct TextRun {
    std::string text;
    std::uint32_t colour = 0;

    bool operator==(const TextRun&) const = default;
};

using RichTextLine = std::vector<TextRun>;
using RichTextLayout = std::vector<RichTextLine>;

// The width of a text; an empty function selects the unit measure.
using TextMeasureFunction = std::function<int(std::string_view)>;

// The unit width of one character: 2 for one byte, 5 for more.
int unitCharacterWidth(std::size_t characterBytes);

// Plain lines no wider than max(width, 1), except that a single character
// wider than that still gets a line. An empty text gives no lines; a text
// ending with a break ends with an empty line.
std::vector<std::string> wrapText(std::string_view text, int width, const TextMeasureFunction& measure);
// wrapText at max(columns, 1) x 5 units with the unit measure.
std::vector<std::string> wrapTextColumns(std::string_view text, int columns);

// Coloured lines; neighbouring runs of a line never share a colour. The
// colour, and a colour range opened by "<color=BeginRangeDefault>", carry
// over line breaks.
RichTextLayout wrapRichText(std::string_view text, int width, std::uint32_t defaultColour,
                            const TextMeasureFunction& measure);
RichTextLayout wrapRichTextColumns(std::string_view text, int columns, std::uint32_t defaultColour);
// The number of characters in all runs of wrapRichText's lines, at any
// width: breaks and colour tags count none, a broken sequence one per
// byte. Nothing is laid out or measured, so any text length is fine.
std::size_t countRichTextCharacters(std::string_view text);

// Line arithmetic for fixed-size fonts, where a full-width character is as
// wide as the font is high.

// The number of lines wrapTextColumns gives at textColumns(width, characterWidth).
int countWrappedLines(std::string_view text, int width, int characterWidth);
// n lines of max(lineHeight, 1) with max(spacing, 0) between them; 0 for no lines.
int wrappedTextHeight(std::string_view text, int width, int lineHeight, int spacing);
// How many of `lineCount` lines fit in `height`; 0 for no lines or no height.
int visibleLineCount(int lineCount, int height, int lineHeight, int spacing);
