#pragma once

#include "ui/components/buttons/Button.h"
#include "ui/components/labels/Label.h"

#include <cstdint>
#include <string>

// A button with a caption centred on it. A text button reports to its
// parent when the parent asked for reports (its clickReport), not when the
// button's own flag is set: menus of text buttons set the flag on themselves
// and handle every entry in onChildClick.
class TextButton : public Button {
public:
    TextButton();
    ~TextButton() override;

    static void registerType(ComponentRegistry& registry);

    void onPointerDown(int px, int py) override;
    void onClick() override;
    void draw() override;

    using Button::initFromIni;
    void initFromIni(const INIReader& ini) override;

    // Gives the whole text to the caption.
    virtual void setText(const std::string& newText);

    std::int32_t fontSize() const { return caption.fontSize; }
    void setFontSize(std::int32_t size) { caption.fontSize = size; }
    std::uint32_t color() const { return caption.color; }
    void setColor(std::uint32_t argb) { caption.color = argb; }

    // The width of the caption as laid out: its widest line, tags not counted.
    int captionWidth();

    // Not a child: the button places and draws it.
    Label caption;
};
