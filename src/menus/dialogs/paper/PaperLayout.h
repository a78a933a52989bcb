#pragma once

#include "engine/core/Rect.h"
#include "ui/components/text/TextWrap.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The geometry and pagination of the paper reader, apart from the window so
// that every screen size can be checked without drawing.

// What a paper holds: one text, pictures named by the texts, or several
// texts each starting on a new page. None before the first opening.
enum class PaperMode : std::int32_t {
    None = 0,
    Single = 1,
    Pictures = 2,
    Several = 3,
};

// One page: the text (or picture) it comes from and its coloured lines. A
// picture page has one empty line.
struct PaperPage {
    std::uint64_t sourceIndex = 0;
    RichTextLayout lines;
};

// Where everything of the reader lies on a logical screen.
struct PaperGeometry {
    Rect screen;   // the whole logical screen: the veil and the hit area
    Rect paper;    // the sheet
    Rect content;  // the page text or picture
    std::int32_t lineHeight = 0;
    std::int32_t fontSize = 0;
    std::int32_t linesPerPage = 1;
    std::array<Rect, 3> buttons{};  // previous, next, close
};

inline constexpr std::uint32_t kPaperTextColour = 0xFF30271Du;

// The reader's geometry for a logical screen of width x height; sizes below
// one pixel count as one, so no rectangle is ever empty or negative in size.
PaperGeometry paperGeometry(int width, int height);

// Lays the texts out into pages for the geometry. In picture mode each text
// gives one page with one empty line; otherwise each text is wrapped to the
// full-width columns of the content and cut into pages, an empty text
// giving one empty line. Every text starts on a page of its own.
std::vector<PaperPage> paginatePaper(const std::vector<std::string>& sources, bool pictures,
                                     const PaperGeometry& geometry);

// The page to show after a new pagination: the first page of the text that
// was shown before (or of the next text that has pages), within the pages.
std::size_t paperPageForSource(const std::vector<PaperPage>& pages, std::uint64_t sourceIndex);

// "n / m" for page n of m, locale-free.
std::string paperPageCounter(std::uint64_t pageNumber, std::uint64_t pageCount);
