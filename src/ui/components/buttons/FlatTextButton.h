#pragma once

#include "ui/components/buttons/TextButton.h"

#include <cstdint>

class Engine;
struct Rect;

// A colour split into its bytes.
struct ByteColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;

    static ByteColor fromArgb(std::uint32_t argb);
    std::uint32_t argb() const;
};

// The colours of a flat text button's three looks and its two insets.
struct FlatTextButtonStyle {
    ByteColor normalBorder{176, 146, 88, 145};
    ByteColor normalBackground{32, 25, 20, 230};
    std::uint32_t normalText = 0xFFFFE7B0u;
    ByteColor hoverBorder{218, 182, 108, 190};
    ByteColor hoverBackground{54, 34, 25, 230};
    std::uint32_t hoverText = 0xFFFFFFFFu;
    ByteColor pressedBorder{238, 204, 130, 220};
    ByteColor pressedBackground{78, 44, 32, 230};
    std::uint32_t pressedText = 0xFFFFFFFFu;
    std::int32_t borderWidth = 1;
    std::int32_t textInset = 4;
};

// Fills the rectangle when there is an engine and it is not empty.
void fillColorRect(Engine* engine, const Rect& rect, const ByteColor& color);

// A text button drawn as a bordered box whose border, fill and caption
// colour follow the look; the caption shrinks and elides to fit. Menus
// restyle it as a whole with setStyle.
class FlatTextButton : public TextButton {
public:
    static constexpr int kNormal = 0;
    static constexpr int kHover = 1;
    static constexpr int kPressed = 2;

    FlatTextButton();
    ~FlatTextButton() override;

    static void registerType(ComponentRegistry& registry);

    void draw() override;

    using TextButton::initFromIni;
    void initFromIni(const INIReader& ini) override;

    const FlatTextButtonStyle& style() const { return style_; }
    void setStyle(const FlatTextButtonStyle& newStyle) { style_ = newStyle; }
    // 0 normal, 1 hover (hovered or focused), 2 pressed (by a pointer only).
    int visualState() const;

private:
    FlatTextButtonStyle style_;
};
