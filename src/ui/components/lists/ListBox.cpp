/*
 * Builds a column of text buttons from an INI file and keeps at most one of them drawn in the
 * selection colour. initFromIni creates the texts and rows together, positionChanged moves the
 * rows with the list, and onEventsDone turns button presses into select calls. texts and items run
 * in parallel and selected indexes both, so the three are reset together.
 */
#include "ui/components/lists/ListBox.h"

#include "engine/Engine.h"
#include "engine/sprites/IMPImageEditing.h"
#include "platform/ini/INIReader.h"
#include "platform/log/Log.h"
#include "ui/components/buttons/Button.h"
#include "ui/components/core/ComponentIni.h"
#include "ui/components/core/ComponentRegistry.h"
#include "ui/element/ElementFlags.h"

#include <algorithm>

using ComponentIni::clampToInt32;
using ComponentIni::getInitInt32;
using ComponentIni::kInitSection;

ListBox::ListBox()
{
    setPriority(kListBoxPriority);
    hitTestable = 1;
}

ListBox::~ListBox()
{
    ListBox::freeResource();
}

void ListBox::registerType(ComponentRegistry& registry)
{
    registry.registerClass<ListBox>("ListBox");
}

void ListBox::freeResource()
{
    selected = -1;
    items.clear();
    texts.clear();
    removeAllChildren();
}

// Starts from nothing, so it can run again on a live list. A missing size or colour key keeps the
// member's current value, but a missing Font gives kDefaultFontSize.
void ListBox::initFromIni(const INIReader& ini)
{
    freeResource();
    x = getInitInt32(ini, "Left", x);
    y = getInitInt32(ini, "Top", y);
    w = getInitInt32(ini, "Width", w);
    h = getInitInt32(ini, "Height", h);
    const std::string sound = ini.getString(kInitSection, "Sound", "");
    itemHeight = getInitInt32(ini, "ItemHeight", itemHeight);
    itemCount = getInitInt32(ini, "ItemCount", itemCount);
    fitItems = ini.getBoolean(kInitSection, "FitItems", fitItems != 0);
    fontSize = ComponentIni::getInitFontSize(ini, "Font", kDefaultFontSize);
    selColor = ini.getColor(kInitSection, "SelColor", selColor);
    color = ini.getColor(kInitSection, "Color", color);
    if (itemCount <= 0)
        return;
    if (itemCount > kMaxRows) {
        logMessage("ListBox:%s ItemCount %d is more than %d rows; the list keeps %d\n", ini.getPath().c_str(),
                   itemCount, kMaxRows, kMaxRows);
        // positionChanged divides the height by itemCount, so the count must match the rows really
        // made.
        itemCount = kMaxRows;
    }
    texts.resize(static_cast<std::size_t>(itemCount));
    items.resize(static_cast<std::size_t>(itemCount));
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto row = std::make_shared<Button>();
        texts[i] = ini.getString("Items", std::to_string(i + 1), "");
        row->setSound(sound, Button::kPressSound);
        items[i] = row;
        // Reads texts[i] and items[i], so both must be filled before this call.
        renderRow(i, color);
        row->x = x;
        row->y = clampToInt32(y + static_cast<std::int64_t>(i) * itemHeight);
        row->w = w;
        row->h = itemHeight;
        addChild(row);
    }
}

void ListBox::renderRow(std::size_t index, std::uint32_t argb)
{
    items[index]->stateImages[Button::kNormalState] =
        IMP::createSingleFrameImage(engine->createTextImage(texts[index], fontSize, argb));
}

void ListBox::placeRows()
{
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i])
            continue;
        items[i]->x = x;
        items[i]->y = clampToInt32(y + static_cast<std::int64_t>(i) * itemHeight);
        items[i]->w = w;
        items[i]->h = itemHeight;
    }
}

// With fitItems the division drops the remainder: 100 pixels for 3 rows gives 33 each and leaves 1
// unused at the bottom. The result replaces the itemHeight from the INI file.
void ListBox::positionChanged()
{
    if (fitItems && itemCount > 0)
        itemHeight = h / itemCount;
    placeRows();
}

void ListBox::onEventsDone()
{
    // There is no early exit: the pressed flag of each row is cleared now, so none is left to act
    // in a later frame.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] && items[i]->testAndClearFlags(ElementFlags::kPressed))
            select(static_cast<std::int32_t>(i));
}

// Rejects negatives before the unsigned casts, so select can pass the -1 that selected starts
// with.
bool ListBox::isRow(std::int32_t index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < items.size() &&
           static_cast<std::size_t>(index) < texts.size() && items[static_cast<std::size_t>(index)];
}

bool ListBox::select(std::int32_t index)
{
    if (!isRow(index))
        return false;
    if (index == selected)
        return true;
    // The old row is found through selected, so it is repainted before selected changes. Going
    // from row 2 to row 5 renders 2 in color, then 5 in selColor.
    if (isRow(selected))
        renderRow(static_cast<std::size_t>(selected), color);
    selected = index;
    renderRow(static_cast<std::size_t>(index), selColor);
    return true;
}
