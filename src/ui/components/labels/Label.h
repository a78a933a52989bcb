#pragma once

#include "engine/image/ImageHandle.h"
#include "ui/components/items/Item.h"
#include "ui/components/text/TextWrap.h"

#include <cstdint>
#include <string>
#include <vector>

class ComponentRegistry;

// The text component of the windows: one or more lines with optional colour
// tags, wrapped at the label's width, shrunk until it fits, elided with "…"
// when a single line still does not, and aligned left, centred or right (top,
// centred or bottom). The text is laid out once into one texture per line and
// kept until an input of the layout changes, so drawing it every frame only
// copies textures.
//
// Colour tags are read only when the text holds a lower-case "<color=" (and
// richText is set); the tags may then be written in any case.
//
// Label.cpp holds configuration, input and drawing; LabelLayout.cpp the layout.
class Label : public Item {
public:
    static constexpr std::uint8_t kDefaultLabelPriority = 35;
    static constexpr std::int32_t kDefaultMinimumFont = 7;

    // Alignments: 0 left (top), 1 centred, 2 right (bottom).
    static constexpr std::int32_t kAlignStart = 0;
    static constexpr std::int32_t kAlignCentre = 1;
    static constexpr std::int32_t kAlignEnd = 2;

    Label();
    ~Label() override;

    static void registerType(ComponentRegistry& registry);

    // Drops the line textures and the layout, then the Item part.
    void freeResource() override;
    // Reports a press to a parent that asked for click reports.
    void onPointerDown(int px, int py) override;

    using Item::initFromIni;
    void initFromIni(const INIReader& ini) override;

    // Stores a new text, then lays it out if anything changed.
    void setText(const std::string& newText) override;
    void drawText() override;

    void setRichText(bool on);
    // Lays out again at the next refresh even with unchanged inputs.
    void invalidateLayout();
    // Lays the text out when the layout is invalid or its inputs changed.
    void refreshTextLayout();
    // The height of the laid-out lines.
    int textHeight();

    // Everything the layout depends on; a change of any part lays out again.
    struct LayoutKey {
        std::string text;
        std::int32_t w = 0;
        std::int32_t h = 0;
        std::int32_t fontSize = 0;
        std::uint32_t color = 0;
        bool autoNextLine = false;
        bool autoShrink = false;
        bool elideOverflow = false;
        bool richText = false;
        std::int32_t minimumFont = 0;

        bool operator==(const LayoutKey&) const = default;
    };

    bool autoNextLine = false;  // wrap at the label's width
    // Whether the INI file gave these keys a value; windows that configure
    // labels themselves apply their own defaults only where it did not.
    bool autoNextLineSet = false;
    bool autoShrinkSet = false;
    bool minimumFontSet = false;
    bool autoShrink = false;
    bool elideOverflow = false;
    std::int32_t minimumFont = kDefaultMinimumFont;  // 0 or less means 1
    std::int32_t horizontalAlignment = kAlignStart;
    std::int32_t verticalAlignment = kAlignStart;
    std::vector<Image> lineTextures;  // one per line; empty for an empty line
    std::int32_t layoutFontSize = 0;  // fontSize, or smaller after shrinking
    std::int32_t lineHeight = 0;      // pixels between line tops
    LayoutKey layoutKey;
    bool layoutValid = false;
    bool richText = true;  // colour tags are read

private:
    LayoutKey currentLayoutKey() const;
    // One pass at layoutFontSize: the lines, the widest line and whether
    // every measurement succeeded. Resets and raises lineHeight.
    RichTextLayout layoutPass(bool rich, std::int64_t& widestLine, bool& measured);
    // Whether the lines of a pass are wider or taller than the label.
    bool shouldShrink(const RichTextLayout& lines, std::int64_t widestLine) const;
    // The textures of the final lines.
    void renderLines(const RichTextLayout& lines, bool rich);
    Image renderLine(const RichTextLine& line, bool rich);
    // Several runs side by side on one canvas; null when none can be opened.
    Image composeLine(const std::vector<Image>& runs, const std::vector<int>& widths, std::int64_t lineWidth);
    // The longest prefix of the text followed by "…" that fits in w; null when none does.
    Image elide(const std::string& lineText);
    // Where the first line starts and where line texture `width` wide starts.
    int firstLineTop(std::int64_t totalHeight) const;
    int lineLeft(int textureWidth) const;
};
