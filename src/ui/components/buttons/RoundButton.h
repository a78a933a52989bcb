#pragma once

#include "engine/core/Rect.h"
#include "engine/image/ImageHandle.h"
#include "engine/sprites/IMPImage.h"
#include "ui/components/buttons/Button.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class Item;

// The round button of the touch controls: its hit area is the circle of
// `diameter` around the rectangle's centre, and over the Button look it
// shows, by priority, an attached item (a medicine with its count), an icon,
// or a caption that turns red while pressed. Other panels draw a copy of it
// elsewhere and in another size (drawInRect), e.g. the touch layout preview.
//
// A round button reports presses and clicks only to a parent that asked for
// reports; without one a click does nothing at all.
//
// RoundButton.cpp holds configuration and input; RoundButtonDraw.cpp the drawing.
class RoundButton : public Button {
public:
    static constexpr std::int32_t kDefaultDiameter = 50;
    static constexpr std::uint32_t kCaptionColor = 0xFF000000u;
    static constexpr std::uint32_t kPressedCaptionColor = 0xFFFF0000u;

    RoundButton();
    ~RoundButton() override;

    static void registerType(ComponentRegistry& registry);

    bool hitTest(int px, int py) override;
    void freeResource() override;
    void onPointerDown(int px, int py) override;
    void onClick() override;
    void draw() override;

    using Button::initFromIni;
    void initFromIni(const INIReader& ini) override;

    // The icon stretched over the button; false when it has no frame now.
    virtual bool drawIcon();
    // The attached item's text inside `area`.
    virtual void drawItemText(const Rect& area);

    void setCaption(const std::string& text);
    // The icon from the image cache; an empty path gives none.
    void setIcon(const std::string& resourcePath);
    // A short name ("bag", "minimap") names a picture of the mobile icon
    // folder; anything with a separator or a dot is a path.
    void setMobileIcon(const std::string& nameOrPath);
    void setDiameter(std::int32_t newDiameter);
    // Fixes the size that placeInRect without fitting returns to.
    void rememberBaseSize();
    void placeInRect(const Rect& rect, bool fit);
    // Draws the button into `rect` and puts its own geometry back; false,
    // drawing nothing, when it has nothing to show.
    bool drawInRect(const Rect& rect, bool fit);
    // Rounded distance of (px, py), relative to the top-left, from the centre.
    int distanceFromCentre(int px, int py) const;

    // The resource path setMobileIcon uses for a name.
    static std::string mobileIconPath(const std::string& nameOrPath);

    std::int32_t diameter = kDefaultDiameter;
    float iconScale = 1.0f;
    std::int32_t baseDiameter = kDefaultDiameter;
    std::uint8_t savedStretch = 1;
    std::string captionText;
    std::array<Image, 2> captionImages;  // normal, pressed
    std::array<std::uint32_t, 2> captionColors{kCaptionColor, kPressedCaptionColor};
    std::shared_ptr<Item> attachedItem;
    std::string iconName;
    IMPImagePtr icon;

protected:
    // Whether there is anything drawInRect would show.
    bool hasSomethingToShow() const;
    void drawCaption();
};
