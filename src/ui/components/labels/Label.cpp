// Label's configuration, input and drawing of the laid-out lines.
#include "ui/components/labels/Label.h"

#include "engine/Engine.h"
#include "platform/ini/INIReader.h"
#include "ui/components/core/ComponentIni.h"
#include "ui/components/core/ComponentRegistry.h"
#include "ui/element/ElementFlags.h"

#include <algorithm>

using ComponentIni::clampToInt32;
using ComponentIni::kInitSection;

Label::Label()
{
    // Item's constructor has already run and set its own name, priority and input switches, so
    // these assignments replace them.
    name = "Label";
    setPriority(kDefaultLabelPriority);
    // A label takes no pointer input unless its owner asks for it.
    hitTestable = 0;
    draggable = 0;
    dropTarget = 0;
}

Label::~Label()
{
    // Item's destructor calls its own freeResource again afterwards, so releasing twice must stay
    // harmless.
    Label::freeResource();
}

void Label::registerType(ComponentRegistry& registry)
{
    registry.registerClass<Label>("Label");
}

void Label::freeResource()
{
    image.reset();
    lineTextures.clear();
    // Cleared along with the textures, so that the emptied line list is not taken for a finished
    // layout. The text itself is kept.
    layoutValid = false;
    Item::freeResource();
}

void Label::onPointerDown(int, int)
{
    // Without a parent that asks for click reports, a press leaves no trace, not even the flag.
    if (!parent || !parent->clickReport)
        return;
    flags |= ElementFlags::kPressed;
    parent->onChildClick(sharedFromThis());
}

void Label::initFromIni(const INIReader& ini)
{
    // Goes first: it calls the virtual freeResource, which drops the old lines, and reads the
    // bounds, font and colour.
    Item::initFromIni(ini);
    // Only whether these keys have a value at all, for windows with their own defaults.
    autoNextLineSet = !ini.getString(kInitSection, "AutoNextLine", "").empty();
    autoShrinkSet = !ini.getString(kInitSection, "AutoShrink", "").empty();
    minimumFontSet = !ini.getString(kInitSection, "MinimumFont", "").empty();
    autoShrink = ini.getBoolean(kInitSection, "AutoShrink", autoShrink);
    elideOverflow = ini.getBoolean(kInitSection, "ElideOverflow", elideOverflow);
    minimumFont = ComponentIni::getInitInt32(ini, "MinimumFont", minimumFont);
    autoNextLine = ini.getBoolean(kInitSection, "AutoNextLine", autoNextLine);
    // Neither key turns centring off.
    if (ini.getBoolean(kInitSection, "CenterText", false)) {
        // CenterText wins over CenterTextHorizontally, which leaves the vertical alignment as it
        // was.
        horizontalAlignment = kAlignCentre;
        verticalAlignment = kAlignCentre;
    } else if (ini.getBoolean(kInitSection, "CenterTextHorizontally", false)) {
        horizontalAlignment = kAlignCentre;
    }
    // Comes last because setText refreshes the layout at once, with all keys read by then. Without
    // a Text key the label becomes empty.
    setText(ini.getString(kInitSection, "Text", ""));
}

void Label::setText(const std::string& newText)
{
    if (newText != text) {
        text = newText;
        layoutValid = false;
    }
    // Runs for an unchanged text too, since freeResource, setRichText or invalidateLayout may have
    // made the layout stale meanwhile.
    refreshTextLayout();
}

void Label::setRichText(bool on)
{
    if (on == richText)
        return;
    richText = on;
    // Only marks the layout; setText, textHeight and drawText are what refresh it.
    layoutValid = false;
}

void Label::invalidateLayout()
{
    layoutValid = false;
}

// Refreshes first so that the line count is current. Three lines with a lineHeight of 20 give 60,
// no lines give 0.
int Label::textHeight()
{
    refreshTextLayout();
    return clampToInt32(std::int64_t{std::max(lineHeight, 1)} * static_cast<std::int64_t>(lineTextures.size()));
}

// With h = 100 and 60 pixels of text, centring starts 20 below y and end alignment 40 below. Text
// taller than the label starts at y in every alignment, so its first lines stay in view.
int Label::firstLineTop(std::int64_t totalHeight) const
{
    const std::int64_t room = std::int64_t{h} - totalHeight;
    if (verticalAlignment == kAlignCentre)
        return room < 2 ? y : clampToInt32(y + room / 2);
    if (verticalAlignment == kAlignEnd)
        return clampToInt32(y + std::max<std::int64_t>(room, 0));
    return y;
}

// The same rule across the width, applied to each line by itself; a line wider than the label
// starts at x.
int Label::lineLeft(int textureWidth) const
{
    const std::int64_t room = std::int64_t{w} - textureWidth;
    if (horizontalAlignment == kAlignCentre)
        return room < 2 ? x : clampToInt32(x + room / 2);
    if (horizontalAlignment == kAlignEnd)
        return clampToInt32(x + std::max<std::int64_t>(room, 0));
    return x;
}

void Label::drawText()
{
    refreshTextLayout();
    const std::int64_t pitch = std::max(lineHeight, 1);
    const int top = firstLineTop(pitch * static_cast<std::int64_t>(lineTextures.size()));
    const std::int64_t bottom = std::int64_t{y} + h;
    for (std::size_t i = 0; i < lineTextures.size(); ++i) {
        const Image& texture = lineTextures[i];
        // A line without a texture still takes up its row, because the position comes from the
        // index.
        if (!texture)
            continue;
        const std::int64_t lineTop = top + pitch * static_cast<std::int64_t>(i);
        // A left-aligned line without wrapping needs no measuring and is drawn uncut.
        if (!autoNextLine && horizontalAlignment == kAlignStart) {
            engine->renderCopy(texture, x, clampToInt32(lineTop));
            continue;
        }
        int textureWidth = 0;
        int textureHeight = 0;
        if (!engine->getImageSize(texture, textureWidth, textureHeight))
            continue;
        const int left = lineLeft(textureWidth);
        if (!autoNextLine) {
            engine->renderCopy(texture, left, clampToInt32(lineTop));
            continue;
        }
        // Wrapped text stays inside the label: a line that would stick out
        // below ends the drawing, and each line is cut at the label's width.
        if (w <= 0 || h <= 0 || lineTop + textureHeight > bottom)
            return;
        // The cut takes the line's right end, since lineLeft puts an overlong line at x.
        const int shownWidth = std::min(textureWidth, w);
        if (shownWidth <= 0 || textureHeight <= 0)
            continue;
        const Rect source{0, 0, shownWidth, textureHeight};
        const Rect destination{left, clampToInt32(lineTop), shownWidth, textureHeight};
        engine->renderCopyRect(texture, &source, &destination);
    }
}
