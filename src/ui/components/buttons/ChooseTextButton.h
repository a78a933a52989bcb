#pragma once

#include "ui/components/buttons/TextButton.h"

#include <cstdint>
#include <string>

// An entry of a choice menu: a text button with one caption per look, each
// in its own colour. The menu marks chosen entries selected (shown pressed)
// and the keyboard or gamepad entry focused (shown hovered). It never
// reports to its parent; the menu polls its flags word.
class ChooseTextButton : public TextButton {
public:
    static constexpr std::uint32_t kDefaultNormalColor = 0xFFFFFFFFu;
    static constexpr std::uint32_t kDefaultHoverColor = 0xFFFFFF00u;
    static constexpr std::uint32_t kDefaultPressedColor = 0xFF00FF00u;

    ChooseTextButton();
    ~ChooseTextButton() override;

    static void registerType(ComponentRegistry& registry);

    void onPointerEnter(int px, int py) override;
    void onPointerLeave() override;
    void onPointerDown(int px, int py) override;
    void onPointerUp(int px, int py) override;
    void onClick() override;
    void draw() override;

    using TextButton::initFromIni;
    void initFromIni(const INIReader& ini) override;
    void setText(const std::string& newText) override;

    void setSelected(bool on) { selected = on; }
    bool isSelected() const { return selected != 0; }
    void setFocused(bool on) { focused = on; }
    bool isFocused() const { return focused != 0; }
    // Each stores the colour and renders its label again.
    void setNormalColor(std::uint32_t argb);
    void setHoverColor(std::uint32_t argb);
    void setPressedColor(std::uint32_t argb);

    // The label that the current look shows.
    Label& shownLabel();

    std::uint32_t normalColor = kDefaultNormalColor;
    std::uint32_t hoverColor = kDefaultHoverColor;
    std::uint32_t pressedColor = kDefaultPressedColor;
    std::uint8_t selected = 0;
    std::uint8_t focused = 0;
    Label normalLabel;
    Label hoverLabel;
    Label pressedLabel;

private:
    void recolor(Label& label, std::uint32_t argb);
};
