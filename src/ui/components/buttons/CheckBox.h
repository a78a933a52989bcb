#pragma once

#include "ui/components/buttons/Button.h"
#include "ui/components/labels/Label.h"

#include <cstdint>

// The two-state toggle of the option menus: every click flips `ticked`.
// With a caption it draws a filled box that lights up while ticked, hovered
// or focused; without one it shows the unticked or ticked frame of its
// sprite (the normal and pressed state images), whatever the pointer does.
// Menus read and set `ticked` directly.
class CheckBox : public Button {
public:
    CheckBox();
    ~CheckBox() override;

    static void registerType(ComponentRegistry& registry);

    void onPointerDown(int px, int py) override;
    void onPointerUp(int px, int py) override;
    void onClick() override;
    void draw() override;

    using Button::initFromIni;
    void initFromIni(const INIReader& ini) override;

    // Stretches the images unless the INI file decided about "Stretch".
    void useStretchUnlessConfigured();

    std::uint8_t ticked = 0;
    std::uint8_t stretchConfigured = 0;
    // Not a child: the box places and draws it.
    Label caption;

private:
    void drawWithCaption();
    void drawImageOnly();
};
