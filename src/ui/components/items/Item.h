#pragma once

#include "engine/core/Rect.h"
#include "engine/image/ImageHandle.h"
#include "engine/sprites/IMPImage.h"
#include "ui/components/containers/ImageContainer.h"

#include <cstdint>
#include <memory>
#include <string>

class ComponentRegistry;

// The slot of the game's windows: an icon or portrait with an optional
// text, a framed slot background, normal and hover backgrounds, a shaded
// progress overlay with its own text, a mark frame and the controller focus
// frame. A slot is a drag source and a drop target, reports a right click,
// and on touch screens (pressGestures) forgives a finger that wanders a
// little and recognises a long press.
//
// It reports through its flags word (ElementFlags): kClicked,
// kItemRightPressed, kDropped, kLongPressBegin and kLongPressEnd. The owning
// windows set its data every frame and read those bits.
//
// The base of Label and TalkLabel, which replace setText and drawText.
//
// Item.cpp holds configuration and input, ItemDraw.cpp the drawing.
class Item : public ImageContainer {
public:
    static constexpr std::uint8_t kDefaultItemPriority = 33;
    static constexpr std::int32_t kDefaultFontSize = 18;
    static constexpr std::uint32_t kDefaultLongPressTime = 300;

    Item();
    ~Item() override;

    static void registerType(ComponentRegistry& registry);

    // Counts a finger's release near the press as inside (see keepsPressOutside).
    bool hitTest(int px, int py) override;
    bool keepsPressOutside(int px, int py) override;
    // Drops every picture and texture, the mark and the overlay, then the
    // ImageContainer part. The text stays and is rendered again when needed.
    void freeResource() override;
    // The long press: begins once the hover has lasted longer than
    // longPressTime, ends when the hover ends or a drag starts.
    void onEventsDone() override;
    // A right button press while hovered raises kItemRightPressed and is consumed.
    bool onEvent(AEvent& event) override;
    void onPointerEnter(int px, int py) override;
    void onPointerMove(int px, int py) override;
    void onClick() override;
    void onDrop(std::shared_ptr<Element> dragged, int dataA, int dataB) override;
    void drawDragged(int px, int py) override;
    void draw() override;
    void update() override;

    using ImageContainer::initFromIni;
    void initFromIni(const INIReader& ini) override;

    // Stores a new text and renders it; the same text again does nothing.
    virtual void setText(const std::string& newText);
    // The main text: at the bottom-right corner over a slot or background,
    // else at the top-left corner.
    virtual void drawText();

    // The shade covering `fraction` of the height from the bottom, and its
    // text; a new text is rendered at the next draw.
    void setOverlay(const std::string& newText, float fraction);
    // Ends a long press without reporting its end and starts timing anew.
    // Windows call it when they hide or scroll a slot.
    void restartPressTimer();
    // Centres the image unless the INI file said either way.
    void centerImageByDefault();

    // The image at (px, py): stretched, shrunk to fit, or at its own size.
    void drawImageAt(int px, int py);
    // The main text over a shade of overlayFraction of `area`.
    void drawTextOverShade(const Rect& area);
    // A shade rising from the bottom of `area` and the texture centred in
    // it, shrunk to fit but never enlarged.
    void drawFractionShade(const Rect& area, const Image& texture, float fraction);

    // The tap radius of a finger on this slot, in pixels.
    int tapRadius() const;

    std::uint32_t longPressTime = kDefaultLongPressTime;  // milliseconds
    bool pressGestures = false;  // set by the owning window on touch screens
    bool longPressActive = false;
    bool centerImage = false;
    bool drawSlot = false;
    float overlayFraction = 0.0f;  // share of the height shaded; 0 or less none
    std::int32_t fontSize = kDefaultFontSize;
    Image textTexture;
    std::uint32_t color = 0xFFFFFFFFu;  // of the main text
    IMPImagePtr backImage1;  // the background
    IMPImagePtr backImage2;  // the background while hovered
    std::string text;
    bool marked = false;  // set each frame by a window's slot grid
    std::int64_t enterTime = 0;  // element time of the pointer's entry or the restart
    std::string overlayText;
    Image overlayTexture;
    std::int32_t overlayTextureSize = 0;
    bool centerImageSet = false;  // the INI file holds "CenterImage"

protected:
    // The overlay: its text over the shade, and the main text in the corner.
    // Not the element's overlay hook: that runs for every item, overlay or not.
    void drawOverlayText();
    // The main text as a small badge in the bottom-right corner.
    void drawCornerText();
    // Renders textTexture from text when it is missing.
    void ensureTextTexture();

private:
    // Whether the pressing pointer is a finger within the tap radius of the press.
    bool fingerWithinTapRadius(int px, int py) const;
    // The image's frame now: frameIndex, or the frame at the element's time.
    Image currentImageFrame();
    void drawBackground();
    void drawFrames();
};
