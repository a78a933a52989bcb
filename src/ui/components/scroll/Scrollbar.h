#pragma once

#include "engine/core/Rect.h"
#include "engine/sprites/IMPImage.h"
#include "ui/components/core/BaseComponent.h"

#include <cstdint>
#include <memory>
#include <string>

class ComponentRegistry;
class DragButton;

// The scroll bar of the INI-configured windows: a track (an image or a flat
// colour) and a slider, a DragButton child configured from its own INI file
// ("SlideBtn", beside the bar's file). The user drags the slider along the
// axis or clicks the track beside it to page; the integer position follows
// the slider. A changed position raises ElementFlags::kScrollChanged, or,
// with clickReport (set by the constructor) and a parent, goes to the
// parent's onChildClick and clears the flags word.
//
// slideBegin and slideEnd hold the range of the slider's leading edge in
// screen pixels once the bar is placed; the track offsets keep the INI values.
class Scrollbar : public BaseComponent {
public:
    static constexpr std::uint8_t kScrollbarPriority = 34;
    static constexpr std::int32_t kVertical = 1;

    Scrollbar();
    ~Scrollbar() override;

    static void registerType(ComponentRegistry& registry);

    void freeResource() override;
    void onPointerDown(int px, int py) override;
    void positionChanged() override;
    void draw() override;
    // A bar keeps its slider and image when a run ends.
    void exit() override;
    void update() override;

    // Configures with the bar's own INI path unknown: "SlideBtn" is then
    // taken from the top of the pack.
    void initFromIni(const INIReader& ini) override;
    void initFromIni(const INIReader& ini, const std::string& resourcePath) override;

    // Clamps into [min, max] and places the slider; reports nothing.
    void setPosition(std::int32_t value);
    // Stores a changed value (unclamped) and reports it.
    void setPositionNotify(std::int32_t value);

    bool isVertical() const { return orientation == kVertical; }
    // The track range from the bar's position and the slider's rest rectangle.
    void layoutTrack();
    // Puts the slider where the position says.
    void placeSlider();

    std::int32_t orientation = kVertical;
    std::uint8_t flat = 0;
    std::uint32_t backgroundColor = 0xFFB7B697u;
    std::uint8_t fitTrack = 0;
    std::int32_t position = 0;
    std::int32_t min = 0;
    std::int32_t max = 72;
    std::int32_t lineSize = 3;
    std::int32_t pageSize = 9;
    std::int32_t slideBegin = 5;
    std::int32_t slideEnd = 145;
    std::int32_t trackBeginOffset = 5;
    std::int32_t trackEndOffset = 145;
    std::shared_ptr<DragButton> slider;
    Rect sliderRest{0, 0, 0, 0};
    Rect sliderLast{0, 0, 0, 0};
    IMPImagePtr image;

private:
    // The slider's INI file beside the bar's: made, added and configured.
    void createSlider(const std::string& barPath, const std::string& sliderName);
    Rect sliderRect() const;
    // The slider's coordinate along the axis, and setting it.
    std::int32_t sliderAlong() const;
    void setSliderAlong(std::int32_t value);
};
