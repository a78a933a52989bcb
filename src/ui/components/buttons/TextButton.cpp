#include "ui/components/buttons/TextButton.h"

#include "engine/Engine.h"
#include "platform/ini/INIReader.h"
#include "ui/components/core/ComponentIni.h"
#include "ui/components/core/ComponentRegistry.h"
#include "ui/element/ElementFlags.h"

#include <algorithm>

using ComponentIni::kInitSection;

TextButton::TextButton()
{
    name = "textbutton";
    setPriority(kDefaultButtonPriority);
    flags = 0;
    stretch = 1;
}

TextButton::~TextButton()
{
    Button::freeResource();
}

void TextButton::registerType(ComponentRegistry& registry)
{
    registry.registerClass<TextButton>("TextButton");
}

void TextButton::onPointerDown(int, int)
{
    playSound(kPressSound);
    // Without a parent that asked for reports a press raises nothing.
    reportToReportingParent(ElementFlags::kPressed);
}

void TextButton::onClick()
{
    if (!reportToReportingParent(ElementFlags::kClicked))
        flags |= ElementFlags::kClicked;
}

void TextButton::initFromIni(const INIReader& ini)
{
    Button::initFromIni(ini);
    caption.fontSize = ComponentIni::getInitFontSize(ini, "Font", caption.fontSize);
    caption.color = ini.getColor(kInitSection, "Color", caption.color);
    // Virtual: a subclass spreads the text over its own labels.
    setText(ini.getString(kInitSection, "Text", ""));
}

void TextButton::setText(const std::string& newText)
{
    caption.setText(newText);
}

int TextButton::captionWidth()
{
    caption.refreshTextLayout();
    int widest = 0;
    for (const Image& line : caption.lineTextures) {
        int lineWidth = 0;
        int lineHeight = 0;
        if (line && engine->getImageSize(line, lineWidth, lineHeight))
            widest = std::max(widest, lineWidth);
    }
    return widest;
}

void TextButton::draw()
{
    Button::draw();
    caption.x = x;
    caption.y = y;
    caption.w = w;
    caption.h = h;
    // Centred on the caption as laid out, so that narrow (Latin) characters
    // centre as well as full-width ones.
    caption.y = ComponentIni::clampToInt32(std::int64_t{y} + (std::int64_t{h} - caption.fontSize) / 2);
    caption.x = ComponentIni::clampToInt32(std::int64_t{x} + (std::int64_t{w} - captionWidth()) / 2);
    caption.draw();
}
