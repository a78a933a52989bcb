/*
 * Creates a fixed set of label children and gives them their place, font and colour from an INI
 * file. initFromIni stacks them at LineSize intervals from the memo's top; with fitLines on,
 * positionChanged replaces those places with equal shares of the memo's height. Each rebuild makes
 * new labels, so texts set on the old ones have to be set again.
 */
#include "ui/components/lists/MemoText.h"

#include "platform/ini/INIReader.h"
#include "ui/components/core/ComponentIni.h"
#include "ui/components/core/ComponentRegistry.h"
#include "ui/components/labels/Label.h"

using ComponentIni::clampToInt32;
using ComponentIni::getInitInt32;
using ComponentIni::kInitSection;

MemoText::MemoText()
{
    name = "Memo";
    setPriority(kMemoPriority);
    draggable = 1;
}

MemoText::~MemoText()
{
    MemoText::freeResource();
}

void MemoText::registerType(ComponentRegistry& registry)
{
    registry.registerClass<MemoText>("MemoText");
}

void MemoText::freeResource()
{
    lineLabels.clear();
    removeAllChildren();
}

void MemoText::initFromIni(const INIReader& ini)
{
    freeResource();
    lineLabels.resize(kLineCount);
    for (auto& label : lineLabels) {
        label = std::make_shared<Label>();
        addChild(label);
    }
    x = getInitInt32(ini, "Left", x);
    y = getInitInt32(ini, "Top", y);
    w = getInitInt32(ini, "Width", w);
    h = getInitInt32(ini, "Height", h);
    name = ini.getString(kInitSection, "Name", name);
    lineFontSize = ComponentIni::getInitFontSize(ini, "Font", lineFontSize);
    lineSize = getInitInt32(ini, "LineSize", lineSize);
    fitLines = ini.getBoolean(kInitSection, "FitLines", false);
    lineColor = ini.getColor(kInitSection, "Color", lineColor);
    for (std::size_t i = 0; i < lineLabels.size(); ++i) {
        Label& label = *lineLabels[i];
        // Relative to the memo until the child layout makes it absolute.
        label.x = 0;
        // With the default lineSize of 30 the lines start at 0, 30, 60, 90 and 120.
        label.y = clampToInt32(static_cast<std::int64_t>(i) * lineSize);
        label.w = w;
        label.h = lineSize;
        label.fontSize = lineFontSize;
        label.color = lineColor;
        label.autoShrink = fitLines;
        label.minimumFont = kMinimumLineFont;
    }
}

void MemoText::positionChanged()
{
    if (!fitLines)
        return;
    // The remainder stays empty below the last line: a height of 152 gives five lines of 30 and 2
    // spare pixels.
    const std::int32_t lineHeight = h / static_cast<std::int32_t>(kLineCount);
    for (std::size_t i = 0; i < lineLabels.size(); ++i) {
        Label& label = *lineLabels[i];
        label.x = x;
        label.y = clampToInt32(y + static_cast<std::int64_t>(i) * lineHeight);
        label.w = w;
        label.h = lineHeight;
    }
}
