#include "ui/components/text/TextWrap.h"

#include "ui/components/core/ComponentIni.h"
#include "ui/components/text/RichTextColor.h"
#include "ui/components/text/TextCharacters.h"

#include <algorithm>
#include <climits>

namespace {

constexpr std::string_view kLineBreakTag = "<enter>";
constexpr std::string_view kColourTagName = "color=";
constexpr int kUnitsPerColumn = 5;

// Widths are summed in 64 bits: a long line of wide characters must not wrap around.
std::int64_t widthOf(const TextMeasureFunction& measure, std::string_view text)
{
    return measure(text);
}

// The widest text a measuring function can report.
constexpr std::int64_t kWidestMeasure = INT_MAX;

// Appends the greedy lines of one paragraph (a text without breaks).
void wrapParagraph(std::string_view paragraph, std::int64_t limit, const TextMeasureFunction& measure,
                   std::vector<std::string>& lines)
{
    // No measured line can be wider than the limit: the paragraph is one
    // line, and measuring its growing text would only cost time.
    if (measure && limit >= kWidestMeasure) {
        lines.emplace_back(paragraph);
        return;
    }
    std::string line;
    std::int64_t lineWidth = 0;
    for (std::size_t position = 0; position < paragraph.size();) {
        const auto length = static_cast<std::size_t>(utf8SequenceLength(paragraph, position));
        const std::string_view character = paragraph.substr(position, length);
        position += length;
        const auto alone = [&]() -> std::int64_t {
            return measure ? widthOf(measure, character) : unitCharacterWidth(length);
        };
        std::int64_t candidate = 0;
        if (measure && !line.empty()) {
            line += character;
            candidate = widthOf(measure, line);
            line.resize(line.size() - length);
        } else {
            candidate = lineWidth + alone();
        }
        if (!line.empty() && candidate > limit) {
            lines.push_back(std::move(line));
            line.assign(character);
            lineWidth = alone();
            continue;
        }
        line += character;
        lineWidth = candidate;
    }
    lines.push_back(std::move(line));
}

// The length of the explicit break at `position` (0 for none): "<enter>"
// (matched with or without case), LF, CR or CR LF.
std::size_t lineBreakAt(std::string_view text, std::size_t position, bool tagIgnoresCase)
{
    if (text.size() - position >= kLineBreakTag.size()) {
        const std::string_view candidate = text.substr(position, kLineBreakTag.size());
        if (tagIgnoresCase ? textEqualsIgnoreAsciiCase(candidate, kLineBreakTag) : candidate == kLineBreakTag)
            return kLineBreakTag.size();
    }
    if (text[position] == '\n')
        return 1;
    if (text[position] == '\r')
        return position + 1 < text.size() && text[position + 1] == '\n' ? 2 : 1;
    return 0;
}

std::int64_t columnsToUnits(int columns)
{
    return std::int64_t{std::max(columns, 1)} * kUnitsPerColumn;
}

// The rich wrapper's state while it walks a text.
class RichWrapper {
public:
    RichWrapper(std::string_view text, int width, std::uint32_t defaultColour, const TextMeasureFunction& measure)
        : text_(text), limit_(std::max(width, 1)), defaultColour_(defaultColour), colour_(defaultColour),
          rangeDefault_(defaultColour), measure_(measure)
    {
    }

    RichTextLayout run()
    {
        if (text_.empty())
            return {};
        layout_.emplace_back();
        walk([this] { newLine(); }, [this](std::string_view character) { place(character); });
        return std::move(layout_);
    }

    // The characters the layout would hold, with nothing laid out or measured.
    std::size_t count()
    {
        std::size_t characters = 0;
        walk([] {}, [&characters](std::string_view) { ++characters; });
        return characters;
    }

private:
    // Reads the text once: breaks, colour tags (applied) and characters.
    template <typename OnBreak, typename OnCharacter>
    void walk(OnBreak onBreak, OnCharacter onCharacter)
    {
        for (std::size_t position = 0; position < text_.size();) {
            if (const std::size_t breakLength = lineBreakAt(text_, position, true)) {
                onBreak();
                position += breakLength;
            } else if (const std::size_t tagLength = colourTagAt(position)) {
                position += tagLength;
            } else {
                const auto length = static_cast<std::size_t>(utf8SequenceLength(text_, position));
                onCharacter(text_.substr(position, length));
                position += length;
            }
        }
    }

    void newLine()
    {
        layout_.emplace_back();
        closedRunsWidth_ = 0;
        lastRunWidth_ = 0;
        runWidthKnown_ = true;
    }

    // The length of a colour tag at `position`, applied; 0 when there is none.
    std::size_t colourTagAt(std::size_t position)
    {
        if (text_[position] != '<')
            return 0;
        const std::size_t close = closingBracketAfter(position);
        if (close == std::string_view::npos)
            return 0;
        const std::string_view body = text_.substr(position + 1, close - position - 1);
        if (body.size() <= kColourTagName.size() - 1 ||
            !textEqualsIgnoreAsciiCase(body.substr(0, kColourTagName.size()), kColourTagName))
            return 0;
        applyColour(trimSpacesAndTabs(body.substr(kColourTagName.size())));
        return close - position + 1;
    }

    // The first ">" after `position`. The answer is remembered, so a text
    // full of "<" without ">" costs one search, not one per "<".
    std::size_t closingBracketAfter(std::size_t position)
    {
        if (!closeKnown_ || (closeAt_ != std::string_view::npos && closeAt_ <= position)) {
            closeAt_ = text_.find('>', position + 1);
            closeKnown_ = true;
        }
        return closeAt_;
    }

