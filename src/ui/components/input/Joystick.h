#pragma once

#include "ui/components/buttons/RoundButton.h"

#include <cstdint>
#include <vector>

// The on-screen movement stick of the touch controls. While a pointer
// presses it, a thumb follows that pointer (also outside the base); from
// the thumb's distance to the centre it derives idle, walk or run, with a
// dead zone, hysteresis and a delay before running falls back to walking,
// and from its angle up to three candidate map directions (0 two rows down,
// then clockwise on screen: 1 down-left, 2 left ... 7 down-right), the
// nearest first.
//
// The state advances only when it is queried (isWalking, isRunning) or the
// thumb is pressed or returns to rest. The joystick plays no sound and
// raises only ElementFlags::kPressed.
//
// Joystick.cpp holds configuration, input and drawing; JoystickState.cpp
// the movement state and the directions.
class Joystick : public RoundButton {
public:
    static constexpr std::int32_t kIdle = 0;
    static constexpr std::int32_t kWalk = 1;
    static constexpr std::int32_t kRun = 2;
    // A thumb coordinate below this means the thumb is at rest.
    static constexpr std::int32_t kRestCoordinate = -1000;
    // Falling from run to walk waits this long below the walk threshold.
    static constexpr std::uint64_t kRunExitDelay = 300;

    Joystick();
    ~Joystick() override;

    static void registerType(ComponentRegistry& registry);

    // The pressing pointer keeps the thumb wherever it goes until release.
    bool keepsPressOutside(int px, int py) override;
    void freeResource() override;
    void onPointerEnter(int px, int py) override;
    void onPointerLeave() override;
    void onPointerMove(int px, int py) override;
    void onPointerDown(int px, int py) override;
    void onPointerUp(int px, int py) override;
    void onClick() override;
    bool onPointerCancel(std::int64_t pointerId) override;
    void onPointersReset() override;
    void draw() override;

    using RoundButton::initFromIni;
    void initFromIni(const INIReader& ini) override;

    void updateMoveState();
    bool isRunning();
    bool isWalking();
    // Zero or three directions.
    std::vector<int> directionCandidates() const;
    // Rounded distance of the thumb from the centre (no rest check).
    int thumbDistance() const;
    bool isAtRest() const;

    std::int32_t thumbX = kRestCoordinate;
    std::int32_t thumbY = kRestCoordinate;
    std::uint8_t customImages = 0;
    std::int32_t moveState = kIdle;
    std::uint64_t runExitStart = 0;
    std::uint8_t runExitArmed = 0;

private:
    void rest();
    // Puts the thumb under the pointer while the pointer that presses it moves.
    void followPointer(int px, int py);
    const IMPImagePtr& baseImage() const { return stateImages[kNormalState]; }
    const IMPImagePtr& thumbImage() const { return stateImages[kHoverState]; }
    Image frameOf(const IMPImagePtr& image);
    void drawThumb();
};
