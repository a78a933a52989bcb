#pragma once

#include "engine/image/ImageHandle.h"
#include "engine/sound/SoundChannel.h"
#include "engine/sprites/IMPImage.h"
#include "ui/components/core/BaseComponent.h"

#include <array>
#include <cstdint>
#include <string>

class ComponentRegistry;

// The clickable component of the windows. It shows one of three looks
// (normal, hover, pressed) as frames cut from one sprite or as flat colour
// fills, plays a sound on hover, press and release, and reports presses
// (ElementFlags::kPressed), releases (kReleased) and clicks (kClicked) in
// its flags word. With its own clickReport set it hands a click to its
// parent's onChildClick instead of keeping the bit.
//
// The look is never stored: it follows the hover and press pointers, the
// drag capture and the focus highlight from frame to frame.
//
// Button.cpp holds configuration, sounds and input; ButtonDraw.cpp the drawing.
class Button : public BaseComponent {
public:
    static constexpr std::uint8_t kDefaultButtonPriority = 34;
    static constexpr std::uint32_t kDefaultFillColor = 0xFF2C5446u;
    static constexpr std::uint32_t kDefaultBorderColor = 0xFFAB925Du;

    // Indices of stateImages, and the sounds' indices.
    static constexpr int kNormalState = 0;
    static constexpr int kHoverState = 1;
    static constexpr int kPressedState = 2;
    static constexpr int kHoverSound = 0;
    static constexpr int kPressSound = 1;
    static constexpr int kReleaseSound = 2;

    Button();
    ~Button() override;

    static void registerType(ComponentRegistry& registry);

    // Drops the images, sounds and children and clears the flags word;
    // colours, kind, stretch, flat and the rectangle stay.
    void freeResource() override;
    void onPointerEnter(int px, int py) override;
    void onPointerLeave() override;
    void onPointerDown(int px, int py) override;
    void onPointerUp(int px, int py) override;
    void onClick() override;
    void draw() override;
    // A button keeps its resources when a run ends, whatever freeOnExit says.
    void exit() override;

    using BaseComponent::initFromIni;
    void initFromIni(const INIReader& ini) override;

    // Plays sound `index` at the listener with the sound volume; an empty
    // path (or an index outside the three) plays nothing.
    virtual SoundChannel playStateSound(int index);
    // The same, ignoring indices above 2.
    void playSound(int index);
    // Stores the resource path of a sound name as sound `index` and preloads it.
    void setSound(const std::string& soundName, int index);

    // Whether the button shows its pressed look: pressed, held down as a
    // toggle (pressedState), or being dragged.
    bool isPressedLook() const;
    // Hovered or highlighted by the focus, and not pressed.
    bool isHoverLook() const;

    // The current frame of state image a, else of b, else of c.
    Image stateFrame(int a, int b, int c);
    // The frame of the current look with its fallbacks, stretched over the
    // rectangle or at (px, py) in its own size; the draw offset is not used.
    void drawStateImageAt(int px, int py);
    void drawStateImage();
    void drawFocusFrame();
    void drawFocusFrameIfHighlighted();
    // Takes the size of frame 0 of the first state image that has one.
    void fitToImage();
    void releaseStateImages();
    void clearSounds();

    std::uint8_t stretch = 0;
    std::uint8_t flat = 0;
    std::uint32_t backgroundColor = kDefaultFillColor;
    std::uint32_t hoverBackgroundColor = kDefaultFillColor;
    std::uint32_t pressedBackgroundColor = kDefaultFillColor;
    std::uint32_t borderColor = kDefaultBorderColor;
    std::uint8_t animate = 0;
    // Set by the window that owns a toggle button (a toolbar button whose
    // window is open) to show it pressed without a pointer on it.
    std::uint8_t pressedState = 0;
    std::uint8_t hoverSound = 1;
    std::string kind;
    std::array<IMPImagePtr, 3> stateImages;  // normal, hover, pressed
    std::array<std::string, 3> sounds;       // hover, press, release

protected:
    // Calls the parent's onChildClick with this button, then clears the flags
    // word; nothing without a parent.
    void reportToParent();
    // Reports the event bit to a parent that asked for reports, replacing the
    // flags word for the call and clearing it after; false without such a parent.
    bool reportToReportingParent(std::uint32_t bit);

    // Fills a rectangle with a 0xAARRGGBB colour.
    void fillColor(int left, int top, int width, int height, std::uint32_t argb);

private:
    // Step 10 of the configuration: the look images and the "Sound" key.
    void takeStateImages(const INIReader& ini, const IMPImagePtr& sprite);
};