    void applyColour(std::string_view value)
    {
        if (textEqualsIgnoreAsciiCase(value, "BeginRangeDefault")) {
            rangeDefault_ = colour_;
            inRange_ = true;
        } else if (textEqualsIgnoreAsciiCase(value, "EndRangeDefault")) {
            inRange_ = false;
        } else {
            parseRichTextColor(value, inRange_ ? rangeDefault_ : defaultColour_, colour_);
        }
    }

    std::int64_t measure(std::string_view text, std::size_t characterBytes) const
    {
        return measure_ ? std::int64_t{measure_(text)} : unitCharacterWidth(characterBytes);
    }

    void place(std::string_view character)
    {
        RichTextLine* line = &layout_.back();
        bool extend = !line->empty() && line->back().colour == colour_;
        if (!extend)
            settleRunWidth();
        // While the runs before the last one leave room for the widest
        // text a measure can give, no character can break the line: the
        // growing run is measured only once its width counts.
        if (extend && measure_ && closedRunsWidth_ + kWidestMeasure <= limit_) {
            line->back().text += character;
            runWidthKnown_ = false;
            return;
        }
        std::int64_t runWidth = 0;
        if (extend && measure_) {
            std::string& run = line->back().text;
            run += character;
            runWidth = measure(run, character.size());
            run.resize(run.size() - character.size());
        } else {
            runWidth = (extend ? lastRunWidth_ : 0) + measure(character, character.size());
        }
        const std::int64_t before = extend ? closedRunsWidth_ : closedRunsWidth_ + lastRunWidth_;
        std::int64_t candidate = before + runWidth;
        if (!line->empty() && candidate > limit_) {
            newLine();
            line = &layout_.back();
            extend = false;
            runWidth = measure(character, character.size());
            candidate = runWidth;
        }
        if (extend) {
            line->back().text += character;
        } else {
            closedRunsWidth_ = candidate - runWidth;
            line->push_back(TextRun{std::string(character), colour_});
        }
        lastRunWidth_ = runWidth;
        runWidthKnown_ = true;
    }

    // Measures the line's last run when its growth went unmeasured.
    void settleRunWidth()
    {
        if (runWidthKnown_)
            return;
        lastRunWidth_ = measure_(layout_.back().back().text);
        runWidthKnown_ = true;
    }

    std::string_view text_;
    std::int64_t limit_;
    std::uint32_t defaultColour_;
    std::uint32_t colour_;
    std::uint32_t rangeDefault_;
    bool inRange_ = false;
    const TextMeasureFunction& measure_;
    RichTextLayout layout_;
    // The line's width is the runs' before its last one plus the last's.
    std::int64_t closedRunsWidth_ = 0;
    std::int64_t lastRunWidth_ = 0;
    bool runWidthKnown_ = true;
    bool closeKnown_ = false;
    std::size_t closeAt_ = std::string_view::npos;
};

}  // namespace

int unitCharacterWidth(std::size_t characterBytes)
{
    return characterBytes <= 1 ? 2 : 5;
}

std::vector<std::string> wrapText(std::string_view text, int width, const TextMeasureFunction& measure)
{
    std::vector<std::string> lines;
    if (text.empty())
        return lines;
    const std::int64_t limit = std::max(width, 1);
    std::size_t paragraphStart = 0;
    for (std::size_t position = 0; position < text.size();) {
        const std::size_t breakLength = lineBreakAt(text, position, false);
        if (breakLength == 0) {
            ++position;  // breaks are ASCII, never inside a multi-byte character
            continue;
        }
        wrapParagraph(text.substr(paragraphStart, position - paragraphStart), limit, measure, lines);
        position += breakLength;
        paragraphStart = position;
    }
    wrapParagraph(text.substr(paragraphStart), limit, measure, lines);
    return lines;
}

std::vector<std::string> wrapTextColumns(std::string_view text, int columns)
{
    return wrapText(text, ComponentIni::clampToInt32(columnsToUnits(columns)), {});
}

RichTextLayout wrapRichText(std::string_view text, int width, std::uint32_t defaultColour,
                            const TextMeasureFunction& measure)
{
    return RichWrapper(text, width, defaultColour, measure).run();
}

std::size_t countRichTextCharacters(std::string_view text)
{
    return RichWrapper(text, INT_MAX, 0, {}).count();
}

RichTextLayout wrapRichTextColumns(std::string_view text, int columns, std::uint32_t defaultColour)
{
    return wrapRichText(text, ComponentIni::clampToInt32(columnsToUnits(columns)), defaultColour, {});
}

int countWrappedLines(std::string_view text, int width, int characterWidth)
{
    const std::size_t lines = wrapTextColumns(text, textColumns(width, characterWidth)).size();
    return static_cast<int>(std::min<std::size_t>(lines, INT_MAX));
}

int wrappedTextHeight(std::string_view text, int width, int lineHeight, int spacing)
{
    const std::int64_t lines = countWrappedLines(text, width, lineHeight);
    if (lines == 0)
        return 0;
    return ComponentIni::clampToInt32(lines * std::max(lineHeight, 1) + std::int64_t{std::max(spacing, 0)} * (lines - 1));
}

int visibleLineCount(int lineCount, int height, int lineHeight, int spacing)
{
    if (lineCount <= 0 || height <= 0)
        return 0;
    const std::int64_t gap = std::max(spacing, 0);
    const std::int64_t fitting = (height + gap) / (gap + std::max(lineHeight, 1));
    return static_cast<int>(std::min<std::int64_t>(lineCount, fitting));
}
